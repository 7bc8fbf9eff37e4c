/*
 * Saves small images through Image::saveToFile and checks both the returned flag and what ends up
 * on disk. Most tests start from the 3x2 picture of makeRgba and write into a fresh TempFolder.
 * Successful saves are read back, as raw bytes or through a second Image, so writer and reader are
 * checked against each other. The refused ones cover names, pixel formats, missing folders and
 * writes that break off.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include "../platform/TempFolder.h"
#include "ImageFixtures.h"
#include "platform/Image.h"

using namespace brim;
using fixtures::Bytes;
using fixtures::ImageHolder;

namespace {

/** A 3x2 RGBA8888 image of opaque and half-transparent pixels. */
void makeRgba(ImageHolder& image) {
    // Red is 40 * i, which tells the pixels apart and peaks at 200, inside a byte. Odd pixels get
    // alpha 128: pixel 1 is (40, 100, 200, 128), the one the PNG read-back compares.
    Bytes pixels;
    for (int i = 0; i < 6; ++i) {
        pixels.insert(pixels.end(), {uint8_t(40 * i), 100, 200, uint8_t(i % 2 ? 128 : 255)});
    }
    ASSERT_TRUE(image->initWithRawData(pixels.data(), ssize_t(pixels.size()), 3, 2, 8));
}

/** The colour type byte of a PNG file's IHDR chunk. */
int pngColourType(const Bytes& file) { return file.size() > 25 ? file[25] : -1; }

bool exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace

TEST(ImageSave, NameChoosesTheFormat) {
    TempFolder folder;
    ImageHolder image;
    makeRgba(image);
    struct Case {
        const char* name;
        bool saved;
        Image::Format format;
    } cases[] = {
        {"Shot.PNG", true, Image::Format::PNG},
        {"a.png.jpg", true, Image::Format::PNG},  // ".png" is looked for first
        {"photo.jpg", true, Image::Format::JPG},
        {"a.bmp", false, Image::Format::UNKNOWN},
        {"x.jp", false, Image::Format::UNKNOWN},
    };
    for (const Case& c : cases) {
        const std::string path = folder.path() + c.name;
        EXPECT_EQ(image->saveToFile(path), c.saved) << c.name;
        // A refused name must not leave even an empty file, and with nothing to read back the
        // format check is skipped.
        if (!c.saved) {
            EXPECT_FALSE(exists(path)) << c.name;
            continue;
        }
        const Bytes file = fixtures::readFile(path);
        EXPECT_EQ(Image::detectFormat(file.data(), ssize_t(file.size())), c.format) << c.name;
    }
}

TEST(ImageSave, PngKeepsOrDropsTheAlphaAndReadsBack) {
    TempFolder folder;
    ImageHolder image;
    makeRgba(image);
    const std::string rgbPath = folder.path() + "rgb.png";
    const std::string rgbaPath = folder.path() + "rgba.png";
    ASSERT_TRUE(image->saveToFile(rgbPath, true));
    ASSERT_TRUE(image->saveToFile(rgbaPath, false));
    // The colour type is at offset 25: 8 signature bytes, 8 of chunk length and name, 8 of width
    // and height, 1 of bit depth.
    EXPECT_EQ(pngColourType(fixtures::readFile(rgbPath)), PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(pngColourType(fixtures::readFile(rgbaPath)), PNG_COLOR_TYPE_RGB_ALPHA);

    ImageHolder rgb;
    ASSERT_TRUE(rgb->initWithImageFile(rgbPath));
    EXPECT_EQ(rgb->getRenderFormat(), PixelFormat::RGB888);
    // Bytes 3 to 5 are pixel 1. Its alpha was 128, yet 40, 100, 200 must come back unscaled once
    // the alpha is dropped.
    EXPECT_EQ(Bytes(rgb->getData() + 3, rgb->getData() + 6), (Bytes{40, 100, 200}));

    ImageHolder rgba;
    ASSERT_TRUE(rgba->initWithImageFile(rgbaPath));
    EXPECT_EQ(rgba->getRenderFormat(), PixelFormat::RGBA8888);
    // Read back premultiplied: 40 * 129 >> 8 = 20.
    EXPECT_EQ(Bytes(rgba->getData() + 4, rgba->getData() + 8), (Bytes{20, 50, 100, 128}));
}

TEST(ImageSave, JpegOfAnRgbImageReadsBack) {
    TempFolder folder;
    const Bytes jpeg = fixtures::makeJpeg(6, 4, 3, 90);
    ImageHolder image;
    ASSERT_TRUE(image->initWithImageData(jpeg.data(), ssize_t(jpeg.size())));
    const std::string path = folder.path() + "copy.jpg";
    ASSERT_TRUE(image->saveToFile(path));
    ImageHolder copy;
    ASSERT_TRUE(copy->initWithImageFile(path));
    EXPECT_EQ(copy->getWidth(), 6);
    EXPECT_EQ(copy->getHeight(), 4);
    // JPEG is lossy and the picture is encoded twice, by the fixture and by the save, so 86 to 94
    // passes.
    EXPECT_NEAR(copy->getData()[0], 90, 4);
}

TEST(ImageSave, FormatsThatCannotBeSaved) {
    TempFolder folder;
    ImageHolder grey;
    const Bytes png = fixtures::makePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {5}, {}, {}});
    ASSERT_TRUE(grey->initWithImageData(png.data(), ssize_t(png.size())));
    EXPECT_FALSE(grey->saveToFile(folder.path() + "grey.png"));

    // Declaring S3TC support lets the DXT1 data load, so the refusal comes from the save. One 4x4
    // block takes 8 bytes.
    Image::TextureSupport s3tc;
    s3tc.s3tc = true;
    const Bytes dds = fixtures::dds(4, 4, 1, "DXT1", Bytes(8, 0));
    ImageHolder compressed;
    ASSERT_TRUE(compressed->initWithImageData(dds.data(), ssize_t(dds.size()), s3tc));
    EXPECT_FALSE(compressed->saveToFile(folder.path() + "blocks.png"));
    EXPECT_FALSE(exists(folder.path() + "blocks.png"));
}

TEST(ImageSave, UnopenablePathsFail) {
    TempFolder folder;
    ImageHolder image;
    makeRgba(image);
    for (const char* name : {"missing/dir/a.png", "missing/dir/a.jpg"}) {
        EXPECT_FALSE(image->saveToFile(folder.path() + name)) << name;
    }
}

TEST(ImageSave, WriteFailuresMidwayRemoveThePartialFile) {
    TempFolder folder;
    ImageHolder image;
    makeRgba(image);
    // Files may not grow past 64 bytes: the writers fail after their first bytes.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // Only the soft limit drops, so the process may raise it again. SIGXFSZ must already be
    // ignored here: its default action ends the process, whereas ignored it leaves the write to
    // fail with an error.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The results are kept until the limit is lifted, because it applies to every file the process
    // writes, a test report included.
    const bool pngSaved = image->saveToFile(folder.path() + "big.png", false);
    const bool jpegSaved = image->saveToFile(folder.path() + "big.jpg");
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(pngSaved);
    EXPECT_FALSE(jpegSaved);
    EXPECT_FALSE(exists(folder.path() + "big.png"));
    EXPECT_FALSE(exists(folder.path() + "big.jpg"));
}

TEST(ImageSave, FullDiskFailsAndTheDeviceStays) {
    if (!exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    TempFolder folder;
    ImageHolder image;
    makeRgba(image);
    // /dev/full can be opened but refuses writes for lack of space. The link gives it a name with
    // the extension each writer needs.
    for (const char* name : {"full.png", "full.jpg"}) {
        const std::string link = folder.path() + name;
        std::filesystem::create_symlink("/dev/full", link);
        EXPECT_FALSE(image->saveToFile(link)) << name;
        // Cleaning up after a failed save must not reach through the link and remove the device.
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << name;
    }
}
