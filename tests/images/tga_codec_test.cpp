/*
 * Feeds hand-built TGA bytes to the loader and compares the decoded pixels or the status with
 * values worked out by hand. The fixture takes image type, width, height, bits per pixel,
 * descriptor byte and data, in that order. A refused file still yields an object that carries an
 * error status; null is the answer to a missing buffer or file. Pixels are compared only after the
 * status is known to be TGA_OK.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../platform/TempFolder.h"
#include "ImageFixtures.h"
#include "platform/TgaCodec.h"

using namespace brim;
using fixtures::Bytes;

namespace {

struct TgaDeleter {
    void operator()(TgaImage* image) const { tgaDestroy(image); }
};
using TgaPtr = std::unique_ptr<TgaImage, TgaDeleter>;

// The returned TgaPtr owns the image, so refused ones are freed as well. It can hold null, which
// callers check where that matters.
TgaPtr load(const Bytes& bytes) { return TgaPtr(tgaLoadBuffer(bytes.data(), long(bytes.size()))); }

// Copies width * height * bytes per pixel: a 1x2 image of 32 bits gives 8 bytes. The depth is read
// from the image, so after a greyscale conversion one byte per pixel is copied.
Bytes pixelsOf(const TgaImage& image) {
    const size_t length = size_t(image.width) * image.height * (image.pixelDepth / 8);
    return Bytes(image.imageData, image.imageData + length);
}

}  // namespace

TEST(TgaLoad, RawTrueColourSwapsBlueAndRedAndKeepsBottomRowFirst) {
    // 1x2, 32 bits: stored blue-green-red-alpha, bottom row first.
    const auto image = load(fixtures::tga(2, 1, 2, 32, 0, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(image->status, TGA_OK);
    EXPECT_EQ(image->width, 1);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(pixelsOf(*image), (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));
}

TEST(TgaLoad, TopRowFirstFilesAreTurnedAround) {
    // Each pixel has three equal bytes, so the blue and red swap cannot blur the result: only the
    // order of the rows shows.
    const auto image = load(fixtures::tga(2, 1, 3, 24, 0x20, {1, 1, 1, 2, 2, 2, 3, 3, 3}));
    ASSERT_EQ(image->status, TGA_OK);
    EXPECT_EQ(image->flipped, 0);
    EXPECT_EQ(pixelsOf(*image), (Bytes{3, 3, 3, 2, 2, 2, 1, 1, 1}));
}

TEST(TgaLoad, RunLengthPacketsExpandRunsAndLiterals) {
    // 0x83: a run of 4 of one pixel; 0x02: three literal pixels. Grey-free
    // 24-bit pixels get their first and third bytes swapped as they are read.
    const Bytes packets = {0x83, 10, 20, 30, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const auto image = load(fixtures::tga(10, 7, 1, 24, 0, packets));
    ASSERT_EQ(image->status, TGA_OK);
    EXPECT_EQ(pixelsOf(*image), (Bytes{30, 20, 10, 30, 20, 10, 30, 20, 10, 30, 20, 10, 3, 2, 1, 6,
                                       5, 4, 9, 8, 7}));
}

TEST(TgaLoad, GreyImagesKeepTheirBytes) {
    const auto image = load(fixtures::tga(3, 2, 1, 8, 0, {9, 200}));
    ASSERT_EQ(image->status, TGA_OK);
    EXPECT_EQ(pixelsOf(*image), (Bytes{9, 200}));
}

TEST(TgaLoad, RefusalsSayWhy) {
    // A TGA header has 18 bytes, so this one is a single byte short.
    Bytes header17 = fixtures::tga(2, 1, 1, 24, 0, {});
    header17.resize(17);
    struct Case {
        const char* name;
        Bytes bytes;
        int status;
    } cases[] = {
        {"colour-mapped", fixtures::tga(1, 1, 1, 8, 0, {0}), TGA_ERROR_INDEXED_COLOR},
        {"run-length colour-mapped (type 9)", fixtures::tga(9, 1, 1, 8, 0, {0}),
         TGA_ERROR_UNSUPPORTED},
        {"17-byte header", header17, TGA_ERROR_MEMORY},
        {"two bytes", Bytes{0, 0}, TGA_ERROR_MEMORY},
        {"15-bit depth", fixtures::tga(2, 1, 1, 15, 0, {0, 0}), TGA_ERROR_UNSUPPORTED},
        {"raw pixels cut short", fixtures::tga(2, 2, 2, 24, 0, Bytes(11, 0)),
         TGA_ERROR_READING_FILE},
        {"run-length data ends early", fixtures::tga(10, 4, 1, 24, 0, {0x81, 1, 2, 3}),
         TGA_ERROR_READING_FILE},
        {"run-length pixel cut short", fixtures::tga(10, 4, 1, 24, 0, {0x03, 1, 2, 3, 4}),
         TGA_ERROR_READING_FILE},
        // A few bytes cannot run-length-expand to 65535 x 65535 pixels: refused
        // before the pixel buffer is allocated.
        {"huge declared size", fixtures::tga(10, 65535, 65535, 32, 0, {0xFF, 1, 2, 3, 4}),
         TGA_ERROR_MEMORY},
        {"more pixels than a run-length stream can hold", fixtures::tga(10, 2000, 2000, 32, 0, {0xFF, 1, 2, 3, 4}),
         TGA_ERROR_READING_FILE},
    };
    // The short streams fail at different points: 0x81 supplies 2 of 4 pixels, while 0x03 promises
    // 4 literal pixels but has bytes for one and a third. 0xFF yields 128 pixels, far fewer than
    // 2000 x 2000.
    for (const Case& c : cases) {
        const auto image = load(c.bytes);
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->status, c.status) << c.name;
    }
    EXPECT_EQ(tgaLoadBuffer(nullptr, 10), nullptr);
    // Called directly, because a unique_ptr does not run its deleter on null.
    tgaDestroy(nullptr);
}

TEST(TgaLoad, GreyscaleConversionWeighsTheChannels) {
    // Pixels read as R, G, B = (100, 200, 50) and (255, 255, 255).
    auto image = load(fixtures::tga(2, 2, 1, 24, 0, {50, 200, 100, 255, 255, 255}));
    ASSERT_EQ(image->status, TGA_OK);
    tgaRGBtoGreyscale(image.get());
    EXPECT_EQ(image->pixelDepth, 8);
    EXPECT_EQ(image->type, 3);
    // The first pixel is 118 + 30 + 5.5 = 153.5, cut to 153. The weights add up to 1, so white
    // stays 255.
    EXPECT_EQ(pixelsOf(*image), (Bytes{uint8_t(200 * 0.59 + 100 * 0.3 + 50 * 0.11), 255}));
}

TEST(TgaLoad, ReadsFilesThroughFileUtils) {
    TempFolder folder;
    const Bytes bytes = fixtures::tga(3, 1, 1, 8, 0, {42});
    // Built from iterators, the string keeps the zero bytes of the header instead of ending at the
    // first.
    const std::string path = folder.write("map.tga", std::string(bytes.begin(), bytes.end()));
    TgaPtr image(tgaLoad(path.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->status, TGA_OK);
    EXPECT_EQ(image->imageData[0], 42);
    EXPECT_EQ(tgaLoad((folder.path() + "missing.tga").c_str()), nullptr);
}
