// The compressed-texture containers: PVR versions 2 and 3, PKM (ETC1), DDS
// (S3TC) and KTX (ATITC). Each keeps the blocks for the GPU when it can take
// them, or decodes every level in software; every declared size is checked
// against the buffer before anything is read from it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/Log.h"
#include "platform/AtitcCodec.h"
#include "platform/Etc1Codec.h"
#include "platform/Image.h"
#include "platform/ImageLog.h"
#include "platform/S3tcCodec.h"

namespace brim {

namespace {

// Assembling the value from single bytes works at any alignment and on any host byte order: 34 00
// 00 00 in hexadecimal reads as 52. Each byte is widened before its shift, since a high byte
// shifted by 24 as an int would run into the sign bit.
uint32_t readUint32LE(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t readUint64LE(const unsigned char* p) {
    // The low word comes first. The high one is widened before the shift, because shifting a
    // 32-bit value by 32 is undefined.
    return readUint32LE(p) | uint64_t(readUint32LE(p + 4)) << 32;
}

// n & (n - 1) clears the lowest set bit, so a power of two leaves nothing: 64 & 63 is 0, but 96 &
// 95 is 64. Zero is ruled out separately.
bool isPowerOfTwo(uint32_t n) { return n && !(n & (n - 1)); }

int bitsPerPixelOf(PixelFormat format) {
    const PixelFormatTraits* traits = findPixelFormatTraits(format);
    // Both PVR readers take the 0 for a format without traits as their sign to refuse the file.
    return traits ? traits->bitsPerPixel : 0;
}

// --- PVR version 2 ---------------------------------------------------------

constexpr ssize_t kPvrHeaderSize = 52;

struct PvrV2Header {
    uint32_t height;
    uint32_t width;
    uint32_t pixelType;
    uint32_t dataLength;
};

PvrV2Header readPvrV2Header(const unsigned char* data) {
    // The caller must have checked for a full 52-byte header. Height is stored before width, and
    // just the low byte of the word at offset 16 is the pixel type; the flag bits above it are
    // dropped.
    return {readUint32LE(data + 4), readUint32LE(data + 8), readUint32LE(data + 16) & 0xFF,
            readUint32LE(data + 20)};
}

// These three types have names because the reader also compares against them when it checks what
// the GPU takes.
constexpr uint32_t kPvrV2Pvrtc2 = 0x18;
constexpr uint32_t kPvrV2Pvrtc4 = 0x19;
constexpr uint32_t kPvrV2Bgra8888 = 0x1A;

PixelFormat pvrV2Format(uint32_t pixelType) {
    switch (pixelType) {
        case 0x10: return PixelFormat::RGBA4444;
        case 0x11: return PixelFormat::RGB5A1;
        case 0x12: return PixelFormat::RGBA8888;
        case 0x13: return PixelFormat::RGB565;
        case 0x15: return PixelFormat::RGB888;
        case 0x16: return PixelFormat::I8;
        case 0x17: return PixelFormat::AI88;
        case kPvrV2Pvrtc2: return PixelFormat::PVRTC2A;
        case kPvrV2Pvrtc4: return PixelFormat::PVRTC4A;
        case kPvrV2Bgra8888: return PixelFormat::BGRA8888;
        case 0x1B: return PixelFormat::A8;
        default: return PixelFormat::NONE;
    }
}

/** The block size in pixels and the blocks across and down of a PVR level. */
struct PvrBlocks {
    uint32_t blockSize;
    uint32_t across;
    uint32_t down;
};

PvrBlocks pvrtcBlocks(bool twoBit, uint32_t width, uint32_t height) {
    // A PVRTC block covers 8x4 pixels at two bits each or 4x4 at four, which is 8 bytes either
    // way. The divisions round down, so a small level can give 0 blocks; pvrLevelSize raises that
    // to its minimum.
    return twoBit ? PvrBlocks{32, width / 8, height / 4} : PvrBlocks{16, width / 4, height / 4};
}

/** Bytes of one level; PVRTC levels are never smaller than 2x2 blocks. */
uint64_t pvrLevelSize(const PvrBlocks& blocks, int bitsPerPixel) {
    // A 64x64 level at four bits has 16x16 blocks of 16 * 4 / 8 = 8 bytes, so 2048 bytes. A 4x4
    // level has one block but is counted as 2x2, so 32 bytes. The first factor is widened to keep
    // the whole product in 64 bits.
    return uint64_t(std::max(blocks.down, 2u)) * (blocks.blockSize * uint32_t(bitsPerPixel) / 8) *
           std::max(blocks.across, 2u);
}

// --- PVR version 3 ---------------------------------------------------------

constexpr uint32_t kPvrV3PremultipliedFlag = 2;

/** Uncompressed formats: channel letters in the low bytes, channel bits in the high. */
constexpr uint64_t pvrV3Key(const char (&letters)[5], uint8_t b0, uint8_t b1, uint8_t b2,
                            uint8_t b3) {
    // For "rgb\0" with 5, 6, 5, 0 the letters give 0x00626772 in the low half and the bits
    // 0x00050605 in the high half, so the key is 0x0005060500626772. The same letters with other
    // channel widths thus make a different key. The array of five holds four letters and the
    // terminator, which is why shorter names are padded with \0.
    return uint64_t(uint8_t(letters[0])) | uint64_t(uint8_t(letters[1])) << 8 |
           uint64_t(uint8_t(letters[2])) << 16 | uint64_t(uint8_t(letters[3])) << 24 |
           uint64_t(b0) << 32 | uint64_t(b1) << 40 | uint64_t(b2) << 48 | uint64_t(b3) << 56;
}

constexpr uint64_t kPvrV3Bgra8888 = pvrV3Key("bgra", 8, 8, 8, 8);

PixelFormat pvrV3Format(uint64_t key) {
    struct Entry {
        uint64_t key;
        PixelFormat format;
    };
    // The last four entries are plain numbers and not letter keys: PVRTC formats are numbered in
    // the low half and leave the high half 0.
    static const Entry kEntries[] = {
        {kPvrV3Bgra8888, PixelFormat::BGRA8888},
        {pvrV3Key("rgba", 8, 8, 8, 8), PixelFormat::RGBA8888},
        {pvrV3Key("rgba", 4, 4, 4, 4), PixelFormat::RGBA4444},
        {pvrV3Key("rgba", 5, 5, 5, 1), PixelFormat::RGB5A1},
        {pvrV3Key("rgb\0", 5, 6, 5, 0), PixelFormat::RGB565},
        {pvrV3Key("rgb\0", 8, 8, 8, 0), PixelFormat::RGB888},
        {pvrV3Key("a\0\0\0", 8, 0, 0, 0), PixelFormat::A8},
        {pvrV3Key("l\0\0\0", 8, 0, 0, 0), PixelFormat::I8},
        {pvrV3Key("la\0\0", 8, 8, 0, 0), PixelFormat::AI88},
        {0, PixelFormat::PVRTC2},
        {1, PixelFormat::PVRTC2A},
        {2, PixelFormat::PVRTC4},
        {3, PixelFormat::PVRTC4A},
    };
    for (const Entry& entry : kEntries) {
        if (entry.key == key) {
            return entry.format;
        }
    }
    return PixelFormat::NONE;
}

// --- DDS and KTX -----------------------------------------------------------

/** The sizes of the levels of a DDS or KTX mipmap chain. */
struct LevelSize {
    uint32_t width;
    uint32_t height;
};

/**
 * Halves the size level by level (to 0, then read as 1) and stops early at
 * 0x0, so a count larger than the chain yields only the real levels.
 */
std::vector<LevelSize> walkLevels(uint32_t width, uint32_t height, uint32_t count) {
    std::vector<LevelSize> levels;
    for (uint32_t i = 0; i < count; ++i) {
        // For 8x2 and a count of 10 the levels are 8x2, 4x1, 2x1 and 1x1, and then both sides are
        // 0 and the walk ends. The raise to 1 is applied to the stored copy alone; raising width
        // and height themselves would keep them from reaching 0, and the count would decide the
        // length.
        if (width == 0 && height == 0) {
            break;
        }
        levels.push_back({std::max(width, 1u), std::max(height, 1u)});
        width /= 2;
        height /= 2;
    }
    return levels;
}

uint64_t blockLevelSize(const LevelSize& level, uint32_t blockBytes) {
    // Blocks cover 4x4 pixels and a partly used one is stored whole, hence the rounding up: 5x5
    // pixels need 2x2 blocks, or 32 bytes at 8 bytes a block.
    return uint64_t((level.height + 3) / 4) * ((level.width + 3) / 4) * blockBytes;
}

uint64_t decodedSize(const std::vector<LevelSize>& levels) {
    uint64_t total = 0;
    for (const LevelSize& level : levels) {
        // Four bytes a pixel, since software decoding produces RGBA8888 for each level.
        total += uint64_t(level.width) * level.height * 4;
    }
    return total;
}

// The DDS header is a 4-byte magic number followed by 124 bytes of fields.
constexpr ssize_t kDdsHeaderSize = 128;
constexpr ssize_t kKtxHeaderSize = 64;
constexpr uint32_t kKtxAtcRgb = 0x8C92;
constexpr uint32_t kKtxAtcExplicitAlpha = 0x8C93;
constexpr uint32_t kKtxAtcInterpolatedAlpha = 0x87EE;
/** Each KTX level begins with its 32-bit image size. */
constexpr uint64_t kKtxLevelSizeField = 4;

}  // namespace

bool Image::initWithPVRData(const unsigned char* data, ssize_t dataLen,
                            const TextureSupport& support) {
    // Each reader first looks for its own tag and returns false without a log line when it is
    // missing, so a version 3 file passes through the first call unnoticed.
    return initWithPVRv2Data(data, dataLen, support) || initWithPVRv3Data(data, dataLen, support);
}

bool Image::initWithPVRv2Data(const unsigned char* data, ssize_t dataLen,
                              const TextureSupport& support) {
    // The length test must stay first: it guarantees that offset 44 and every header field read
    // below lie inside the buffer.
    if (dataLen < kPvrHeaderSize || std::memcmp(data + 44, "PVR!", 4) != 0) {
        return false;
    }
    // Cleared after the tag test, so a version 3 file that merely passes through here keeps the
    // initial true.
    _hasPremultipliedAlpha = false;
    const PvrV2Header header = readPvrV2Header(data);
    if (!support.npot && (!isPowerOfTwo(header.width) || !isPowerOfTwo(header.height))) {
        logImage("PVR: %ux%u is not a power of two and the GPU needs one", unsigned(header.width),
            unsigned(header.height));
        return false;
    }
    const bool pvrtc = header.pixelType == kPvrV2Pvrtc2 || header.pixelType == kPvrV2Pvrtc4;
    if (pvrtc && !support.pvrtc) {
        logImage("PVR: the GPU takes no PVRTC data");
        return false;
    }
    if (header.pixelType == kPvrV2Bgra8888 && !support.bgra8888) {
        logImage("PVR: the GPU takes no BGRA8888 data");
        return false;
    }
    const PixelFormat format = pvrV2Format(header.pixelType);
    const int bitsPerPixel = bitsPerPixelOf(format);
    if (bitsPerPixel == 0) {
        logImage("PVR: unsupported pixel type 0x%02x", unsigned(header.pixelType));
        return false;
    }
    if (!isSizeAllowed(header.width, header.height, "PVR")) {
        return false;
    }
    // The length test above keeps the subtraction from going negative, so the cast to unsigned is
    // sound.
    if (uint64_t(header.dataLength) > uint64_t(dataLen - kPvrHeaderSize)) {
        logImage("PVR: %u bytes of texture data declared, %zd present", unsigned(header.dataLength),
            dataLen - kPvrHeaderSize);
        return false;
    }
    // Everything after the header is copied, also bytes beyond the declared length; the mipmap
    // entries made below cover just the declared part.
    if (!copyData(data + kPvrHeaderSize, size_t(dataLen - kPvrHeaderSize))) {
        return false;
    }
    _renderFormat = format;
    _width = int(header.width);
    _height = int(header.height);
    // addMipmap appends, and entries from an earlier load would point into a buffer that copyData
    // has freed.
    _numberOfMipmaps = 0;

    uint32_t width = header.width;
    uint32_t height = header.height;
    uint64_t offset = 0;
    // The levels are found by cutting up the declared length, not from a count. Four-bit PVRTC at
    // 64x64 with 2816 bytes yields 2048, 512, 128 and then four times 32, seven levels down to
    // 1x1. Every pass uses at least one byte, so the loop ends.
    while (offset < header.dataLength) {
        const PvrBlocks blocks = pvrtc ? pvrtcBlocks(header.pixelType == kPvrV2Pvrtc2, width, height)
                                       : PvrBlocks{1, width, height};
        // The cap shortens the last level to what is left, so offset cannot pass the declared
        // length or the copied buffer.
        const uint64_t packet = std::min(pvrLevelSize(blocks, bitsPerPixel), header.dataLength - offset);
        // Data that would need a level beyond the table's size fails the whole load.
        if (!addMipmap(_data + offset, int(packet))) {
            return false;
        }
        offset += packet;
        // Staying at 1 keeps sizes valid when one side runs out before the other; bytes left after
        // the 1x1 level become further 1x1 levels.
        width = std::max(width / 2, 1u);
        height = std::max(height / 2, 1u);
    }
    return true;
}

bool Image::initWithPVRv3Data(const unsigned char* data, ssize_t dataLen,
                              const TextureSupport& support) {
    // As in version 2, the length test covers the fixed header fields read below; the 64-bit
    // format key starts at offset 8, and height again precedes width.
    if (dataLen < kPvrHeaderSize || std::memcmp(data, "PVR\x03", 4) != 0) {
        return false;
    }
    const uint32_t flags = readUint32LE(data + 4);
    const uint64_t key = readUint64LE(data + 8);
    const uint32_t height = readUint32LE(data + 24);
    const uint32_t width = readUint32LE(data + 28);
    const uint32_t mipmapCount = readUint32LE(data + 44);
    const uint32_t metadataLength = readUint32LE(data + 48);

    // Keys 0 to 3 are the PVRTC formats in pvrV3Format; letter keys are far larger because their
    // channel bits sit in the high half.
    const bool pvrtc = key <= 3;
    if (pvrtc && !support.pvrtc) {
        logImage("PVR: the GPU takes no PVRTC data");
        return false;
    }
    if (key == kPvrV3Bgra8888 && !support.bgra8888) {
        logImage("PVR: the GPU takes no BGRA8888 data");
        return false;
    }
    const PixelFormat format = pvrV3Format(key);
    const int bitsPerPixel = bitsPerPixelOf(format);
    if (bitsPerPixel == 0) {
        logImage("PVR: unsupported pixel format 0x%016llx", static_cast<unsigned long long>(key));
        return false;
    }
    if (!isSizeAllowed(width, height, "PVR")) {
        return false;
    }
    // Must precede the subtraction that gives textureBytes, which would otherwise go negative and
    // turn into a huge size_t.
    if (uint64_t(metadataLength) > uint64_t(dataLen - kPvrHeaderSize)) {
        logImage("PVR: metadata of %u bytes passes the end of the file", unsigned(metadataLength));
        return false;
    }
    // Checked before the copy, and it is what allows the loop below to ignore the result of
    // addMipmap. A count of 0 passes and leaves the data without mipmap entries.
    if (mipmapCount > uint32_t(kMaxMipmaps)) {
        logImage("PVR: %u mipmap levels declared, at most %d are read", unsigned(mipmapCount),
            kMaxMipmaps);
        return false;
    }
    const size_t textureBytes = size_t(dataLen - kPvrHeaderSize - ssize_t(metadataLength));
    if (!copyData(data + kPvrHeaderSize + metadataLength, textureBytes)) {
        return false;
    }
    _renderFormat = format;
    if (flags & kPvrV3PremultipliedFlag) {
        _isPremultipliedAlpha = true;
    }
    _width = int(width);
    _height = int(height);
    _numberOfMipmaps = 0;

    uint32_t levelWidth = width;
    uint32_t levelHeight = height;
    uint64_t offset = 0;
    // Unlike version 2, the file states its level count. Each packet is capped at the bytes left,
    // so offset stops at textureBytes and the subtraction cannot wrap.
    for (uint32_t i = 0; i < mipmapCount; ++i) {
        // Of the PVRTC keys, 0 and 1 are the two-bit formats and 2 and 3 the four-bit ones.
        const PvrBlocks blocks = pvrtc ? pvrtcBlocks(key <= 1, levelWidth, levelHeight)
                                       : PvrBlocks{1, levelWidth, levelHeight};
        // Levels the data does not reach get a length of 0.
        const uint64_t packet = std::min(pvrLevelSize(blocks, bitsPerPixel), textureBytes - offset);
        addMipmap(_data + offset, int(packet));
        offset += packet;
        levelWidth = std::max(levelWidth / 2, 1u);
        levelHeight = std::max(levelHeight / 2, 1u);
    }
    return true;
}

bool Image::initWithPkmData(const unsigned char* data, ssize_t dataLen) {
    if (!etc1_pkm_is_valid(data, size_t(dataLen))) {
        return false;
    }
    const uint32_t width = etc1_pkm_get_width(data);
    const uint32_t height = etc1_pkm_get_height(data);
    if (!isSizeAllowed(width, height, "PKM")) {
        return false;
    }
    if (uint64_t(dataLen - kPkmHeaderSize) < getEtc1DataSize(width, height)) {
        logImage("PKM: the ETC1 data is shorter than a %ux%u image needs", unsigned(width),
            unsigned(height));
        return false;
    }
    // No GPU of this platform takes ETC1: it is always decoded here.
    if (!allocateData(size_t(width) * height * 3)) {
        return false;
    }
    // Anything but 0 is a failure, and the partly written buffer is then dropped. The rows are
    // packed without padding: a 100x50 image has a stride of 300 bytes and 15000 bytes in all.
    if (decodeEtc1Image(data + kPkmHeaderSize, _data, width, height, 3, int32_t(width * 3)) != 0) {
        freeData();
        return false;
    }
    _width = int(width);
    _height = int(height);
    _renderFormat = PixelFormat::RGB888;
    return true;
}

/**
 * The block levels of a DDS or KTX file, already checked to lie inside the
 * buffer, and how to decode them in software.
 */
struct Image::BlockLevels {
    // Points into the caller's buffer at the first block and is not owned, so that buffer has to
    // outlive takeBlockLevels.
    const unsigned char* blocks;
    uint64_t bytesPresent;
    std::vector<LevelSize> sizes;
    uint32_t blockBytes;
    /** Bytes between two levels (KTX puts each level's size field there). */
    uint64_t gap;
    // The GPU path stores gpuFormat as the render format; the software path hands decodeFormat to
    // the codec and stores RGBA8888 instead.
    PixelFormat gpuFormat;
    int decodeFormat;
    // A plain int for the format gives both codecs the same signature, so one loop can drive
    // either.
    void (*decode)(const uint8_t* blocks, uint8_t* out, int width, int height, int format);

    uint64_t encodedSize() const {
        uint64_t total = 0;
        for (const LevelSize& level : sizes) {
            total += blockLevelSize(level, blockBytes) + gap;
        }
        // The blocks start after the first level's size field, so n levels have n - 1 gaps between
        // them. An 8x8 KTX with 8-byte blocks and two levels needs 32 + 4 + 8 = 44 bytes. The list
        // must not be empty, or the subtraction would wrap; a count of at least 1 and a nonzero
        // size ensure that.
        return total - gap;
    }
};

bool Image::takeBlockLevels(const BlockLevels& levels, bool gpu, uint32_t width, uint32_t height,
                            const char* container) {
    // The one bounds check for all levels: the loop below reads blocks by offset without testing
    // again.
    if (levels.encodedSize() > levels.bytesPresent) {
        logImage("%s: the levels need %llu bytes, %llu present", container,
            static_cast<unsigned long long>(levels.encodedSize()),
            static_cast<unsigned long long>(levels.bytesPresent));
        return false;
    }
    // The GPU copy keeps the gaps too, so offsets in the source also hold in _data. The software
    // buffer starts zeroed, so pixels a decoder leaves unwritten are transparent black and not
    // stray memory.
    if (gpu ? !copyData(levels.blocks, size_t(levels.bytesPresent))
            : !allocateData(size_t(decodedSize(levels.sizes)), true)) {
        return false;
    }
    _renderFormat = gpu ? levels.gpuFormat : PixelFormat::RGBA8888;
    _width = int(width);
    _height = int(height);
    _numberOfMipmaps = 0;
    // Two offsets are needed because the sizes differ: an 8x8 DXT1 level is 32 bytes of blocks but
    // 256 bytes of pixels.
    uint64_t encodedOffset = 0;
    uint64_t decodedOffset = 0;
    for (const LevelSize& level : levels.sizes) {
        const uint64_t size = blockLevelSize(level, levels.blockBytes);
        if (gpu) {
            // The result is not checked here or below, as both callers refuse counts above the
            // table's size beforehand.
            addMipmap(_data + encodedOffset, int(size));
        } else {
            const uint64_t pixels = uint64_t(level.width) * level.height * 4;
            levels.decode(levels.blocks + encodedOffset, _data + decodedOffset, int(level.width),
                          int(level.height), levels.decodeFormat);
            addMipmap(_data + decodedOffset, int(pixels));
            decodedOffset += pixels;
        }
        // The gap is added on the encoded side alone; decoded levels lie directly one after
        // another.
        encodedOffset += size + levels.gap;
    }
    return true;
}

namespace {

void decodeS3tcLevel(const uint8_t* blocks, uint8_t* out, int width, int height, int format) {
    // Turns the plain int from BlockLevels back into the codec's own enum type, which lets the
    // function fit the shared pointer.
    s3tc_decode(blocks, out, width, height, S3TCDecodeFlag(format));
}

void decodeAtitcLevel(const uint8_t* blocks, uint8_t* out, int width, int height, int format) {
    atitc_decode(blocks, out, width, height, ATITCDecodeFlag(format));
}

/** The DXT kind named by a DDS FourCC, or NONE. */
PixelFormat ddsFormat(const unsigned char* fourCC) {
    // The four characters have no terminator in the file, so they are compared as bytes and not as
    // a string.
    if (std::memcmp(fourCC, "DXT1", 4) == 0) {
        return PixelFormat::DXT1;
    }
    if (std::memcmp(fourCC, "DXT3", 4) == 0) {
        return PixelFormat::DXT3;
    }
    if (std::memcmp(fourCC, "DXT5", 4) == 0) {
        return PixelFormat::DXT5;
    }
    return PixelFormat::NONE;
}

/** The ATC kind of a KTX internal format, or NONE. */
PixelFormat ktxFormat(uint32_t internalFormat) {
    switch (internalFormat) {
        case kKtxAtcRgb: return PixelFormat::ATC_RGB;
        case kKtxAtcExplicitAlpha: return PixelFormat::ATC_EXPLICIT_ALPHA;
        case kKtxAtcInterpolatedAlpha: return PixelFormat::ATC_INTERPOLATED_ALPHA;
        default: return PixelFormat::NONE;
    }
}

bool levelCountAllowed(uint32_t count, const char* container) {
    if (count <= uint32_t(Image::kMaxMipmaps)) {
        return true;
    }
    logImage("%s: %u mipmap levels declared, at most %d are read", container, unsigned(count),
        Image::kMaxMipmaps);
    return false;
}

}  // namespace

bool Image::initWithS3TCData(const unsigned char* data, ssize_t dataLen,
                             const TextureSupport& support) {
    if (dataLen < kDdsHeaderSize) {
        logImage("DDS: the header is cut short");
        return false;
    }
    const uint32_t height = readUint32LE(data + 12);
    const uint32_t width = readUint32LE(data + 16);
    // Files without mipmaps may state 0 here, yet the base level is still present; the minimum of
    // 1 also keeps the level list from being empty.
    const uint32_t count = std::max(readUint32LE(data + 28), 1u);
    const PixelFormat format = ddsFormat(data + 84);
    if (format == PixelFormat::NONE) {
        logImage("DDS: only DXT1, DXT3 and DXT5 data is read");
        return false;
    }
    // Both limits are applied before walkLevels builds its list and before memory is reserved for
    // pixels.
    if (!isSizeAllowed(width, height, "DDS") || !levelCountAllowed(count, "DDS")) {
        return false;
    }
    // DXT1, DXT3 and DXT5 follow one another in both numberings.
    const int decodeFormat = 1 + 2 * (int(format) - int(PixelFormat::DXT1));
    // The formula above gives 1 for DXT1, 3 for DXT3 and 5 for DXT5, so reordering those
    // enumerators would select the wrong decoder. A DXT1 block has 8 bytes; the other two add 8
    // bytes of alpha to each block. DDS levels lie back to back, hence the gap of 0.
    const BlockLevels levels{data + kDdsHeaderSize,
                             uint64_t(dataLen - kDdsHeaderSize),
                             walkLevels(width, height, count),
                             format == PixelFormat::DXT1 ? 8u : 16u,
                             0,
                             format,
                             decodeFormat,
                             decodeS3tcLevel};
    return takeBlockLevels(levels, support.s3tc, width, height, "DDS");
}

bool Image::initWithATITCData(const unsigned char* data, ssize_t dataLen,
                              const TextureSupport& support) {
    if (dataLen < kKtxHeaderSize) {
        logImage("KTX: the header is cut short");
        return false;
    }
    const uint32_t internalFormat = readUint32LE(data + 28);
    const uint32_t width = readUint32LE(data + 36);
    const uint32_t height = readUint32LE(data + 40);
    // A count of 0 asks the GPU to make the levels; the file still holds one.
    const uint32_t count = std::max(readUint32LE(data + 56), 1u);
    const uint32_t keyValueLength = readUint32LE(data + 60);
    const PixelFormat format = ktxFormat(internalFormat);
    if (format == PixelFormat::NONE) {
        logImage("KTX: only ATC data is read (internal format 0x%04x)", unsigned(internalFormat));
        return false;
    }
    if (!isSizeAllowed(width, height, "KTX") || !levelCountAllowed(count, "KTX")) {
        return false;
    }
    // Skips the header, the key/value data and the first level's size field: 32 bytes of key/value
    // data put the first block at 64 + 32 + 4 = 100. The sum is made in 64 bits, so a length close
    // to the 32-bit limit cannot wrap round to a small offset.
    const uint64_t firstBlock = uint64_t(kKtxHeaderSize) + keyValueLength + kKtxLevelSizeField;
    // An offset equal to the file length passes with 0 bytes left, and takeBlockLevels then
    // refuses the file for having too few.
    if (firstBlock > uint64_t(dataLen)) {
        logImage("KTX: key/value data of %u bytes passes the end of the file", unsigned(keyValueLength));
        return false;
    }
    // ATC_RGB, ATC_EXPLICIT_ALPHA and ATC_INTERPOLATED_ALPHA follow one another too.
    const int decodeFormat = 1 + 2 * (int(format) - int(PixelFormat::ATC_RGB));
    // The size fields stored in the file are skipped and not read: level sizes come from the
    // dimensions, and the gap of 4 steps over each later field. The plain ATC_RGB block has 8
    // bytes and the two kinds with alpha 16.
    const BlockLevels levels{data + firstBlock,
                             uint64_t(dataLen) - firstBlock,
                             walkLevels(width, height, count),
                             format == PixelFormat::ATC_RGB ? 8u : 16u,
                             kKtxLevelSizeField,
                             format,
                             decodeFormat,
                             decodeAtitcLevel};
    return takeBlockLevels(levels, support.atitc, width, height, "KTX");
}

}  // namespace brim
