// Feeds arbitrary bytes to the particle loader twice: as the text of a
// particle plist, and as the embedded texture of an otherwise sound one.
// Either way the load succeeds or fails with a log line, and a loaded
// system survives a few updates.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../HiddenGLContext.h"
#include "2d/ParticleSystemQuad.h"
#include "director/Director.h"
#include "foundation/AutoreleasePool.h"
#include "foundation/Base64.h"
#include "platform/DictMaker.h"
#include "renderer/TextureCache.h"

namespace {

void load(const brim::ValueMap& description)
{
    brim::ParticleSystemQuad* system = brim::ParticleSystemQuad::create(description);
    if (system) {
        for (int i = 0; i < 3; ++i) {
            system->update(0.25f);
        }
    }
    brim::PoolManager::getInstance()->getCurrentPool()->clear();
    brim::Director::getInstance()->getTextureCache()->removeAllTextures();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = brimfuzz::openHiddenGLContext("particle fuzzer");
    if (!ready) {
        return 0;
    }
    brim::DictMaker maker;
    brim::ValueMap fromText = maker.readMapFromText(reinterpret_cast<const char*>(data), size);
    // A pool the size of a fuzzed number could take all memory; keep it small.
    fromText.erase("maxParticles");
    fromText["maxParticles"] = brim::Value(8);
    load(fromText);

    char* encoded = nullptr;
    const int length = brim::base64Encode(data, unsigned(size), &encoded);
    brim::ValueMap withImage{{"maxParticles", brim::Value(4)},
                             {"particleLifespan", brim::Value(1.0f)},
                             {"textureImageData", brim::Value(std::string(encoded ? encoded : "", std::size_t(length)))}};
    std::free(encoded);
    load(withImage);
    return 0;
}
