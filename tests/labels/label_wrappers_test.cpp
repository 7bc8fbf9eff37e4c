/*
 * Checks two wrapper nodes that each hold an inner Label, by comparing the wrapper with that label
 * after each call. The LabelTTF wrapper takes over its label's size late, at a visit or when its
 * own size is asked for, and a dirty flag tells that a change is pending. The LabelBMFont wrapper
 * already matches its label when create, setString or setWidth returns. Calls written as
 * Node::getContentSize skip the wrapper's own version, so they read the stored size without
 * triggering the takeover.
 */
#include "LabelFixtures.h"

#include <cmath>
#include <string>

#include "2d/Sprite.h"
#include "2d/labels/LabelBMFont.h"
#include "2d/labels/LabelTTF.h"

namespace brim {
namespace {

using LabelWrappersTest = testing::LabelTestContext;

TEST_F(LabelWrappersTest, ATTFWrapperAdoptsTheTextSizeAtItsNextVisitOrSizeQuery)
{
    LabelTTF* wrapper = LabelTTF::create("Hi", "DejaVu Sans", 20);
    Label* label = wrapper->getRenderLabel();
    EXPECT_EQ(label->getParent(), wrapper);
    EXPECT_EQ(wrapper->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getAnchorPoint(), Vec2::ZERO);
    EXPECT_TRUE(wrapper->isContentDirty());
    // The qualified call matters: wrapper->getContentSize() would itself adopt the text size, and
    // the stored zero could no longer be seen.
    EXPECT_EQ(wrapper->Node::getContentSize(), Size::ZERO) << "nothing adopted before the visit";

    wrapper->visit(renderer(), Mat4::IDENTITY, 0);
    EXPECT_FALSE(wrapper->isContentDirty());
    const Size hi = label->getContentSize();
    // Guards the comparison below, which would also hold if neither node had any size.
    ASSERT_GT(hi.width, 10.0f);
    EXPECT_EQ(wrapper->Node::getContentSize(), hi);

    wrapper->setString("Hello there");
    EXPECT_TRUE(wrapper->isContentDirty());
    EXPECT_EQ(wrapper->Node::getContentSize(), hi);
    EXPECT_GT(wrapper->getContentSize().width, hi.width) << "a size query adopts the new size";
    EXPECT_EQ(wrapper->getBoundingBox(), label->getBoundingBox());
}

TEST_F(LabelWrappersTest, TTFSettersReachTheInnerLabelAndOnlySizeChangesMarkDirty)
{
    LabelTTF* wrapper = LabelTTF::create("Hi", "DejaVu Sans", 20, Size(80.9f, 30.2f), TextHAlignment::RIGHT,
                                         TextVAlignment::BOTTOM);
    Label* label = wrapper->getRenderLabel();
    // Fractions are cut off, not rounded: 80.9 becomes 80, where rounding would give 81.
    EXPECT_EQ(label->getDimensions(), Size(80, 30)) << "whole pixels";
    EXPECT_EQ(wrapper->getHorizontalAlignment(), TextHAlignment::RIGHT);
    EXPECT_EQ(wrapper->getVerticalAlignment(), TextVAlignment::BOTTOM);
    // The visit clears the flag left by creation, so the check after the colour change can tell
    // whether that setter raised it again.
    wrapper->visit(renderer(), Mat4::IDENTITY, 0);

    wrapper->setFontFillColor(Color3B(10, 20, 30));
    EXPECT_FALSE(wrapper->isContentDirty()) << "a colour changes no size";
    EXPECT_EQ(label->getTextColor(), Color4B(10, 20, 30, 255));

    wrapper->setFlippedX(true);
    wrapper->setFlippedY(true);
    // A flip is a negative scale on the inner label, which leaves the wrapper's own scale free for
    // its user.
    EXPECT_EQ(label->getScaleX(), -1.0f);
    EXPECT_EQ(label->getScaleY(), -1.0f);
    EXPECT_EQ(wrapper->getScaleX(), 1.0f);
    wrapper->setFlippedX(false);
    EXPECT_EQ(label->getScaleX(), 1.0f);

    wrapper->setVerticalAlignment(TextVAlignment::CENTER);
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::RIGHT) << "the other alignment stays";
    EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::CENTER);
    EXPECT_TRUE(wrapper->isContentDirty());

    wrapper->enableShadow(Size(3, -3), 0.5f, 2.7f);
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_EQ(label->getShadowOffset(), Size(3, -3));
    // The opacity passes through a whole byte value: 0.5 * 255 is 127.5, cut to 127, so the label
    // reports about 0.498 and not 0.5.
    EXPECT_NEAR(label->getShadowOpacity(), 127 / 255.0f, 1e-6f);
    wrapper->disableShadow();
    EXPECT_FALSE(label->isShadowEnabled());

    wrapper->enableStroke(Color3B(0, 0, 255), 2.0f);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::OUTLINE);
    EXPECT_EQ(label->getEffectColor(), Color4B(0, 0, 255, 255));
    wrapper->disableStroke();
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);

    // NaN and huge numbers used to be cast as they came (undefined): the
    // opacity is clamped, a stroke that is no size draws none.
    wrapper->enableShadow(Size(1, 1), std::nanf(""), 1e30f);
    // NaN ends at the lower bound, while the 7 passed next ends at the upper one.
    EXPECT_EQ(label->getShadowOpacity(), 0.0f);
    wrapper->enableShadow(Size(1, 1), 7.0f, -1e30f);
    EXPECT_EQ(label->getShadowOpacity(), 1.0f);
    wrapper->disableShadow();
    wrapper->enableStroke(Color3B(0, 0, 255), std::nanf(""));
    // The effect was already NORMAL after disableStroke, so this shows that a NaN width does not
    // switch the outline on.
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);

    wrapper->setFontSize(24);
    wrapper->setFontName("DejaVu Serif");
    EXPECT_EQ(wrapper->getFontSize(), 24.0f);
    EXPECT_EQ(wrapper->getFontName(), "DejaVu Serif");
    EXPECT_EQ(wrapper->getDescription(), "<LabelTTF | FontName = DejaVu Serif, FontSize = 24.000000, Label = 'Hi'>");
}

// Colour and opacity are set on the wrapper only. The label's displayed values combine its own
// with its parent's, so they follow without a visit in between.
TEST_F(LabelWrappersTest, TTFColourAndOpacityCascadeToTheText)
{
    LabelTTF* wrapper = LabelTTF::create("Hi", "DejaVu Sans", 20);
    wrapper->setColor(Color3B(0, 255, 0));
    wrapper->setOpacity(100);
    EXPECT_EQ(wrapper->getRenderLabel()->getDisplayedColor(), Color3B(0, 255, 0));
    EXPECT_EQ(wrapper->getRenderLabel()->getDisplayedOpacity(), 100);
}

TEST_F(LabelWrappersTest, ABMFontWrapperTakesTheTextSizeAtOnce)
{
    LabelBMFont* wrapper = LabelBMFont::create("AVe", writeGridFont());
    // A wrapper can come back null when its font does not load, so the test has to stop here
    // before it uses the pointer.
    ASSERT_NE(wrapper, nullptr);
    Label* label = wrapper->getRenderLabel();
    EXPECT_EQ(wrapper->Node::getContentSize(), label->getContentSize());
    EXPECT_GT(label->getContentSize().width, 20.0f);

    wrapper->setString("AVe AVe");
    EXPECT_EQ(wrapper->Node::getContentSize(), label->getContentSize());
    wrapper->setWidth(30.7f);
    // The width is cut to whole pixels as well, 30.7 to 30, and the wrapped size must be in the
    // wrapper without a visit.
    EXPECT_EQ(label->getMaxLineWidth(), 30u);
    EXPECT_EQ(wrapper->Node::getContentSize(), label->getContentSize());
    EXPECT_GT(label->getStringNumLines(), 1) << "the width wraps the text";
    EXPECT_EQ(wrapper->getBoundingBox(), label->getBoundingBox());
    wrapper->setTag(5);
    EXPECT_EQ(wrapper->getDescription(), "<LabelBMFont | Tag = 5, Label = 'AVe AVe'>");
}

// Looking up a child by tag on this wrapper finds a letter by its zero-based index: in "AVe", tag
// 2 is the "e".
TEST_F(LabelWrappersTest, BMFontTagsAreLetterIndices)
{
    LabelBMFont* wrapper = LabelBMFont::create("AVe", writeGridFont());
    ASSERT_NE(wrapper, nullptr);
    Sprite* third = wrapper->getRenderLabel()->getLetter(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(wrapper->getChildByTag(2), third);
    EXPECT_EQ(wrapper->getLetter(2), third);
    EXPECT_NE(third->getParent(), wrapper) << "a letter of the inner label, not a child of the wrapper";
}

TEST_F(LabelWrappersTest, SettingTheCurrentFntFileDoesNothing)
{
    // The two paths have to differ, or the last check could not tell a reload from a skipped one.
    const std::string text = writeGridFont(false);
    const std::string binary = writeGridFont(true);
    LabelBMFont* wrapper = LabelBMFont::create("AV", text);
    ASSERT_NE(wrapper, nullptr);
    Label* label = wrapper->getRenderLabel();

    wrapper->setFntFile(binary);
    EXPECT_EQ(wrapper->getFntFile(), binary);
    EXPECT_EQ(label->getBMFontFilePath(), binary);

    // Changes the label directly, so the wrapper still remembers the binary path. Setting that
    // path again is compared with the wrapper's own record and not with the label, which therefore
    // keeps the text file.
    label->setBMFontFilePath(text);
    wrapper->setFntFile(binary);
    EXPECT_EQ(label->getBMFontFilePath(), text) << "the wrapper's file is unchanged, so nothing is loaded";
}

// Here setColor lands on the inner label as its own colour, unlike the TTF wrapper, whose label
// gets it by cascade. Opacity is set on the wrapper and shows in the label's displayed value.
TEST_F(LabelWrappersTest, BMFontWrappersForwardColourAndCascadeOnlyOpacity)
{
    LabelBMFont* wrapper = LabelBMFont::create("AV", writeGridFont());
    ASSERT_NE(wrapper, nullptr);
    Label* label = wrapper->getRenderLabel();
    wrapper->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(label->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(wrapper->getColor(), Color3B::WHITE) << "the wrapper keeps its own colour";
    wrapper->setOpacity(90);
    EXPECT_EQ(label->getDisplayedOpacity(), 90);
    wrapper->setOpacityModifyRGB(false);
    EXPECT_FALSE(wrapper->isOpacityModifyRGB());
    EXPECT_FALSE(label->isOpacityModifyRGB());
}

// A missing font file gives no wrapper at all rather than an empty one, so callers have to test
// the result of create.
TEST_F(LabelWrappersTest, ABMFontWrapperWithoutItsFontIsNull)
{
    EXPECT_EQ(LabelBMFont::create("AV", folder.path() + "missing.fnt"), nullptr);
}

}  // namespace
}  // namespace brim
