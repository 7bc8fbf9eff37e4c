/*
 * Checks Texture2D::convertDataToFormat on a few literal pixels, without a GL context. Two
 * parameterised suites split the format pairs: one where the call returns the target format and a
 * new buffer that the test frees, and one where it declines, returning the source format and the
 * caller's own pointer. Comparing the returned pointer with the input therefore tells whether
 * there is a buffer to free. A last test covers input that ends in the middle of a pixel.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "renderer/Texture2D.h"

using brim::PixelFormat;
using brim::Texture2D;

namespace {

using Bytes = std::vector<unsigned char>;

// The bytes a native-order 16-bit word takes in memory.
Bytes word(uint16_t value)
{
    Bytes bytes(2);
    // Copying the value keeps the host's byte order: 0xF842 becomes 42 F8 on a little-endian
    // machine.
    std::memcpy(bytes.data(), &value, 2);
    return bytes;
}

struct Conversion {
    // Becomes part of the test's name through the lambda below, so within a suite it must be
    // unique and made of letters, digits or underscores.
    const char* name;
    PixelFormat source;
    Bytes input;
    PixelFormat target;
    Bytes expected;
};

class SupportedConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(SupportedConversion, GivesTheTargetFormatInANewBuffer)
{
    const Conversion& c = GetParam();
    unsigned char* out = nullptr;
    ssize_t outLen = 0;
    const PixelFormat result =
        Texture2D::convertDataToFormat(c.input.data(), ssize_t(c.input.size()), c.source, c.target, &out, &outLen);
    // These two checks stop the test before the free: had the call handed back the input, out
    // would point into the vector's storage, which must not go to std::free.
    ASSERT_EQ(result, c.target);
    ASSERT_NE(out, c.input.data());
    EXPECT_EQ(Bytes(out, out + outLen), c.expected);
    std::free(out);
}

// Grey is a rounded weighted sum: with the usual 0.299 and 0.587 weights pure red gives 76.2, so
// 76, and pure green 149.7, so 150. Packing keeps the high bits: 0x88, 0x44, 0x22 become 0x11,
// 0x11, 0x04 in 565. In 5551 alpha is bit 0, taken from the top bit of the source, so 0x7F leaves
// it clear.
INSTANTIATE_TEST_SUITE_P(
    Formats, SupportedConversion,
    ::testing::Values(
        Conversion{"WhiteRgbToGrey", PixelFormat::RGB888, {255, 255, 255}, PixelFormat::I8, {255}},
        Conversion{"RedRgbToGreyRoundsTheWeightedSum", PixelFormat::RGB888, {255, 0, 0}, PixelFormat::I8, {76}},
        Conversion{"WhiteRgbTo565", PixelFormat::RGB888, {255, 255, 255}, PixelFormat::RGB565, word(0xFFFF)},
        Conversion{"RgbTo565KeepsTheHighBits", PixelFormat::RGB888, {0x88, 0x44, 0x22}, PixelFormat::RGB565,
                   word(0x11 << 11 | 0x11 << 5 | 0x04)},
        Conversion{"RgbTo4444GetsAnOpaqueNibble", PixelFormat::RGB888, {0x12, 0x34, 0x56}, PixelFormat::RGBA4444,
                   word(0x135F)},
        Conversion{"RgbTo5551SetsTheAlphaBit", PixelFormat::RGB888, {0, 0, 0}, PixelFormat::RGB5A1, word(0x0001)},
        Conversion{"RgbToGreyAlphaIsOpaque", PixelFormat::RGB888, {0, 255, 0}, PixelFormat::AI88, {150, 255}},
        Conversion{"RgbToRgba", PixelFormat::RGB888, {1, 2, 3, 4, 5, 6}, PixelFormat::RGBA8888,
                   {1, 2, 3, 255, 4, 5, 6, 255}},
        Conversion{"RgbaToRgbDropsAlpha", PixelFormat::RGBA8888, {1, 2, 3, 4}, PixelFormat::RGB888, {1, 2, 3}},
        Conversion{"RgbaToAlphaOnly", PixelFormat::RGBA8888, {1, 2, 3, 4, 5, 6, 7, 8}, PixelFormat::A8, {4, 8}},
        Conversion{"RgbaToGreyAlpha", PixelFormat::RGBA8888, {255, 255, 255, 9}, PixelFormat::AI88, {255, 9}},
        Conversion{"RgbaTo4444KeepsAlpha", PixelFormat::RGBA8888, {0xF0, 0x80, 0x40, 0x20}, PixelFormat::RGBA4444,
                   word(0xF842)},
        Conversion{"RgbaTo5551TakesTheAlphaTopBit", PixelFormat::RGBA8888, {255, 0, 0, 0x7F}, PixelFormat::RGB5A1,
                   word(0xF800)},
        Conversion{"GreyAlphaToRgba", PixelFormat::AI88, {7, 9}, PixelFormat::RGBA8888, {7, 7, 7, 9}},
        Conversion{"GreyAlphaToAlphaOnly", PixelFormat::AI88, {7, 9}, PixelFormat::A8, {9}},
        Conversion{"GreyAlphaToGrey", PixelFormat::AI88, {7, 9}, PixelFormat::I8, {7}},
        Conversion{"GreyToRgba", PixelFormat::I8, {200}, PixelFormat::RGBA8888, {200, 200, 200, 255}},
        Conversion{"GreyToGreyAlpha", PixelFormat::I8, {200}, PixelFormat::AI88, {200, 255}},
        Conversion{"GreyTo4444", PixelFormat::I8, {0xA0}, PixelFormat::RGBA4444, word(0xAAAF)}),
    [](const ::testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

struct Refusal {
    const char* name;
    PixelFormat source;
    PixelFormat target;
};

class KeptConversion : public ::testing::TestWithParam<Refusal> {};

TEST_P(KeptConversion, HandsBackTheInputInItsOwnFormat)
{
    const Refusal& c = GetParam();
    // Twelve bytes are whole pixels at one, two, three or four bytes each, so a stray byte cannot
    // be the reason for declining.
    const Bytes input(12, 0x5A);
    unsigned char* out = nullptr;
    ssize_t outLen = 0;
    const PixelFormat result =
        Texture2D::convertDataToFormat(input.data(), ssize_t(input.size()), c.source, c.target, &out, &outLen);
    EXPECT_EQ(result, c.source);
    // Nothing is freed here, because out is the vector's own storage.
    EXPECT_EQ(out, input.data());
    EXPECT_EQ(outLen, ssize_t(input.size()));
}

// RGBA8888 is a working source in the suite above, so BGRA8888 and DXT1 are declined for the
// target; it is a working target too, so RGB565 and A8 are declined for the source.
INSTANTIATE_TEST_SUITE_P(
    Formats, KeptConversion,
    ::testing::Values(Refusal{"SameFormat", PixelFormat::RGBA8888, PixelFormat::RGBA8888},
                      Refusal{"AutoTarget", PixelFormat::RGB888, PixelFormat::AUTO},
                      Refusal{"GreyHasNoAlphaToKeep", PixelFormat::I8, PixelFormat::A8},
                      Refusal{"RgbHasNoAlphaToKeep", PixelFormat::RGB888, PixelFormat::A8},
                      Refusal{"NoBgraWriter", PixelFormat::RGBA8888, PixelFormat::BGRA8888},
                      Refusal{"NoCompressor", PixelFormat::RGBA8888, PixelFormat::DXT1},
                      Refusal{"NoReaderFor565", PixelFormat::RGB565, PixelFormat::RGBA8888},
                      Refusal{"NoReaderForAlphaOnly", PixelFormat::A8, PixelFormat::RGBA8888}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(PixelConversion, CountsWholeSourcePixelsOnly)
{
    // Seven bytes of RGB888 are two pixels; the stray byte is not read as a third.
    const Bytes input = {10, 20, 30, 40, 50, 60, 70};
    unsigned char* out = nullptr;
    ssize_t outLen = 0;
    ASSERT_EQ(Texture2D::convertDataToFormat(input.data(), ssize_t(input.size()), PixelFormat::RGB888,
                                             PixelFormat::RGBA8888, &out, &outLen),
              PixelFormat::RGBA8888);
    // 7 / 3 gives 2 pixels, so outLen must be 8; the comparison covers length as well as content.
    // The outer parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(Bytes(out, out + outLen), (Bytes{10, 20, 30, 255, 40, 50, 60, 255}));
    std::free(out);
}

}  // namespace
