// Feeds arbitrary bytes to the image decoders, once with the GPU taking
// every compressed format and once with it taking none.
#include <cstddef>
#include <cstdint>

#include "platform/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brim::Image::TextureSupport everything;
    everything.npot = everything.pvrtc = everything.s3tc = everything.atitc =
        everything.bgra8888 = true;
    for (const brim::Image::TextureSupport& support : {brim::Image::TextureSupport{}, everything}) {
        auto* image = new brim::Image();
        image->initWithImageData(data, ssize_t(size), support);
        image->release();
    }
    return 0;
}
