/*
 * Checks a label's state through its getters: text layout, line breaks, kerning, effects, colours,
 * font changes and log lines, without comparing pixels. Setters mostly just mark the label as
 * changed, and the layout runs at the next query or drawing; the tests therefore call
 * getContentSize() or a helper that does so before they read placements, quads or the laid-out
 * text. Many cases use the fixture's grid font, whose letters advance 12 and whose lines are 30
 * high, so expected positions can be worked out by hand. Log captures are opened just before the
 * calls whose messages count.
 */
#include "LabelFixtures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "2d/Sprite.h"
#include "2d/labels/Label.h"
#include "director/Director.h"
#include "renderer/FontFreeType.h"
#include "renderer/GLProgramCache.h"
#include "renderer/TextureAtlas.h"

namespace brim {
namespace {

using testing::dejaVuSans;
using testing::GridFont;
using testing::LogCapture;

// Counts the layouts a label runs.
class CountingLabel : public Label {
public:
    void updateContent() override
    {
        // Counts at the virtual call that every layout goes through, then lets the real layout
        // run, so the label behaves as usual.
        ++layouts;
        Label::updateContent();
    }
    int layouts = 0;
};

class LabelTest : public testing::LabelTestContext {
protected:
    Label* gridLabel(const std::string& text)
    {
        Label* label = Label::createWithBMFont(writeGridFont(), text);
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and can't be
        // used in a function that returns one.
        EXPECT_NE(label, nullptr);
        return label;
    }

    static std::u16string laidOut(Label* label)
    {
        // Runs the pending layout. Without it the text returned would be that of the layout
        // before.
        label->getContentSize();
        return label->getLaidOutText();
    }

    static int validLetters(Label* label)
    {
        label->getContentSize();
        int count = 0;
        // Bounded by both lengths, as the placement list need not be as long as the current text.
        // Line feeds and letters cut off by the box are not valid, so "A\nB\nC\nD\nE" in a box
        // three lines high counts 3.
        for (int i = 0; i < label->getStringLength() && i < int(label->getLetterPlacements().size()); ++i) {
            count += label->getLetterPlacements()[std::size_t(i)].letter.valid ? 1 : 0;
        }
        return count;
    }

    static int quadCount(Label* label)
    {
        // Lays the text out first, so the total belongs to the current text and not to the
        // previous one.
        label->getContentSize();
        return int(label->getTextureAtlas()->getTotalQuads());
    }
};

TEST_F(LabelTest, CreatorsGiveNullForMissingFontsAndPickTrueTypeOnlyForFiles)
{
    const std::string missing = folder.path() + "none.ttf";
    LogCapture log;
    EXPECT_EQ(Label::createWithTTF(TTFConfig(missing, 12), "a"), nullptr);
    EXPECT_EQ(Label::createWithTTF("a", missing, 12), nullptr);
    EXPECT_EQ(Label::createWithBMFont(folder.path() + "none.fnt", "a"), nullptr);
    EXPECT_EQ(Label::createWithCharMap(folder.path() + "none.plist"), nullptr);
    EXPECT_EQ(Label::createWithCharMap(folder.path() + "none.png", 8, 8, 48), nullptr);
    // The cast picks the texture overload; a bare nullptr would also convert to the overload that
    // takes a file name.
    EXPECT_EQ(Label::createWithCharMap(static_cast<Texture2D*>(nullptr), 8, 8, 48), nullptr);
    // A font file that fails is named, and so is a BMFont whose page image is gone.
    const std::string pageless = folder.write("fonts/pageless.fnt", GridFont::textDescriptor());
    // The descriptor itself is good, but its page image was never written, so the failure comes
    // only when the page is loaded.
    EXPECT_EQ(Label::createWithBMFont(pageless, "a"), nullptr);
    const std::vector<std::string> lines = log.take();
    for (const std::string& file : {missing, folder.path() + "none.fnt", pageless}) {
        // A file counts as named if its path occurs in at least one captured line, whatever else
        // that line says.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&file](const std::string& line) { return line.find(file) != std::string::npos; }))
            << file;
    }

    // The same creator takes a font file or a system font's name: the path of an existing file
    // gives a TrueType label, any other name a system-font label.
    Label* trueType = Label::create("a", dejaVuSans(), 18);
    ASSERT_NE(trueType, nullptr);
    EXPECT_EQ(trueType->getLabelType(), Label::LabelType::TTF);
    EXPECT_EQ(trueType->getTTFConfig().fontSize, 18);
    Label* system = Label::create("a", "DejaVu Sans", 18);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getLabelType(), Label::LabelType::SYSTEM_FONT);
    EXPECT_EQ(system->getSystemFontName(), "DejaVu Sans");
    EXPECT_EQ(system->getSystemFontSize(), 18.0f);
    EXPECT_GT(system->getContentSize().width, 0.0f) << "rendered by the system font";

    Label* fromPlist = Label::createWithCharMap(writeDigitPlist());
    ASSERT_NE(fromPlist, nullptr);
    EXPECT_EQ(fromPlist->getLabelType(), Label::LabelType::CHARMAP);
    EXPECT_EQ(Label::createWithBMFont(writeGridFont(true), "A")->getLabelType(), Label::LabelType::BMFONT);
}

TEST_F(LabelTest, AFailedFontChangeResetsToTheSystemFont)
{
    Label* label = gridLabel("AB");
    // Values unlike the defaults are set first, so that Helvetica, 12 and white further down can
    // only come from the reset.
    label->setSystemFontName("Other");
    label->setSystemFontSize(30);
    label->setTextColor(Color4B(255, 0, 0, 255));
    LogCapture log;
    EXPECT_FALSE(label->setTTFConfig(TTFConfig(folder.path() + "none.ttf", 12)));
    EXPECT_EQ(label->getLabelType(), Label::LabelType::SYSTEM_FONT);
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_EQ(label->getSystemFontName(), "Helvetica");
    EXPECT_EQ(label->getSystemFontSize(), 12.0f);
    EXPECT_EQ(label->getTextColor(), Color4B(255, 255, 255, 255));
    EXPECT_EQ(label->getString(), "AB") << "the text stays";
}

TEST_F(LabelTest, LayoutWaitsForTheNextQueryAndRunsOnce)
{
    auto* label = new CountingLabel();
    label->autorelease();
    // The font is set through the setter because the static creators would build a plain Label and
    // not the counting one.
    ASSERT_TRUE(label->setBMFontFilePath(writeGridFont()));
    label->setString("AB");
    label->setMaxLineWidth(100);
    label->setAlignment(TextHAlignment::CENTER);
    EXPECT_EQ(label->layouts, 0);
    // Two letters of 12 by one line of 30. This query is the one that runs the layout for all the
    // setters above.
    EXPECT_EQ(label->getContentSize(), Size(24, 30));
    label->getBoundingBox();
    label->getLetter(0);
    drawFrame(label);
    // The size, the bounding box, the letter and the drawing all share that one layout.
    EXPECT_EQ(label->layouts, 1);

    label->setString("AB");
    label->setMaxLineWidth(100);
    label->setAlignment(TextHAlignment::CENTER);
    drawFrame(label);
    EXPECT_EQ(label->layouts, 1) << "unchanged values mark nothing";

    label->setString("ABC");
    label->getBoundingBox();
    EXPECT_EQ(label->layouts, 2);
    // A third letter adds 12 to the width: 3 * 12 = 36.
    EXPECT_EQ(label->getBoundingBox().size, Size(36, 30));

    label->setClipMarginEnabled(true);
    drawFrame(label);
    EXPECT_EQ(label->layouts, 2) << "the clip flag waits for another change";
}

TEST_F(LabelTest, ASystemFontChangeDropsTheAtlas)
{
    Label* label = gridLabel("AB");
    ASSERT_NE(label->getFontAtlas(), nullptr);
    label->setSystemFontName("DejaVu Sans");
    // The new font name is not applied yet, but letters of the old font are no longer handed out.
    // The getContentSize() below applies the change and drops the atlas.
    EXPECT_EQ(label->getLetter(0), nullptr) << "no letters while the font change is pending";
    label->getContentSize();
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::SYSTEM_FONT);
    EXPECT_EQ(label->getLineHeight(), 0.0f) << "the text is a system-font rendering now";
    EXPECT_EQ(label->getLetter(0), nullptr);
}

TEST_F(LabelTest, ChildrenAreTheLabelsOwn)
{
    Label* label = gridLabel("AB");
    label->addChild(Node::create(), 0, 7);
    EXPECT_EQ(label->getChildrenCount(), 0u) << "the tag form of addChild adds nothing";

    // Handing out a letter makes a sprite that is a child of the label, so the removal below has
    // something to take away.
    ASSERT_NE(label->getLetter(1), nullptr);
    // The label has to notice that its letter sprites are gone and lay out afresh, otherwise later
    // getLetter() calls could return removed ones.
    label->removeAllChildren();
    drawFrame(label);
    EXPECT_EQ(quadCount(label), 2) << "laid out again";
    ASSERT_NE(label->getLetter(1), nullptr);

    Label* system = Label::createWithSystemFont("Hi", "DejaVu Sans", 14);
    drawFrame(system);
    // System-font text is drawn by a single child sprite, made when the label is drawn.
    ASSERT_EQ(system->getChildrenCount(), 1u);
    system->removeChild(system->getChildren().at(0));
    drawFrame(system);
    EXPECT_EQ(system->getChildrenCount(), 1u) << "the text is rendered again, not drawn from a freed sprite";
}

TEST_F(LabelTest, LinesCountAndFitTheBox)
{
    Label* label = gridLabel("AB\n");
    label->getContentSize();
    EXPECT_EQ(label->getStringNumLines(), 1) << "a closing line feed opens no line";
    EXPECT_EQ(label->getContentSize().height, 30.0f);

    label->setString("A\nB\nC\nD\nE");
    label->setDimensions(0, 100);
    // Three lines take 90 of the 100; a fourth would need 120, so D and E get no place.
    EXPECT_EQ(validLetters(label), 3) << "three lines of 30 fit a box of 100";
    EXPECT_EQ(label->getContentSize().height, 100.0f);

    label->setString("A\nB");
    label->setVerticalAlignment(TextVAlignment::CENTER);
    label->getContentSize();
    // Two lines (60) centred in 100: the first line's top at (60 + 100) / 2 = 80, the image 4 below it.
    EXPECT_EQ(label->getLetterPlacements()[0].position, Vec2(1, 76));
    // Index 2 is the B, since the line feed at index 1 has a placement too. It lies one line
    // lower: 76 - 30 = 46.
    EXPECT_EQ(label->getLetterPlacements()[2].position, Vec2(1, 46));
}

TEST_F(LabelTest, WrappingBreaksAtSpacesOrAnywhereAndTrimsTheBreaks)
{
    struct Case {
        const char* text;
        unsigned maxWidth;
        bool breakAnywhere;
        std::u16string expected;
        const char* what;
    };
    // With 12 per letter, "AB CD" needs 60 and breaks at 40, while four letters take 48 and fit in
    // 50. The eight A's need 96 and still stay whole, because without breakAnywhere a Latin word
    // is never split. For the same reason AB moves down together when it doesn't fit beside the
    // CJK letter: 12 + 24 = 36 is more than 30.
    const Case cases[] = {
        {"AB CD", 40, false, u"AB\nCD", "the space before a break is trimmed"},
        {"AB AAAAAAAA", 50, false, u"AB\nAAAAAAAA", "a long word stays whole on its own line"},
        {"ABCDEFG", 50, true, u"ABCD\nEFG", "break anywhere"},
        {"\u4e00\u4e8c\u4e09\u4e00\u4e8c\u4e09", 50, false, u"\u4e00\u4e8c\u4e09\u4e00\n\u4e8c\u4e09", "CJK breaks anywhere"},
        {"\u4e00AB", 30, false, u"\u4e00\nAB", "a Latin letter after CJK starts a word"},
        {"AB\nCD", 200, false, u"AB\nCD", "nothing to wrap"},
    };
    for (const Case& c : cases) {
        Label* label = gridLabel(c.text);
        label->setMaxLineWidth(c.maxWidth);
        label->setLineBreakWithoutSpace(c.breakAnywhere);
        EXPECT_EQ(laidOut(label), c.expected) << c.what;
    }

    Label* boxed = gridLabel("AB CD");
    boxed->setDimensions(60, 0);
    boxed->setMaxLineWidth(10);
    // Once the box has a width, that width decides and the later maximum of 10 is ignored.
    EXPECT_EQ(boxed->getMaxLineWidth(), 60u) << "the box width wraps";

    Label* wrapped = gridLabel("AB CD");
    wrapped->setMaxLineWidth(40);
    wrapped->getContentSize();
    EXPECT_EQ(wrapped->getStringNumLines(), 2);
    EXPECT_EQ(wrapped->getContentSize().height, 60.0f);
    // The description shows the text as laid out, so the space that gave way to the break appears
    // as a line feed.
    EXPECT_EQ(wrapped->getDescription(), "<Label | Tag = -1, Label = 'AB\nCD'>");
}

TEST_F(LabelTest, WrappingEndsWhenOneLetterIsWiderThanTheLine)
{
    Label* label = gridLabel("ABC");
    label->setMaxLineWidth(5);
    label->setLineBreakWithoutSpace(true);
    // Each letter is 12 wide against a line of 5. A line takes at least one letter even if it is
    // too wide; otherwise no letter would ever be used up and the wrapping could not end.
    EXPECT_EQ(laidOut(label), u"A\nB\nC");
}

TEST_F(LabelTest, AlignmentShiftsLinesByFractions)
{
    Label* label = gridLabel("AB\nABC");
    label->setAlignment(TextHAlignment::CENTER);
    label->getContentSize();
    // The widest line is 36; "AB" is 23 wide (1 + 12 + 10), "ABC" 35.
    const auto& letters = label->getLetterPlacements();
    // Half of the free space goes to the left: (36 - 23) / 2 = 6.5, and for the second line (36 -
    // 35) / 2 = 0.5. The leading 1 is the image's offset from the pen.
    EXPECT_FLOAT_EQ(letters[0].position.x, 1 + 6.5f);
    EXPECT_FLOAT_EQ(letters[3].position.x, 1 + 0.5f);

    label->setAlignment(TextHAlignment::RIGHT);
    // The reference taken above sees the label's current list, so the new layout has to run before
    // it is read again.
    label->getContentSize();
    // Right alignment puts all of the free space on the left: 36 - 23 = 13.
    EXPECT_FLOAT_EQ(letters[0].position.x, 1 + 13.0f);

    label->setDimensions(60, 0);
    label->getContentSize();
    EXPECT_EQ(label->getContentSize().width, 60.0f) << "the box widens the content";
    // Lines now align in the box instead of in the widest line: 60 - 35 = 25. Index 3 is the A
    // that opens the second line.
    EXPECT_FLOAT_EQ(letters[3].position.x, 1 + 25.0f);
}

TEST_F(LabelTest, KerningAndAdditionalKerningMoveThePen)
{
    Label* label = gridLabel("AVA");
    label->getContentSize();
    // The pair A, V pulls the V back by 2, to 1 + 12 - 2 = 11.
    EXPECT_EQ(label->getLetterPlacements()[1].position.x, 1 + 12 - 2.0f);
    label->setAdditionalKerning(3);
    label->getContentSize();
    EXPECT_EQ(label->getLetterPlacements()[1].position.x, 1 + 12 - 2 + 3.0f);
    // Additional kerning adds up with each letter passed, so the third letter moves by 2 * 3 = 6.
    // The -2 occurs once, as the pair V, A has no kerning.
    EXPECT_EQ(label->getLetterPlacements()[2].position.x, 1 + 24 - 2 + 6.0f);
}

// Numbers from a script that the layout would turn into pixels: NaN and the
// infinities are refused with a line naming the setter.
TEST_F(LabelTest, NumbersThatAreNoFiniteSizeAreRefusedWithOneLine)
{
    Label* label = gridLabel("AVA");
    const float width = label->getContentSize().width;
    brim::testing::LogCapture log;
    for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
        label->setAdditionalKerning(bad);
        label->setLineHeight(bad);
        EXPECT_EQ(label->getContentSize().width, width) << bad;
        // One line from each of the two setters. Taking the lines also empties the capture, so
        // every round counts from zero.
        EXPECT_EQ(log.take().size(), 2u) << bad;
    }
}

// Every label divides by the content scale: 0 made them inf by inf, and 2^31
// made a text's size in pixels more than an int holds.
TEST_F(LabelTest, AContentScaleThatIsNoPositiveFiniteNumberIsRefused)
{
    Director* director = Director::getInstance();
    // A valid scale other than 1 is set first, so a refused value can be seen to leave it alone
    // rather than reset it.
    director->setContentScaleFactor(2);
    brim::testing::LogCapture log;
    // Being positive and finite isn't enough: 17, 2^31 and 1e-30 are refused too, so the accepted
    // range has bounds at both ends.
    for (float bad : {0.0f, -1.0f, std::nanf(""), INFINITY, 2147483648.0f, 17.0f, 1e-30f}) {
        director->setContentScaleFactor(bad);
        EXPECT_EQ(director->getContentScaleFactor(), 2.0f) << bad;
        EXPECT_EQ(log.take().size(), 1u) << bad;
    }
    Label* label = Label::createWithTTF(TTFConfig(dejaVuSans(), 20), "a");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(std::isfinite(label->getContentSize().width));
}

// An outline is drawn into every glyph image: a script's 1e9 (read as an int)
// used to abort on the allocation, 20,000 took seconds per letter.
TEST_F(LabelTest, AnOutlineWiderThanTheGlyphAtlasIsCapped)
{
    Label* label = Label::createWithTTF(TTFConfig(dejaVuSans(), 20), "ab");
    ASSERT_NE(label, nullptr);
    brim::testing::LogCapture log;
    label->enableOutline(Color4B(0, 0, 0, 255), 1000000000);
    EXPECT_EQ(label->getOutlineSize(), FontFreeType::kMaxOutlineSize);
    // The cap has to reach the font configuration as well, because that is what the glyph images
    // are made from.
    EXPECT_EQ(label->getTTFConfig().outlineSize, FontFreeType::kMaxOutlineSize);
    const Size size = label->getContentSize();
    EXPECT_GT(size.width, 0);
    // Room for two letters, each as wide as the font size plus the capped outline on both sides. A
    // size computed from the uncapped outline would be far beyond this.
    EXPECT_LT(size.width, 2.0f * (20 + 2 * FontFreeType::kMaxOutlineSize));
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("more than the glyph atlas holds"), std::string::npos) << lines[0];
}

// Past the atlas limit one line per layout is enough, not one per letter.
TEST_F(LabelTest, ALabelPastTheQuadLimitLogsOncePerLayout)
{
    // The text is 100 letters longer than the atlas can hold. The capture opens afterwards and the
    // layout runs inside it.
    Label* label = gridLabel(std::string(TextureAtlas::kMaxQuads + 100, 'A'));
    brim::testing::LogCapture log;
    label->getContentSize();
    EXPECT_EQ(log.take().size(), 1u);
    EXPECT_EQ(quadCount(label), TextureAtlas::kMaxQuads) << "as many letters as fit are drawn";
    // Changes the layout without touching the text, so a second layout hits the limit again and
    // gives one more line.
    label->setAdditionalKerning(1);
    label->getContentSize();
    EXPECT_EQ(log.take().size(), 1u);
}

TEST_F(LabelTest, ClipMarginsShrinkTrueTypeTextAndMoveTheLetters)
{
    Label* plain = Label::createWithTTF(TTFConfig(dejaVuSans(), 20), "ace");
    Label* clipped = Label::createWithTTF(TTFConfig(dejaVuSans(), 20), "ace");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(clipped, nullptr);
    clipped->setClipMarginEnabled(true);
    // Setting the same text marks nothing, so the text is changed and then changed back. That
    // leaves "ace" pending for a layout that sees the flag.
    clipped->setString("ace ");  // the flag itself lays nothing out
    clipped->setString("ace");
    const float lost = plain->getContentSize().height - clipped->getContentSize().height;
    EXPECT_GT(lost, 4.0f) << "lower-case letters leave room above and below";
    // The height loses the room above and below, but the letters move down only by the room below,
    // so this is more than 0 and less than the whole loss.
    const float moved = plain->getLetterPlacements()[0].position.y - clipped->getLetterPlacements()[0].position.y;
    EXPECT_GT(moved, 0.0f);
    EXPECT_LT(moved, lost);
    // The margins belong to the text as a whole, so the other letters must move by exactly as much
    // as the first.
    for (int i = 1; i < 3; ++i) {
        EXPECT_FLOAT_EQ(plain->getLetterPlacements()[std::size_t(i)].position.y -
                            clipped->getLetterPlacements()[std::size_t(i)].position.y,
                        moved);
    }
}

TEST_F(LabelTest, LettersMissingFromATrueTypeFontAreLoggedAndTakeNoSpace)
{
    Label* label = Label::createWithTTF(TTFConfig(dejaVuSans(), 20), "a\u4e00b");
    ASSERT_NE(label, nullptr);
    Label* reference = Label::createWithTTF(TTFConfig(dejaVuSans(), 20), "ab");
    // Laid out before the capture opens, so the lines captured below come from the label with the
    // missing letter.
    reference->getContentSize();
    LogCapture log;
    label->getContentSize();
    bool warned = false;
    for (const std::string& line : log.take()) {
        // A missing letter is logged once per font for the whole process, so this test needs a
        // character that no other test shows in this font. The next one uses a different character
        // for that reason.
        warned |= line == "WARNING: can't find letter definition in font file for letter: \u4e00 (font " +
                               std::string(dejaVuSans()) + ")\n";
    }
    EXPECT_TRUE(warned);
    EXPECT_EQ(quadCount(label), 2);
    // The b is at index 2 here and at index 1 in the reference. Equal positions mean that the
    // missing letter did not move the pen.
    EXPECT_EQ(label->getLetterPlacements()[2].position, reference->getLetterPlacements()[1].position);
    EXPECT_EQ(label->getContentSize(), reference->getContentSize());
}

// A letter the font lacks is named once for the process, with the font,
// however often it occurs and however many labels show it.
TEST_F(LabelTest, AMissingLetterIsNamedOncePerFont)
{
    LogCapture log;
    Label* first = Label::createWithTTF(TTFConfig(dejaVuSans(), 20), "\u6f22\u6f22\u6f22 \u6f22");
    ASSERT_NE(first, nullptr);
    first->getContentSize();
    // Another size of the same file. Its missing letter is the fifth occurrence, counting four in
    // the first label, and it adds no line.
    Label* second = Label::createWithTTF(TTFConfig(dejaVuSans(), 24), "a\u6f22");
    ASSERT_NE(second, nullptr);
    second->getContentSize();
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "WARNING: can't find letter definition in font file for letter: \u6f22 (font " +
                            std::string(dejaVuSans()) + ")\n");
}

// A character beyond U+FFFF is named by its code point, once; text that is
// no UTF-8 is named (escaped) and the label keeps what it showed.
TEST_F(LabelTest, UndrawableTextIsNamedInOneLine)
{
    Label* label = Label::createWithTTF(TTFConfig(dejaVuSans(), 20), "a\U0001F600b");
    ASSERT_NE(label, nullptr);
    LogCapture log;
    label->getContentSize();
    std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    // Comparing the find result with 0 demands that the line begins with this text. The font's
    // path is looked for separately.
    EXPECT_EQ(lines[0].find("WARNING: can't find letter definition in font file for letter: U+1F600, outside the "
                            "Basic Multilingual Plane"),
              0u)
        << lines[0];
    EXPECT_NE(lines[0].find(dejaVuSans()), std::string::npos) << lines[0];

    label->setString("ok");
    // The byte C3 opens a two-byte sequence, but 28 is a plain "(" and no continuation byte. The
    // text is 4 + 2 + 5 = 11 bytes, the count given in the message.
    label->setString("bad \xC3\x28 text");
    lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Label: the text \"bad \\xC3( text\" (11 bytes) is not valid UTF-8; the label keeps its "
                        "previous text\n");
    EXPECT_EQ(quadCount(label), 2) << "still \"ok\"";
}

TEST_F(LabelTest, LetterSpritesDrawTheirLetters)
{
    Label* label = Label::createWithTTF(TTFConfig(dejaVuSans(), 20), "a b\nc");
    ASSERT_NE(label, nullptr);
    // Indices count characters of the text: a, space, b, line feed, c. A space has a sprite of
    // zero size, whereas a line feed has none.
    Sprite* space = label->getLetter(1);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->getContentSize(), Size::ZERO);
    EXPECT_EQ(label->getLetter(3), nullptr) << "a line break";
    EXPECT_EQ(label->getLetter(99), nullptr);
    EXPECT_EQ(label->getLetter(-1), nullptr);

    Sprite* c = label->getLetter(4);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(label->getLetter(4), c) << "handed out once";
    // The quad's place in the atlas is asked for rather than taken from the text index, as the two
    // need not agree.
    const int quad = label->getLetterPlacements()[4].quadIndex;
    drawFrame(label);
    const float before = label->getTextureAtlas()->getQuads()[quad].tl.vertices.x;
    c->setPosition(c->getPosition() + Vec2(5, 0));
    // The moved sprite writes its corners into the label's quad when the label is drawn, so the 5
    // pixels show only after this.
    drawFrame(label);
    EXPECT_FLOAT_EQ(label->getTextureAtlas()->getQuads()[quad].tl.vertices.x, before + 5);

    label->setString("b");
    label->getContentSize();
    // The new text has one letter and index 4 no longer exists, so the label must let go of the
    // sprite it had handed out.
    EXPECT_EQ(c->getParent(), nullptr) << "the letter left the text";
    EXPECT_EQ(Label::create()->getLetter(0), nullptr) << "system font";
}

TEST_F(LabelTest, EachEffectPicksItsProgram)
{
    // Fetches the shared program from the cache, so the comparison below is by identity: a label
    // with its own copy of the same shader would fail.
    auto program = [](const char* name) { return GLProgramCache::getInstance()->getGLProgram(name); };
    const std::string grid = writeGridFont();
    struct Case {
        const char* what;
        // A function rather than a finished label, so the checks after the loop can make a fresh
        // one from the same row.
        std::function<Label*()> make;
        const char* program;
        LabelEffect effect;
    };
    const Case cases[] = {
        {"TrueType", [] { return Label::createWithTTF(TTFConfig(dejaVuSans(), 20), "a"); }, "ShaderLabelNormal",
         LabelEffect::NORMAL},
        {"distance field",
         [] { return Label::createWithTTF(TTFConfig(dejaVuSans(), 20, GlyphCollection::DYNAMIC, nullptr, true), "a"); },
         "ShaderLabelDFNormal", LabelEffect::NORMAL},
        {"outline",
         [] {
             Label* label = Label::createWithTTF(TTFConfig(dejaVuSans(), 20), "a");
             label->enableOutline(Color4B(255, 0, 0, 255), 2);
             return label;
         },
         "ShaderLabelOutline", LabelEffect::OUTLINE},
        {"glow",
         [] {
             Label* label = Label::createWithTTF(TTFConfig(dejaVuSans(), 20), "a");
             // The label starts with ordinary letters; the glow needs distance-field ones, so
             // enabling it also switches the font configuration, as checked after the loop.
             label->enableGlow(Color4B(255, 0, 0, 255));
             return label;
         },
         "ShaderLabelDFGlow", LabelEffect::GLOW},
        {"disabled outline",
         [] {
             Label* label = Label::createWithTTF(TTFConfig(dejaVuSans(), 20), "a");
             label->enableOutline(Color4B(255, 0, 0, 255), 2);
             label->disableEffect();
             return label;
         },
         "ShaderLabelNormal", LabelEffect::NORMAL},
        {"BMFont", [&grid] { return Label::createWithBMFont(grid, "A"); }, "ShaderPositionTextureColor",
         LabelEffect::NORMAL},
        {"BMFont glow",
         [&grid] {
             Label* label = Label::createWithBMFont(grid, "A");
             label->enableGlow(Color4B(255, 0, 0, 255));
             return label;
         },
         "ShaderPositionTextureColor", LabelEffect::NORMAL},
    };
    for (const Case& c : cases) {
        Label* label = c.make();
        ASSERT_NE(label, nullptr) << c.what;
        EXPECT_EQ(label->getGLProgram(), program(c.program)) << c.what;
        EXPECT_EQ(label->getLabelEffectType(), c.effect) << c.what;
    }
    // The numbers are positions in the table above: 2 is the outline, 3 the glow, 6 the glow on a
    // BMFont. A row inserted earlier would shift them.
    Label* outlined = cases[2].make();
    EXPECT_EQ(outlined->getTTFConfig().outlineSize, 2);
    EXPECT_EQ(outlined->getOutlineSize(), 2);
    Label* glowing = cases[3].make();
    EXPECT_TRUE(glowing->getTTFConfig().distanceFieldEnabled);
    EXPECT_EQ(glowing->getEffectColor(), Color4B(255, 0, 0, 255));
    Label* bmGlow = cases[6].make();
    EXPECT_EQ(bmGlow->getEffectColor(), Color4B(0, 0, 0, 0)) << "glow on a BMFont changes nothing";
}

TEST_F(LabelTest, EffectSettersKeepWhatTheyDoNotUse)
{
    Label* label = Label::createWithTTF(TTFConfig(dejaVuSans(), 20), "a");
    ASSERT_NE(label, nullptr);
    // A size of zero or less stores the colour but turns no effect on and leaves the font without
    // an outline.
    for (int size : {0, -1}) {
        label->enableOutline(Color4B(1, 2, 3, 4), size);
        EXPECT_EQ(label->getEffectColor(), Color4B(1, 2, 3, 4));
        EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);
        EXPECT_EQ(label->getTTFConfig().outlineSize, 0);
    }
    Director::getInstance()->setContentScaleFactor(2);
    // The offset is kept in pixels, so at content scale 2 (3, -4) becomes (6, -8). The alpha is
    // kept apart from the colour as a fraction, 51 / 255 = 0.2, and the blur radius of 7 is not
    // kept.
    label->enableShadow(Color4B(10, 20, 30, 51), Size(3, -4), 7);
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_EQ(label->getShadowBlurRadius(), 0);
    EXPECT_EQ(label->getShadowOffset(), Size(6, -8));
    EXPECT_EQ(label->getShadowColor(), Color3B(10, 20, 30));
    EXPECT_FLOAT_EQ(label->getShadowOpacity(), 0.2f);
    label->disableEffect();
    EXPECT_FALSE(label->isShadowEnabled());
}

TEST_F(LabelTest, DistanceFieldLabelsScaleThemselves)
{
    for (float contentScale : {1.0f, 2.0f}) {
        Director::getInstance()->setContentScaleFactor(contentScale);
        Label* label =
            Label::createWithTTF(TTFConfig(dejaVuSans(), 25, GlyphCollection::DYNAMIC, nullptr, true), "a");
        ASSERT_NE(label, nullptr);
        // Size 25 gives a factor of 0.5, and the content scale doubles it to 1.
        EXPECT_FLOAT_EQ(label->getFontScale(), 0.5f * contentScale);
        EXPECT_FLOAT_EQ(label->getScaleX(), 1.0f);
        // The qualified call goes past the label's override to the scale the node really has. That
        // is the caller's scale times the font factor, and the label's own getter hides the
        // factor.
        EXPECT_FLOAT_EQ(label->Node::getScaleX(), 0.5f * contentScale);
        label->setScale(2);
        EXPECT_FLOAT_EQ(label->getScaleY(), 2.0f);
        // Scale 2 times 0.5 times the content scale leaves just the content scale.
        EXPECT_FLOAT_EQ(label->Node::getScaleY(), contentScale);
    }
}

TEST_F(LabelTest, QuadColoursFollowTheNodeAndOpacityModifiesRGB)
{
    Label* label = gridLabel("AB");
    label->setColor(Color3B(200, 100, 50));
    label->setOpacity(128);
    label->getContentSize();
    EXPECT_EQ(label->getTextureAtlas()->getQuads()[1].tr.colors, Color4B(200, 100, 50, 128));
    label->setOpacityModifyRGB(true);
    label->setOpacity(127);
    // With the flag set, the colour is multiplied by the opacity and cut down to whole numbers:
    // 200 * 127 / 255 = 99.6 gives 99, then 49 and 24. No layout is asked for in between, so the
    // setters themselves recolour the quads.
    EXPECT_EQ(label->getTextureAtlas()->getQuads()[1].tr.colors, Color4B(99, 49, 24, 127));
}

TEST_F(LabelTest, TranslucentSystemFontTextIsRenderedAgainEveryFrame)
{
    auto* label = new CountingLabel();
    label->autorelease();
    label->setSystemFontName("DejaVu Sans");
    label->setString("Hi");
    drawFrame(label);
    drawFrame(label);
    EXPECT_EQ(label->layouts, 1) << "opaque text is rendered once";
    ASSERT_EQ(label->getChildrenCount(), 1u);
    EXPECT_GT(label->getContentSize().width, 0.0f);

    label->setTextColor(Color4B(255, 0, 0, 128));
    drawFrame(label);
    drawFrame(label);
    // One layout from the opaque text and one for each of the two translucent drawings. The size
    // query before added none.
    EXPECT_EQ(label->layouts, 3);
    // The fill colour holds only red, green and blue, so the text's alpha of 128 does not appear
    // in it.
    EXPECT_EQ(label->getFontDefinition().fontFillColor, Color3B(255, 0, 0));
    EXPECT_EQ(label->getChildrenCount(), 1u) << "each rendering replaces the last";
}

}  // namespace
}  // namespace brim
