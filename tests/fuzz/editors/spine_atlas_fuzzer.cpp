// Arbitrary text as an atlas: refused with an error text, or pages and
// regions whose texture coordinates all lie on their page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editors/spine/runtime/Atlas.h"
#include "editors/spine/runtime/RuntimeHooks.h"

using namespace spine::runtime;

namespace {

bool onPage(float coordinate)
{
    return coordinate >= 0.0f && coordinate <= 1.0f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RuntimeHooks hooks;
    // Pages of a fixed size, so region placement is checked rather than skipped.
    hooks.createPageTexture = [](AtlasPage& page, const std::string&) {
        page.width = 256;
        page.height = 128;
    };
    setRuntimeHooks(std::move(hooks));
    std::string error;
    const auto atlas = Atlas::parse(std::string(reinterpret_cast<const char*>(data), size), "", "fuzz", error);
    if (!atlas) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    for (const auto& region : atlas->regions) {
        if (!onPage(region->u) || !onPage(region->v) || !onPage(region->u2) || !onPage(region->v2)) {
            std::abort();
        }
    }
    return 0;
}
