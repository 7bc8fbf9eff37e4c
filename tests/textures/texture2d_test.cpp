/*
 * Exercises Texture2D against a real GL context by uploading small images whose bytes are known,
 * then asking GL for sizes, parameters and pixels. The fixture supplies the hidden window and
 * restores the default alpha format after each test, so a test may change that default freely.
 * Uploads come from raw data, mipmap levels, decoded images and rendered text; refused uploads
 * must leave the object without a GL name. Objects made with new are reference counted and handed
 * back with release. The two tests that read only static functions and tables use plain TEST and
 * need no window.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TextureTestContext.h"
#include "foundation/math/Vec2.h"

using namespace brim;
using brim::testing::TextureTestContext;
using fixtures::Bytes;

namespace {

std::vector<uint8_t> firstPixel(const std::vector<uint8_t>& rgba)
{
    // Needs at least one whole RGBA pixel; with fewer than four bytes the range would run past the
    // end.
    return std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4);
}

class TextureUpload : public TextureTestContext {};

// --- Unpack alignment ----------------------------------------------------------

struct AlignmentCase {
    const char* name;
    PixelFormat format;
    int width;
    int bytesPerPixel;
    GLint alignment;
};

// The parameter comes in through WithParamInterface because the context fixture is already a gtest
// fixture; TestWithParam would bring in a second Test base.
class UnpackAlignment : public TextureTestContext, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(UnpackAlignment, FollowsTheRowLength)
{
    const AlignmentCase& c = GetParam();
    // Two rows are the least that can show a wrong stride, since alignment affects where the
    // second row starts.
    const Bytes pixels(size_t(c.width) * 2 * size_t(c.bytesPerPixel), 0x80);
    // Starting from 8 means that an expected 1, 2 or 4 can only come from the upload having set
    // it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(pixels.data(), ssize_t(pixels.size()), c.format, c.width, 2,
                                      Size(float(c.width), 2)));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, c.alignment);
    // Rows that GL read with the wrong alignment would shift the grey.
    for (uint8_t value : readBack(texture)) {
        // RGB888 has no alpha, so GL reads it back as 0xFF; those bytes are passed over and the
        // others must be the grey that was uploaded.
        if (value != 0xFF) {
            ASSERT_EQ(value, 0x80);
        }
    }
    texture->release();
}

// The alignment is the largest of 8, 4, 2 and 1 that divides the row's bytes: 3 x 3 = 9 gives 1, 2
// x 3 = 6 gives 2, 4 x 3 = 12 gives 4 and 8 x 4 = 32 gives 8. At an alignment of 4, GL would step
// 12 bytes for a 9-byte row.
INSTANTIATE_TEST_SUITE_P(Rows, UnpackAlignment,
                         ::testing::Values(AlignmentCase{"Rgb3Wide", PixelFormat::RGB888, 3, 3, 1},
                                           AlignmentCase{"Rgb2Wide", PixelFormat::RGB888, 2, 3, 2},
                                           AlignmentCase{"Rgb4Wide", PixelFormat::RGB888, 4, 3, 4},
                                           AlignmentCase{"Rgba8Wide", PixelFormat::RGBA8888, 8, 4, 8}),
                         [](const ::testing::TestParamInfo<AlignmentCase>& info) { return std::string(info.param.name); });

// --- Levels, refusals and GL errors -----------------------------------------------

TEST_F(TextureUpload, LevelsHalveDownToOnePixel)
{
    // Sizes halve rounding down, with 1 as the floor: 5 x 3, 2 x 1, 1 x 1. Each level is filled
    // with its own value (10, 20, 30), so a read-back tells which data landed in which level.
    const Bytes level0(5 * 3 * 4, 10);
    const Bytes level1(2 * 1 * 4, 20);
    const Bytes level2(1 * 1 * 4, 30);
    MipmapInfo levels[3];
    const Bytes* sources[3] = {&level0, &level1, &level2};
    for (int i = 0; i < 3; ++i) {
        // The levels borrow the vectors' storage, so the vectors must outlive the upload. The cast
        // is there because the address field is not const.
        levels[i].address = const_cast<unsigned char*>(sources[i]->data());
        levels[i].len = int(sources[i]->size());
    }
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithMipmaps(levels, 3, PixelFormat::RGBA8888, 5, 3));
    EXPECT_TRUE(texture->hasMipmaps());
    const int expected[3][2] = {{5, 3}, {2, 1}, {1, 1}};
    for (int level = 0; level < 3; ++level) {
        GLint width = 0;
        GLint height = 0;
        // GL answers for the texture bound at the moment. In the first round that is the one the
        // upload left bound; afterwards readBack has bound it.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, expected[level][0]) << "level " << level;
        EXPECT_EQ(height, expected[level][1]) << "level " << level;
        EXPECT_EQ(readBack(texture, level)[0], 10 * (level + 1)) << "level " << level;
    }
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // The rows here are 20, 8 and 4 bytes, for which the row-length rule above would give 4 or 8.
    // A mipmap upload is expected to use 1 instead.
    EXPECT_EQ(alignment, 1);
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texture->getContentSizeInPixels(), Size(5, 3));
    // A maximum of 1.0 means the image fills the texture's full width. Padding 5 pixels to the
    // next power of two would give 5 / 8 = 0.625.
    EXPECT_EQ(texture->getMaxS(), 1.0f);
    texture->release();
}

struct RefusedUpload {
    const char* name;
    PixelFormat format;
    // Passed as the level count, apart from the one level that the test builds; with 0 the pointer
    // is still valid, so the count alone must cause the refusal.
    int count;
    int bytes;
};

class UploadRefusal : public TextureTestContext, public ::testing::WithParamInterface<RefusedUpload> {};

TEST_P(UploadRefusal, MakesNoTexture)
{
    const RefusedUpload& c = GetParam();
    const Bytes pixels(size_t(c.bytes), 0);
    MipmapInfo level{const_cast<unsigned char*>(pixels.data()), c.bytes};
    Texture2D* texture = new Texture2D();
    EXPECT_FALSE(texture->initWithMipmaps(&level, c.count, c.format, 4, 4));
    EXPECT_EQ(texture->getName(), 0u);
    // A refusal must not leave the requested format recorded on the object either.
    EXPECT_EQ(texture->getPixelFormat(), PixelFormat::AUTO);
    texture->release();
}

// All cases but the last pass the full 64 bytes, so the level count or the format is what gets
// them refused, not the length.
INSTANTIATE_TEST_SUITE_P(
    Uploads, UploadRefusal,
    ::testing::Values(RefusedUpload{"NoLevel", PixelFormat::RGBA8888, 0, 64},
                      RefusedUpload{"Auto", PixelFormat::AUTO, 1, 64},
                      RefusedUpload{"None", PixelFormat::NONE, 1, 64},
                      RefusedUpload{"Etc1", PixelFormat::ETC1, 1, 64},
                      RefusedUpload{"Atc", PixelFormat::ATC_INTERPOLATED_ALPHA, 1, 64},
                      // 4 x 4 RGBA8888 needs 64 bytes: GL would read past a shorter level.
                      RefusedUpload{"ShortLevel", PixelFormat::RGBA8888, 1, 63}),
    [](const ::testing::TestParamInfo<RefusedUpload>& info) { return std::string(info.param.name); });

TEST_F(TextureUpload, GLErrorFailsTheUpload)
{
    // One pixel past the driver's limit, which the suite's set-up gathered. The row has all its
    // bytes at one byte per A8 pixel, so the data is long enough and the failure has to come from
    // the size.
    const int tooWide = Configuration::getInstance()->getMaxTextureSize() + 1;
    const Bytes pixels(size_t(tooWide), 0);
    Texture2D* texture = new Texture2D();
    EXPECT_FALSE(texture->initWithData(pixels.data(), ssize_t(pixels.size()), PixelFormat::A8, tooWide, 1,
                                       Size(float(tooWide), 1)));
    texture->release();
}

TEST_F(TextureUpload, AnotherUploadReplacesTheGLTextureAndReleaseDeletesIt)
{
    const Bytes pixels(16, 0xFF);
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(pixels.data(), 16, PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
    const GLuint first = texture->getName();
    ASSERT_TRUE(texture->initWithData(pixels.data(), 16, PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
    const GLuint second = texture->getName();
    // GL may hand a deleted name out again, so the second upload can legitimately get the same
    // number. The test fails only if the first name is still a texture and differs from the
    // second.
    EXPECT_FALSE(glIsTexture(first) && first != second);
    texture->release();
    // The name was saved in a local because the texture object may no longer be used after
    // release.
    EXPECT_FALSE(glIsTexture(second));
}

// --- From images -----------------------------------------------------------------

TEST_F(TextureUpload, ImageTakesTheDefaultAlphaFormatAndItsPremultipliedFlag)
{
    // TearDown puts the previous default back, so the change does not reach the next test.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    // The pixel is opaque, so premultiplying by alpha leaves its colours as they are and the
    // expected values depend on the 4-bit packing alone.
    Image* image = decodedImage(pngFile(2, 2, PNG_COLOR_TYPE_RGB_ALPHA, {0x1F, 0x2F, 0x3F, 0xFF}));
    ASSERT_TRUE(image->isPremultipliedAlpha());
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(image));
    EXPECT_EQ(texture->getPixelFormat(), PixelFormat::RGBA4444);
    EXPECT_EQ(texture->getBitsPerPixelForFormat(), 16u);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    // Four bits a channel: 0x1F keeps its high nibble 1, read back as 0x11.
    EXPECT_EQ(firstPixel(readBack(texture)), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0xFF}));
    texture->release();
    image->release();
}

struct ImageCase {
    const char* name;
    int colourType;
    Bytes pixel;
    PixelFormat requested;
    // Differs from the requested format where the conversion is declined or where the request
    // names no real format.
    PixelFormat uploaded;
    std::vector<uint8_t> readBack;
};

class ImageUpload : public TextureTestContext, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ImageUpload, ConvertsWhereItCan)
{
    const ImageCase& c = GetParam();
    Image* image = decodedImage(pngFile(3, 2, c.colourType, c.pixel));
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(image, c.requested));
    EXPECT_EQ(texture->getPixelFormat(), c.uploaded);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    // The first pixel is enough, as pngFile repeats one pixel over the whole image.
    EXPECT_EQ(firstPixel(readBack(texture)), c.readBack);
    texture->release();
    image->release();
}

// NONE and AUTO both keep the decoded format. Grey has no alpha to extract, so asking for A8
// leaves it as I8, the same fallback that convertDataToFormat has. When grey does become RGBA8888
// the value is copied to all three colours, hence 0x40 three times instead of in red alone.
INSTANTIATE_TEST_SUITE_P(
    Images, ImageUpload,
    ::testing::Values(
        ImageCase{"RgbTo4444IsOpaque", PNG_COLOR_TYPE_RGB, {0x1F, 0x2F, 0x3F}, PixelFormat::RGBA4444,
                  PixelFormat::RGBA4444, {0x11, 0x22, 0x33, 0xFF}},
        ImageCase{"NoneKeepsTheImageFormat", PNG_COLOR_TYPE_RGB, {0x1F, 0x2F, 0x3F}, PixelFormat::NONE,
                  PixelFormat::RGB888, {0x1F, 0x2F, 0x3F, 0xFF}},
        ImageCase{"AutoKeepsTheImageFormat", PNG_COLOR_TYPE_RGB, {0x1F, 0x2F, 0x3F}, PixelFormat::AUTO,
                  PixelFormat::RGB888, {0x1F, 0x2F, 0x3F, 0xFF}},
        // GL reads luminance back into red alone.
        ImageCase{"GreyCannotBecomeAlphaOnly", PNG_COLOR_TYPE_GRAY, {0x40}, PixelFormat::A8, PixelFormat::I8,
                  {0x40, 0, 0, 0xFF}},
        ImageCase{"GreyToRgba", PNG_COLOR_TYPE_GRAY, {0x40}, PixelFormat::RGBA8888, PixelFormat::RGBA8888,
                  {0x40, 0x40, 0x40, 0xFF}}),
    [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

TEST_F(TextureUpload, ImageWithLevelsKeepsItsOwnFormat)
{
    if (!Configuration::getInstance()->supportsS3TC()) {
        GTEST_SKIP() << "the driver takes no S3TC blocks";
    }
    // DXT1 stores a 4 x 4 block in 8 bytes: the 8 x 8 level takes 4 blocks or 32 bytes and the 4 x
    // 4 level one block or 8, which makes 40.
    Image* image = decodedImage(fixtures::dds(8, 8, 2, "DXT1", Bytes(40, 0)));
    ASSERT_EQ(image->getNumberOfMipmaps(), 2);
    Texture2D* texture = new Texture2D();
    // The requested format has no effect on an image that brings its own levels: the blocks go up
    // as they are.
    ASSERT_TRUE(texture->initWithImage(image, PixelFormat::RGBA4444));
    EXPECT_EQ(texture->getPixelFormat(), PixelFormat::DXT1);
    EXPECT_TRUE(texture->hasMipmaps());
    texture->release();
    image->release();
}

TEST_F(TextureUpload, NullOrEmptyImageFails)
{
    Texture2D* texture = new Texture2D();
    EXPECT_FALSE(texture->initWithImage(nullptr));
    // An Image that was never given data, as opposed to no Image at all; both must fail without
    // creating a GL texture.
    Image* empty = new Image();
    EXPECT_FALSE(texture->initWithImage(empty));
    EXPECT_EQ(texture->getName(), 0u);
    empty->release();
    texture->release();
}

TEST_F(TextureUpload, RenderedTextGoesUpInTheDefaultAlphaFormat)
{
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    // Opaque white and transparent black survive the trip through four bits a channel exactly:
    // 0xFF becomes 0xF and reads back as 0xFF, and 0 stays 0. The comparison can therefore be
    // exact.
    const Bytes rgba = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithRenderedText(rgba.data(), 2, 1, true));
    EXPECT_EQ(texture->getPixelFormat(), PixelFormat::RGBA4444);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(readBack(texture), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    texture->release();
}

TEST(TextAlignment, CodesForTheTextRenderer)
{
    // {horizontal, vertical, code}
    const int cases[][3] = {{0, 0, 0x11}, {1, 0, 0x13}, {2, 0, 0x12}, {0, 1, 0x31}, {1, 1, 0x33},
                            {2, 1, 0x32}, {0, 2, 0x21}, {1, 2, 0x23}, {2, 2, 0x22}, {1, 3, -1}};
    // The high digit comes from the vertical value and the low digit from the horizontal one, both
    // mapped 0 to 1, 1 to 3 and 2 to 2. So horizontal 2 with vertical 1 gives 0x32. A vertical
    // value of 3 is out of range and gives -1.
    for (const auto& c : cases) {
        EXPECT_EQ(Texture2D::textAlignmentCode(c[0], c[1]), c[2]) << c[0] << ", " << c[1];
    }
}

// --- Parameters and partial updates -----------------------------------------------

TEST_F(TextureUpload, AliasingBeforeTheUploadGivesNearestFiltering)
{
    const Bytes pixels(16, 0xFF);
    Texture2D* texture = new Texture2D();
    // There is no GL texture yet to set a parameter on, so the choice has to be remembered on the
    // object and applied by the upload below.
    texture->setAliasTexParameters();
    EXPECT_EQ(texture->getName(), 0u);
    ASSERT_TRUE(texture->initWithData(pixels.data(), 16, PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);

    texture->setAntiAliasTexParameters();
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);

    texture->generateMipmap();
    EXPECT_TRUE(texture->hasMipmaps());
    // With mipmaps present the same call must pick a minifying filter that uses the levels, so the
    // step has to come after generateMipmap.
    texture->setAliasTexParameters();
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);

    // The values go in the order minifying filter, magnifying filter, horizontal wrap, vertical
    // wrap. They are all different, so a swapped pair would show. Explicit values replace the
    // mipmap filter chosen before.
    texture->setTexParameters({GL_LINEAR, GL_NEAREST, GL_REPEAT, GL_MIRRORED_REPEAT});
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);
    texture->release();
}

TEST_F(TextureUpload, UpdateReplacesOneRectangle)
{
    const Bytes red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    Texture2D* texture = new Texture2D();
    const Bytes green = {0, 255, 0, 255};
    // Nothing has been uploaded yet, so there is no texture to update and the call must report
    // failure.
    EXPECT_FALSE(texture->updateWithData(green.data(), 0, 0, 1, 1));
    ASSERT_TRUE(texture->initWithData(red.data(), 16, PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
    ASSERT_TRUE(texture->updateWithData(green.data(), 1, 1, 1, 1));
    const std::vector<uint8_t> rgba = readBack(texture);
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    // Pixel (1, 1) of a 2 x 2 image starts at byte (1 x 2 + 1) x 4 = 12. The check before it makes
    // sure that pixel (0, 0) kept its red.
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 12, rgba.end()), (std::vector<uint8_t>{0, 255, 0, 255}));
    texture->release();
}

// --- Immediate draws ---------------------------------------------------------------

TEST_F(TextureUpload, DrawsAtAPointAndIntoARectangle)
{
    // Holds 64 zero bytes; the loop then sets the third and fourth byte of each pixel in the copy,
    // which gives opaque blue.
    const Bytes blue(4 * 4 * 4, 0);
    Bytes pixels = blue;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i + 2] = 255;
        pixels[i + 3] = 255;
    }
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(pixels.data(), ssize_t(pixels.size()), PixelFormat::RGBA8888, 4, 4,
                                      Size(4, 4)));
    // ONE and ZERO make the drawn colour replace what was there, so the pixels read back do not
    // depend on the background.
    GL::setBlending(GL_ONE, GL_ZERO);

    // Drawn at its own size the texture covers 10 to 13 on both axes, so (13, 13) is the far
    // corner inside and (15, 15) lies outside.
    texture->drawAtPoint(Vec2(10, 10));
    EXPECT_TRUE(brim::testing::colourNear(pixelAt(11, 11), {0, 0, 255, 255}));
    EXPECT_TRUE(brim::testing::colourNear(pixelAt(13, 13), {0, 0, 255, 255}));
    EXPECT_TRUE(brim::testing::colourNear(pixelAt(15, 15), {0, 0, 0, 255}));

    // The 4 x 4 texture is stretched over x 30 to 45 and y 20 to 27. (45, 27) is the last covered
    // pixel; the next two checks step past the right edge and then past the other one.
    texture->drawInRect(Rect(30, 20, 16, 8));
    EXPECT_TRUE(brim::testing::colourNear(pixelAt(45, 27), {0, 0, 255, 255}));
    EXPECT_TRUE(brim::testing::colourNear(pixelAt(47, 27), {0, 0, 0, 255}));
    EXPECT_TRUE(brim::testing::colourNear(pixelAt(45, 29), {0, 0, 0, 255}));
    texture->release();
}

// --- Descriptions and the format table ----------------------------------------------

TEST_F(TextureUpload, DescribesItsNameSizeAndCoordinates)
{
    Texture2D* texture = new Texture2D();
    EXPECT_EQ(texture->getDescription(), "<Texture2D | Name = 0 | Dimensions = 0 x 0 | Coordinates = (0.00, 0.00)>");
    // Before an upload there is no format to name, so the result is a null pointer and not an
    // empty string.
    EXPECT_EQ(texture->getStringForFormat(), nullptr);
    const Bytes pixels(3 * 2 * 3, 0);
    ASSERT_TRUE(texture->initWithData(pixels.data(), ssize_t(pixels.size()), PixelFormat::RGB888, 3, 2, Size()));
    EXPECT_EQ(texture->getDescription(), "<Texture2D | Name = " + std::to_string(texture->getName()) +
                                             " | Dimensions = 3 x 2 | Coordinates = (1.00, 1.00)>");
    EXPECT_STREQ(texture->getStringForFormat(), "RGB888");
    // The content size is the pixel size whatever the caller passed.
    EXPECT_EQ(texture->getContentSizeInPixels(), Size(3, 2));
    texture->release();
}

TEST(PixelFormatTable, HoldsTheUploadableFormatsWithTheirGLNames)
{
    const Texture2D::PixelFormatInfoMap& map = Texture2D::getPixelFormatInfoMap();
    EXPECT_EQ(map.count(PixelFormat::ETC1), 0u);
    EXPECT_EQ(map.count(PixelFormat::ATC_RGB), 0u);
    // at() throws for a format that is not in the table, which fails the test.
    const Texture2D::PixelFormatInfo& dxt1 = map.at(PixelFormat::DXT1);
    EXPECT_EQ(dxt1.internalFormat, unsigned(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT));
    // Compressed data is uploaded by its internal format alone, so there is no separate pixel
    // format to give.
    EXPECT_EQ(dxt1.format, Texture2D::kGLNone);
    EXPECT_TRUE(dxt1.compressed);
    EXPECT_FALSE(dxt1.alpha);
    const Texture2D::PixelFormatInfo& rgb5a1 = map.at(PixelFormat::RGB5A1);
    EXPECT_EQ(rgb5a1.type, unsigned(GL_UNSIGNED_SHORT_5_5_5_1));
    EXPECT_EQ(rgb5a1.bpp, 16);
    EXPECT_TRUE(rgb5a1.alpha);
    // The flag does not simply mean that a format stores alpha: A8 is expected to have it off,
    // while RGB5A1 has it on.
    EXPECT_FALSE(map.at(PixelFormat::A8).alpha);

    // Formats that cannot be uploaded report 0 instead of failing. The unit is bits because a
    // compressed pixel can take less than a byte, as the 2 for PVRTC2 shows.
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PixelFormat::NONE), 0u);
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PixelFormat::ETC1), 0u);
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PixelFormat::PVRTC2), 2u);
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PixelFormat::RGB888), 24u);
}

}  // namespace
