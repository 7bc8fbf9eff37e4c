// Decoding of the ordinary image formats, wrapped or not, and the Image queries.
#include <gtest/gtest.h>

#include <vector>

#include "../platform/TempFolder.h"
#include "ImageFixtures.h"
#include "../support/LogCapture.h"
#include "foundation/Ref.h"
#include "platform/Image.h"

using namespace brim;
using fixtures::Bytes;
using fixtures::ImageHolder;

namespace {

bool decode(ImageHolder& holder, const Bytes& bytes) {
    return holder->initWithImageData(bytes.data(), ssize_t(bytes.size()));
}

Bytes dataOf(const ImageHolder& holder) {
    return Bytes(holder->getData(), holder->getData() + holder->getDataLen());
}

Bytes repeat(const Bytes& pixel, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) {
        out.insert(out.end(), pixel.begin(), pixel.end());
    }
    return out;
}

}  // namespace

TEST(ImageDetect, FirstBytesPickTheFormat) {
    Bytes pvr2(52, 0);
    std::memcpy(pvr2.data() + 44, "PVR!", 4);
    Bytes pvr3(52, 0);
    std::memcpy(pvr3.data(), "PVR\x03", 4);
    struct Case {
        const char* name;
        Bytes bytes;
        Image::Format format;
    } cases[] = {
        {"PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0}, Image::Format::PNG},
        {"PNG signature alone", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, Image::Format::UNKNOWN},
        {"JPEG of 4 bytes", {0xFF, 0xD8, 0, 0}, Image::Format::UNKNOWN},
        {"JPEG of 5 bytes", {0xFF, 0xD8, 0, 0, 0}, Image::Format::JPG},
        {"little-endian TIFF", {'I', 'I', 0x2A, 0, 0}, Image::Format::TIFF},
        {"big-endian TIFF", {'M', 'M', 0, 0x2A, 0}, Image::Format::TIFF},
        {"mixed TIFF marks", {'I', 'I', 0, 0x2A, 0}, Image::Format::UNKNOWN},
        {"WebP of 12 bytes", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'},
         Image::Format::UNKNOWN},
        {"WebP of 13 bytes", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 0},
         Image::Format::WEBP},
        {"PVR version 2", pvr2, Image::Format::PVR},
        {"PVR version 3", pvr3, Image::Format::PVR},
        {"PVR version 3 of 51 bytes", Bytes(pvr3.begin(), pvr3.end() - 1), Image::Format::UNKNOWN},
        {"PKM", fixtures::pkm(4, 4, {}), Image::Format::ETC},
        {"DDS", {'D', 'D', 'S'}, Image::Format::S3TC},
        {"KTX", {0xAB, 'K', 'T', 'X'}, Image::Format::ATITC},
        {"KTX cut short", {0xAB, 'K', 'T'}, Image::Format::UNKNOWN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Image::detectFormat(c.bytes.data(), ssize_t(c.bytes.size())), c.format)
            << c.name;
    }
}

TEST(ImagePng, ColourTypesBecomeTheirPixelFormats) {
    // Palette entry 0 is red at alpha 128, entry 1 opaque green.
    fixtures::PngSpec palette{2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {{255, 0, 0}, {0, 255, 0}}, {128}};
    fixtures::PngSpec greyAlpha{1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {90, 30}, {}, {}};
    fixtures::PngSpec rgb16{1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, {}, {}};
    fixtures::PngSpec grey1{8, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA0}, {}, {}};
    struct Case {
        const char* name;
        fixtures::PngSpec spec;
        PixelFormat format;
        bool premultiplied;
        Bytes pixels;
    } cases[] = {
        {"palette with tRNS", palette, PixelFormat::RGBA8888, true, {128, 0, 0, 128, 0, 255, 0, 255}},
        {"grey with alpha", greyAlpha, PixelFormat::AI88, false, {90, 30}},
        {"16-bit RGB", rgb16, PixelFormat::RGB888, false, {0x12, 0x56, 0x9A}},
        {"1-bit grey", grey1, PixelFormat::I8, false, {255, 0, 255, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ImageHolder image;
        ASSERT_TRUE(decode(image, fixtures::makePng(c.spec))) << c.name;
        EXPECT_EQ(image->getFileType(), Image::Format::PNG) << c.name;
        EXPECT_EQ(image->getRenderFormat(), c.format) << c.name;
        EXPECT_EQ(image->isPremultipliedAlpha(), c.premultiplied) << c.name;
        EXPECT_EQ(image->getWidth(), c.spec.width) << c.name;
        EXPECT_EQ(image->getHeight(), c.spec.height) << c.name;
        EXPECT_EQ(dataOf(image), c.pixels) << c.name;
    }
}

TEST(ImagePng, PremultiplicationScalesByAlphaPlusOne) {
    fixtures::PngSpec spec{3, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8,
                           {200, 100, 50, 128, 200, 100, 50, 255, 200, 100, 50, 0}, {}, {}};
    ImageHolder image;
    ASSERT_TRUE(decode(image, fixtures::makePng(spec)));
    EXPECT_EQ(dataOf(image), (Bytes{100, 50, 25, 128, 200, 100, 50, 255, 0, 0, 0, 0}));
    EXPECT_TRUE(image->isPremultipliedAlpha());
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_EQ(image->getBitPerPixel(), 32);
    EXPECT_FALSE(image->isCompressed());
}

TEST(ImageJpeg, ColourAndGreyFiles) {
    struct Case {
        const char* name;
        int components;
        PixelFormat format;
    } cases[] = {
        {"RGB", 3, PixelFormat::RGB888},
        {"grey", 1, PixelFormat::I8},
    };
    for (const Case& c : cases) {
        ImageHolder image;
        ASSERT_TRUE(decode(image, fixtures::makeJpeg(9, 5, c.components, 120))) << c.name;
        EXPECT_EQ(image->getFileType(), Image::Format::JPG) << c.name;
        EXPECT_EQ(image->getRenderFormat(), c.format) << c.name;
        EXPECT_EQ(image->getWidth(), 9) << c.name;
        EXPECT_EQ(image->getHeight(), 5) << c.name;
        ASSERT_EQ(image->getDataLen(), 9 * 5 * c.components) << c.name;
        EXPECT_NEAR(image->getData()[0], 120, 3) << c.name;
        EXPECT_FALSE(image->isPremultipliedAlpha()) << c.name;
    }
}

TEST(ImageJpeg, CorruptHeaderFailsWithoutEndingTheProcess) {
    Bytes bytes = fixtures::makeJpeg(8, 8, 3, 10);
    bytes.resize(40);
    ImageHolder image;
    EXPECT_FALSE(decode(image, bytes));
}

TEST(ImageTiff, RgbaFileDecodesPremultipliedTopRowFirst) {
    const Bytes rgba = {255, 0, 0, 255, 0, 0, 255, 128};  // 1x2: red, then half-opaque blue
    ImageHolder image;
    ASSERT_TRUE(decode(image, fixtures::makeRgbaTiff(1, 2, rgba)));
    EXPECT_EQ(image->getFileType(), Image::Format::TIFF);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_TRUE(image->isPremultipliedAlpha());
    const Bytes pixels = dataOf(image);
    ASSERT_EQ(pixels.size(), 8u);
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 4), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(pixels[7], 128);
    EXPECT_NEAR(pixels[6], 128, 1);
}

TEST(ImageTiff, UnreadableRasterFails) {
    // The header and directory are intact, the strip is gone.
    const Bytes whole = fixtures::makeRgbaTiff(4, 4, Bytes(64, 7));
    Bytes truncated = whole;
    // libtiff writes the directory after the strip: cut the strip short by
    // moving nothing, just blanking its offset entry would be fragile, so
    // drop the file's tail behind a valid directory instead.
    const uint32_t directory = whole[4] | whole[5] << 8 | whole[6] << 16 | uint32_t(whole[7]) << 24;
    ASSERT_GT(directory, 8u);
    // Point the strip offset past the end of the file.
    const uint16_t entries = uint16_t(whole[directory] | whole[directory + 1] << 8);
    bool patched = false;
    for (uint16_t i = 0; i < entries; ++i) {
        const size_t entry = directory + 2 + size_t(i) * 12;
        const uint16_t tag = uint16_t(whole[entry] | whole[entry + 1] << 8);
        if (tag == TIFFTAG_STRIPOFFSETS) {
            fixtures::putLE32(truncated, entry + 8, 0x00FFFFFF);
            patched = true;
        }
    }
    ASSERT_TRUE(patched);
    ImageHolder image;
    EXPECT_FALSE(decode(image, truncated));
}

TEST(ImageWebp, LosslessFileDecodesToRgba) {
    const Bytes rgba = {10, 20, 30, 255, 40, 50, 60, 128};
    ImageHolder image;
    ASSERT_TRUE(decode(image, fixtures::makeLosslessWebp(2, 1, rgba)));
    EXPECT_EQ(image->getFileType(), Image::Format::WEBP);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(dataOf(image), rgba);
    EXPECT_FALSE(image->isPremultipliedAlpha());
}

TEST(ImageTga, TrueColourAndGreyFilesBecomeTheirFormats) {
    struct Case {
        const char* name;
        Bytes file;
        PixelFormat format;
        Bytes pixels;
    } cases[] = {
        {"24-bit", fixtures::tga(2, 1, 1, 24, 0, {1, 2, 3}), PixelFormat::RGB888, {3, 2, 1}},
        {"32-bit run-length", fixtures::tga(10, 2, 1, 32, 0, {0x81, 1, 2, 3, 4}),
         PixelFormat::RGBA8888, {3, 2, 1, 4, 3, 2, 1, 4}},
        {"16-bit", fixtures::tga(2, 1, 1, 16, 0, {0x12, 0x34}), PixelFormat::RGB5A1, {0x12, 0x34}},
        {"grey", fixtures::tga(3, 1, 1, 8, 0, {77}), PixelFormat::I8, {77}},
    };
    for (const Case& c : cases) {
        ImageHolder image;
        ASSERT_TRUE(decode(image, c.file)) << c.name;
        EXPECT_EQ(image->getFileType(), Image::Format::TGA) << c.name;
        EXPECT_EQ(image->getRenderFormat(), c.format) << c.name;
        EXPECT_EQ(dataOf(image), c.pixels) << c.name;
    }
}

// A picture two pixels high: whichever corner the file starts from, the
// image hands its top row first, as every other format does.
TEST(ImageTga, TheTopRowComesFirstWhateverTheFileOrigin) {
    constexpr uint8_t kBottomLeft = 0;
    constexpr uint8_t kTopLeft = 0x20;
    struct Case {
        const char* name;
        Bytes file;
        Bytes pixels;  // top row, then bottom row
    } cases[] = {
        // Stored blue-green-red: top (1,2,3) and bottom (4,5,6) in red-green-blue.
        {"24-bit from the bottom", fixtures::tga(2, 1, 2, 24, kBottomLeft, {6, 5, 4, 3, 2, 1}),
         {1, 2, 3, 4, 5, 6}},
        {"24-bit from the top", fixtures::tga(2, 1, 2, 24, kTopLeft, {3, 2, 1, 6, 5, 4}),
         {1, 2, 3, 4, 5, 6}},
        {"32-bit run-length from the bottom",
         fixtures::tga(10, 2, 2, 32, kBottomLeft, {0x81, 6, 5, 4, 9, 0x81, 3, 2, 1, 8}),
         {1, 2, 3, 8, 1, 2, 3, 8, 4, 5, 6, 9, 4, 5, 6, 9}},
        {"32-bit run-length from the top",
         fixtures::tga(10, 2, 2, 32, kTopLeft, {0x81, 3, 2, 1, 8, 0x81, 6, 5, 4, 9}),
         {1, 2, 3, 8, 1, 2, 3, 8, 4, 5, 6, 9, 4, 5, 6, 9}},
        {"grey from the bottom", fixtures::tga(3, 1, 3, 8, kBottomLeft, {30, 20, 10}), {10, 20, 30}},
        {"grey from the top", fixtures::tga(3, 1, 3, 8, kTopLeft, {10, 20, 30}), {10, 20, 30}},
    };
    for (const Case& c : cases) {
        ImageHolder image;
        ASSERT_TRUE(decode(image, c.file)) << c.name;
        EXPECT_EQ(dataOf(image), c.pixels) << c.name;
    }
}

TEST(ImageTga, UnusableFilesFailWithoutPixels) {
    const Bytes cases[] = {
        fixtures::tga(3, 1, 1, 24, 0, {1, 2, 3}),       // grey with 24 bits
        fixtures::tga(2, 2, 2, 24, 0, {1, 2, 3}),       // truncated
        fixtures::tga(2, 0, 5, 24, 0, {}),              // no pixels at all
        Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'},
    };
    for (const Bytes& bytes : cases) {
        ImageHolder image;
        EXPECT_FALSE(decode(image, bytes));
        EXPECT_EQ(image->getData(), nullptr);
    }
}

// The canvas chunk of an animated WebP: its animation flag is set.
Bytes animatedWebpHeader() {
    Bytes vp8x = {'V', 'P', '8', 'X', 10, 0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes out = {'R', 'I', 'F', 'F', uint8_t(4 + vp8x.size()), 0, 0, 0, 'W', 'E', 'B', 'P'};
    out.insert(out.end(), vp8x.begin(), vp8x.end());
    return out;
}

// Files in a form the decoders know but do not read are refused in one line
// that names the file and the form.
TEST(ImageRefusal, AFormThatIsNotReadIsNamedWithItsFileInOneLine) {
    struct Case {
        const char* file;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"cmyk.jpg", fixtures::makeJpeg(2, 2, 4, 100), "is a CMYK JPEG, which is not read"},
        {"mapped.tga", fixtures::tga(1, 1, 1, 8, 0, {0}), "is a colour-mapped TGA, which is not read"},
        {"moving.webp", animatedWebpHeader(), "is an animated WebP, which is not read"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.write(c.file, std::string(c.bytes.begin(), c.bytes.end()));
        brim::testing::LogCapture log;
        ImageHolder image;
        EXPECT_FALSE(image->initWithImageFile(path)) << c.file;
        EXPECT_EQ(image->getData(), nullptr) << c.file;
        EXPECT_EQ(log.take(), std::vector<std::string>{"Image " + path + ": " + c.reason + "\n"}) << c.file;
    }
}

TEST(ImageUnpack, GzipAndCczWrappedFilesDecodeLikeThePlainFile) {
    const Bytes png = fixtures::makeSolidRgbaPng(3, 2, {10, 20, 30, 255});
    ImageHolder plain;
    ASSERT_TRUE(decode(plain, png));
    for (const Bytes& wrapped : {fixtures::gzipOf(png), fixtures::cczOf(png)}) {
        const Bytes before = wrapped;
        ImageHolder image;
        ASSERT_TRUE(decode(image, wrapped));
        EXPECT_EQ(image->getFileType(), Image::Format::PNG);
        EXPECT_EQ(dataOf(image), dataOf(plain));
        EXPECT_EQ(wrapped, before);
    }
    Bytes brokenGzip = fixtures::gzipOf(png);
    brokenGzip.resize(brokenGzip.size() / 2);
    ImageHolder image;
    EXPECT_FALSE(decode(image, brokenGzip));
}

TEST(ImageInit, EmptyInputAndRawData) {
    ImageHolder empty;
    const unsigned char byte = 0;
    EXPECT_FALSE(empty->initWithImageData(nullptr, 10));
    EXPECT_FALSE(empty->initWithImageData(&byte, 0));

    const Bytes rgba = repeat({1, 2, 3, 4}, 6);
    ImageHolder raw;
    ASSERT_TRUE(raw->initWithRawData(rgba.data(), ssize_t(rgba.size()), 3, 2, 8, true));
    EXPECT_EQ(raw->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_TRUE(raw->isPremultipliedAlpha());
    EXPECT_EQ(dataOf(raw), rgba);
    EXPECT_EQ(raw->getFileType(), Image::Format::UNKNOWN);

    ImageHolder tooShort;
    EXPECT_FALSE(tooShort->initWithRawData(rgba.data(), ssize_t(rgba.size()) - 1, 3, 2, 8));
    ImageHolder noSize;
    EXPECT_FALSE(noSize->initWithRawData(rgba.data(), ssize_t(rgba.size()), 0, 2, 8));
}

TEST(ImageInit, FilesAreReadThroughFileUtils) {
    TempFolder folder;
    const Bytes png = fixtures::makeSolidRgbaPng(2, 2, {0, 0, 0, 255});
    const std::string path = folder.write("pic.png", std::string(png.begin(), png.end()));
    ImageHolder image;
    ASSERT_TRUE(image->initWithImageFile(path));
    EXPECT_EQ(image->getFilePath(), path);
    EXPECT_EQ(image->getWidth(), 2);

    ImageHolder threadSafe;
    ASSERT_TRUE(threadSafe->initWithImageFileThreadSafe(path));
    EXPECT_EQ(threadSafe->getFilePath(), path);

    ImageHolder missing;
    EXPECT_FALSE(missing->initWithImageFile(folder.path() + "missing.png"));
}

TEST(ImageInit, OutsizedDeclaredImagesAreRefused) {
    // A PNG header may claim up to 2^31 - 1 pixels a side; the rest of the
    // file holds one pixel.
    const std::pair<uint32_t, uint32_t> sizes[] = {{100000, 1}, {12000, 12000}};
    for (const auto& size : sizes) {
        Bytes png = fixtures::makePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {0}, {}, {}});
        fixtures::putBE32(png, 16, size.first);
        fixtures::putBE32(png, 20, size.second);
        fixtures::putBE32(png, 29, uint32_t(crc32(0, png.data() + 12, 17)));
        ImageHolder image;
        EXPECT_FALSE(decode(image, png)) << size.first << "x" << size.second;
        EXPECT_EQ(image->getData(), nullptr);
    }
}
