/*
 * Renders short strings through Device::getTextureDataForText and checks size, colour, ink
 * position, font choice and log lines. Most tests call render(), which gathers the out-parameters
 * and bytes in a Rendered, and then compare two such images or reduce one to its ink box with
 * inkOf(), so no reference pictures are stored. The later tests go on to texture upload with
 * read-back from GL, and to screen density, whose environment variable and override outlive a test
 * and must be put back. GLEW's header stays first because it has to precede other GL headers.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "../support/LogCapture.h"
#include "../textures/TextureTestContext.h"
#include "FontFixtures.h"
#include "foundation/FontDefinition.h"
#include "platform/Device.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"

using namespace brim;
using brim::testing::LogCapture;
using brim::testing::TextureTestContext;

namespace {

// The low hex digit is horizontal (1 left, 2 right, 3 centre) and the high one vertical (1 top, 2
// bottom, 3 middle), so 0x32 is the middle row at the right.
enum Align { kTopLeft = 0x11, kTopCentre = 0x13, kTopRight = 0x12, kMiddleLeft = 0x31, kMiddle = 0x33,
             kMiddleRight = 0x32, kBottomLeft = 0x21, kBottomCentre = 0x23, kBottomRight = 0x22 };

// The defaults are values that a successful call in these tests replaces: -1 for the sizes, and
// true where false is expected. A call that leaves its outputs alone can thus be recognised.
struct Rendered {
    bool ok = false;
    int width = -1;
    int height = -1;
    bool premultiplied = true;
    std::vector<unsigned char> rgba;

    // Rows follow each other without padding, four bytes a pixel with alpha last. At width 10,
    // pixel (3, 2) has its alpha at (2 * 10 + 3) * 4 + 3 = 95. There is no range check, so the
    // caller stays inside the image.
    int alphaAt(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
    // Leaves out ok and premultiplied. Two failed renderings have size -1 and no bytes and
    // therefore compare equal, so a test that needs a real picture must check ok itself.
    bool operator==(const Rendered& other) const
    {
        return width == other.width && height == other.height && rgba == other.rgba;
    }
};

/** The ink's bounding box: columns [left, right], rows [top, bottom]; left > right for none. */
struct Ink {
    // Starts beyond any column of these small images so that std::min takes the first inked pixel;
    // the -1 below does the same for std::max.
    int left = 1 << 20;
    int right = -1;
    int top = 1 << 20;
    int bottom = -1;
};

// Scans rows fromRow up to but not including toRow; a negative toRow means the image's height. The
// rows returned count from the top of the image, not from fromRow.
Ink inkOf(const Rendered& image, int fromRow = 0, int toRow = -1)
{
    Ink ink;
    toRow = toRow < 0 ? image.height : toRow;
    for (int y = fromRow; y < toRow; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Faint antialiased edges, up to about a quarter of full coverage, do not count as
            // ink, so the box can be slightly tighter than the drawn shape.
            if (image.alphaAt(x, y) > 64) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

class SystemTextTest : public TextureTestContext {
public:
    static void SetUpTestSuite()
    {
        // Runs before the base set-up and before any rendering, because the heights and face
        // comparisons below are those of the DejaVu fonts.
        brim::testing::useOnlyDejaVuFonts();
        TextureTestContext::SetUpTestSuite();
    }

protected:
    // A width or height of 0 sets no limit in that direction: the image then takes its size from
    // the text.
    static Rendered render(const char* text, const std::string& font, int size, float width = 0,
                           float height = 0, int align = kTopLeft)
    {
        FontDefinition definition;
        definition.fontName = font;
        definition.fontSize = size;
        definition.dimensions = Size(width, height);
        Rendered out;
        const Data data =
            Device::getTextureDataForText(text, definition, align, out.width, out.height, out.premultiplied);
        out.ok = !data.isNull();
        // The bytes are copied because data is destroyed on return. Without a result the range is
        // empty, and so is rgba.
        out.rgba.assign(data.getBytes(), data.getBytes() + data.getSize());
        return out;
    }

    TempFolder _folder;
};

TEST_F(SystemTextTest, WhiteTextWithStraightCoverageRowsFromTheTop)
{
    const Rendered quote = render("'", "Helvetica", 20);
    ASSERT_TRUE(quote.ok);
    EXPECT_FALSE(quote.premultiplied);
    EXPECT_EQ(quote.rgba.size(), size_t(quote.width) * quote.height * 4);
    for (size_t i = 0; i < quote.rgba.size(); i += 4) {
        // The sum reaches 765 only when red, green and blue are all 255. This must hold even where
        // alpha is 0; premultiplied colours would be darker at the glyph edges.
        ASSERT_EQ(quote.rgba[i] + quote.rgba[i + 1] + quote.rgba[i + 2], 3 * 255);
    }
    const Ink ink = inkOf(quote);
    // Rows stored from the bottom up would put the apostrophe in the lower half instead.
    EXPECT_LT(ink.bottom, quote.height / 2) << "an apostrophe sits at the top of its line";

    // The line is ascender to descender high; size 0 stands for 11 pixels.
    const int line = render("x", "DejaVu Sans", 24).height;
    EXPECT_NEAR(line, 29, 1);
    EXPECT_EQ(render("x", "", 0).height, render("x", "", 11).height);
    // The line height was measured with DejaVu Sans, so this also relies on the empty font name
    // giving a face of the same height.
    EXPECT_EQ(render("a\nb", "", 24).height, 2 * line);
    EXPECT_EQ(render("a\r\nb", "", 24), render("a\nb", "", 24));
}

TEST_F(SystemTextTest, FixedWidthCentresEachLine)
{
    const Rendered fitted = render("ab\nabcdefg", "", 20);
    const Rendered boxed = render("ab\nabcdefg", "", 20, 200, 0, kTopCentre);
    ASSERT_TRUE(boxed.ok);
    EXPECT_EQ(boxed.width, 200);
    EXPECT_EQ(boxed.height, fitted.height);
    const int line = boxed.height / 2;
    for (int row : {0, line}) {
        // Each line is measured in its own half of the image; over the whole image the longer
        // second line would hide where the first one sits.
        const Ink ink = inkOf(boxed, row, row + line);
        // Columns run from 0 to 199, so 199 - right is the right margin. Ink from 90 to 109 leaves
        // 90 on both sides; the 3 pixels allow for rounding and for the space glyphs keep around
        // them.
        EXPECT_NEAR(ink.left, 199 - ink.right, 3) << "line at row " << row;
    }
}

TEST_F(SystemTextTest, ALowBoxCutsTheText)
{
    // Two lines of 24-pixel text need far more than 10 rows. Centring them would move the first
    // line above the image, yet the text is expected to start at the top.
    const Rendered cut = render("Tall\nText", "", 24, 200, 10, kMiddle);
    ASSERT_TRUE(cut.ok);
    EXPECT_EQ(cut.width, 200);
    EXPECT_EQ(cut.height, 10);
    EXPECT_EQ(cut.rgba.size(), 200u * 10 * 4);
    EXPECT_LT(inkOf(cut).top, 8) << "drawn from the top: the T's bar shows";
}

TEST_F(SystemTextTest, AlignmentCodesPlaceTheInk)
{
    struct Case {
        int align;
        int column;  // 0 left, 1 centre, 2 right
        int row;     // 0 top, 1 middle, 2 bottom
    };
    const Case cases[] = {{kTopLeft, 0, 0},    {kTopCentre, 1, 0},    {kTopRight, 2, 0},
                          {kMiddleLeft, 0, 1}, {kMiddle, 1, 1},       {kMiddleRight, 2, 1},
                          {kBottomLeft, 0, 2}, {kBottomCentre, 1, 2}, {kBottomRight, 2, 2}};
    for (const Case& c : cases) {
        const Rendered image = render("Hi", "", 20, 120, 90, c.align);
        ASSERT_TRUE(image.ok);
        const Ink ink = inkOf(image);
        const int centreX = (ink.left + ink.right) / 2;
        const int centreY = (ink.top + ink.bottom) / 2;
        // The outer positions lie 12 pixels from the edges of the 120 by 90 box (120 - 12 = 108,
        // 90 - 12 = 78), the others at its middle. With a tolerance of 8 the ranges do not
        // overlap: 12 + 8 = 20 is below 45 - 8 = 37, so a wrong code cannot pass.
        const int expectedX[] = {12, 60, 108};
        const int expectedY[] = {12, 45, 78};
        EXPECT_NEAR(centreX, expectedX[c.column], 8) << std::hex << c.align;
        EXPECT_NEAR(centreY, expectedY[c.row], 8) << std::hex << c.align;
    }
}

TEST_F(SystemTextTest, WidthLimitBreaksAtSpacesAndKeepsLongWordsWhole)
{
    const Rendered oneLine = render("wide words", "", 20);
    // Ten pixels less than the whole line needs, while either word alone still fits, so the break
    // must fall at the space.
    const Rendered wrapped = render("wide words", "", 20, float(oneLine.width - 10), 0);
    EXPECT_EQ(wrapped.height, 2 * oneLine.height);
    const Rendered longWord = render("unbreakable", "", 20, 30, 0);
    EXPECT_EQ(longWord.height, oneLine.height) << "the word stays whole on one line";
    EXPECT_EQ(longWord.width, 30);
}

TEST_F(SystemTextTest, FontFilesOnTheSearchPathsAreOpenedDirectly)
{
    std::filesystem::create_directories(_folder.path() + "fonts");
    // The copy gets a name unlike the face's own, so a match with DejaVu Sans Mono shows that the
    // file was opened by its path.
    std::filesystem::copy_file(brim::testing::dejaVuSansMono(), _folder.path() + "fonts/MyFace.ttf");
    FileUtils::getInstance()->addSearchPath(_folder.path());
    const Rendered byFile = render("Wil", "fonts/MyFace.ttf", 24);
    ASSERT_TRUE(byFile.ok);
    EXPECT_EQ(byFile, render("Wil", "DejaVu Sans Mono", 24));
    // Guards the check above, which would also hold if both names had fallen back to one default
    // face.
    EXPECT_FALSE(byFile == render("Wil", "DejaVu Sans", 24));

    LogCapture log;
    const Rendered missing = render("Wil", "fonts/Missing.ttf", 24);
    EXPECT_EQ(log.take(), std::vector<std::string>{"Can't found font(fonts/Missing.ttf), use system default\n"});
    EXPECT_EQ(missing, render("Wil", "Helvetica", 24)) << "the default face";
    EXPECT_EQ(render("Wil", "fonts/", 24), missing) << "an empty face name";
}

TEST_F(SystemTextTest, MissingGlyphsComeFromFallbacksOrAsBoxes)
{
    LogCapture log;
    // DejaVu Sans Mono has no Hebrew; DejaVu Sans, next in line, has.
    EXPECT_EQ(render("\xD7\x90", "DejaVu Sans Mono", 24), render("\xD7\x90", "DejaVu Sans", 24));
    // Taking a glyph from the next font is normal and goes unreported; a report is due only when
    // no font has it.
    EXPECT_TRUE(log.take().empty());

    const Rendered chinese = render("\xE4\xB8\xAD\xE6\x96\x87", "", 24);
    ASSERT_TRUE(chinese.ok);
    EXPECT_GT(chinese.width, 20);
    const Ink ink = inkOf(chinese);
    EXPECT_LT(ink.left, ink.right) << "the boxes are drawn";
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    // The text is U+4E2D and U+6587. Both are missing, but they share one log line, which has to
    // name the first.
    EXPECT_NE(lines[0].find("U+4E2D"), std::string::npos) << lines[0];
}

TEST_F(SystemTextTest, NothingToDrawLeavesTheOutputsAlone)
{
    LogCapture log;
    // Empty text, a lone line break and a truncated two-byte sequence: the first two are ordinary
    // and stay silent, the third is logged.
    for (const char* text : {"", "\n", "\xC3"}) {
        const Rendered none = render(text, "", 20);
        EXPECT_FALSE(none.ok) << text;
        EXPECT_EQ(none.width, -1);
        EXPECT_EQ(none.height, -1);
    }
    FontDefinition definition;
    int width = -1;
    int height = -1;
    bool premultiplied = true;
    EXPECT_TRUE(Device::getTextureDataForText(nullptr, definition, kTopLeft, width, height, premultiplied).isNull());
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u) << "only the ill-formed text is worth a line";
}

TEST_F(SystemTextTest, TexturesFromStringsUploadTheRenderedText)
{
    Texture2D* texture = new Texture2D();
    // Size(0, 0) sets no box, so the centred alignment has no spare room to shift the text in and
    // the result can equal render()'s top-left default.
    ASSERT_TRUE(texture->initWithString("Hi", "Helvetica", 20, Size(0, 0), TextHAlignment::CENTER,
                                        TextVAlignment::TOP));
    const Rendered expected = render("Hi", "Helvetica", 20);
    EXPECT_EQ(texture->getPixelsWide(), expected.width);
    EXPECT_EQ(texture->getPixelsHigh(), expected.height);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    // These pixels come back from GL, so equality covers the upload too: no flipped rows and no
    // multiplied alpha.
    const std::vector<uint8_t> pixels = readBack(texture);
    EXPECT_EQ(pixels, expected.rgba);

    FontDefinition definition;
    // An alignment value of 3 must make the call fail rather than fall back to some default
    // placement.
    definition.vAlignment = static_cast<TextVAlignment>(3);
    EXPECT_FALSE(texture->initWithString("Hi", definition));
    EXPECT_FALSE(texture->initWithString("", FontDefinition()));
    texture->release();
}

TEST_F(SystemTextTest, ScreenDensityComesFromTheMonitor)
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    ASSERT_NE(monitor, nullptr);
    int widthMM = 0;
    glfwGetMonitorPhysicalSize(monitor, &widthMM, nullptr);
    // Pixels times 25.4 over millimetres, scaled by ten: 1920 pixels on 508 mm give 1920 * 254 /
    // 508 / 10 = 96. The result is cut to int, so regrouping the float operations could change it
    // by one. A monitor that reports no width counts as 96.
    const int expected = widthMM > 0 ? int(float(glfwGetVideoMode(monitor)->width) * 254.0f / float(widthMM) / 10.0f)
                                     : 96;
    EXPECT_EQ(Device::getDPI(), expected);
    EXPECT_EQ(Device::getDPI(), expected);
}

// Test hook before setting before screen; a setting that is no density is reported once and ignored.
TEST_F(SystemTextTest, ScreenDensityCanBeFixedByASettingOrATestHook)
{
    ::unsetenv("BRIM_DPI");
    // Read with the variable unset, this is the value that the refused settings below must fall
    // back to.
    const int screen = Device::getDPI();
    struct Case {
        const char* setting;
        int override;
        int expected;
    };
    // An override of 0 or -1 means none. The order matters to the log check below: "0" has to stay
    // the first refused setting.
    const Case cases[] = {
        {"160", 0, 160}, {"160", 240, 240}, {nullptr, 320, 320}, {"", 0, screen}, {"0", 0, screen},
        {"-5", 0, screen}, {"12abc", 0, screen}, {"99999999999", 0, screen}, {"480", -1, 480},
    };
    LogCapture logged;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        if (c.setting) {
            ::setenv("BRIM_DPI", c.setting, 1);
        } else {
            ::unsetenv("BRIM_DPI");
        }
        Device::setDPIOverride(c.override);
        EXPECT_EQ(Device::getDPI(), c.expected);
    }
    const std::vector<std::string> lines = logged.take();
    ASSERT_EQ(lines.size(), 1u) << "one report, not one per call";
    // Four settings are refused, but the report names just the first, "0". The empty string before
    // it counts as unset and is not reported.
    EXPECT_NE(lines[0].find("BRIM_DPI=\"0\""), std::string::npos) << lines[0];
    ::unsetenv("BRIM_DPI");
    // The override and the variable belong to the process, so later tests would otherwise see the
    // last case's values.
    Device::setDPIOverride(0);
    EXPECT_EQ(Device::getDPI(), screen);
}

}  // namespace
