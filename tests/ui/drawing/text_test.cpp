/*
 * Checks three text widgets that each show their string through a label: one with a system or
 * TrueType font, one with a character map and one with a bitmap font. A test sets something on the
 * widget, then reads either the widget or the label behind it. Texts that follow their label take
 * its size at once, while a fixed-size widget passes its box to the label only at the next
 * drawing, so fit must run before such a check. The last test draws every kind and judges the
 * pixels alone.
 */
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../../labels/LabelFixtures.h"
#include "../../support/LogCapture.h"
#include "../widget_creation.h"
#include "2d/labels/Label.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

namespace brim {
namespace ui {
namespace {

using testing::dejaVuSans;

// A text whose cloning step can be called with any model.
class CopyableText : public Text {
public:
    using Text::copySpecialProperties;
};

class TextWidgetTest : public testing::LabelTestContext {
protected:
    // Runs the fits that wait for the next drawing.
    static void fit(Node* widget) { widget->visit(renderer(), Mat4::IDENTITY, 0); }

    // The cast is unchecked. It holds for the text widgets used here, whose virtual renderer is a
    // label; do not pass a widget of another kind.
    static Label* labelOf(Widget* widget) { return static_cast<Label*>(widget->getVirtualRenderer()); }

    static Vec2 scaleOf(Node* node) { return Vec2(node->getScaleX(), node->getScaleY()); }
};

// --- Text ---------------------------------------------------------------------------------

TEST_F(TextWidgetTest, AFixedSizeTextWrapsAtTheWidgetsWidth) {
    Text* text = Text::create("aaa bbb ccc", dejaVuSans(), 12);
    ASSERT_NE(text, nullptr);
    // Without this the widget would go on following its label's size, and the box set next would
    // not drive the wrapping.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(30, 60));
    fit(text);
    EXPECT_EQ(labelOf(text)->getDimensions(), Size(30, 60));
    EXPECT_GT(labelOf(text)->getStringNumLines(), 1);
    // The label is centred in the box, at half of 30 x 60.
    EXPECT_EQ(labelOf(text)->getPosition(), Vec2(15, 30));


    // The same string in a box 300 wide stays on one line, so the break above comes from the width
    // and not from the text.
    Text* wide = Text::create("aaa bbb ccc", dejaVuSans(), 12);
    wide->ignoreContentAdaptWithSize(false);
    wide->setContentSize(Size(300, 60));
    fit(wide);
    EXPECT_EQ(labelOf(wide)->getDimensions(), Size(300, 60));
    EXPECT_EQ(labelOf(wide)->getStringNumLines(), 1);
}

// A plain conversion of a negative float to an unsigned dimension is undefined.
TEST_F(TextWidgetTest, NegativeExtentsBecomeLabelDimensionsOfZero) {
    Text* text = Text::create("abc", dejaVuSans(), 12);
    // The negative width is held at 0 and 20.6 loses its fraction.
    text->setTextAreaSize(Size(-5, 20.6f));
    EXPECT_EQ(text->getTextAreaSize(), Size(0, 20));

    text->ignoreContentAdaptWithSize(false);
    // The same rule on the other path: here the widget's own size becomes the label's dimensions
    // during the fit.
    text->setContentSize(Size(40, -8));
    fit(text);
    EXPECT_EQ(labelOf(text)->getDimensions(), Size(40, 0));
}

TEST_F(TextWidgetTest, AFontNameThatIsAFileMakesATrueTypeTextAndOnlyThatOneGlows) {
    // The name matches no file, so the text falls back to a system font. Creation does not fail,
    // and the label keeps the name as given.
    Text* text = Text::create("Glow", "No Such Font Family", 14);
    EXPECT_EQ(text->getType(), Text::Type::SYSTEM);
    EXPECT_EQ(labelOf(text)->getSystemFontName(), "No Such Font Family");
    EXPECT_FLOAT_EQ(labelOf(text)->getSystemFontSize(), 14.0f);
    // A system-font text ignores the request, so the effect stays at normal.
    text->enableGlow(Color4B(255, 255, 0, 255));
    EXPECT_EQ(labelOf(text)->getLabelEffectType(), LabelEffect::NORMAL);

    text->setFontName(dejaVuSans());
    EXPECT_EQ(text->getType(), Text::Type::TTF);
    EXPECT_EQ(labelOf(text)->getTTFConfig().fontSize, 14) << "the stored size goes with the font";
    text->setFontSize(20);
    EXPECT_EQ(labelOf(text)->getTTFConfig().fontSize, 20);
    // The same call as before, made after the switch to a font file, now takes effect.
    text->enableGlow(Color4B(255, 255, 0, 255));
    EXPECT_EQ(labelOf(text)->getLabelEffectType(), LabelEffect::GLOW);
    EXPECT_EQ(text->getFontName(), dejaVuSans());
    EXPECT_EQ(text->getFontSize(), 20);
    EXPECT_EQ(text->getString(), "Glow");
}

TEST_F(TextWidgetTest, APressedTextGrowsWithTouchScaleChangeAndReturnsOnRelease) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        Text* text = Text::create("Tap", dejaVuSans(), 12);
        text->setTouchScaleChangeEnabled(enabled);
        fit(text);
        text->setHighlighted(true);
        // With the flag on, the pressed label is drawn at one and a half times its size. With it
        // off, highlighting leaves the scale at 1, and both end at 1 after release.
        EXPECT_EQ(scaleOf(labelOf(text)), enabled ? Vec2(1.5f, 1.5f) : Vec2(1, 1));
        text->setHighlighted(false);
        EXPECT_EQ(scaleOf(labelOf(text)), Vec2(1, 1));
    }
}

TEST_F(TextWidgetTest, TheTextFollowsItsLabelsSizeUnlessItHasAFixedOne) {
    Text* text = Text::create("Size", dejaVuSans(), 12);
    // Kept by value, because the label grows with the longer string and the old width is needed
    // for comparison.
    const Size labelSize = labelOf(text)->getContentSize();
    EXPECT_GT(labelSize.width, 0.0f);
    EXPECT_EQ(text->getContentSize(), labelSize);
    EXPECT_EQ(text->getVirtualRendererSize(), labelSize);
    text->setString("Size and more");
    // No fit is needed here: a text that follows its label takes the new size as soon as the
    // string changes.
    EXPECT_GT(text->getContentSize().width, labelSize.width);
    EXPECT_EQ(text->getStringLength(), 13);
    EXPECT_EQ(text->getDescription(), "Label");
}

TEST_F(TextWidgetTest, CopyingTakesATextsPropertiesAndIgnoresOtherWidgets) {
    Text* model = Text::create("Model", dejaVuSans(), 16);
    model->setTouchScaleChangeEnabled(true);
    model->setTextHorizontalAlignment(TextHAlignment::RIGHT);
    model->setTextVerticalAlignment(TextVAlignment::BOTTOM);
    model->setTextAreaSize(Size(80, 30));

    // Text::create would return a plain Text, whose copying step cannot be called from here, so
    // the subclass is built through the helper.
    auto* copy = testing::createInitialised<CopyableText>();
    // A model that is not a text changes nothing: the string stays empty and the font name stays
    // at its default.
    copy->copySpecialProperties(Widget::create());
    EXPECT_EQ(copy->getString(), "");
    EXPECT_EQ(copy->getFontName(), "Thonburi");

    copy->copySpecialProperties(model);
    EXPECT_EQ(copy->getString(), "Model");
    // The type is never set on the copy directly; it follows from the model's font name, which is
    // a file.
    EXPECT_EQ(copy->getType(), Text::Type::TTF);
    EXPECT_EQ(copy->getFontSize(), 16);
    EXPECT_TRUE(copy->isTouchScaleChangeEnabled());
    EXPECT_EQ(copy->getTextHorizontalAlignment(), TextHAlignment::RIGHT);
    EXPECT_EQ(copy->getTextVerticalAlignment(), TextVAlignment::BOTTOM);
    EXPECT_EQ(copy->getTextAreaSize(), Size(80, 30));
}

// --- TextAtlas and TextBMFont ----------------------------------------------------------------

TEST_F(TextWidgetTest, ATextAtlasPassesAStartCharacterAbove127AsANegativeCode) {
    const std::string digits = writeDigitImage();
    TextAtlas* atlas = TextAtlas::create("0", digits, testing::DigitCells::kCellWidth,
                                         testing::DigitCells::kCellHeight, "\xC8");
    ASSERT_NE(labelOf(atlas)->getFontAtlas(), nullptr);
    LetterDefinition letter;
    // The start character is byte 200, which as a signed char is 200 - 256 = -56. Widened to 16
    // bits that becomes 65480, so the letter is stored under that code and a search for 200 finds
    // nothing.
    EXPECT_TRUE(labelOf(atlas)->getFontAtlas()->findLetter(char16_t(-56), letter));
    EXPECT_FALSE(labelOf(atlas)->getFontAtlas()->findLetter(char16_t(200), letter));

    atlas->setProperty("0123", digits, testing::DigitCells::kCellWidth, testing::DigitCells::kCellHeight, "0");
    // Four cells of width 8 make 32, and the two digits set below make 16. The height stays at one
    // cell, 12.
    EXPECT_EQ(atlas->getContentSize(), Size(32, 12));
    EXPECT_EQ(atlas->getStringLength(), 4);
    atlas->setString("01");
    EXPECT_EQ(atlas->getContentSize(), Size(16, 12));
    EXPECT_EQ(atlas->getString(), "01");
}

TEST_F(TextWidgetTest, ATextBMFontKeepsATextSetBeforeItsFontAndKeepsItsFontForAnEmptyName) {
    const std::string font = writeGridFont();
    TextBMFont* text = TextBMFont::create();
    text->setString("AB");
    // With no font yet, the widget keeps the string itself while its label stays empty. Setting
    // the font file then hands the string over.
    EXPECT_EQ(text->getString(), "AB");
    EXPECT_EQ(labelOf(text)->getString(), "");
    EXPECT_EQ(text->getContentSize(), Size::ZERO);

    text->setFntFile(font);
    EXPECT_EQ(labelOf(text)->getString(), "AB");
    const Size shown = text->getContentSize();
    EXPECT_GT(shown.width, 0.0f);
    // Held to compare the pointer later: after the empty name the label must still use this very
    // atlas, not an equal one loaded again.
    FontAtlas* atlas = labelOf(text)->getFontAtlas();
    ASSERT_NE(atlas, nullptr);

    text->setFntFile("");
    EXPECT_EQ(labelOf(text)->getFontAtlas(), atlas);
    EXPECT_EQ(labelOf(text)->getLabelType(), Label::LabelType::BMFONT);
    EXPECT_EQ(text->getContentSize(), shown);
}

TEST_F(TextWidgetTest, AtlasAndBitmapTextsWhoseFontCannotBeReadStayEmpty) {
    writeGridFont();
    const std::string grid = testing::GridFont::textDescriptor();
    // The first file stops right before the page entry. The second jumps from there to the first
    // character entry, so it describes letters but names no image for them.
    const std::string truncated = folder.write("fonts/truncated.fnt", grid.substr(0, grid.find("page id")));
    const std::string pageless = folder.write("fonts/pageless.fnt", grid.substr(0, grid.find("page id")) +
                                                                     grid.substr(grid.find("char id")));
    struct Case {
        const char* name;
        // A function rather than a finished widget, so that each one is made inside the loop,
        // under its own log capture.
        std::function<Widget*()> make;
    };
    const Case cases[] = {
        {"missing font file", [] { return TextBMFont::create("AB", "missing.fnt"); }},
        {"truncated font file", [&] { return TextBMFont::create("AB", truncated); }},
        {"font file without a page", [&] { return TextBMFont::create("AB", pageless); }},
        {"missing character map", [] { return TextAtlas::create("0123", "missing.png", 10, 20, "0"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must exist before the widget is made, since the message checked below is logged during
        // creation.
        testing::LogCapture log;
        Widget* text = c.make();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(labelOf(text)->getString(), "");
        EXPECT_EQ(labelOf(text)->getContentSize(), Size::ZERO);
        EXPECT_EQ(text->getContentSize(), Size::ZERO);
        EXPECT_FALSE(log.take().empty()) << "the reader says what is wrong";
        // The base class has no setString, so the casts pick the call for the kind at hand; the
        // other cast gives null and is passed over.
        if (auto* atlas = dynamic_cast<TextAtlas*>(text)) atlas->setString("12");
        if (auto* bitmap = dynamic_cast<TextBMFont*>(text)) bitmap->setString("CD");
        EXPECT_EQ(labelOf(text)->getString(), "") << "a later text stays hidden too";
        EXPECT_EQ(labelOf(text)->getFontAtlas(), nullptr) << "no font was taken";
    }
}

TEST_F(TextWidgetTest, FixedSizeAtlasAndBitmapTextsAreScaledToTheirBox) {
    const std::string digits = writeDigitImage();
    const std::string font = writeGridFont();
    Widget* texts[] = {TextAtlas::create("01", digits, 8, 12, "0"), TextBMFont::create("AB", font)};
    for (Widget* text : texts) {
        SCOPED_TRACE(text->getDescription());
        // Read while the widget still follows its label; after the next two lines it would give
        // the fixed box instead.
        const Size natural = text->getContentSize();
        ASSERT_GT(natural.width, 0.0f);
        text->ignoreContentAdaptWithSize(false);
        text->setContentSize(Size(natural.width * 2, natural.height * 3));
        fit(text);
        EXPECT_FLOAT_EQ(labelOf(text)->getScaleX(), 2.0f);
        EXPECT_FLOAT_EQ(labelOf(text)->getScaleY(), 3.0f);
        // The label sits in the middle of the enlarged box: half of twice the width is the natural
        // width, and half of three times the height is 1.5 heights.
        EXPECT_EQ(labelOf(text)->getPosition(), Vec2(natural.width, natural.height * 1.5f));
    }
}

// --- drawn ------------------------------------------------------------------------------------

// Texts are checked for ink in the widget's box and none outside it: where
// each glyph lands is the label's business.
TEST_F(TextWidgetTest, EveryKindOfTextDrawsInsideItsBoxOnly) {
    const std::string digits = writeDigitImage();
    const std::string font = writeGridFont();
    struct Case {
        const char* name;
        std::function<Widget*()> make;
    };
    const Case cases[] = {
        {"system font", [] { return Text::create("Hi", "DejaVu Sans", 16); }},
        {"system font of a name no font has", [] { return Text::create("Hi", "No Such Font Family", 16); }},
        {"TrueType file", [] { return Text::create("Hi", dejaVuSans(), 16); }},
        {"fixed-size TrueType", [] {
             Text* text = Text::create("wrap me", dejaVuSans(), 12);
             text->ignoreContentAdaptWithSize(false);
             text->setContentSize(Size(30, 40));
             return text;
         }},
        {"character map", [&digits] { return TextAtlas::create("0123", digits, 8, 12, "0"); }},
        {"bitmap font", [&font] { return TextBMFont::create("AB", font); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widget* text = c.make();
        ASSERT_NE(text, nullptr);
        text->setPosition(Vec2(32, 32));
        // Drawing also runs the waiting fit, so the fixed-size case needs no call of its own.
        drawFrame(text);
        const std::vector<uint8_t> pixels = readFrame();
        // One pixel of slack for the filtering at the edges.
        const Rect box = text->getBoundingBox();
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Four bytes per pixel, of which the first three are summed below. The row is
                // compared directly with the box's y, so the frame's rows must count from the same
                // edge as the widget's coordinates.
                const uint8_t* p = &pixels[std::size_t((y * kWidth + x) * 4)];
                // Nearly black counts as background: 9 + 9 + 9 = 27 is skipped, 10 + 10 + 10 = 30
                // is ink.
                if (p[0] + p[1] + p[2] < 30) continue;
                // For a box from x 20 to 44 this accepts the pixels 19 to 44, one more at each
                // side than the box covers.
                const bool within = x + 1 >= box.getMinX() && x <= box.getMaxX() && y + 1 >= box.getMinY() &&
                                    y <= box.getMaxY();
                ++(within ? inside : outside);
            }
        }
        // Needed beside the check for stray ink, which a text that draws nothing would pass.
        EXPECT_GT(inside, 10) << "box " << box.origin.x << "," << box.origin.y << " " << box.size.width << "x"
                              << box.size.height;
        EXPECT_EQ(outside, 0);
    }
}

}  // namespace
}  // namespace ui
}  // namespace brim
