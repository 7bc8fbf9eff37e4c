#pragma once

#include <cstddef>

namespace brim {

// The particle presets' built-in texture: a 32 x 32 RGBA PNG of a white
// disc whose alpha falls to 0 towards the edge, generated at build time.
extern const unsigned char kFirePngData[];
extern const std::size_t kFirePngDataSize;

}  // namespace brim
