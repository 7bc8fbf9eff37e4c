// PVR, PKM, DDS and KTX: the mipmap tables of the GPU path and of the
// software path. Without a gathered Configuration the GPU takes nothing;
// the GPU path is asked for through an explicit support set.
#include <gtest/gtest.h>

#include <vector>

#include "ImageFixtures.h"
#include "platform/Etc1Codec.h"
#include "platform/Image.h"

using namespace brim;
using fixtures::Bytes;
using fixtures::ImageHolder;

namespace {

// Passing the support set explicitly makes each test choose between the GPU path and the software
// path, independent of the machine it runs on.
bool decode(ImageHolder& holder, const Bytes& bytes, const Image::TextureSupport& support) {
    return holder->initWithImageData(bytes.data(), ssize_t(bytes.size()), support);
}

/** The length of each mipmap level, and that each lies inside data. */
std::vector<int> levelLengths(const ImageHolder& image) {
    // The EXPECT checks report without stopping, so the lengths are still returned and compared. A
    // level of length zero may point at the very end of the data but not beyond it.
    std::vector<int> lengths;
    for (int i = 0; i < image->getNumberOfMipmaps(); ++i) {
        const MipmapInfo& level = image->getMipmaps()[i];
        EXPECT_GE(level.address, image->getData());
        EXPECT_LE(level.address + level.len, image->getData() + image->getDataLen());
        lengths.push_back(level.len);
    }
    return lengths;
}

// Pixel type values that fixtures::pvrV2 stores at byte 16 of the header.
constexpr uint32_t kPvrV2Rgba8888 = 0x12;
constexpr uint32_t kPvrV2Pvrtc4 = 0x19;
constexpr uint32_t kPvrV2Bgra8888 = 0x1A;

}  // namespace

TEST(PvrV2, LevelsFollowTheDeclaredDataLength) {
    // 16384 + 4096 = 20480 bytes. The fixture writes no level count, so the two levels have to be
    // found by using up the declared length.
    const uint32_t length = 64 * 64 * 4 + 32 * 32 * 4;
    ImageHolder image;
    // An empty support set is enough here: both sides are powers of two and the format is
    // uncompressed.
    ASSERT_TRUE(decode(image, fixtures::pvrV2(64, 64, kPvrV2Rgba8888, length, length), {}));
    EXPECT_EQ(image->getFileType(), Image::Format::PVR);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(levelLengths(image), (std::vector<int>{16384, 4096}));
    EXPECT_FALSE(image->hasPremultipliedAlpha());
    EXPECT_FALSE(image->isPremultipliedAlpha());
}

TEST(PvrV2, PvrtcLevelsAreNeverSmallerThanTwoByTwoBlocks) {
    // 8x8 at 4 bits: 32 bytes, then 4x4 and 2x2 each round up to 2x2 blocks of 8 bytes.
    ImageHolder image;
    // The 96 bytes are three levels of 32. By pixel count alone the 4x4 level would need only 16 *
    // 4 / 8 = 8 bytes, so a missing minimum would change the level lengths.
    ASSERT_TRUE(decode(image, fixtures::pvrV2(8, 8, kPvrV2Pvrtc4, 96, 96), fixtures::supportEverything()));
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::PVRTC4A);
    EXPECT_EQ(levelLengths(image), (std::vector<int>{32, 32, 32}));
}

TEST(PvrV2, GpuSupportDecidesWhatIsAccepted) {
    // This set allows odd sizes and nothing else, so a PVRTC or BGRA8888 refusal under it comes
    // from the format flag and not from the dimensions.
    Image::TextureSupport npotOnly;
    npotOnly.npot = true;
    // The two 100x64 files declare and carry no pixel data, leaving NPOT support as the only
    // difference between them. The length case declares 65 bytes but holds 64.
    struct Case {
        const char* name;
        Bytes file;
        Image::TextureSupport support;
        bool accepted;
    } cases[] = {
        {"100x64 without NPOT", fixtures::pvrV2(100, 64, kPvrV2Rgba8888, 0, 0), {}, false},
        {"100x64 with NPOT", fixtures::pvrV2(100, 64, kPvrV2Rgba8888, 0, 0), npotOnly, true},
        {"PVRTC without support", fixtures::pvrV2(8, 8, kPvrV2Pvrtc4, 32, 32), npotOnly, false},
        {"BGRA8888 without support", fixtures::pvrV2(4, 4, kPvrV2Bgra8888, 64, 64), npotOnly,
         false},
        {"BGRA8888 with support", fixtures::pvrV2(4, 4, kPvrV2Bgra8888, 64, 64), fixtures::supportEverything(),
         true},
        {"unknown pixel type", fixtures::pvrV2(4, 4, 0x14, 64, 64), fixtures::supportEverything(), false},
        {"data length beyond the file", fixtures::pvrV2(4, 4, kPvrV2Rgba8888, 65, 64),
         fixtures::supportEverything(), false},
        {"zero width", fixtures::pvrV2(0, 4, kPvrV2Rgba8888, 0, 0), fixtures::supportEverything(), false},
    };
    for (const Case& c : cases) {
        // A new image for each case keeps the outcome of one load from influencing the next.
        ImageHolder image;
        EXPECT_EQ(decode(image, c.file, c.support), c.accepted) << c.name;
    }
}

TEST(PvrV2, TooManyLevelsAreRefused) {
    // 1x1 RGBA8888 levels of 16 bytes each: 17 of them overflow the table.
    const uint32_t length = 17 * 16;
    ImageHolder image;
    // The sides cannot shrink below 1, so only the 272 declared bytes drive the count here, and
    // the limit on levels has to stop it.
    EXPECT_FALSE(decode(image, fixtures::pvrV2(1, 1, kPvrV2Rgba8888, length, length), {}));
    // Even after a refusal the count must stay within the table, or a caller looping over
    // getMipmaps() would read past its end.
    EXPECT_LE(image->getNumberOfMipmaps(), Image::kMaxMipmaps);
}

TEST(PvrV3, FlagsMarkPremultipliedColour) {
    // Flag value 2 marks colour already multiplied by alpha. In both cases hasPremultipliedAlpha()
    // is true, whereas the PvrV2 test above expects false for its file.
    for (uint32_t flags : {0u, 2u}) {
        ImageHolder image;
        ASSERT_TRUE(decode(image, fixtures::pvrV3(4, 4, fixtures::kPvrV3Rgba8888, flags, 1, 0, 64), {}));
        EXPECT_EQ(image->isPremultipliedAlpha(), flags == 2);
        EXPECT_TRUE(image->hasPremultipliedAlpha());
        EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    }
}

TEST(PvrV3, LevelsBeyondTheDataGetLengthZero) {
    // 4x4 RGBA8888 with 8 bytes of metadata: level 0 (64 bytes) and half of level 1.
    ImageHolder image;
    ASSERT_TRUE(decode(image, fixtures::pvrV3(4, 4, fixtures::kPvrV3Rgba8888, 0, 4, 8, 64 + 8), {}));
    // 64 + 8 bytes remain once header and metadata are skipped; counting the metadata too would
    // give 80.
    EXPECT_EQ(image->getDataLen(), 72);
    EXPECT_EQ(image->getData()[0], 0x5A);
    // Level 1 is 2x2 and needs 16 bytes but only 8 are left, so it is cut to 8. The last two
    // levels are still counted, with nothing in them.
    EXPECT_EQ(levelLengths(image), (std::vector<int>{64, 8, 0, 0}));
}

TEST(PvrV3, CraftedHeadersAreRefused) {
    // The huge case multiplies to 2^20 * 2^20 * 4 = 2^42 bytes, which would wrap to 0 in 32-bit
    // arithmetic and look as if it fitted. The metadata case is built valid and patched below,
    // because the builder always adds as many metadata bytes as it declares.
    struct Case {
        const char* name;
        Bytes file;
        Image::TextureSupport support;
    } cases[] = {
        {"metadata past the end", fixtures::pvrV3(4, 4, fixtures::kPvrV3Rgba8888, 0, 1, 0, 16),
         fixtures::supportEverything()},
        {"17 levels", fixtures::pvrV3(4, 4, fixtures::kPvrV3Rgba8888, 0, 17, 0, 64), fixtures::supportEverything()},
        {"PVRTC without support", fixtures::pvrV3(8, 8, 3, 0, 1, 0, 32), {}},
        {"unknown format", fixtures::pvrV3(8, 8, 7, 0, 1, 0, 32), fixtures::supportEverything()},
        {"huge size", fixtures::pvrV3(1u << 20, 1u << 20, fixtures::kPvrV3Rgba8888, 0, 1, 0, 64),
         fixtures::supportEverything()},
    };
    // Make the first case's metadata length point past the end of the file.
    fixtures::putLE32(cases[0].file, 48, 1000);
    for (const Case& c : cases) {
        ImageHolder image;
        EXPECT_FALSE(decode(image, c.file, c.support)) << c.name;
    }
}

TEST(Pkm, DecodesToRgb888InSoftware) {
    ImageHolder image;
    // 5x3 pixels cover two 4x4 blocks of 8 bytes, 16 in all. Full GPU support is passed to show
    // that this format is decoded in software even then.
    ASSERT_TRUE(decode(image, fixtures::pkm(5, 3, Bytes(getEtc1DataSize(5, 3), 0)), fixtures::supportEverything()));
    EXPECT_EQ(image->getFileType(), Image::Format::ETC);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGB888);
    // 5 * 3 * 3 bytes: the padding up to 8x4 is cropped away.
    EXPECT_EQ(image->getDataLen(), 45);
    // The last byte of the last pixel. An all-zero ETC1 block has base colour 0 and selects the
    // smallest positive modifier, 2.
    EXPECT_EQ(image->getData()[44], 2);
    EXPECT_EQ(image->getNumberOfMipmaps(), 0);
}

TEST(Pkm, ShortOrEmptyImagesAreRefused) {
    ImageHolder shortData;
    // One byte short of the 16 that 5x3 needs.
    EXPECT_FALSE(decode(shortData, fixtures::pkm(5, 3, Bytes(15, 0)), {}));
    ImageHolder empty;
    // Zero dimensions are refused although a block of data follows the header.
    EXPECT_FALSE(decode(empty, fixtures::pkm(0, 0, Bytes(8, 0)), {}));
}

TEST(Dds, SoftwarePathDecodesEveryLevelToRgba) {
    // 8x8 DXT1 with 4 levels: 4 blocks, then one block each for 4x4, 2x2, 1x1.
    Bytes blocks;
    for (int i = 0; i < 7; ++i) {
        // Both colours are 0xF800, stored low byte first, and every index is 0, so each pixel
        // takes the first colour.
        blocks.insert(blocks.end(), {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0});  // opaque red
    }
    ImageHolder image;
    ASSERT_TRUE(decode(image, fixtures::dds(8, 8, 4, "DXT1", blocks), {}));
    EXPECT_EQ(image->getFileType(), Image::Format::S3TC);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    // Decoded lengths are width * height * 4, from 8 * 8 * 4 = 256 down to 4 for the single pixel.
    EXPECT_EQ(levelLengths(image), (std::vector<int>{256, 64, 16, 4}));
    const MipmapInfo* levels = image->getMipmaps();
    // The first pixel of level 1 comes from the fifth block, so this also checks that the source
    // moved past the four blocks of level 0.
    EXPECT_EQ(Bytes(levels[1].address, levels[1].address + 4), (Bytes{248, 0, 0, 255}));
    // Below 4 pixels there is no whole block: those levels stay zero.
    EXPECT_EQ(Bytes(levels[2].address, levels[2].address + 16), Bytes(16, 0));
}

TEST(Dds, GpuPathKeepsTheBlocksPerLevel) {
    struct Case {
        const char* fourCC;
        PixelFormat format;
        int blockBytes;
    } cases[] = {
        {"DXT1", PixelFormat::DXT1, 8},
        {"DXT3", PixelFormat::DXT3, 16},
        {"DXT5", PixelFormat::DXT5, 16},
    };
    for (const Case& c : cases) {
        const int b = c.blockBytes;
        ImageHolder image;
        // 8x4 takes two blocks, 4x2 and 2x1 one each, which makes the four blocks supplied.
        ASSERT_TRUE(decode(image, fixtures::dds(8, 4, 3, c.fourCC, Bytes(4 * b, 1)), fixtures::supportEverything()))
            << c.fourCC;
        EXPECT_EQ(image->getRenderFormat(), c.format) << c.fourCC;
        EXPECT_EQ(levelLengths(image), (std::vector<int>{2 * b, b, b})) << c.fourCC;
        // Levels follow each other directly in this format, so level 1 starts where the two blocks
        // of level 0 end.
        EXPECT_EQ(image->getMipmaps()[1].address - image->getData(), 2 * b) << c.fourCC;
    }
}

TEST(Dds, MipmapCountsAndRefusals) {
    ImageHolder countZero;
    // A declared count of 0 still means one level; its 16-byte block decodes to 4 * 4 * 4 = 64
    // bytes.
    ASSERT_TRUE(decode(countZero, fixtures::dds(4, 4, 0, "DXT5", Bytes(16, 0)), {}));
    EXPECT_EQ(levelLengths(countZero), (std::vector<int>{64}));

    // Counting past 1x1 ends the chain where the sizes run out.
    ImageHolder longChain;
    // Six levels are declared, but 4x4, 2x2 and 1x1 are all there are, and 24 bytes hold exactly
    // those three blocks.
    ASSERT_TRUE(decode(longChain, fixtures::dds(4, 4, 6, "DXT1", Bytes(24, 0)), fixtures::supportEverything()));
    EXPECT_EQ(longChain->getNumberOfMipmaps(), 3);

    // In the 17-level case the width 65536 needs 16 halvings to reach 1, so all 17 levels have a
    // size and the chain is not shortened as it is for longChain.
    struct Case {
        const char* name;
        Bytes file;
    } refused[] = {
        {"level data cut short", fixtures::dds(8, 8, 1, "DXT1", Bytes(31, 0))},
        {"unknown FourCC", fixtures::dds(4, 4, 1, "DXT2", Bytes(16, 0))},
        {"header cut short", Bytes{'D', 'D', 'S', ' ', 0, 0}},
        {"huge size", fixtures::dds(1u << 30, 4, 1, "DXT1", Bytes(16, 0))},
        {"17 levels", fixtures::dds(1u << 16, 1, 17, "DXT1", Bytes(16, 0))},
    };
    for (const Case& c : refused) {
        // Each file is tried with no support and with full support, so both the software and the
        // GPU path must refuse it.
        for (const Image::TextureSupport& support : {Image::TextureSupport{}, fixtures::supportEverything()}) {
            ImageHolder image;
            EXPECT_FALSE(decode(image, c.file, support)) << c.name;
        }
    }
}

TEST(Ktx, SoftwareAndGpuPaths) {
    // 8x4 interpolated alpha: 2 blocks, then 4x2 (1 block) and 2x1 (1 block).
    const std::vector<Bytes> levels = {Bytes(32, 0), Bytes(16, 0), Bytes(16, 0)};
    // The final 8 adds key/value bytes between header and first level, which the loader has to
    // skip to find the first size field.
    const Bytes file = fixtures::ktx(8, 4, 0x87EE, levels, 8);

    ImageHolder software;
    ASSERT_TRUE(decode(software, file, {}));
    EXPECT_EQ(software->getFileType(), Image::Format::ATITC);
    EXPECT_EQ(software->getRenderFormat(), PixelFormat::RGBA8888);
    // Decoded lengths depend on the pixels, not the blocks: 8 * 4 * 4, 4 * 2 * 4 and 2 * 1 * 4.
    EXPECT_EQ(levelLengths(software), (std::vector<int>{128, 32, 8}));

    ImageHolder gpu;
    ASSERT_TRUE(decode(gpu, file, fixtures::supportEverything()));
    EXPECT_EQ(gpu->getRenderFormat(), PixelFormat::ATC_INTERPOLATED_ALPHA);
    // The lengths cover blocks only; the 4-byte size fields stay in the data between the levels.
    EXPECT_EQ(levelLengths(gpu), (std::vector<int>{32, 16, 16}));
    // Each level after the first starts behind the next size field.
    EXPECT_EQ(gpu->getMipmaps()[1].address - gpu->getData(), 32 + 4);
    // Bits per pixel is reported as 0 for this format, so sizes have to be taken from the level
    // lengths.
    EXPECT_EQ(gpu->getBitPerPixel(), 0);
}

TEST(Ktx, FormatsAndRefusals) {
    const struct {
        uint32_t internalFormat;
        PixelFormat format;
        size_t blockBytes;
    } formats[] = {
        {0x8C92, PixelFormat::ATC_RGB, 8},
        {0x8C93, PixelFormat::ATC_EXPLICIT_ALPHA, 16},
    };
    // Together with the interpolated format above, this covers the three ATC formats, with 8-byte
    // blocks for plain RGB and 16-byte blocks where alpha is stored.
    for (const auto& f : formats) {
        ImageHolder image;
        ASSERT_TRUE(decode(image, fixtures::ktx(4, 4, f.internalFormat, {Bytes(f.blockBytes, 0)}),
                           fixtures::supportEverything()));
        EXPECT_EQ(image->getRenderFormat(), f.format);
    }

    Bytes keyValuePastEnd = fixtures::ktx(4, 4, 0x8C92, {Bytes(8, 0)});
    // Added to the 64-byte header in 32 bits, this length would wrap to 48 and seem to lie inside
    // the file, so the check must not overflow.
    fixtures::putLE32(keyValuePastEnd, 60, 0xFFFFFFF0);
    // 8x8 needs four blocks of 8 bytes, so 31 bytes are one short. The second entry has its full
    // 32 bytes and becomes invalid only through the patched level count below.
    struct Case {
        const char* name;
        Bytes file;
    } refused[] = {
        {"level cut short", fixtures::ktx(8, 8, 0x8C92, {Bytes(31, 0)})},
        {"second level missing", fixtures::ktx(8, 8, 0x8C92, {Bytes(32, 0)}) },
        {"not ATC", fixtures::ktx(4, 4, 0x8D64, {Bytes(8, 0)})},
        {"key/value data past the end", keyValuePastEnd},
        {"header cut short", Bytes{0xAB, 'K', 'T', 'X', ' '}},
    };
    // The second case declares two levels but holds one.
    fixtures::putLE32(refused[1].file, 56, 2);
    for (const Case& c : refused) {
        for (const Image::TextureSupport& support : {Image::TextureSupport{}, fixtures::supportEverything()}) {
            ImageHolder image;
            EXPECT_FALSE(decode(image, c.file, support)) << c.name;
        }
    }
}
