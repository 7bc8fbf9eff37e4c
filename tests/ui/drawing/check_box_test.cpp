/*
 * Tests a check box made of five sprites: a normal, a pressed and a disabled box, and a normal and
 * a disabled cross. Simulated touches flip the selection and send events, while setting the state
 * from code changes it silently. The look combines that selection with the highlighted and bright
 * settings, and shown() reads it back as five visibility flags. Further tests cover fitting,
 * flipping and cloning, and the last one checks drawn pixels.
 */
#include "ui/CheckBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "leaf_widget_context.h"

namespace brim {
namespace ui {
namespace {

using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kWhite;

class CheckBoxTest : public testing::LeafWidgetContext {
protected:
    // Box 16 x 16 red, pressed green, a 8 x 8 white cross, disabled box blue, a disabled 8 x 8 green cross.
    CheckBox* box() {
        return CheckBox::create(image("box.png", 16, 16, kRed), image("pressed.png", 16, 16, kGreen),
                                image("cross.png", 8, 8, kWhite), image("off.png", 16, 16, kBlue),
                                image("offcross.png", 8, 8, kGreen));
    }

    // The order is box, pressed box, cross, disabled box, disabled cross: {true, false, true,
    // false, false} is a normal, selected check box.
    static std::vector<bool> shown(const CheckBox* box) {
        return {box->getBackGroundRenderer()->isVisible(), box->getBackGroundSelectedRenderer()->isVisible(),
                box->getFrontCrossRenderer()->isVisible(), box->getBackGroundDisabledRenderer()->isVisible(),
                box->getFrontCrossDisabledRenderer()->isVisible()};
    }
};

TEST_F(CheckBoxTest, EachReleaseFlipsTheStateAndReportsAfterTheTouchEnded) {
    CheckBox* checkBox = box();
    checkBox->setPosition(Vec2(32, 32));
    std::vector<std::string> journal;
    // Both listeners write to one journal, so it also records which of them was called first.
    checkBox->addTouchEventListener([&](Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) journal.push_back("ended");
    });
    checkBox->addEventListener([&](Ref* sender, CheckBox::EventType code) {
        journal.push_back(std::to_string(int(code)) + (sender == checkBox ? "" : ":wrong sender"));
    });
    EXPECT_FALSE(checkBox->getSelectedState()) << "init clears the selection";

    for (int i = 0; i < 3; ++i) tap(checkBox, Vec2(32, 32));
    tap(checkBox, Vec2(60, 60));  // beside the box: no release on it
    // The box starts unselected, so three taps select, clear and select it: code 0 stands for
    // selected and 1 for cleared. Each code follows the "ended" of its own tap.
    EXPECT_EQ(journal, (std::vector<std::string>{"ended", "0", "ended", "1", "ended", "0"}));
    EXPECT_TRUE(checkBox->getSelectedState());

    // A press dragged off the box and released there is no toggle.
    began(checkBox, Vec2(32, 32));
    moved(checkBox, Vec2(60, 60));
    ended(checkBox, Vec2(60, 60));
    // The third tap left the box selected, and (60, 60) lies outside its area of 24 to 40, so a
    // toggle here would show as false.
    EXPECT_TRUE(checkBox->getSelectedState());

    journal.clear();
    checkBox->setSelectedState(false);
    // Sets the value already held, so that both a real change and a repeated one are seen to stay
    // silent.
    checkBox->setSelectedState(false);
    checkBox->setSelectedState(true);
    EXPECT_TRUE(journal.empty()) << "setting the state sends nothing";
}

TEST_F(CheckBoxTest, EachLookShowsItsImagesAndTheCrossOfTheState) {
    CheckBox* checkBox = box();
    checkBox->setSelectedState(true);
    using Shown = std::vector<bool>;
    EXPECT_EQ(shown(checkBox), (Shown{true, false, true, false, false}));

    checkBox->setHighlighted(true);
    EXPECT_EQ(shown(checkBox), (Shown{false, true, true, false, false})) << "pressed keeps the cross";
    checkBox->setHighlighted(false);
    EXPECT_EQ(shown(checkBox), (Shown{true, false, true, false, false}));

    checkBox->setBright(false);
    EXPECT_EQ(shown(checkBox), (Shown{false, false, false, true, true})) << "disabled shows the disabled cross";
    // The selection changes while the box is disabled. Going bright and back makes the widget
    // enter the disabled look anew, now without its cross.
    checkBox->setSelectedState(false);
    checkBox->setBright(true);
    checkBox->setBright(false);
    EXPECT_EQ(shown(checkBox), (Shown{false, false, false, true, false}));

    // Selected while still disabled: enabling has to bring up the normal cross and hide both
    // disabled images.
    checkBox->setSelectedState(true);
    checkBox->setBright(true);
    EXPECT_EQ(shown(checkBox), (Shown{true, false, true, false, false})) << "enabled again, the normal cross";
}

TEST_F(CheckBoxTest, OnlyTheBoxSizesTheWidgetAndEachImageIsFittedByItsOwnSize) {
    CheckBox* checkBox = box();
    EXPECT_EQ(checkBox->getContentSize(), Size(16, 16));
    // A cross larger than the box, to show that loading it leaves the widget's size alone.
    checkBox->loadTextureFrontCross(image("big.png", 40, 40, kWhite));
    EXPECT_EQ(checkBox->getContentSize(), Size(16, 16));

    fixedSize(checkBox, Size(32, 24));
    fit(checkBox);
    // The box scales by 32 / 16 = 2 and 24 / 16 = 1.5, the 40 x 40 cross by 32 / 40 = 0.8 and 24 /
    // 40 = 0.6.
    EXPECT_EQ(scaleOf(checkBox->getBackGroundRenderer()), Vec2(2, 1.5f));
    EXPECT_EQ(scaleOf(checkBox->getFrontCrossRenderer()), Vec2(0.8f, 0.6f));
    EXPECT_EQ(checkBox->getFrontCrossDisabledRenderer()->getPosition(), Vec2(16, 12));

    checkBox->ignoreContentAdaptWithSize(true);
    fit(checkBox);
    // Ignoring the size returns the widget to the box image's 16 x 16, and the cross is shown at
    // its own size, even though that is larger than the widget.
    EXPECT_EQ(checkBox->getContentSize(), Size(16, 16));
    EXPECT_EQ(scaleOf(checkBox->getFrontCrossRenderer()), Vec2(1, 1));
}

TEST_F(CheckBoxTest, AnEmptyNameKeepsTheImageAndFlippingReachesAllFive) {
    CheckBox* checkBox = box();
    // Kept as a pointer, so the check after the empty load is for the same texture object, not for
    // a similar one.
    Texture2D* before = checkBox->getFrontCrossRenderer()->getTexture();
    checkBox->loadTextureFrontCross("");
    EXPECT_EQ(checkBox->getFrontCrossRenderer()->getTexture(), before);

    checkBox->setFlippedX(true);
    checkBox->setFlippedY(true);
    for (Sprite* sprite : {checkBox->getBackGroundRenderer(), checkBox->getBackGroundSelectedRenderer(),
                           checkBox->getFrontCrossRenderer(), checkBox->getBackGroundDisabledRenderer(),
                           checkBox->getFrontCrossDisabledRenderer()}) {
        EXPECT_TRUE(sprite->isFlippedX());
        EXPECT_TRUE(sprite->isFlippedY());
    }
}

TEST_F(CheckBoxTest, AClonedBoxHasTheImagesTheStateAndTheListener) {
    CheckBox* checkBox = box();
    checkBox->setSelectedState(true);
    int events = 0;
    // The counter is captured by reference, so a copied listener raises the same variable.
    checkBox->addEventListener([&](Ref*, CheckBox::EventType) { ++events; });

    auto* clone = static_cast<CheckBox*>(checkBox->clone());
    EXPECT_EQ(clone->getDescription(), "CheckBox");
    EXPECT_TRUE(clone->getSelectedState());
    EXPECT_EQ(clone->getContentSize(), Size(16, 16));
    EXPECT_EQ(clone->getFrontCrossRenderer()->getTexture(), checkBox->getFrontCrossRenderer()->getTexture());
    // Places the clone under the touch below. The original is never tapped, so the single event
    // must come through the clone's copy of the listener.
    clone->setPosition(Vec2(32, 32));
    tap(clone, Vec2(32, 32));
    EXPECT_EQ(events, 1);
}

TEST_F(CheckBoxTest, TheCrossIsDrawnOnlyWhileSelected) {
    CheckBox* checkBox = box();
    checkBox->setPosition(Vec2(32, 32));  // the box covers 24 to 40, the cross 28 to 36
    frame(checkBox);
    EXPECT_TRUE(shows(32, 32, kRed));
    // (25, 25) is inside the box but outside the cross, so it stays red in both states, while the
    // centre changes with the selection.
    EXPECT_TRUE(shows(25, 25, kRed));
    EXPECT_TRUE(shows(20, 32, kBlack));

    tap(checkBox, Vec2(32, 32));
    frame(checkBox);
    EXPECT_TRUE(shows(32, 32, kWhite));
    // Red rather than green also shows that the pressed box is gone once the tap is over.
    EXPECT_TRUE(shows(25, 25, kRed));

    tap(checkBox, Vec2(32, 32));
    frame(checkBox);
    EXPECT_TRUE(shows(32, 32, kRed));
}

}  // namespace
}  // namespace ui
}  // namespace brim
