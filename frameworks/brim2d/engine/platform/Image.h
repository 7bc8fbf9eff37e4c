#pragma once

#include <sys/types.h>

#include <cstdint>

#include <string>

#include "foundation/PixelFormat.h"
#include "foundation/Ref.h"

namespace brim {

struct TgaImage;

/**
 * One decoded picture: a malloc'd pixel buffer in a texture pixel format
 * with its size, or, for a compressed texture the GPU takes as it is, the
 * compressed blocks with a table of mipmap levels. Reads PNG, JPEG, TIFF,
 * WebP, PVR (versions 2 and 3), PKM (ETC1), DDS (S3TC), KTX (ATITC) and,
 * for anything else, TGA, also when wrapped in gzip, zlib or CCZ; writes
 * PNG and JPEG.
 *
 * Every size a file declares is checked against the bytes there are, and
 * images are refused beyond kMaxImageSide pixels a side or kMaxImagePixels
 * in all: a crafted or truncated file fails with a log line.
 *
 * An image belongs to one thread at a time; the texture loader decodes on
 * its own thread through initWithImageFileThreadSafe.
 */
class Image : public Ref {
public:
    /** The numbers are seen by scripts: keep them. */
    enum class Format {
        JPG = 0,
        PNG = 1,
        TIFF = 2,
        WEBP = 3,
        PVR = 4,
        ETC = 5,
        S3TC = 6,
        ATITC = 7,
        TGA = 8,
        UNKNOWN = 10,
    };

    /**
     * The compressed formats the GPU takes as they are. Containers whose
     * format it lacks are decoded in software (DDS, KTX) or refused (PVR).
     */
    struct TextureSupport {
        bool npot = false;
        bool pvrtc = false;
        bool s3tc = false;
        bool atitc = false;
        bool bgra8888 = false;

        /** The answers of Configuration, which must have gathered the GPU's already. */
        static TextureSupport fromConfiguration();
    };

    static constexpr int kMaxMipmaps = 16;
    static constexpr int kMaxImageSide = 16384;
    static constexpr long kMaxImagePixels = 8192L * 8192L;

    Image();
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    /** Resolves the name through FileUtils, then reads and decodes the file. */
    bool initWithImageFile(const std::string& path);
    /** Reads and decodes a full path without touching the search-path cache. */
    bool initWithImageFileThreadSafe(const std::string& fullPath);
    /** Decodes with the GPU support Configuration reports. */
    bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    /** Decodes as if the GPU supported what support says. */
    bool initWithImageData(const unsigned char* data, ssize_t dataLen,
                           const TextureSupport& support);
    /**
     * Takes width * height RGBA8888 pixels; dataLen must hold them.
     * bitsPerComponent is not used (the data is always 8 bits a channel).
     */
    bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                         int bitsPerComponent, bool preMulti = false);

    /**
     * Writes an RGB888 or RGBA8888 image as PNG (the name contains ".png",
     * case-insensitive) or JPEG (".jpg"); with isToRGB a PNG gets no alpha,
     * and JPEG never has any. False, with no file left behind, when the
     * file cannot be written.
     */
    bool saveToFile(const std::string& filename, bool isToRGB = true);

    unsigned char* getData() const { return _data; }
    ssize_t getDataLen() const { return _dataLen; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    Format getFileType() const { return _fileType; }
    PixelFormat getRenderFormat() const { return _renderFormat; }
    bool isPremultipliedAlpha() const { return _isPremultipliedAlpha; }
    /** False when the premultiplication state is not known (PVR version 2 files). */
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    int getNumberOfMipmaps() const { return _numberOfMipmaps; }
    const MipmapInfo* getMipmaps() const { return _mipmaps; }
    const std::string& getFilePath() const { return _filePath; }

    /** 0 for a render format no texture can take (none, ETC1, the ATC formats). */
    int getBitPerPixel() const;
    bool hasAlpha() const;
    bool isCompressed() const;

    /** The format the bytes hold, judged by their first bytes only. */
    static Format detectFormat(const unsigned char* data, ssize_t dataLen);

private:
    /** Whether an image of that size may be decoded; logs the refusal. */
    static bool isSizeAllowed(long width, long height, const char* what);

    bool decode(const unsigned char* data, ssize_t dataLen, const TextureSupport& support);
    bool initWithPngData(const unsigned char* data, ssize_t dataLen);
    bool initWithJpgData(const unsigned char* data, ssize_t dataLen);
    bool initWithTiffData(const unsigned char* data, ssize_t dataLen);
    bool initWithWebpData(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRData(const unsigned char* data, ssize_t dataLen, const TextureSupport& support);
    bool initWithPVRv2Data(const unsigned char* data, ssize_t dataLen,
                           const TextureSupport& support);
    bool initWithPVRv3Data(const unsigned char* data, ssize_t dataLen,
                           const TextureSupport& support);
    bool initWithPkmData(const unsigned char* data, ssize_t dataLen);
    bool initWithS3TCData(const unsigned char* data, ssize_t dataLen, const TextureSupport& support);
    bool initWithATITCData(const unsigned char* data, ssize_t dataLen,
                           const TextureSupport& support);
    bool initWithTGAData(TgaImage* tgaData);

    struct BlockLevels;
    /** Keeps the DDS or KTX blocks for the GPU, or decodes every level. */
    bool takeBlockLevels(const BlockLevels& levels, bool gpu, uint32_t width, uint32_t height,
                         const char* container);

    bool saveImageToPNG(const std::string& filePath, bool isToRGB);
    bool saveImageToJPG(const std::string& filePath);

    /** Removes what a failed save left at the path, if it is a regular file (never a device). */
    static void removePartialFile(const std::string& filePath);
    /** A malloc'd RGB copy of RGBA pixels, for writers that drop the alpha; null without memory. */
    static unsigned char* copyRgbChannels(const unsigned char* rgba, size_t pixelCount);
    /** Colour times (alpha + 1) >> 8 over RGBA8888 data. */
    void premultipliedAlpha();
    /** Allocates data for that many bytes (freeing what was there); false when it cannot. */
    bool allocateData(size_t length, bool zeroed = false);
    /** Copies the bytes into a new data buffer. */
    bool copyData(const unsigned char* bytes, size_t length);
    void freeData();
    /** Takes over a malloc'd pixel buffer of the given size and format. */
    void adoptPixels(unsigned char* pixels, size_t length, int width, int height,
                     PixelFormat format);
    /** Adds a mipmap entry; false when the table is full. */
    bool addMipmap(unsigned char* address, int length);

    unsigned char* _data;
    ssize_t _dataLen;
    int _width;
    int _height;
    Format _fileType;
    PixelFormat _renderFormat;
    bool _isPremultipliedAlpha;
    MipmapInfo _mipmaps[kMaxMipmaps];
    int _numberOfMipmaps;
    bool _hasPremultipliedAlpha;
    std::string _filePath;
};

}  // namespace brim
