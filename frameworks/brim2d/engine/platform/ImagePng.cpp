// PNG reading from memory and writing to a file, over libpng.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/Log.h"
#include "platform/Image.h"
#include "platform/ImageLog.h"

namespace brim {

namespace {

struct PngSource {
    const unsigned char* data;
    size_t length;
    // Bytes already handed to libpng. It never exceeds length, which keeps the subtraction in
    // pngReaderCallback from wrapping below zero.
    size_t offset;
};

// libpng does not expect its error handler to return. The jump lands at the setjmp in readPng or
// writePng, which reports failure to its caller.
void pngError(png_structp png, png_const_charp message) {
    logImage("PNG: %s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp message) { logImage("PNG warning: %s", message); }

// libpng expects exactly count bytes or an error, never a short read. With length 100 and offset
// 90, a request for 20 finds 10 left and ends the decode through pngError.
void pngReaderCallback(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->length - source->offset) {
        png_error(png, "pngReaderCallback failed");
    }
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

/** Asks libpng for 8-bit samples, one a byte, with palettes and tRNS as RGB(A). */
void requestEightBitChannels(png_structp png, png_infop info) {
    // Both values describe the file as stored and are read before any conversion is requested; the
    // conditions below rely on that.
    const png_byte colourType = png_get_color_type(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    // Expansion also scales the samples, so that a 1-bit grey value of 1 becomes 255 and not 1.
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    // Transparency given as a tRNS chunk becomes a real alpha channel: grey turns into grey with
    // alpha, RGB or a palette into RGBA.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
    }
    // Keeps the high byte of each 16-bit sample: 0x12FF becomes 0x12.
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (bitDepth < 8) {
        png_set_packing(png);
    }
    png_set_interlace_handling(png);
    // Makes info describe the converted rows. The colour type and row size that readPng asks for
    // afterwards depend on this, so every request has to precede it.
    png_read_update_info(png, info);
}

// Expects the colour type after conversion, so a palette image arrives here as RGB or RGBA.
// Anything else gives NONE, which initWithPngData treats as a failed decode.
PixelFormat renderFormatOf(png_byte colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY: return PixelFormat::I8;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return PixelFormat::AI88;
        case PNG_COLOR_TYPE_RGB: return PixelFormat::RGB888;
        case PNG_COLOR_TYPE_RGB_ALPHA: return PixelFormat::RGBA8888;
        default: return PixelFormat::NONE;
    }
}

/** What a PNG decode hands back; plain data, so that longjmp skips no destructor. */
struct PngPicture {
    unsigned char* pixels;
    size_t length;
    png_uint_32 width;
    png_uint_32 height;
    png_byte colourType;
};

/** The decode itself; every allocation lives in picture or rows, freed by the caller. */
bool readPng(png_structp png, png_infop info, PngSource& source, PngPicture& picture,
             png_bytep*& rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, &source, pngReaderCallback);
    // With these limits set first, png_read_info itself raises an error for a picture with too
    // long a side.
    png_set_user_limits(png, Image::kMaxImageSide, Image::kMaxImageSide);
    png_read_info(png, info);
    picture.width = png_get_image_width(png, info);
    picture.height = png_get_image_height(png, info);
    // The product is taken in 64 bits, since 65536 by 65536 would wrap to 0 in 32.
    if (uint64_t(picture.width) * picture.height > uint64_t(Image::kMaxImagePixels)) {
        logImage("PNG: image of %ux%u refused", unsigned(picture.width), unsigned(picture.height));
        return false;
    }
    requestEightBitChannels(png, info);
    picture.colourType = png_get_color_type(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    picture.length = rowBytes * picture.height;
    picture.pixels = static_cast<unsigned char*>(std::malloc(picture.length));
    // png_read_image takes one pointer per row. All rows must be present at once because an
    // interlaced picture is filled in over several passes.
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * picture.height));
    if (!picture.pixels || !rows) {
        logImage("PNG: out of memory");
        return false;
    }
    for (png_uint_32 i = 0; i < picture.height; ++i) {
        rows[i] = picture.pixels + i * rowBytes;
    }
    png_read_image(png, rows);
    // Reads the chunks after the pixels up to the end marker, storing none of them. An error here
    // still fails the whole decode.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool Image::initWithPngData(const unsigned char* data, ssize_t dataLen) {
    // The signature is 8 bytes long, so shorter data is turned away before png_sig_cmp looks at
    // it. The check consumes nothing: source starts at offset 0 and libpng reads the signature
    // again.
    if (dataLen <= 7 || png_sig_cmp(data, 0, 8) != 0) {
        return false;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{data, size_t(dataLen), 0};
    PngPicture picture{};
    png_bytep* rows = nullptr;
    const bool read = readPng(png, info, source, picture, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    // A failure can leave pixels null, partly filled, or complete but of an unsupported colour
    // type; one free covers them all.
    if (!read || renderFormatOf(picture.colourType) == PixelFormat::NONE) {
        std::free(picture.pixels);
        return false;
    }
    adoptPixels(picture.pixels, picture.length, int(picture.width), int(picture.height),
                renderFormatOf(picture.colourType));
    // Only RGBA pixels go through premultipliedAlpha; grey with alpha keeps its samples as
    // decoded.
    if (picture.colourType == PNG_COLOR_TYPE_RGB_ALPHA) {
        premultipliedAlpha();
    } else {
        _isPremultipliedAlpha = false;
    }
    return true;
}

namespace {

// Lives in saveImageToPNG, so the palette allocated inside writePng can still be found and freed
// after an error jump.
struct PngTarget {
    png_structp png;
    png_infop info;
    png_colorp palette;
};

bool writePng(PngTarget& target, FILE* file, png_uint_32 width, png_uint_32 height,
              int colourType, png_bytep* rows) {
    if (setjmp(png_jmpbuf(target.png))) {
        return false;
    }
    png_init_io(target.png, file);
    png_set_IHDR(target.png, target.info, width, height, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A suggested palette for displays of few colours; its entries are not used.
    target.palette = static_cast<png_colorp>(
        png_calloc(target.png, PNG_MAX_PALETTE_LENGTH * sizeof(png_color)));
    png_set_PLTE(target.png, target.info, target.palette, PNG_MAX_PALETTE_LENGTH);
    png_write_info(target.png, target.info);
    png_set_packing(target.png);
    png_write_image(target.png, rows);
    png_write_end(target.png, target.info);
    return true;
}

}  // namespace

bool Image::saveImageToPNG(const std::string& filePath, bool isToRGB) {
    const bool alphaIn = hasAlpha();
    const bool alphaOut = alphaIn && !isToRGB;
    // Alpha dropped: the rows come from an RGB copy.
    unsigned char* rgb = nullptr;
    if (alphaIn && !alphaOut && !(rgb = copyRgbChannels(_data, size_t(_width) * _height))) {
        return false;
    }
    const unsigned char* pixels = rgb ? rgb : _data;
    // Bytes from one row to the next: for a width of 10, 40 with alpha and 30 without.
    const size_t stride = size_t(_width) * (alphaOut ? 4 : 3);
    auto* rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * size_t(_height)));
    // From here each step runs only if the one before it succeeded, and a failure falls through to
    // the shared cleanup with written still false.
    FILE* file = rows ? std::fopen(filePath.c_str(), "wb") : nullptr;
    PngTarget target{nullptr, nullptr, nullptr};
    if (file) {
        target.png =
            png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
        target.info = target.png ? png_create_info_struct(target.png) : nullptr;
    }
    bool written = false;
    if (target.info) {
        for (int i = 0; i < _height; ++i) {
            rows[i] = const_cast<png_bytep>(pixels + size_t(i) * stride);
        }
        written = writePng(target, file, png_uint_32(_width), png_uint_32(_height),
                           alphaOut ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, rows);
    }
    if (target.png) {
        // The palette came from png_calloc, so it is returned through the same png struct and must
        // go before that struct is destroyed.
        png_free(target.png, target.palette);
        png_destroy_write_struct(&target.png, target.info ? &target.info : nullptr);
    }
    const bool closed = file && std::fclose(file) == 0;
    std::free(rows);
    std::free(rgb);
    if (!(written && closed)) {
        log("PNG: cannot write \"%s\"", filePath.c_str());
        // If the file was never opened, nothing was written, and whatever already stands at that
        // path is left alone.
        if (file) {
            removePartialFile(filePath);
        }
        return false;
    }
    return true;
}

}  // namespace brim
