// The S3TC and ATITC software decoders, one block at a time.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/AtitcCodec.h"
#include "platform/S3tcCodec.h"

using namespace brim;

namespace {

using Rgba = std::array<uint8_t, 4>;

/** An 8-byte colour block: two 16-bit colours and the 2-bit indices of 16 pixels. */
std::vector<uint8_t> colourBlock(uint16_t c0, uint16_t c1, uint32_t indices) {
    return {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8), uint8_t(indices),
            uint8_t(indices >> 8), uint8_t(indices >> 16), uint8_t(indices >> 24)};
}

std::vector<uint8_t> withAlphaBlock(uint64_t alpha, const std::vector<uint8_t>& colour) {
    std::vector<uint8_t> block;
    for (int i = 0; i < 8; ++i) {
        block.push_back(uint8_t(alpha >> (8 * i)));
    }
    block.insert(block.end(), colour.begin(), colour.end());
    return block;
}

/** Decodes a 4x4 image with either decoder and returns its 16 pixels. */
template <typename Flag>
std::vector<Rgba> decode4x4(void (*decoder)(const uint8_t*, uint8_t*, int, int, Flag),
                            const std::vector<uint8_t>& block, Flag flag) {
    std::vector<uint8_t> out(64, 0);
    decoder(block.data(), out.data(), 4, 4, flag);
    std::vector<Rgba> pixels(16);
    for (int i = 0; i < 16; ++i) {
        pixels[i] = {out[i * 4], out[i * 4 + 1], out[i * 4 + 2], out[i * 4 + 3]};
    }
    return pixels;
}

std::vector<Rgba> s3tc(const std::vector<uint8_t>& block, S3TCDecodeFlag flag) {
    return decode4x4(s3tc_decode, block, flag);
}

std::vector<Rgba> atitc(const std::vector<uint8_t>& block, ATITCDecodeFlag flag) {
    return decode4x4(atitc_decode, block, flag);
}

/** Pixel i takes palette index i % 4. */
constexpr uint32_t kIndices0123 = 0xE4E4E4E4;

}  // namespace

TEST(S3tcDecode, Dxt1FourColourModeInterpolatesWithOpaqueAlpha) {
    const auto pixels = s3tc(colourBlock(0xF800, 0x001F, kIndices0123), S3TCDecodeFlag::DXT1);
    EXPECT_EQ(pixels[0], (Rgba{248, 0, 0, 255}));  // red5 31 gets no low bits
    EXPECT_EQ(pixels[1], (Rgba{0, 0, 248, 255}));
    EXPECT_EQ(pixels[2], (Rgba{(2 * 248) * 21 >> 6, 0, 248 * 21 >> 6, 255}));
    EXPECT_EQ(pixels[3], (Rgba{248 * 21 >> 6, 0, (2 * 248) * 21 >> 6, 255}));
}

TEST(S3tcDecode, Dxt1EqualColoursUseThreeColourModeWithTransparentBlack) {
    const auto pixels = s3tc(colourBlock(0x07E0, 0x07E0, kIndices0123), S3TCDecodeFlag::DXT1);
    EXPECT_EQ(pixels[0], (Rgba{0, 255, 0, 255}));  // green6 63 -> 252 | 3
    EXPECT_EQ(pixels[2], (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixels[3], (Rgba{0, 0, 0, 0}));
}

TEST(S3tcDecode, Dxt3NibblesScaleBy17) {
    // Pixel 0 has nibble 15, pixel 1 nibble 0, pixel 2 nibble 1.
    const auto pixels =
        s3tc(withAlphaBlock(0x10F, colourBlock(0xFFFF, 0, 0)), S3TCDecodeFlag::DXT3);
    EXPECT_EQ(pixels[0][3], 255);
    EXPECT_EQ(pixels[1][3], 0);
    EXPECT_EQ(pixels[2][3], 17);
    EXPECT_EQ(pixels[0][0], 248);
}

TEST(S3tcDecode, Dxt5AlphaTablesOfBothModes) {
    // The 3-bit indices of pixels 0..7 are 0..7 in turn.
    uint64_t indices = 0;
    for (uint64_t i = 0; i < 8; ++i) {
        indices |= i << (3 * i);
    }
    struct Case {
        uint8_t a0, a1;
        std::array<uint8_t, 8> table;
    } cases[] = {
        {200, 100, {200, 100, 185, 171, 157, 142, 128, 114}},
        {100, 200, {100, 200, 120, 140, 160, 180, 0, 255}},
        {50, 50, {50, 50, 50, 50, 50, 50, 0, 255}},  // equal: the six-value mode
    };
    for (const Case& c : cases) {
        const uint64_t alpha = c.a0 | uint64_t(c.a1) << 8 | indices << 16;
        const auto pixels = s3tc(withAlphaBlock(alpha, colourBlock(0, 0, 0)), S3TCDecodeFlag::DXT5);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(pixels[i][3], c.table[i]) << int(c.a0) << "/" << int(c.a1) << " #" << i;
        }
    }
}

TEST(S3tcDecode, OnlyWholeBlocksAreDecodedAndPlacedByStoredRows) {
    // 6x4: the stored row has two blocks; only the first is whole.
    std::vector<uint8_t> blocks = colourBlock(0xF800, 0xF800, 0);
    const auto second = colourBlock(0x001F, 0x001F, 0);
    blocks.insert(blocks.end(), second.begin(), second.end());
    std::vector<uint8_t> out(6 * 4 * 4, 0x11);
    s3tc_decode(blocks.data(), out.data(), 6, 4, S3TCDecodeFlag::DXT1);
    EXPECT_EQ(out[0], 248);
    EXPECT_EQ(out[(3 * 6 + 3) * 4], 248);
    EXPECT_EQ(out[4 * 4], 0x11);  // column 4: in the partial block, untouched

    // A level 2 pixels wide has no whole block.
    std::vector<uint8_t> tiny(2 * 2 * 4, 0x11);
    s3tc_decode(blocks.data(), tiny.data(), 2, 2, S3TCDecodeFlag::DXT1);
    EXPECT_EQ(tiny, std::vector<uint8_t>(16, 0x11));
}

TEST(S3tcDecode, UnknownFormatDecodesNothing) {
    const auto block = withAlphaBlock(~0ull, colourBlock(0xFFFF, 0, 0));
    std::vector<uint8_t> out(64, 0x11);
    s3tc_decode(block.data(), out.data(), 4, 4, S3TCDecodeFlag(2));
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0x11));
}

TEST(AtitcDecode, ModeBitClearBlendsBetweenTheTwoColours) {
    // c0 = 0x000F: byte 0 = 120; c1 = 0xF800: byte 2 = 248.
    const auto pixels = atitc(colourBlock(0x000F, 0xF800, kIndices0123), ATITCDecodeFlag::ATC_RGB);
    EXPECT_EQ(pixels[0], (Rgba{120, 0, 0, 255}));
    EXPECT_EQ(pixels[1], (Rgba{(2 * 120) * 21 >> 6, 0, 248 * 21 >> 6, 255}));
    EXPECT_EQ(pixels[2], (Rgba{120 * 21 >> 6, 0, (2 * 248) * 21 >> 6, 255}));
    EXPECT_EQ(pixels[3], (Rgba{0, 0, 248, 255}));
}

TEST(AtitcDecode, ModeBitSetGivesBlackAndAWrappingDifferenceColour) {
    // c0 = 0x8000 | 0x7C00 | 0x0001: byte 0 = 8, byte 2 = 248; c1 = 0x001F:
    // byte 0 = 248, whose quarter (62) takes 8 below 0, to 202.
    const auto pixels =
        atitc(colourBlock(0xFC01, 0x001F, kIndices0123), ATITCDecodeFlag::ATC_RGB);
    EXPECT_EQ(pixels[0], (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixels[1], (Rgba{202, 0, 248, 255}));
    EXPECT_EQ(pixels[2], (Rgba{8, 0, 248, 255}));
    EXPECT_EQ(pixels[3], (Rgba{248, 0, 0, 255}));
}

TEST(AtitcDecode, AlphaBlocksWorkAsInS3tc) {
    const auto explicitAlpha =
        atitc(withAlphaBlock(0xF, colourBlock(0, 0, 0)), ATITCDecodeFlag::ATC_EXPLICIT_ALPHA);
    EXPECT_EQ(explicitAlpha[0][3], 255);
    EXPECT_EQ(explicitAlpha[1][3], 0);
    const auto interpolated = atitc(withAlphaBlock(200 | 100 << 8 | uint64_t(2) << 16, colourBlock(0, 0, 0)),
                                    ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA);
    EXPECT_EQ(interpolated[0][3], 185);
}
