#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/Etc1Codec.h"

using namespace brim;

namespace {

using Block = std::array<uint8_t, 8>;
using Pixels = std::array<uint8_t, 48>;

std::array<uint8_t, 3> pixelAt(const Pixels& pixels, int x, int y) {
    const uint8_t* p = pixels.data() + 12 * y + 3 * x;
    return {p[0], p[1], p[2]};
}

Pixels decode(const Block& block) {
    Pixels pixels{};
    decodeEtc1Block(block.data(), pixels.data());
    return pixels;
}

}  // namespace

TEST(Etc1Block, ZeroBlockIsIndividualModeWithTheSmallestModifier) {
    const Pixels pixels = decode(Block{});
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(pixels[i], 2) << i;
    }
}

TEST(Etc1Block, DifferentialColourWrapsAndSplitsTheBlockIntoColumns) {
    // Red 31 with a difference of +1: the second red wraps to 0.
    const Pixels pixels = decode(Block{0xF9, 0x00, 0x00, 0x02, 0, 0, 0, 0});
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const std::array<uint8_t, 3> expected =
                x < 2 ? std::array<uint8_t, 3>{255, 2, 2} : std::array<uint8_t, 3>{2, 2, 2};
            EXPECT_EQ(pixelAt(pixels, x, y), expected) << x << "," << y;
        }
    }
}

TEST(Etc1Block, FlipBitStacksTheSubblocksAndIndicesRunDownColumns) {
    // Individual mode, colour 1 = 0x11 each (17), colour 2 = 0x88 (136);
    // flip set: rows 0-1 use colour 1, rows 2-3 colour 2. Pixel (1, 0) has
    // k = 4, whose index bits (4 and 20) give index 3: -b = -8.
    const Pixels pixels = decode(Block{0x18, 0x18, 0x18, 0x01, 0x00, 0x10, 0x00, 0x10});
    EXPECT_EQ(pixelAt(pixels, 0, 0), (std::array<uint8_t, 3>{19, 19, 19}));
    EXPECT_EQ(pixelAt(pixels, 1, 0), (std::array<uint8_t, 3>{9, 9, 9}));
    EXPECT_EQ(pixelAt(pixels, 0, 2), (std::array<uint8_t, 3>{138, 138, 138}));
}

TEST(Etc1Block, EncoderPicksTheDocumentedBlocks) {
    struct Case {
        const char* name;
        uint8_t value;
        uint32_t mask;
        Block expected;
        uint8_t decodedAtOrigin;
    } cases[] = {
        {"flat grey", 128, 0xFFFF, {0x80, 0x80, 0x80, 0x26, 0xFF, 0xFF, 0x00, 0x00}, 127},
        // A lone pixel counts as one eighth of its subblock's average.
        {"lone white pixel", 255, 0x0001, {0x24, 0x24, 0x24, 0xE2, 0, 0, 0, 0x01}, 216},
    };
    for (const Case& c : cases) {
        Pixels pixels;
        pixels.fill(c.value);
        Block block{};
        encodeEtc1Block(pixels.data(), c.mask, block.data());
        EXPECT_EQ(block, c.expected) << c.name;
        EXPECT_EQ(decode(block)[0], c.decodedAtOrigin) << c.name;
    }
}

TEST(Etc1Image, OneByOneImageEncodesLikeItsMaskedBlock) {
    const uint8_t white[3] = {255, 255, 255};
    Block block{};
    ASSERT_EQ(encodeEtc1Image(white, 1, 1, 3, 3, block.data()), 0);
    EXPECT_EQ(block, (Block{0x24, 0x24, 0x24, 0xE2, 0, 0, 0, 0x01}));
}

TEST(Etc1Image, DecodingWritesOnlyThePixelsInsideTheImage) {
    // 5x3: two blocks; the stride leaves 4 spare bytes a row, and a spare row follows.
    const std::vector<uint8_t> stream(getEtc1DataSize(5, 3), 0);
    ASSERT_EQ(stream.size(), 16u);
    const int stride = 5 * 3 + 4;
    std::vector<uint8_t> out(stride * 4, 0xEE);
    ASSERT_EQ(decodeEtc1Image(stream.data(), out.data(), 5, 3, 3, stride), 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < stride; ++x) {
            const bool inside = y < 3 && x < 15;
            EXPECT_EQ(out[y * stride + x], inside ? 2 : 0xEE) << x << "," << y;
        }
    }
}

TEST(Etc1Image, Rgb565PacksByTruncationLowByteFirst) {
    struct Case {
        const char* name;
        Block block;
        uint8_t rgb[3];
        uint8_t packed[2];
    } cases[] = {
        {"white", {0xFF, 0xFF, 0xFF, 0x00, 0, 0, 0, 0}, {255, 255, 255}, {0xFF, 0xFF}},
        // Differential (1, 0, 1) widens to (8, 0, 8); codeword 1 adds 5.
        {"dark", {0x08, 0x00, 0x08, 0x26, 0, 0, 0, 0}, {13, 5, 13}, {0x21, 0x08}},
    };
    for (const Case& c : cases) {
        uint8_t rgb[3] = {};
        ASSERT_EQ(decodeEtc1Image(c.block.data(), rgb, 1, 1, 3, 3), 0);
        EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), std::vector<uint8_t>(c.rgb, c.rgb + 3))
            << c.name;
        uint8_t packed[2] = {};
        ASSERT_EQ(decodeEtc1Image(c.block.data(), packed, 1, 1, 2, 2), 0);
        EXPECT_EQ(packed[0], c.packed[0]) << c.name;
        EXPECT_EQ(packed[1], c.packed[1]) << c.name;
    }
}

TEST(Etc1Image, Rgb565InputWidensBeforeEncoding) {
    // 0xFFFF widens to white, so it encodes exactly like an RGB white pixel.
    const uint8_t white565[2] = {0xFF, 0xFF};
    Block block{};
    ASSERT_EQ(encodeEtc1Image(white565, 1, 1, 2, 2, block.data()), 0);
    EXPECT_EQ(block, (Block{0x24, 0x24, 0x24, 0xE2, 0, 0, 0, 0x01}));
}

TEST(Etc1Image, UnsupportedPixelSizesAndEmptyImages) {
    const Block block{};
    uint8_t out[64];
    for (uint32_t pixelSize : {0u, 1u, 4u}) {
        std::fill(std::begin(out), std::end(out), 0xEE);
        EXPECT_EQ(decodeEtc1Image(block.data(), out, 4, 4, pixelSize, 16), -1) << pixelSize;
        EXPECT_EQ(encodeEtc1Image(out, 4, 4, pixelSize, 16, out), -1) << pixelSize;
        EXPECT_EQ(out[0], 0xEE);
    }
    for (auto size : {std::pair<uint32_t, uint32_t>{0, 7}, {7, 0}}) {
        EXPECT_EQ(decodeEtc1Image(block.data(), out, size.first, size.second, 3, 21), 0);
        EXPECT_EQ(encodeEtc1Image(out, size.first, size.second, 3, 21, out), 0);
        EXPECT_EQ(out[0], 0xEE);
    }
}

TEST(Etc1Image, DataSizeRoundsBothSidesUpToFour) {
    EXPECT_EQ(getEtc1DataSize(5, 3), 16u);
    EXPECT_EQ(getEtc1DataSize(1, 1), 8u);
    EXPECT_EQ(getEtc1DataSize(0, 7), 0u);
    EXPECT_EQ(getEtc1DataSize(8, 8), 32u);
}

TEST(Etc1Image, EncodeThenDecodeStaysCloseToTheSource) {
    // A smooth 8x8 gradient: every block differs, and each pixel comes back near itself.
    std::vector<uint8_t> source(8 * 8 * 3);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &source[(y * 8 + x) * 3];
            p[0] = uint8_t(40 + x * 6 + y * 2);
            p[1] = uint8_t(200 - x * 3);
            p[2] = uint8_t(100 + y * 4);
        }
    }
    std::vector<uint8_t> stream(getEtc1DataSize(8, 8));
    ASSERT_EQ(encodeEtc1Image(source.data(), 8, 8, 3, 24, stream.data()), 0);
    std::vector<uint8_t> decoded(source.size());
    ASSERT_EQ(decodeEtc1Image(stream.data(), decoded.data(), 8, 8, 3, 24), 0);
    for (size_t i = 0; i < source.size(); ++i) {
        EXPECT_NEAR(decoded[i], source[i], 16) << i;
    }
}

TEST(PkmHeader, ValidityFollowsMagicFormatAndPadding) {
    auto header = [](uint16_t paddedW, uint16_t paddedH, uint16_t w, uint16_t h, uint16_t format) {
        std::vector<uint8_t> bytes = {'P', 'K', 'M', ' ', '1', '0'};
        for (uint16_t v : {format, paddedW, paddedH, w, h}) {
            bytes.push_back(uint8_t(v >> 8));
            bytes.push_back(uint8_t(v));
        }
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool valid;
    } cases[] = {
        {"padded 8x8 for 5x5", header(8, 8, 5, 5, 0), true},
        {"width padded by 7", header(12, 8, 5, 5, 0), false},
        {"padded below the size", header(4, 4, 5, 5, 0), false},
        {"format 1", header(8, 8, 5, 5, 1), false},
        {"wrong magic", [&] { auto b = header(8, 8, 5, 5, 0); b[4] = '2'; return b; }(), false},
        {"15 bytes", [&] { auto b = header(8, 8, 5, 5, 0); b.pop_back(); return b; }(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(etc1_pkm_is_valid(c.bytes.data(), c.bytes.size()), c.valid) << c.name;
    }
    const auto good = header(8, 8, 5, 6, 0);
    EXPECT_EQ(etc1_pkm_get_width(good.data()), 5u);
    EXPECT_EQ(etc1_pkm_get_height(good.data()), 6u);
}

TEST(PkmHeader, FormattedHeaderReadsBack) {
    uint8_t header[kPkmHeaderSize];
    etc1_pkm_format_header(header, 301, 2);
    EXPECT_TRUE(etc1_pkm_is_valid(header, sizeof header));
    EXPECT_EQ(etc1_pkm_get_width(header), 301u);
    EXPECT_EQ(etc1_pkm_get_height(header), 2u);
    EXPECT_EQ(header[8] << 8 | header[9], 304);
    EXPECT_EQ(header[10] << 8 | header[11], 4);
}
