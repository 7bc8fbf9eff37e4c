/*
 * Recognises an image's bytes, unwraps one layer of compression and passes them to the reader for
 * their format. The file entry points load the bytes and join the in-memory one, which leads to
 * decode; bytes no signature matches are tried as TGA. Readers leave their result in one malloc'd
 * buffer owned by the image, through allocateData, copyData or adoptPixels, and mipmap entries
 * point into that buffer. Replacing the buffer makes earlier entries stale, so the count has to be
 * reset before new levels are added.
 */
#include "platform/Image.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/Data.h"
#include "foundation/Log.h"
#include "platform/Configuration.h"
#include "platform/Etc1Codec.h"
#include "platform/FileUtils.h"
#include "platform/ImageLog.h"
#include "platform/TgaCodec.h"
#include "platform/ZipUtils.h"

namespace brim {

Image::TextureSupport Image::TextureSupport::fromConfiguration() {
    const Configuration* configuration = Configuration::getInstance();
    TextureSupport support;
    support.npot = configuration->supportsNPOT();
    support.pvrtc = configuration->supportsPVRTC();
    support.s3tc = configuration->supportsS3TC();
    support.atitc = configuration->supportsATITC();
    support.bgra8888 = configuration->supportsBGRA8888();
    return support;
}

// The mipmap table gets no values here: its first _numberOfMipmaps entries are the ones that
// count.
Image::Image()
    : _data(nullptr),
      _dataLen(0),
      _width(0),
      _height(0),
      _fileType(Format::UNKNOWN),
      _renderFormat(PixelFormat::NONE),
      _isPremultipliedAlpha(false),
      _numberOfMipmaps(0),
      _hasPremultipliedAlpha(true) {}

// The buffer is released with free, so whatever ends up in _data has to come from malloc or
// calloc, not from new.
Image::~Image() { std::free(_data); }

bool Image::initWithImageFile(const std::string& path) {
    return initWithImageFileThreadSafe(FileUtils::getInstance()->fullPathForFilename(path));
}

bool Image::initWithImageFileThreadSafe(const std::string& fullPath) {
    // Stored before the read, so getFilePath also names a file that could not be read.
    _filePath = fullPath;
    const Data data = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (data.isNull()) {
        log("Image: cannot read \"%s\"", fullPath.c_str());
        return false;
    }
    // A named object, so that it lives until decoding has returned; an unnamed temporary would be
    // destroyed before decoding starts.
    const ImageFileScope naming(fullPath);
    return initWithImageData(data.getBytes(), data.getSize());
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen) {
    return initWithImageData(data, dataLen, TextureSupport::fromConfiguration());
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen,
                              const TextureSupport& support) {
    if (!data || dataLen <= 0) {
        return false;
    }
    // Starting from null and 0 lets a failed allocation of the copy below end in the same failure
    // branch as a failed inflate.
    unsigned char* unpacked = nullptr;
    ssize_t unpackedLen = 0;
    if (ZipUtils::isCCZBuffer(data, dataLen)) {
        // An encoded CCZ body is decoded in place: work on a copy so the
        // caller's bytes stay as they were.
        unsigned char* copy = static_cast<unsigned char*>(std::malloc(size_t(dataLen)));
        if (copy) {
            std::memcpy(copy, data, size_t(dataLen));
            unpackedLen = ZipUtils::inflateCCZBuffer(copy, dataLen, &unpacked);
            std::free(copy);
        }
    } else if (ZipUtils::isGZipBuffer(data, dataLen)) {
        // Inflating only reads its input.
        unpackedLen =
            ZipUtils::inflateMemory(const_cast<unsigned char*>(data), dataLen, &unpacked);
    } else {
        return decode(data, dataLen, support);
    }
    if (!unpacked || unpackedLen <= 0) {
        std::free(unpacked);
        logImage("cannot unpack the compressed image");
        return false;
    }
    // Goes straight to decode, so a second layer of compression inside the first is not unwrapped.
    // The unpacked bytes are freed right after, so a reader must not keep pointers into them.
    const bool decoded = decode(unpacked, unpackedLen, support);
    std::free(unpacked);
    return decoded;
}

bool Image::decode(const unsigned char* data, ssize_t dataLen, const TextureSupport& support) {
    _fileType = detectFormat(data, dataLen);
    switch (_fileType) {
        case Format::PNG: return initWithPngData(data, dataLen);
        case Format::JPG: return initWithJpgData(data, dataLen);
        case Format::TIFF: return initWithTiffData(data, dataLen);
        case Format::WEBP: return initWithWebpData(data, dataLen);
        case Format::PVR: return initWithPVRData(data, dataLen, support);
        case Format::ETC: return initWithPkmData(data, dataLen);
        case Format::S3TC: return initWithS3TCData(data, dataLen, support);
        case Format::ATITC: return initWithATITCData(data, dataLen, support);
        default: break;
    }
    // TGA has no signature at its start, which is why it is the fallback and not one of the
    // detected formats. A status of -1 in the log means that no TgaImage came back at all.
    TgaImage* tga = tgaLoadBuffer(data, long(dataLen));
    if (!tga || tga->status != TGA_OK) {
        if (tga && tga->status == TGA_ERROR_INDEXED_COLOR) {
            logImage("is a colour-mapped TGA, which is not read");
        } else {
            logImage("unknown or corrupt image format (TGA status %d)", tga ? tga->status : -1);
        }
        tgaDestroy(tga);
        return false;
    }
    // On success the pixels have moved into this image and tga->imageData is null, so destroying
    // tga afterwards leaves them alone.
    const bool loaded = initWithTGAData(tga);
    tgaDestroy(tga);
    return loaded;
}

namespace {

bool startsWith(const unsigned char* data, ssize_t dataLen, ssize_t offset, const char* bytes,
                size_t count) {
    // The length test comes first and keeps the comparison inside the buffer; data that is too
    // short simply does not match.
    return dataLen >= offset + ssize_t(count) && std::memcmp(data + offset, bytes, count) == 0;
}

}  // namespace

Image::Format Image::detectFormat(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen <= 0) {
        return Format::UNKNOWN;
    }
    static const char kPngSignature[] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
    if (dataLen > 8 && startsWith(data, dataLen, 0, kPngSignature, 8)) {
        return Format::PNG;
    }
    if (dataLen > 4 && data[0] == 0xFF && data[1] == 0xD8) {
        return Format::JPG;
    }
    if (dataLen > 4 && (startsWith(data, dataLen, 0, "II\x2A\x00", 4) ||
                        startsWith(data, dataLen, 0, "MM\x00\x2A", 4))) {
        return Format::TIFF;
    }
    // RIFF is a general container that also holds sound and video, so the type at offset 8 has to
    // match too; bytes 4 to 7 are its length.
    if (dataLen > 12 && startsWith(data, dataLen, 0, "RIFF", 4) &&
        startsWith(data, dataLen, 8, "WEBP", 4)) {
        return Format::WEBP;
    }
    // Version 2 has its tag at offset 44 and version 3 at offset 0. Both readers need a 52-byte
    // header, so shorter data is not called PVR.
    if (dataLen >= 52 &&
        (startsWith(data, dataLen, 44, "PVR!", 4) || startsWith(data, dataLen, 0, "PVR\x03", 4))) {
        return Format::PVR;
    }
    if (etc1_pkm_is_valid(data, size_t(dataLen))) {
        return Format::ETC;
    }
    if (startsWith(data, dataLen, 0, "DDS", 3)) {
        return Format::S3TC;
    }
    // The file identifier's first byte is not a letter, so the comparison starts at offset 1.
    if (startsWith(data, dataLen, 1, "KTX", 3)) {
        return Format::ATITC;
    }
    return Format::UNKNOWN;
}

bool Image::isSizeAllowed(long width, long height, const char* what) {
    // The sides are tested before the product is formed, which bounds it at 16384 * 16384 and
    // keeps it within even a 32-bit long. 16384x4096 is exactly the pixel limit and passes;
    // 16384x4097 is refused.
    if (width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
        width * height <= kMaxImagePixels) {
        return true;
    }
    logImage("%s size %ldx%ld refused", what, width, height);
    return false;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                            int /*bitsPerComponent*/, bool preMulti) {
    if (width <= 0 || height <= 0 || !data) {
        return false;
    }
    // Widening each factor first keeps the product from being computed in int. Bytes beyond this
    // length are accepted but not copied.
    const size_t length = size_t(width) * size_t(height) * 4;
    if (dataLen < 0 || size_t(dataLen) < length) {
        log("Image: raw data of %zd bytes is too short for %dx%d RGBA", dataLen, width, height);
        return false;
    }
    _width = width;
    _height = height;
    _isPremultipliedAlpha = preMulti;
    _renderFormat = PixelFormat::RGBA8888;
    return copyData(data, length);
}

int Image::getBitPerPixel() const {
    const PixelFormatTraits* traits = findPixelFormatTraits(_renderFormat);
    return traits ? traits->bitsPerPixel : 0;
}

bool Image::hasAlpha() const {
    const PixelFormatTraits* traits = findPixelFormatTraits(_renderFormat);
    return traits && traits->alpha;
}

bool Image::isCompressed() const {
    const PixelFormatTraits* traits = findPixelFormatTraits(_renderFormat);
    return traits && traits->compressed;
}

bool Image::saveToFile(const std::string& filename, bool isToRGB) {
    if (isCompressed() ||
        (_renderFormat != PixelFormat::RGB888 && _renderFormat != PixelFormat::RGBA8888)) {
        log("Image: only RGB888 and RGBA8888 images can be saved");
        return false;
    }
    // Asks for at least one character besides a four-character extension, so ".png" alone is
    // refused.
    if (filename.size() <= 4) {
        log("Image: file name \"%s\" is too short", filename.c_str());
        return false;
    }
    // The lower-case copy serves just the search, and the writers get the name as given. The
    // lambda takes unsigned char because tolower is undefined for negative values, which a plain
    // char may hold for non-ASCII bytes. The search matches anywhere in the name and tries PNG
    // first, so "a.png.jpg" is written as PNG.
    std::string lower = filename;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.find(".png") != std::string::npos) {
        return saveImageToPNG(filename, isToRGB);
    }
    if (lower.find(".jpg") != std::string::npos) {
        return saveImageToJPG(filename);
    }
    log("Image: \"%s\" names neither a PNG nor a JPEG file", filename.c_str());
    return false;
}

// Adding 1 to alpha lets a shift replace a division by 255 and keeps opaque pixels exact: 200 at
// alpha 255 is 200 * 256 >> 8 = 200, at alpha 128 it is 25800 >> 8 = 100, and at alpha 0 it is 0.
// The flag is not tested first, so a second call would darken the colours again. The pixels must
// be four bytes each.
void Image::premultipliedAlpha() {
    for (ssize_t i = 0; i + 3 < _dataLen; i += 4) {
        unsigned char* pixel = _data + i;
        const unsigned alpha = pixel[3];
        for (int c = 0; c < 3; ++c) {
            pixel[c] = static_cast<unsigned char>((pixel[c] * (alpha + 1)) >> 8);
        }
    }
    _isPremultipliedAlpha = true;
}

namespace {

void reverseRows(unsigned char* pixels, size_t rowBytes, int height) {
    // The two indexes meet in the middle: the centre row of an odd height stays put, and a height
    // of 0 or 1 swaps nothing.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels + size_t(top) * rowBytes, pixels + size_t(top + 1) * rowBytes,
                         pixels + size_t(bottom) * rowBytes);
    }
}

}  // namespace

bool Image::initWithTGAData(TgaImage* tga) {
    PixelFormat format = PixelFormat::NONE;
    // In TGA, type 2 is true colour, type 10 the same with run-length encoding, and type 3
    // greyscale. The row arithmetic below counts whole pixels, so runs must already be expanded in
    // imageData.
    if (tga->type == 2 || tga->type == 10) {
        if (tga->pixelDepth == 16) {
            format = PixelFormat::RGB5A1;
        } else if (tga->pixelDepth == 24) {
            format = PixelFormat::RGB888;
        } else if (tga->pixelDepth == 32) {
            format = PixelFormat::RGBA8888;
        }
    } else if (tga->type == 3 && tga->pixelDepth == 8) {
        format = PixelFormat::I8;
    }
    if (format == PixelFormat::NONE) {
        logImage("TGA of type %d with %d bits per pixel is not read", tga->type,
            tga->pixelDepth);
        return false;
    }
    if (!isSizeAllowed(tga->width, tga->height, "TGA")) {
        return false;
    }
    // The codec hands the rows bottom row first (the tile-map atlas reads
    // them so); a texture, like every other format here, takes the top row first.
    reverseRows(tga->imageData, size_t(tga->width) * tga->pixelDepth / 8, tga->height);
    // The length follows from the pixel depth: 100x50 at 24 bits is 50 * 24 * 100 / 8 = 15000
    // bytes.
    adoptPixels(tga->imageData, size_t(tga->height) * tga->pixelDepth * tga->width / 8, tga->width,
                tga->height, format);
    // The buffer now belongs to this image. Clearing the pointer keeps the caller's tgaDestroy
    // from releasing it as well.
    tga->imageData = nullptr;
    // detectFormat left UNKNOWN here, as TGA is reached by elimination.
    _fileType = Format::TGA;
    _isPremultipliedAlpha = false;
    return true;
}

void Image::removePartialFile(const std::string& filePath) {
    struct stat status {};
    if (::stat(filePath.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        std::remove(filePath.c_str());
    }
}

unsigned char* Image::copyRgbChannels(const unsigned char* rgba, size_t pixelCount) {
    // malloc(0) may return null, which would look like a lack of memory, so an empty image asks
    // for one byte. The caller has to free the result.
    auto* rgb = static_cast<unsigned char*>(std::malloc(pixelCount ? pixelCount * 3 : 1));
    if (!rgb) {
        logImage("out of memory");
        return nullptr;
    }
    for (size_t i = 0; i < pixelCount; ++i) {
        std::memcpy(rgb + i * 3, rgba + i * 4, 3);
    }
    return rgb;
}

bool Image::allocateData(size_t length, bool zeroed) {
    // The old buffer goes before the new one is requested, so the two do not exist side by side.
    // After a failed allocation the image therefore has no data, though its size and format fields
    // keep their values.
    freeData();
    // A zero-length image still gets a buffer, so data is never null after success.
    _data = static_cast<unsigned char*>(zeroed ? std::calloc(length ? length : 1, 1)
                                               : std::malloc(length ? length : 1));
    if (!_data) {
        logImage("out of memory for %zu bytes", length);
        return false;
    }
    _dataLen = ssize_t(length);
    return true;
}

// The bytes must not point into the current _data, because allocateData frees that before the copy
// is made.
bool Image::copyData(const unsigned char* bytes, size_t length) {
    if (!allocateData(length)) {
        return false;
    }
    if (length) {
        std::memcpy(_data, bytes, length);
    }
    return true;
}

// Clearing the pointer keeps the destructor from freeing the buffer twice. Size, format and mipmap
// entries are not reset here.
void Image::freeData() {
    std::free(_data);
    _data = nullptr;
    _dataLen = 0;
}

void Image::adoptPixels(unsigned char* pixels, size_t length, int width, int height,
                        PixelFormat format) {
    // The new pixels must be a different buffer from the current one, which is freed here before
    // the pointer is replaced.
    freeData();
    _data = pixels;
    _dataLen = ssize_t(length);
    _width = width;
    _height = height;
    _renderFormat = format;
}

bool Image::addMipmap(unsigned char* address, int length) {
    if (_numberOfMipmaps >= kMaxMipmaps) {
        logImage("more than %d mipmap levels", kMaxMipmaps);
        return false;
    }
    // The entry stores the address and copies no bytes, so it is valid for as long as the buffer
    // it points into.
    _mipmaps[_numberOfMipmaps++] = MipmapInfo{address, length};
    return true;
}

}  // namespace brim
