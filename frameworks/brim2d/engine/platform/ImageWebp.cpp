// WebP reading over libwebp.
#include <webp/decode.h>

#include <cstdlib>

#include "foundation/Log.h"
#include "platform/Image.h"
#include "platform/ImageLog.h"

namespace brim {

// Reads the header first, so that animated or outsized images are turned away before pixel memory
// is requested. The size and format fields are set only once decoding has succeeded.
bool Image::initWithWebpData(const unsigned char* data, ssize_t dataLen) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) ||
        WebPGetFeatures(data, size_t(dataLen), &config.input) != VP8_STATUS_OK) {
        logImage("WebP: not a readable WebP image");
        return false;
    }
    if (config.input.has_animation) {
        logImage("is an animated WebP, which is not read");
        return false;
    }
    const int width = config.input.width;
    const int height = config.input.height;
    if (!isSizeAllowed(width, height, "WebP") || !allocateData(size_t(width) * height * 4)) {
        return false;
    }
    config.output.colorspace = MODE_RGBA;
    // With external memory libwebp writes straight into _data and allocates no output of its own,
    // so no output buffer has to be freed. Rows are packed: 100 pixels give a stride of 400 bytes.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = _data;
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = size_t(_dataLen);
    if (WebPDecode(data, size_t(dataLen), &config) != VP8_STATUS_OK) {
        logImage("WebP: the image cannot be decoded");
        freeData();
        return false;
    }
    _width = width;
    _height = height;
    _renderFormat = PixelFormat::RGBA8888;
    return true;
}

}  // namespace brim
