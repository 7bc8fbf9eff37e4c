// Truncated and bit-flipped files of every format: each decode either fails
// or yields an image whose buffer covers what it claims. (Run under a
// sanitizer, this also shows any read past the input.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/Etc1Codec.h"
#include "platform/Image.h"

using namespace brim;
using fixtures::Bytes;

namespace {

struct Sample {
    std::string name;
    std::function<Bytes()> make;
};

Bytes gradientRgba(int width, int height) {
    Bytes rgba;
    for (int i = 0; i < width * height; ++i) {
        rgba.insert(rgba.end(), {uint8_t(i * 13), uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 29)});
    }
    return rgba;
}

const Sample kSamples[] = {
    {"png_rgba", [] { return fixtures::makePng({5, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, gradientRgba(5, 4), {}, {}}); }},
    {"png_palette", [] {
         return fixtures::makePng({4, 2, PNG_COLOR_TYPE_PALETTE, 2, {0x1B, 0xE4}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}, {0, 99}});
     }},
    {"jpeg", [] { return fixtures::makeJpeg(16, 8, 3, 77); }},
    {"tiff", [] { return fixtures::makeRgbaTiff(3, 3, gradientRgba(3, 3)); }},
    {"webp", [] { return fixtures::makeLosslessWebp(4, 4, gradientRgba(4, 4)); }},
    {"tga_raw", [] { return fixtures::tga(2, 3, 3, 24, 0x20, Bytes(27, 0x42)); }},
    {"tga_rle", [] { return fixtures::tga(10, 4, 4, 32, 0, {0x8F, 1, 2, 3, 4}); }},
    {"pvr_v2", [] { return fixtures::pvrV2(8, 8, 0x12, 8 * 8 * 4 + 4 * 4 * 4, 8 * 8 * 4 + 4 * 4 * 4); }},
    {"pvr_v3", [] { return fixtures::pvrV3(8, 4, fixtures::kPvrV3Rgba8888, 2, 3, 12, 8 * 4 * 4 + 64); }},
    {"pkm", [] { return fixtures::pkm(5, 3, Bytes(getEtc1DataSize(5, 3), 0x37)); }},
    {"dds", [] { return fixtures::dds(8, 8, 4, "DXT5", Bytes(16 * 7, 0x99)); }},
    {"ktx", [] { return fixtures::ktx(8, 4, 0x8C93, {Bytes(32, 3), Bytes(16, 4), Bytes(16, 5)}, 4); }},
    {"gzip_png", [] { return fixtures::gzipOf(fixtures::makeSolidRgbaPng(3, 3, {1, 2, 3, 4})); }},
    {"ccz_png", [] { return fixtures::cczOf(fixtures::makeSolidRgbaPng(3, 3, {1, 2, 3, 4})); }},
};

/** Sends the log's stdout lines to /dev/null while it lives: thousands of refusals are logged. */
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        _saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(_saved, STDOUT_FILENO);
        close(_saved);
    }

private:
    int _saved;
};

/** Decodes with the GPU taking nothing and with it taking everything; checks what succeeds. */
void decodeAndCheck(const Bytes& bytes, const std::string& what) {
    for (const Image::TextureSupport& support :
         {Image::TextureSupport{}, fixtures::supportEverything()}) {
        Image* image = new Image();
        if (image->initWithImageData(bytes.data(), ssize_t(bytes.size()), support)) {
            ASSERT_NE(image->getData(), nullptr) << what;
            ASSERT_GT(image->getWidth(), 0) << what;
            ASSERT_GT(image->getHeight(), 0) << what;
            const PixelFormatTraits* traits = findPixelFormatTraits(image->getRenderFormat());
            if (traits && !traits->compressed && image->getNumberOfMipmaps() == 0) {
                ASSERT_GE(int64_t(image->getDataLen()) * 8,
                          int64_t(image->getWidth()) * image->getHeight() * traits->bitsPerPixel)
                    << what;
            }
            ASSERT_LE(image->getNumberOfMipmaps(), Image::kMaxMipmaps) << what;
            for (int i = 0; i < image->getNumberOfMipmaps(); ++i) {
                const MipmapInfo& level = image->getMipmaps()[i];
                ASSERT_GE(level.address, image->getData()) << what;
                ASSERT_LE(level.address + level.len, image->getData() + image->getDataLen())
                    << what;
            }
        }
        image->release();
    }
}

class CorruptInput : public ::testing::TestWithParam<Sample> {};

}  // namespace

TEST_P(CorruptInput, TheIntactFileDecodes) {
    const Bytes bytes = GetParam().make();
    Image* image = new Image();
    EXPECT_TRUE(image->initWithImageData(bytes.data(), ssize_t(bytes.size())));
    image->release();
}

TEST_P(CorruptInput, EveryTruncationFailsOrStaysConsistent) {
    const Bytes whole = GetParam().make();
    QuietStdout quiet;
    for (size_t length = 1; length < whole.size(); ++length) {
        decodeAndCheck(Bytes(whole.begin(), whole.begin() + ptrdiff_t(length)),
                       "cut to " + std::to_string(length));
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST_P(CorruptInput, BitFlipsFailOrStayConsistent) {
    const Bytes whole = GetParam().make();
    std::mt19937 random(12345);
    QuietStdout quiet;
    for (int round = 0; round < 400; ++round) {
        Bytes bytes = whole;
        // Flips concentrate on the header, where the declared sizes live.
        const int flips = 1 + int(random() % 3);
        std::string what = "flipped";
        for (int i = 0; i < flips; ++i) {
            const size_t span = round % 2 ? bytes.size() : std::min<size_t>(bytes.size(), 64);
            const size_t at = random() % span;
            const int bit = int(random() % 8);
            bytes[at] ^= uint8_t(1 << bit);
            what += " " + std::to_string(at) + ":" + std::to_string(bit);
        }
        decodeAndCheck(bytes, what);
        if (HasFatalFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, CorruptInput, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<Sample>& info) { return info.param.name; });
