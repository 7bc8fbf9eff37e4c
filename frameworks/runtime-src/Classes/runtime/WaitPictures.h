#pragma once
// The waiting screen's pictures, PNG bytes compiled into the executable
// (drawn at build time).

#include <cstddef>

namespace runtime {

struct EmbeddedPicture {
    const unsigned char* data;
    std::size_t size;
};

extern const EmbeddedPicture kPlayBackgroundLandscape;  // 1280 x 800
extern const EmbeddedPicture kPlayBackgroundPortrait;   // 800 x 1280
extern const EmbeddedPicture kPlayEnable;               // 452 x 544
extern const EmbeddedPicture kShine;                    // 452 x 544

}  // namespace runtime
