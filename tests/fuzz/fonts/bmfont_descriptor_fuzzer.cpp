// Feeds arbitrary bytes to the BMFont descriptor reader, as they are (text
// or binary, by their first bytes) and once more behind the binary mark.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/AutoreleasePool.h"
#include "foundation/Log.h"
#include "renderer/BMFontConfiguration.h"

namespace {

void quiet(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = (brim::setLogSink(&quiet), true);
    (void)silenced;
    const std::string binary = "BMF\3" + std::string(reinterpret_cast<const char*>(data), size);
    for (const std::string& bytes : {std::string(reinterpret_cast<const char*>(data), size), binary}) {
        auto* config = brim::BMFontConfiguration::createFromData(
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "/fuzz/font.fnt");
        if (config) {
            config->getDescription();
        }
    }
    brim::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
