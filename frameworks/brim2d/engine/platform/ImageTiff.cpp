// TIFF reading from memory through libtiff's client I/O procedures.
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/Log.h"
#include "platform/Image.h"
#include "platform/ImageLog.h"

namespace brim {

namespace {

// Read cursor over the caller's buffer, handed to libtiff as the client handle. It borrows data
// and must outlive the open TIFF, because each read and seek goes through it. The offset stays
// between 0 and length.
struct TiffSource {
    const unsigned char* data;
    toff_t length;
    toff_t offset;
};

constexpr toff_t kSeekFailed = toff_t(-1);

// Gives at most what is left: with 10 bytes remaining, a request for 16 copies 10 and the next one
// returns 0, which libtiff takes as the end of the data.
tmsize_t tiffRead(thandle_t handle, void* out, tmsize_t count) {
    auto* source = static_cast<TiffSource*>(handle);
    if (count <= 0 || source->offset >= source->length) {
        return 0;
    }
    const toff_t available = source->length - source->offset;
    const toff_t copied = toff_t(count) < available ? toff_t(count) : available;
    std::memcpy(out, source->data + source->offset, size_t(copied));
    source->offset += copied;
    return tmsize_t(copied);
}

tmsize_t tiffWrite(thandle_t, void*, tmsize_t) { return 0; }

/** Any position from the start to the end of the buffer may be reached. */
toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto* source = static_cast<TiffSource*>(handle);
    // libtiff passes negative relative offsets as wrapped unsigned values.
    const auto distance = static_cast<int64_t>(offset);
    // Summed as signed numbers, so a step of -4 from position 10, which arrives as a huge unsigned
    // value, still lands on 6. An unknown whence keeps -1 and is refused below, leaving the offset
    // unmoved.
    int64_t target = -1;
    switch (whence) {
        case SEEK_SET: target = distance; break;
        case SEEK_CUR: target = int64_t(source->offset) + distance; break;
        case SEEK_END: target = int64_t(source->length) + distance; break;
        default: break;
    }
    if (target < 0 || toff_t(target) > source->length) {
        return kSeekFailed;
    }
    source->offset = toff_t(target);
    return source->offset;
}

// Nothing to release: the buffer belongs to the caller and the TiffSource to initWithTiffData's
// stack frame.
int tiffClose(thandle_t) { return 0; }

toff_t tiffSize(thandle_t handle) { return static_cast<TiffSource*>(handle)->length; }

// Returning 0 declines memory mapping, so libtiff falls back to tiffRead and tiffSeek.
int tiffMap(thandle_t, void**, toff_t*) { return 0; }

void tiffUnmap(thandle_t, void*, toff_t) {}

// Serves errors and warnings alike; kind is the string registered in openTiff. Text beyond 511
// characters is cut, and the nonzero result keeps libtiff from calling its global handler too.
int tiffReport(TIFF*, void* kind, const char* module, const char* format, va_list args) {
    char message[512];
    std::vsnprintf(message, sizeof message, format, args);
    logImage("TIFF %s: %s: %s", static_cast<const char*>(kind), module ? module : "", message);
    return 1;
}

/** libtiff's own refusal of outsized allocations, a little above the largest image. */
constexpr tmsize_t kMaxTiffAllocation = tmsize_t(Image::kMaxImagePixels) * 4 + (1 << 20);

TIFF* openTiff(TiffSource& source) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) {
        return nullptr;
    }
    // Static because libtiff keeps these pointers and passes them to tiffReport after openTiff has
    // returned.
    static char kError[] = "error";
    static char kWarning[] = "warning";
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffReport, kError);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffReport, kWarning);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
    TIFF* tiff = TIFFClientOpenExt("file.tif", "r", &source, tiffRead, tiffWrite, tiffSeek,
                                   tiffClose, tiffSize, tiffMap, tiffUnmap, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

}  // namespace

bool Image::initWithTiffData(const unsigned char* data, ssize_t dataLen) {
    TiffSource source{data, toff_t(dataLen), 0};
    TIFF* tiff = openTiff(source);
    if (!tiff) {
        return false;
    }
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    bool decoded = false;
    if (isSizeAllowed(long(width), long(height), "TIFF") &&
        allocateData(size_t(width) * height * 4)) {
        // Decoded straight into data: RGBA bytes in memory order on a
        // little-endian machine, rows from the top.
        decoded = TIFFReadRGBAImageOriented(tiff, width, height,
                                            reinterpret_cast<uint32_t*>(_data),
                                            ORIENTATION_TOPLEFT, 0) != 0;
        if (!decoded) {
            logImage("TIFF: the raster cannot be read");
            freeData();
        }
    }
    // Closed on success and failure alike, while source is still alive for the callbacks.
    TIFFClose(tiff);
    if (!decoded) {
        return false;
    }
    _width = int(width);
    _height = int(height);
    _renderFormat = PixelFormat::RGBA8888;
    // libtiff's RGBA reader delivers colours already multiplied by alpha.
    _isPremultipliedAlpha = true;
    return true;
}

}  // namespace brim
