/*
 * Loads TGA images from memory or a file into malloc'd pixels, and can reduce them to greyscale.
 * Loading checks the header, type, depth and size before allocating, then copies raw pixels or
 * expands run-length packets, swapping blue-green-red to red-green-blue on the way. Images stored
 * top row first are reversed, so a successful load always has the bottom row first. Failures past
 * allocation of the TgaImage are reported in its status, which callers must check, and tgaDestroy
 * frees both the image and its pixels.
 */
#include "platform/TgaCodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/Data.h"
#include "platform/FileUtils.h"

namespace brim {

namespace {

constexpr long kPixelDataOffset = 18;
constexpr uint8_t kTypeTrueColour = 2;
constexpr uint8_t kTypeGrey = 3;
constexpr uint8_t kTypeRunLength = 10;
constexpr uint8_t kTypeColourMapped = 1;
constexpr uint8_t kTopRowFirstBit = 0x20;

bool readHeader(const uint8_t* buffer, long length, TgaImage& image, uint8_t& descriptor) {
    // Each field is there only when the buffer reaches past it.
    if (length <= 2) {
        return false;
    }
    image.type = buffer[2];
    if (length <= 16) {
        return false;
    }
    // Little-endian: the bytes 0x80 0x02 make 640.
    image.width = uint16_t(buffer[12] | buffer[13] << 8);
    image.height = uint16_t(buffer[14] | buffer[15] << 8);
    image.pixelDepth = buffer[16];
    if (length <= 17) {
        return false;
    }
    descriptor = buffer[17];
    return true;
}

bool isReadableDepth(uint8_t depth) {
    return depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

/** Stored blue-green-red becomes red-green-blue. */
void swapRedAndBlue(uint8_t* pixel, int pixelBytes) {
    if (pixelBytes >= 3) {
        std::swap(pixel[0], pixel[2]);
    }
}

bool readRawPixels(const uint8_t* buffer, long length, TgaImage& image, size_t pixelCount,
                   int pixelBytes) {
    const size_t bytes = pixelCount * size_t(pixelBytes);
    // The first test keeps the subtraction from going negative and wrapping to a huge size.
    if (length < kPixelDataOffset || size_t(length - kPixelDataOffset) < bytes) {
        return false;
    }
    std::memcpy(image.imageData, buffer + kPixelDataOffset, bytes);
    for (size_t i = 0; i < pixelCount; ++i) {
        swapRedAndBlue(image.imageData + i * size_t(pixelBytes), pixelBytes);
    }
    return true;
}

/** False when the data ends before every pixel has been read. */
bool readRunLengthPixels(const uint8_t* buffer, long length, TgaImage& image, size_t pixelCount,
                         int pixelBytes) {
    long position = kPixelDataOffset;
    size_t done = 0;
    uint8_t* out = image.imageData;
    // Packets are counted over the whole image, not per row, so one may run across a row's end.
    while (done < pixelCount) {
        if (position >= length) {
            return false;
        }
        const uint8_t header = buffer[position++];
        const bool isRun = header >= 128;
        // The low seven bits hold the count less one: 0x83 is a run of 4 pixels from one stored
        // pixel, 0x03 is 4 stored pixels. The cap keeps an overlong last packet inside the pixel
        // buffer.
        const size_t count = std::min<size_t>(size_t(header & 0x7F) + 1, pixelCount - done);
        const size_t literalPixels = isRun ? 1 : count;
        for (size_t i = 0; i < count; ++i) {
            if (i < literalPixels) {
                if (length - position < pixelBytes) {
                    return false;
                }
                std::memcpy(out, buffer + position, size_t(pixelBytes));
                swapRedAndBlue(out, pixelBytes);
                position += pixelBytes;
            } else {
                // Repeats the previous output pixel, whose channels are already swapped. The first
                // pixel of a packet is always read from the data, so there is one to repeat.
                std::memcpy(out, out - pixelBytes, size_t(pixelBytes));
            }
            out += pixelBytes;
        }
        done += count;
    }
    return true;
}

bool reverseRows(TgaImage& image, int pixelBytes) {
    const size_t rowBytes = size_t(image.width) * size_t(pixelBytes);
    // At least one byte is requested, as malloc may return null for zero, which would pass for a
    // failure.
    uint8_t* row = static_cast<uint8_t*>(std::malloc(rowBytes ? rowBytes : 1));
    if (!row) {
        return false;
    }
    // Swaps from the outside in; with 5 rows, 0 and 4 then 1 and 3 trade places and the middle one
    // stays.
    for (int i = 0; i < image.height / 2; ++i) {
        uint8_t* top = image.imageData + size_t(i) * rowBytes;
        uint8_t* bottom = image.imageData + size_t(image.height - 1 - i) * rowBytes;
        std::memcpy(row, top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row, rowBytes);
    }
    std::free(row);
    image.flipped = 0;
    return true;
}

/**
 * Whether the data after the header can hold that many pixels, checked
 * before the pixel buffer is allocated: a run-length packet of one header
 * byte and one pixel yields at most 128 pixels.
 */
bool mayHoldPixels(uint8_t type, long length, size_t pixelCount, int pixelBytes) {
    // Cannot go negative, since readHeader has already required all 18 header bytes.
    const size_t available = size_t(length - kPixelDataOffset);
    if (type != kTypeRunLength) {
        return available >= pixelCount * size_t(pixelBytes);
    }
    const size_t packetBytes = 1 + size_t(pixelBytes);
    // An upper bound with one packet to spare: 40 bytes of 24-bit data give 40 / 4 + 1 = 11
    // packets, so at most 1408 pixels.
    return pixelCount <= (available / packetBytes + 1) * 128;
}

// Fills the image and returns its status. On failure the pixels may already be allocated; they
// stay attached to the image for tgaDestroy to free.
int loadInto(const uint8_t* buffer, long length, TgaImage& image) {
    uint8_t descriptor = 0;
    if (!readHeader(buffer, length, image, descriptor)) {
        return TGA_ERROR_MEMORY;
    }
    if (image.type == kTypeColourMapped) {
        return TGA_ERROR_INDEXED_COLOR;
    }
    if (image.type != kTypeTrueColour && image.type != kTypeGrey && image.type != kTypeRunLength) {
        return TGA_ERROR_UNSUPPORTED;
    }
    // Other depths have no whole number of bytes per pixel (or none at all).
    if (!isReadableDepth(image.pixelDepth)) {
        return TGA_ERROR_UNSUPPORTED;
    }
    const int pixelBytes = image.pixelDepth / 8;
    const size_t pixelCount = size_t(image.width) * image.height;
    if (pixelCount > size_t(kTgaMaxPixels)) {
        return TGA_ERROR_MEMORY;
    }
    if (!mayHoldPixels(image.type, length, pixelCount, pixelBytes)) {
        return TGA_ERROR_READING_FILE;
    }
    image.imageData = static_cast<uint8_t*>(std::malloc(pixelCount ? pixelCount * pixelBytes : 1));
    if (!image.imageData) {
        return TGA_ERROR_MEMORY;
    }
    const bool complete = image.type == kTypeRunLength
                              ? readRunLengthPixels(buffer, length, image, pixelCount, pixelBytes)
                              : readRawPixels(buffer, length, image, pixelCount, pixelBytes);
    if (!complete) {
        return TGA_ERROR_READING_FILE;
    }
    if (descriptor & kTopRowFirstBit) {
        // Stays set only if the reversal cannot get its row buffer; reverseRows clears it.
        image.flipped = 1;
        if (!reverseRows(image, pixelBytes)) {
            return TGA_ERROR_MEMORY;
        }
    }
    return TGA_OK;
}

}  // namespace

TgaImage* tgaLoadBuffer(const uint8_t* buffer, long length) {
    if (!buffer) {
        return nullptr;
    }
    // Zeroed, so imageData is null when loading stops early and tgaDestroy can still free it.
    auto* image = static_cast<TgaImage*>(std::calloc(1, sizeof(TgaImage)));
    if (!image) {
        return nullptr;
    }
    image->status = loadInto(buffer, length, *image);
    return image;
}

TgaImage* tgaLoad(const char* fileName) {
    const Data data = FileUtils::getInstance()->getDataFromFile(fileName ? fileName : "");
    if (data.isNull()) {
        return nullptr;
    }
    return tgaLoadBuffer(data.getBytes(), long(data.getSize()));
}

void tgaDestroy(TgaImage* image) {
    if (image) {
        std::free(image->imageData);
        std::free(image);
    }
}

// Replaces the pixels with one byte each and drops any alpha. Depths other than 24 and 32 are left
// alone, and so is the image when memory runs out.
void tgaRGBtoGreyscale(TgaImage* image) {
    if (!image || !image->imageData || image->pixelDepth == 8 ||
        (image->pixelDepth != 24 && image->pixelDepth != 32)) {
        return;
    }
    const int pixelBytes = image->pixelDepth / 8;
    const size_t pixelCount = size_t(image->width) * image->height;
    auto* grey = static_cast<uint8_t*>(std::malloc(pixelCount ? pixelCount : 1));
    if (!grey) {
        return;
    }
    for (size_t i = 0; i < pixelCount; ++i) {
        const uint8_t* p = image->imageData + i * size_t(pixelBytes);
        // The channels are in red-green-blue order after loading. Red 200, green 100, blue 50 add
        // up to 59 + 60 + 5.5, cut to 124.
        grey[i] = uint8_t(p[1] * 0.59 + p[0] * 0.3 + p[2] * 0.11);
    }
    // The old pixels go only once the grey ones are complete; both come from malloc, so tgaDestroy
    // works unchanged.
    std::free(image->imageData);
    image->imageData = grey;
    image->pixelDepth = 8;
    image->type = kTypeGrey;
}

}  // namespace brim
