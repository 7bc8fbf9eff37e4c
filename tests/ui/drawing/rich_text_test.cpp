/*
 * Checks how a rich text widget turns its list of elements (text runs, images and custom nodes)
 * into placed renderers. With a fixed size, elements fill lines from the left, text that overflows
 * is split, and lines stack downwards from the top edge; when the size is ignored, everything goes
 * on one line and the widget takes that line's size. Layout happens when the widget is visited, so
 * the tests push elements first and then call laidOut() or frame(). Text widths depend on the font
 * in use, so they are measured, while boxes of known size give exact positions.
 */
#include "ui/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "2d/labels/Label.h"
#include "leaf_widget_context.h"

namespace brim {
namespace ui {
namespace {

using testing::kBlack;
using testing::kGreen;
using testing::kRed;

const char* const kFont = "DejaVu Sans";
constexpr float kFontSize = 16;
const Color3B kTextColour(10, 20, 30);

class RichTextTest : public testing::LeafWidgetContext {
protected:
    static RichText* fixed(const Size& size) {
        // Turning off the ignored size is what makes the text wrap; a RichText straight from
        // create() stays on one line.
        RichText* text = RichText::create();
        fixedSize(text, size);
        return text;
    }
    static RichElementText* run(const std::string& text) {
        return RichElementText::create(1, kTextColour, 200, text, kFont, kFontSize);
    }
    static Node* box(float width, float height) {
        Node* node = Node::create();
        node->setContentSize(Size(width, height));
        return node;
    }
    static RichElementCustomNode* element(Node* node) {
        return RichElementCustomNode::create(2, Color3B(1, 2, 3), 100, node);
    }
    // Measures with the same font and size as run(), so the widths the tests build from it match
    // the labels that get laid out.
    static float widthOf(const std::string& text) { return Label::create(text, kFont, kFontSize)->getContentSize().width; }

    // The laid-out renderers, in their order in the container.
    static std::vector<Node*> laidOut(RichText* text) {
        // The visit does the pending layout, so the container is read only afterwards. The
        // returned pointers are not retained and rely on the container or the test's pool to keep
        // the nodes alive.
        fit(text);
        const auto& children = text->getElementRenderersContainer()->getChildren();
        return std::vector<Node*>(children.begin(), children.end());
    }
    static std::vector<std::string> strings(const std::vector<Node*>& renderers) {
        std::vector<std::string> result;
        for (Node* node : renderers) {
            // Renderers that are not labels are skipped, so only text appears in the result.
            if (auto* label = dynamic_cast<Label*>(node)) result.push_back(label->getString());
        }
        return result;
    }
};

TEST_F(RichTextTest, ACustomNodeElementKeepsItsNodeForItsLifetime) {
    Node* node = box(1, 1);
    node->retain();
    // Made with new rather than create(), so the test owns the only reference and the release
    // below destroys the element at a known point.
    auto* custom = new RichElementCustomNode();
    ASSERT_TRUE(custom->init(5, Color3B(1, 2, 3), 7, node));
    EXPECT_EQ(node->getReferenceCount(), 3u);  // the pool, the test, the element
    EXPECT_EQ(custom->getType(), RichElement::Type::CUSTOM);
    EXPECT_EQ(custom->getTag(), 5);
    custom->release();
    EXPECT_EQ(node->getReferenceCount(), 2u);
    node->release();

    RichElementText* text = run("x");
    EXPECT_EQ(text->getType(), RichElement::Type::TEXT);
    EXPECT_EQ(text->getFontName(), kFont);
    EXPECT_EQ(text->getOpacity(), 200);
}

TEST_F(RichTextTest, ARunThatFitsStaysWholeAndOneThatOverflowsGoesOnInTheNextLine) {
    // Two units of slack keep rounding from making the run overflow.
    RichText* fits = fixed(Size(widthOf("abcdefghij") + 2, 100));
    fits->pushBackElement(run("abcdefghij"));
    EXPECT_EQ(strings(laidOut(fits)), std::vector<std::string>{"abcdefghij"});

    // 29.5 % too wide: trunc(0.705 x 10) = 7 characters stay.
    RichText* overflows = fixed(Size(widthOf("abcdefghij") * 0.705f, 100));
    overflows->pushBackElement(run("abcdefghij"));
    const std::vector<Node*> renderers = laidOut(overflows);
    // The cut takes a share of the characters, not their measured widths. The factor 0.705 keeps
    // the product clear of a whole number, where rounding could turn 7 into 6. The other three
    // characters then fit on the second line.
    EXPECT_EQ(strings(renderers), (std::vector<std::string>{"abcdefg", "hij"}));
    ASSERT_EQ(renderers.size(), 2u);
    EXPECT_EQ(renderers[0]->getPositionX(), 0.0f);
    EXPECT_EQ(renderers[1]->getPositionX(), 0.0f);
    EXPECT_GT(renderers[0]->getPositionY(), renderers[1]->getPositionY()) << "the next line lies below";
    // Both pieces must take the look of the element they were cut from.
    EXPECT_EQ(renderers[0]->getColor(), kTextColour);
    EXPECT_EQ(renderers[1]->getOpacity(), 200);
}

TEST_F(RichTextTest, SplittingAlwaysEndsAndCutsWholeCharacters) {
    struct Case {
        const char* name;
        float width;
        std::string text;
        std::vector<std::string> lines;
    };
    // At width 1 the share of characters that fits truncates to 0, so at least one has to be taken
    // per line or the splitting would never end. A width of zero or less gives no share to
    // compute, and the run stays whole. The last case has characters of 3 and 2 bytes, which a cut
    // by bytes would break.
    const Case cases[] = {
        {"every character wider than the line", 1, "abc", {"a", "b", "c"}},
        {"no width: one line", 0, "abc", {"abc"}},
        {"a negative width: one line", -5, "abc", {"abc"}},
        {"multi-byte characters", 1, "\xe2\x82\xac\xc3\xa9", {"\xe2\x82\xac", "\xc3\xa9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichText* text = fixed(Size(c.width, 100));
        text->pushBackElement(run(c.text));
        EXPECT_EQ(strings(laidOut(text)), c.lines);
    }
}

TEST_F(RichTextTest, LinesStackFromTheTopByTheirTallestRendererAndSpace) {
    RichText* text = fixed(Size(50, 100));
    Node* a = box(30, 10);
    Node* b = box(30, 20);  // does not fit beside a
    Node* c = box(80, 5);   // wider than the whole line: a line of its own
    Node* d = box(10, 4);
    for (Node* node : {a, b, c, d}) text->pushBackElement(element(node));
    // Each line goes down by its own height from the top at 100: 100 - 10 = 90, then 70, 65 and
    // 61. a and b need 30 + 30 = 60, more than the 50 available.
    laidOut(text);
    EXPECT_EQ(a->getPosition(), Vec2(0, 90));
    EXPECT_EQ(b->getPosition(), Vec2(0, 70));
    EXPECT_EQ(c->getPosition(), Vec2(0, 65));
    EXPECT_EQ(d->getPosition(), Vec2(0, 61)) << "a new line after the wide node";
    EXPECT_EQ(a->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(a->getColor(), Color3B::WHITE) << "a node keeps its own colour when wrapped";

    // The space alone changes nothing; it shows once the elements change.
    text->setVerticalSpace(3);
    text->setContentSize(Size(50, 200));
    laidOut(text);
    // The new height alone does not move a either, although laidOut() has run the fit again.
    EXPECT_EQ(a->getPosition(), Vec2(0, 90));
    // Removing d, the fourth element, makes the next visit lay everything out with the new height
    // and space. The space counts above the first line too: 200 - 3 - 10 = 187, then 187 - 3 - 20
    // = 164.
    text->removeElement(3);
    laidOut(text);
    EXPECT_EQ(a->getPosition(), Vec2(0, 187));
    EXPECT_EQ(b->getPosition(), Vec2(0, 164));
}

TEST_F(RichTextTest, IgnoringTheSizePutsEverythingOnOneTintedLine) {
    RichText* text = RichText::create();
    ASSERT_TRUE(text->isIgnoreContentAdaptWithSize());
    Node* a = box(30, 10);
    Node* b = box(80, 25);
    text->pushBackElement(element(a));
    // Inserted at index 0, b comes first although it was added last, so a starts where b ends, at
    // 80.
    text->insertElement(element(b), 0);
    laidOut(text);
    EXPECT_EQ(b->getPosition(), Vec2(0, 0));
    EXPECT_EQ(a->getPosition(), Vec2(80, 0));
    EXPECT_EQ(a->getColor(), Color3B(1, 2, 3)) << "on one line the element's colour holds";
    EXPECT_EQ(a->getOpacity(), 100);
    // The widths add up, 80 + 30, and the height is that of the tallest node.
    EXPECT_EQ(text->getContentSize(), Size(110, 25));
    EXPECT_EQ(text->getVirtualRendererSize(), Size(110, 25));
}

TEST_F(RichTextTest, AnImageThatDoesNotLoadIsLeftOut) {
    RichText* text = fixed(Size(100, 100));
    Node* node = box(10, 10);
    text->pushBackElement(RichElementImage::create(3, Color3B::WHITE, 255, folder.path() + "missing.png"));
    text->pushBackElement(element(node));
    // Compares pointers, so the node has to be the only renderer. The failed image takes no line
    // either: the node sits at the top, 100 - 10 = 90.
    EXPECT_EQ(laidOut(text), std::vector<Node*>{node});
    EXPECT_EQ(node->getPosition(), Vec2(0, 90));
}

TEST_F(RichTextTest, ADisabledRichTextIsNeitherLaidOutNorDrawn) {
    RichText* text = fixed(Size(100, 100));
    text->pushBackElement(element(box(10, 10)));
    text->setEnabled(false);
    EXPECT_TRUE(laidOut(text).empty());
    // The layout skipped while disabled has to stay pending, since no element changes before the
    // next fit.
    text->setEnabled(true);
    EXPECT_EQ(laidOut(text).size(), 1u);
}

TEST_F(RichTextTest, LinesAreDrawnFromTheTopDown) {
    // 32 x 32 centred on (32, 32): the top edge is row 48.
    RichText* text = fixed(Size(32, 32));
    text->setPosition(Vec2(32, 32));
    text->pushBackElement(RichElementImage::create(0, Color3B::WHITE, 255, image("red.png", 24, 6, kRed)));
    // Two images of 24 do not fit in 32, so green wraps. Red fills rows 42 to 47 and green rows 36
    // to 41, both across x 16 to 40.
    text->pushBackElement(RichElementImage::create(0, Color3B::WHITE, 255, image("green.png", 24, 6, kGreen)));
    frame(text);
    EXPECT_TRUE(shows(20, 45, kRed));
    EXPECT_TRUE(shows(38, 43, kRed));
    EXPECT_TRUE(shows(20, 39, kGreen));
    EXPECT_TRUE(shows(38, 37, kGreen));
    for (int row : {34, 25, 17}) EXPECT_TRUE(shows(20, row, kBlack)) << "no ink below the lines, row " << row;
    EXPECT_TRUE(shows(44, 45, kBlack));
}

TEST_F(RichTextTest, TextLinesHaveInkOnlyInTheirRowsFromTheTop) {
    // Two runs of "II", one per line, in a text 48 high from x 16 and row 8: the top edge is row 56.
    RichText* text = fixed(Size(widthOf("II") + 1, 48));
    // Anchored on its left edge, the text starts at x 16 whatever width the font gives.
    text->setAnchorPoint(Vec2(0, 0.5f));
    text->setPosition(Vec2(16, 32));
    const auto white = [] { return RichElementText::create(0, Color3B::WHITE, 255, "II", kFont, kFontSize); };
    text->pushBackElement(white());
    text->pushBackElement(white());
    const std::vector<Node*> lines = laidOut(text);
    ASSERT_EQ(lines.size(), 2u);
    const int lineHeight = int(lines[0]->getContentSize().height);
    // The two lines must leave free rows at the bottom, or ink that is too low could not be
    // noticed.
    ASSERT_LT(2 * lineHeight, 48);

    frame(text);
    auto inkIn = [](int row) {
        for (int x = 16; x < 48; ++x) {
            // The text is white on black, so the red channel alone tells ink from background; the
            // threshold leaves out faint edge pixels.
            if (pixelAt(x, row)[0] > 128) return true;
        }
        return false;
    };
    bool firstLine = false;
    bool secondLine = false;
    for (int row = 8; row < 56; ++row) {
        if (!inkIn(row)) continue;
        // With a line height of 19, say, the first line has rows 37 to 55 and the second 18 to 36,
        // so ink below row 18 fails.
        EXPECT_GE(row, 56 - 2 * lineHeight) << "ink below the two lines";
        (row >= 56 - lineHeight ? firstLine : secondLine) = true;
    }
    // Without these two checks, a frame with no text at all would pass.
    EXPECT_TRUE(firstLine);
    EXPECT_TRUE(secondLine);
}

}  // namespace
}  // namespace ui
}  // namespace brim
