/*
 * Draws labels into a GL frame, reads the pixels back and holds them against a picture composed
 * without the label code, or against measures of where the ink lies. A test typically makes a
 * label, places it by its bottom-left corner, sets colours or effects, draws, and then checks the
 * number of draws as well as the pixels, since the count shows which labels shared a batch.
 * TrueType pictures come straight from FreeType, image-font pictures from the fixtures' own cells
 * and glyphs. In this frame y grows upwards, so expected letters are painted from the label's top
 * downwards.
 */
#include "ExpectedFrame.h"
#include "LabelFixtures.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "2d/labels/Label.h"
#include "director/EventDispatcher.h"
#include "foundation/UnicodeText.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLProgramState.h"

namespace brim {
namespace {

using testing::Colour;
using testing::DigitCells;
using testing::ExpectedFrame;
using testing::GridFont;
using testing::Ink;
using testing::tinted;

// One length serves both axes: the outline test walks x and y up to it and also uses it as the row
// stride, so it relies on a square frame.
constexpr int kSize = testing::GLTestContext::kWidth;

// FreeType's own rendering of DejaVu Sans, to compose what a label should draw.
class FreeTypeGlyphs {
public:
    explicit FreeTypeGlyphs(int size)
    {
        FT_Init_FreeType(&_library);
        FT_New_Face(_library, testing::dejaVuSans().c_str(), 0, &_face);
        // FreeType takes sizes in 1/64 point. At 72 dpi a point is a pixel, so size 24 is passed
        // as 1536 and gives an em of 24 pixels.
        FT_Set_Char_Size(_face, size * 64, size * 64, 72, 72);
    }
    ~FreeTypeGlyphs()
    {
        // The face belongs to the library, so it has to go first; closing the library frees its
        // faces and would leave this handle dangling.
        FT_Done_Face(_face);
        FT_Done_FreeType(_library);
    }
    // The object owns two raw handles. A copy would release them a second time in its destructor.
    FreeTypeGlyphs(const FreeTypeGlyphs&) = delete;
    FreeTypeGlyphs& operator=(const FreeTypeGlyphs&) = delete;

    // FreeType's metrics are in 1/64 pixel; the shift by 6 leaves whole pixels, as it does for the
    // bearings and advances in paint().
    int ascender() const { return int(_face->size->metrics.ascender >> 6); }

    /** Paints the text with its top-left corner at (left, top) (window pixels); returns the pen's end. */
    int paint(ExpectedFrame& frame, const std::u16string& text, int left, int top, const Colour& colour) const
    {
        int pen = left;
        for (char16_t c : text) {
            // Loading a character overwrites the face's single glyph slot, so each bitmap must be
            // painted before the next character is loaded.
            FT_Load_Char(_face, c, FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT);
            const FT_GlyphSlot slot = _face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            const int x0 = pen + int(slot->metrics.horiBearingX >> 6);
            // The baseline lies one ascender below the top, and the glyph's first row lies its
            // vertical bearing above that baseline. With top 40, ascender 23 and bearing 18, the
            // first row is 40 - (23 - 18) = 35, and later rows go down from there.
            const int y0 = top - (ascender() - int(slot->metrics.horiBearingY >> 6));
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                for (unsigned column = 0; column < bitmap.width; ++column) {
                    // Rows are found through the pitch, the bytes from one row to the next, which
                    // may exceed the width. The 8-bit grey value becomes a blend weight from 0 to
                    // 1.
                    const float coverage = bitmap.buffer[row * unsigned(bitmap.pitch) + column] / 255.0f;
                    frame.paint(x0 + int(column), y0 - int(row), colour, coverage);
                }
            }
            // Only the glyph's own advance moves the pen. No kerning is added, so the texts
            // painted here must be ones the label sets without kerning too.
            pen += int(slot->advance.x >> 6);
        }
        return pen;
    }

private:
    FT_Library _library = nullptr;
    FT_Face _face = nullptr;
};

class LabelRenderTest : public testing::LabelTestContext {
protected:
    static Label* placed(Label* label, float x, float y)
    {
        // With a zero anchor the position is the content's bottom-left corner, which the expected
        // coordinates and topOf() count on.
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(x, y);
        return label;
    }

    // The top of a label's content in window pixels, for a label placed at (x, y).
    static int topOf(Label* label, float y) { return int(y + label->getContentSize().height); }
};

TEST_F(LabelRenderTest, CharMapLettersAreTheirCellsTinted)
{
    const Color3B node(128, 255, 200);
    Label* label = placed(Label::createWithCharMap(writeDigitImage(), DigitCells::kCellWidth, DigitCells::kCellHeight, '0'), 4, 20);
    ASSERT_NE(label, nullptr);
    label->setString("2705");
    label->setColor(node);
    drawFrame(label);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);

    const testing::Rgba cells = DigitCells::image();
    ExpectedFrame expected;
    // The expected picture is cut from the same image and cell size the label was given, with the
    // same first character, and each cell is multiplied by the node colour.
    testing::CharMapImage{cells, DigitCells::kImageWidth, DigitCells::kImageHeight, DigitCells::kCellWidth,
                          DigitCells::kCellHeight, '0'}
        .paint(expected, "2705", 4, 20, node);
    EXPECT_EQ(expected.mismatches(readFrame(), 1, true), 0);
}

TEST_F(LabelRenderTest, BMFontLettersInBothDescriptorFormsAndTheirShadow)
{
    // The same font is written once as a text and once as a binary descriptor; both have to give
    // the same pixels, so the expectations don't depend on the form.
    for (bool binary : {false, true}) {
        Label* label = placed(Label::createWithBMFont(writeGridFont(binary), "AVe"), 4, 10);
        ASSERT_NE(label, nullptr);
        drawFrame(label);
        EXPECT_EQ(renderer()->getDrawnBatches(), 1);

        // The pair's kerning moves its first letter and the pen: pens -2, 10, 22; each image
        // 1 right of the pen and 4 below the top at 10 + 30.
        ExpectedFrame expected;
        const int pens[] = {-2, 10, 22};
        const char16_t letters[] = {u'A', u'V', u'e'};
        // The lambda holds expected by reference, so whatever frame that variable contains at the
        // time of the call is the one painted.
        auto paintLetters = [&](int dx, int dy, const Color3B& tint) {
            for (int i = 0; i < 3; ++i) {
                const Colour colour = tinted(GridFont::glyph(letters[i]).colour, tint);
                for (int y = 0; y < GridFont::kHeight; ++y) {
                    for (int x = 0; x < GridFont::kWidth; ++x) {
                        // Column 0 of the A lands at 4 - 2 + 1 = 3. Row 0 lands at 10 + 30 - 4 - 1
                        // = 35: the last 1 steps from the top edge to the pixel row beneath it,
                        // and further rows go down.
                        expected.paint(4 + pens[i] + 1 + x + dx, 10 + 30 - 4 - 1 - y + dy, colour);
                    }
                }
            }
        };
        paintLetters(0, 0, Color3B(255, 255, 255));
        EXPECT_EQ(expected.mismatches(readFrame(), 1, true), 0) << (binary ? "binary" : "text");

        label->enableShadow(Color4B(0, 0, 255, 255), Size(3, -3));
        drawFrame(label);
        EXPECT_EQ(renderer()->getDrawnBatches(), 2) << "the shadow copy is one more draw";
        ExpectedFrame withShadow;
        // Assigning a blank frame clears the one paintLetters writes to; painting on without this
        // would keep the first check's letters.
        expected = withShadow;
        // The shadow colour tints the page's texels, as the node colour does.
        paintLetters(3, -3, Color3B(0, 0, 255));
        // The letters are painted after the shadow because they cover it where the two overlap.
        paintLetters(0, 0, Color3B(255, 255, 255));
        EXPECT_EQ(expected.mismatches(readFrame(), 1, true), 0) << "shadow, " << (binary ? "binary" : "text");
    }
}

TEST_F(LabelRenderTest, TrueTypeLettersAreFreeTypesGlyphsInTextTimesNodeColour)
{
    const FreeTypeGlyphs glyphs(24);
    Label* label = placed(Label::createWithTTF(TTFConfig(testing::dejaVuSans(), 24), "Hg4"), 3, 12);
    ASSERT_NE(label, nullptr);
    // Text and node colours multiply per channel: yellow (255, 255, 0) times (255, 128, 255) is
    // (255, 128, 0), the colour expected below.
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->setColor(Color3B(255, 128, 255));
    drawFrame(label);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);

    ExpectedFrame expected;
    // topOf() gives the upper edge of the content; the highest pixel row lies one below it, hence
    // the - 1 here and in the other FreeType comparisons.
    glyphs.paint(expected, u"Hg4", 3, topOf(label, 12) - 1, {255, 128, 0, 255});
    EXPECT_EQ(expected.mismatches(readFrame(), 12, false), 0);

    label->enableShadow(Color4B(0, 0, 255, 255), Size(2, -2));
    drawFrame(label);
    EXPECT_EQ(renderer()->getDrawnBatches(), 2);
    ExpectedFrame shadowed;
    // The shadow goes in first, moved 2 right and 2 down, so the letters painted next lie over it.
    glyphs.paint(shadowed, u"Hg4", 3 + 2, topOf(label, 12) - 1 - 2, {0, 0, 255, 255});
    glyphs.paint(shadowed, u"Hg4", 3, topOf(label, 12) - 1, {255, 128, 0, 255});
    EXPECT_EQ(shadowed.mismatches(readFrame(), 12, false), 0);
}

TEST_F(LabelRenderTest, NeighbouringTrueTypeLabelsOfOneAtlasAreOneDrawInTextTimesNodeColour)
{
    struct Case {
        Color4B text;
        Color3B node;
        uint8_t opacity;
        // What a fully covered pixel shows over the black background. An alpha or opacity of 128
        // is therefore already worked in: 255 * 128 / 255 = 128, with the frame's own alpha left
        // at 255.
        Colour shown;
    };
    const Case cases[] = {
        {{255, 255, 255, 255}, {255, 255, 255}, 255, {255, 255, 255, 255}},
        {{255, 255, 0, 255}, {255, 255, 255}, 255, {255, 255, 0, 255}},
        {{255, 255, 255, 255}, {255, 128, 255}, 255, {255, 128, 255, 255}},
        // The text's alpha scales the coverage the letters blend with.
        {{0, 255, 255, 128}, {255, 255, 255}, 255, {0, 128, 128, 255}},
        {{255, 255, 255, 255}, {255, 255, 255}, 128, {128, 128, 128, 255}},
    };
    const FreeTypeGlyphs glyphs(10);
    Node* row = Node::create();
    ExpectedFrame expected;
    float y = 2;
    for (const Case& c : cases) {
        Label* label = placed(Label::createWithTTF(TTFConfig(testing::dejaVuSans(), 10), "H4"), 2, y);
        ASSERT_NE(label, nullptr);
        label->setTextColor(c.text);
        label->setColor(c.node);
        label->setOpacity(c.opacity);
        row->addChild(label);
        glyphs.paint(expected, u"H4", 2, topOf(label, y) - 1, c.shown);
        // Labels sit 12 pixels apart for text of size 10, at y 2, 14, 26, 38 and 50, so all five
        // go into one expected picture.
        y += 12;
    }
    drawFrame(row);
    // Five labels with different colours and opacities still make one draw, so these values can't
    // be set per draw; they have to travel with the letters.
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
    EXPECT_EQ(expected.mismatches(readFrame(), 12, false), 0);
}

TEST_F(LabelRenderTest, ALabelInTheQuadBatchDrawsTheSamePixelsAsOnItsOwn)
{
    // Fractional position, scale and a translucent colour put letter edges between pixels, where a
    // small difference in how the two ways of drawing compute corners or blending would show.
    Label* label = placed(Label::createWithTTF(TTFConfig(testing::dejaVuSans(), 20), "Hg4"), 3.25f, 12.5f);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 200, 0, 160));
    label->setScale(1.37f);
    drawFrame(label);
    // The batched frame must be read before getLetter() is called, since that call takes the label
    // out of the batch for the second drawing.
    const std::vector<uint8_t> batched = readFrame();
    // A letter sprite handed out keeps the label out of the batch; it is left as it is.
    ASSERT_NE(label->getLetter(0), nullptr);
    drawFrame(label);
    EXPECT_TRUE(readFrame() == batched);
}

TEST_F(LabelRenderTest, LabelsTheQuadBatchCannotHoldDrawOnTheirOwnBetweenBatchedNeighbours)
{
    struct Case {
        const char* what;
        std::function<void(Label*)> change;
        // Draws for three stacked labels of which only the middle one is changed: 1 if it still
        // batches, 3 if it splits its neighbours into a batch before and one after, 4 if it also
        // needs a second draw for its shadow.
        std::ptrdiff_t draws;
    };
    const Case cases[] = {
        {"nothing", [](Label*) {}, 1},
        {"an outline", [](Label* label) { label->enableOutline(Color4B(0, 0, 255, 255), 1); }, 3},
        {"an outline taken away", [](Label* label) {
             label->enableOutline(Color4B(0, 0, 255, 255), 1);
             // Taking the outline away has to bring the label back into the batch, so the count
             // returns to 1.
             label->disableEffect();
         }, 1},
        {"a shadow copy", [](Label* label) { label->enableShadow(); }, 4},
        {"distance-field letters", [](Label* label) {
             label->setTTFConfig(TTFConfig(testing::dejaVuSans(), 12, GlyphCollection::DYNAMIC, nullptr, true));
         }, 3},
        {"a glow", [](Label* label) {
             label->setTTFConfig(TTFConfig(testing::dejaVuSans(), 12, GlyphCollection::DYNAMIC, nullptr, true));
             label->enableGlow(Color4B(255, 0, 0, 255));
         }, 3},
        {"text and node both coloured", [](Label* label) {
             // Either colour alone still batches, as the test of neighbouring labels shows; it is
             // the two together that make the label draw on its own.
             label->setTextColor(Color4B(255, 255, 0, 255));
             label->setColor(Color3B(255, 128, 255));
         }, 3},
        {"a letter sprite handed out", [](Label* label) { label->getLetter(0); }, 3},
        {"a program set by hand", [](Label* label) {
             label->setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureA8Color"));
         }, 3},
    };
    for (const Case& c : cases) {
        Node* row = Node::create();
        for (int i = 0; i < 3; ++i) {
            Label* label = placed(Label::createWithTTF(TTFConfig(testing::dejaVuSans(), 12), "H4"), 2, 2 + 20 * i);
            ASSERT_NE(label, nullptr);
            if (i == 1) {
                c.change(label);
            }
            row->addChild(label);
        }
        drawFrame(row);
        EXPECT_EQ(renderer()->getDrawnBatches(), c.draws) << c.what;
        // The labels are 20 pixels apart, so each leaves ink of its own. Fewer than three bands
        // would mean that one vanished although the draw count was right.
        EXPECT_GT(Ink(readFrame()).bands(), 2) << c.what;
    }
}

// Runs a function when the renderer reaches it, as a GL node's draw handler does.
class DrawHandler : public Node {
public:
    static DrawHandler* create(std::function<void()> handler)
    {
        auto* node = new DrawHandler;
        node->_command.func = std::move(handler);
        // The new node is handed to the autorelease pool; it lives on only because a parent
        // retains it.
        node->autorelease();
        return node;
    }

    void draw(Renderer* renderer, const Mat4& /*transform*/, uint32_t /*flags*/) override
    {
        _command.init(_globalZOrder);
        // Drawing merely queues the command. The function runs later, once the visit is over, when
        // the renderer works through its queue.
        renderer->addCommand(&_command);
    }

private:
    // A member rather than a local, because the renderer is given its address and uses it after
    // draw() has returned.
    CustomCommand _command;
};

TEST_F(LabelRenderTest, ATextLaidOutByADrawHandlerAfterTheVisitIsTheOneDrawn)
{
    Label* label = placed(Label::createWithTTF(TTFConfig(testing::dejaVuSans(), 10), "1"), 2, 2);
    ASSERT_NE(label, nullptr);
    Node* row = Node::create();
    // Forty letters outgrow the label's first quad storage, so the quads move.
    row->addChild(DrawHandler::create([label] {
        label->setString(std::string(40, 'l'));
        // setString() only marks the text as changed; asking for the size lays it out here, while
        // the label's own draw command is already queued.
        label->getContentSize();
    }));
    // The label is added after the handler, so the handler's command is reached first and the
    // label draws what the handler left.
    row->addChild(label);
    drawFrame(row);
    const Ink ink(readFrame());
    // A single digit of size 10 is far narrower than 40 pixels, so only the forty-letter text
    // passes.
    EXPECT_GT(ink.right - ink.left, 40);
}

TEST_F(LabelRenderTest, TrueTypeLinesAlignInTheirBox)
{
    struct Case {
        TextHAlignment alignment;
        float expectedCentre;
    };
    const FreeTypeGlyphs glyphs(20);
    ExpectedFrame alone;
    // Painted only to learn the pen's end. Starting at 0, that is the advance of an H; the picture
    // itself isn't compared.
    const int advance = glyphs.paint(alone, u"H", 0, 40, {255, 255, 255, 255});
    for (TextHAlignment alignment : {TextHAlignment::LEFT, TextHAlignment::CENTER, TextHAlignment::RIGHT}) {
        // The box is 60 wide from x = 2, so it spans 2 to 62. A height of 0 leaves the height to
        // the text.
        Label* label = placed(Label::createWithTTF("H", testing::dejaVuSans(), 20, Size(60, 0), alignment), 2, 10);
        ASSERT_NE(label, nullptr);
        drawFrame(label);
        const Ink ink(readFrame());
        ASSERT_GE(ink.right, 0);
        if (alignment == TextHAlignment::LEFT) {
            EXPECT_NEAR(ink.left, 2 + 2, 1) << "H's bearing";
        } else if (alignment == TextHAlignment::CENTER) {
            EXPECT_NEAR((ink.left + ink.right) / 2.0, 2 + 30, 2);
        } else {
            // Advance minus ink width is the blank space on both sides of the H, and half of it is
            // taken as the right side. With an advance of 15 and ink 11 across, the ink should end
            // near 62 - 2 = 60.
            EXPECT_NEAR(ink.right, 2 + 60 - (advance - ink.right + ink.left) / 2, 3);
            EXPECT_LE(ink.right, 2 + 60);
        }
    }
}

TEST_F(LabelRenderTest, WrappedTrueTypeTextDrawsOneBandPerLine)
{
    // Neither u nor n rises above or drops below the other, so blank rows separate the lines and
    // each line counts as one band. A width of 20 has no room for two words.
    Label* label = placed(Label::createWithTTF(TTFConfig(testing::dejaVuSans(), 12), "un un un", TextHAlignment::LEFT, 20), 2, 4);
    ASSERT_NE(label, nullptr);
    drawFrame(label);
    EXPECT_EQ(label->getStringNumLines(), 3);
    EXPECT_EQ(Ink(readFrame()).bands(), 3);
}

TEST_F(LabelRenderTest, TheOutlineSurroundsTheGlyphs)
{
    Label* label = placed(Label::createWithTTF(TTFConfig(testing::dejaVuSans(), 28), "I"), 10, 10);
    ASSERT_NE(label, nullptr);
    label->enableOutline(Color4B(255, 0, 0, 255), 2);
    drawFrame(label);
    const std::vector<uint8_t> frame = readFrame();
    auto at = [&frame](int x, int y) { return &frame[std::size_t((y * kSize + x) * 4)]; };
    int fill = 0;
    int outline = 0;
    for (int y = 1; y < kSize - 1; ++y) {
        for (int x = 1; x < kSize - 1; ++x) {
            const uint8_t* p = at(x, y);
            // Near-white counts as glyph and near-pure red as outline; the blended pixels between
            // them count as neither.
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                ++fill;
            } else if (p[0] > 200 && p[1] < 40 && p[2] < 40) {
                ++outline;
                // Outline lies next to the glyph or more outline, never alone.
                bool nearGlyph = false;
                for (int dy = -4; dy <= 4; ++dy) {
                    for (int dx = -4; dx <= 4; ++dx) {
                        // Green above 200 is found only in the white fill, as the outline has
                        // none. The search reaches 4 pixels each way for an outline of 2, and
                        // clamping keeps it inside the frame.
                        nearGlyph |= at(std::clamp(x + dx, 0, kSize - 1), std::clamp(y + dy, 0, kSize - 1))[1] > 200;
                    }
                }
                EXPECT_TRUE(nearGlyph) << x << ", " << y;
            }
        }
    }
    // Without these minimums an empty frame would pass, since the loop would have nothing to
    // check.
    EXPECT_GT(fill, 20);
    EXPECT_GT(outline, 20);
}

TEST_F(LabelRenderTest, SystemFontInkLiesInItsContentTintedByTheNode)
{
    Label* label = placed(Label::createWithSystemFont("Hi", "DejaVu Sans", 20), 6, 8);
    // Cyan text under a yellow node is green: each colour takes its part.
    label->setTextColor(Color4B(0, 255, 255, 255));
    // Cyan (0, 255, 255) times yellow (255, 255, 0) is (0, 255, 0). If either colour were dropped,
    // blue or red would appear.
    label->setColor(Color3B(255, 255, 0));
    drawFrame(label);
    const Size size = label->getContentSize();
    ASSERT_GT(size.width, 10.0f);
    const std::vector<uint8_t> frame = readFrame();
    const Ink ink(frame);
    ASSERT_GE(ink.right, 0);
    EXPECT_GE(ink.left, 6);
    EXPECT_LE(ink.right, 6 + int(size.width));
    EXPECT_GE(ink.bottom, 8);
    EXPECT_LE(ink.top, 8 + int(size.height));
    // Edge pixels are darker green, so only the brightest pixel can show that the full colour
    // arrives.
    int brightest = 0;
    for (std::size_t i = 0; i < frame.size(); i += 4) {
        EXPECT_LE(frame[i], 2) << "no red";
        EXPECT_LE(frame[i + 2], 2) << "no blue";
        brightest = std::max(brightest, int(frame[i + 1]));
    }
    EXPECT_GT(brightest, 250) << "the text colour times the node's";
}

// An atlas that needs a second page: the ASCII set at size 48 overflows one.
class MultiPageTest : public LabelRenderTest {
protected:
    // The narrowest drawn letter of the page, so that a few fit the frame.
    static char16_t letterOnPage(FontAtlas* atlas, int page)
    {
        char16_t found = 0;
        float narrowest = 1e9f;
        for (const auto& [character, letter] : atlas->letterDefinitions()) {
            // Widths up to 8 are passed over, which keeps blanks and thin strokes out. If no
            // letter of the page qualifies the result stays 0, which the caller checks for.
            if (letter.page == page && letter.valid && letter.width > 8 && letter.width < narrowest) {
                found = character;
                narrowest = letter.width;
            }
        }
        return found;
    }
};

TEST_F(MultiPageTest, LettersFromASecondPageAndAfterAPurge)
{
    const TTFConfig config(testing::dejaVuSans(), 48, GlyphCollection::ASCII);
    // The text starts empty because the letters are chosen from the atlas, and the label is what
    // gives access to it. The ASCII set fills the pages beforehand.
    Label* label = Label::createWithTTF(config, "");
    ASSERT_NE(label, nullptr);
    FontAtlas* atlas = label->getFontAtlas();
    ASSERT_GE(atlas->pageTextures().size(), 2u);
    // Pages count from 0, so this is a letter of the second page. Together with the l it makes the
    // text need both pages.
    const char16_t second = letterOnPage(atlas, 1);
    ASSERT_NE(second, 0);
    std::u16string text = u"l";
    text += second;
    std::string utf8;
    ASSERT_TRUE(utf16ToUtf8(text, utf8));
    label->setString(utf8);
    placed(label, 1, 4);
    label->onEnter();  // the purge listener hears only running labels

    drawFrame(label);
    EXPECT_EQ(renderer()->getDrawnBatches(), 2) << "one draw per page";
    const FreeTypeGlyphs glyphs(48);
    ExpectedFrame expected;
    glyphs.paint(expected, text, 1, topOf(label, 4) - 1, {255, 255, 255, 255});
    EXPECT_EQ(expected.mismatches(readFrame(), 12, false), 0);
    // Kept for an exact comparison after the purge, when the letters may sit at other places in
    // the textures.
    const std::vector<uint8_t> before = readFrame();

    EXPECT_EQ(label->getChildrenCount(), atlas->pageTextures().size() - 1);
    // The atlas object survives the purge, so the pointer stays usable. Its pages are emptied and
    // only the letters the running label needs are put back, which now fit on one page.
    FontAtlasCache::purgeCachedData();
    EXPECT_EQ(atlas->pageTextures().size(), 1u) << "only the label's letters came back";
    drawFrame(label);
    EXPECT_EQ(label->getTexture(), atlas->pageTexture(0)) << "the label draws from the rebuilt page";
    EXPECT_EQ(label->getChildrenCount() + 1, atlas->pageTextures().size()) << "one batch node per further page";
    EXPECT_EQ(readFrame(), before) << "laid out again on the rebuilt pages";
    // Matches the onEnter() above, which was called by hand because the label is in no scene.
    label->onExit();
}

}  // namespace
}  // namespace brim
