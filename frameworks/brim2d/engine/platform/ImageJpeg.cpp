// JPEG reading from memory and writing to a file, over libjpeg.
#include <cstdio>
#include <cstdlib>
#include <cstring>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <csetjmp>

#include "foundation/Log.h"
#include "platform/Image.h"
#include "platform/ImageLog.h"

namespace brim {

namespace {

/** The library's error manager with a way back out of the failing call. */
struct JpegErrorManager {
    // Has to stay the first member: libjpeg sees only the address of pub, and jpegErrorExit casts
    // it back to the whole JpegErrorManager to reach recovery.
    jpeg_error_mgr pub;
    // Filled by setjmp in readJpeg or writeJpeg, and valid only until that function returns.
    jmp_buf recovery;
};

// libjpeg requires that error_exit never returns, and its default ends the process. Here the
// message is logged and control jumps back to the setjmp of the running read or write, which then
// returns false.
void jpegErrorExit(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    logImage("JPEG: %s", message);
    longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->recovery, 1);
}

void jpegOutputMessage(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    logImage("JPEG warning: %s", message);
}

jpeg_error_mgr* installErrorManager(JpegErrorManager& errors) {
    // jpeg_std_error fills in every handler with its default, so the two replacements below have
    // to come after it.
    jpeg_error_mgr* manager = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = jpegErrorExit;
    errors.pub.output_message = jpegOutputMessage;
    return manager;
}

/** What a JPEG decode hands back; plain data, so that longjmp skips no destructor. */
struct JpegPicture {
    unsigned char* pixels;
    size_t length;
    JDIMENSION width;
    JDIMENSION height;
    bool grey;
};

// On false, picture.pixels may already hold a buffer, and cinfo still holds library memory. The
// caller releases both, whichever way the function ends.
bool readJpeg(jpeg_decompress_struct& cinfo, JpegErrorManager& errors, const unsigned char* data,
              size_t length, JpegPicture& picture) {
    // setjmp yields 0 on the direct call and 1 when jpegErrorExit jumps back. Results go into the
    // caller's picture, because a local changed after setjmp would have no dependable value after
    // the jump.
    if (setjmp(errors.recovery)) {
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // The library reads straight from data without copying it, so the buffer must stay alive until
    // decoding ends.
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(length));
    jpeg_read_header(&cinfo, TRUE);
    // Checked from the header alone, before any memory is taken for the pixels.
    if (long(cinfo.image_width) * long(cinfo.image_height) > Image::kMaxImagePixels ||
        cinfo.image_width > JDIMENSION(Image::kMaxImageSide) ||
        cinfo.image_height > JDIMENSION(Image::kMaxImageSide)) {
        logImage("JPEG: image of %ux%u refused", unsigned(cinfo.image_width),
            unsigned(cinfo.image_height));
        return false;
    }
    // libjpeg turns CMYK into no RGB; it would refuse in its own words.
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        logImage("is a CMYK JPEG, which is not read");
        return false;
    }
    // A grey picture keeps one byte a pixel; the others are converted to three. The choice belongs
    // between jpeg_read_header, which sets the default output space, and jpeg_start_decompress,
    // which acts on it.
    picture.grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    if (!picture.grey) {
        cinfo.out_color_space = JCS_RGB;
    }
    jpeg_start_decompress(&cinfo);
    picture.width = cinfo.output_width;
    picture.height = cinfo.output_height;
    // Rows are packed without padding: an RGB picture 100 wide and 50 high takes 300 bytes a row
    // and 15000 in all.
    const size_t rowBytes = size_t(cinfo.output_width) * size_t(cinfo.output_components);
    picture.length = rowBytes * cinfo.output_height;
    picture.pixels = static_cast<unsigned char*>(std::malloc(picture.length ? picture.length : 1));
    if (!picture.pixels) {
        logImage("JPEG: out of memory");
        return false;
    }
    // jpeg_read_scanlines advances output_scanline itself, which both ends the loop and places the
    // next row.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = picture.pixels + size_t(cinfo.output_scanline) * rowBytes;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    return true;
}

}  // namespace

bool Image::initWithJpgData(const unsigned char* data, ssize_t dataLen) {
    jpeg_decompress_struct cinfo{};
    JpegErrorManager errors{};
    cinfo.err = installErrorManager(errors);
    JpegPicture picture{};
    const bool read = readJpeg(cinfo, errors, data, size_t(dataLen), picture);
    // The rest of the stream (and its end marker) is of no interest.
    jpeg_destroy_decompress(&cinfo);
    // pixels is still null if decoding stopped before the allocation, and free accepts that.
    if (!read) {
        std::free(picture.pixels);
        return false;
    }
    adoptPixels(picture.pixels, picture.length, int(picture.width), int(picture.height),
                picture.grey ? PixelFormat::I8 : PixelFormat::RGB888);
    _isPremultipliedAlpha = false;
    return true;
}

namespace {

bool writeJpeg(jpeg_compress_struct& cinfo, JpegErrorManager& errors, FILE* file,
               const unsigned char* rgb, int width, int height) {
    if (setjmp(errors.recovery)) {
        return false;
    }
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    // The input layout must be known before jpeg_set_defaults, which derives the file's colour
    // space from in_color_space. The quality comes after it, or the defaults would overwrite it.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = size_t(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(cinfo.next_scanline) * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

}  // namespace

bool Image::saveImageToJPG(const std::string& filePath) {
    unsigned char* rgb = nullptr;
    // rgb stays null for an image without alpha, and the rows are then read directly from _data.
    if (hasAlpha() && !(rgb = copyRgbChannels(_data, size_t(_width) * _height))) {
        return false;
    }
    FILE* file = std::fopen(filePath.c_str(), "wb");
    if (!file) {
        log("JPEG: cannot open \"%s\" for writing", filePath.c_str());
        std::free(rgb);
        return false;
    }
    jpeg_compress_struct cinfo{};
    JpegErrorManager errors{};
    cinfo.err = installErrorManager(errors);
    jpeg_create_compress(&cinfo);
    const bool written = writeJpeg(cinfo, errors, file, rgb ? rgb : _data, _width, _height);
    jpeg_destroy_compress(&cinfo);
    // fclose flushes what is still buffered, so a full disk may show up only here; its result
    // counts as much as that of writeJpeg.
    const bool closed = std::fclose(file) == 0;
    std::free(rgb);
    if (!(written && closed)) {
        // Leave no half-written file behind.
        log("JPEG: cannot write \"%s\"", filePath.c_str());
        removePartialFile(filePath);
        return false;
    }
    return true;
}

}  // namespace brim
