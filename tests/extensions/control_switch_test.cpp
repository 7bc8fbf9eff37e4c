/*
 * Checks a switch whose strip of on image, thumb and off image slides behind a mask. With these
 * sprites the strip's x runs from 0 when on to -30 when off, and the thumb's centre sits at 40
 * plus that x. Touch tests compare the state and the strip's position directly, while the last
 * test reads rendered pixels and lets time pass, for which it needs running(). A tap slides the
 * strip gradually, whereas setOn puts it in place at once.
 */
#include "extensions/ControlSwitch.h"

#include <gtest/gtest.h>

#include "2d/Sprite.h"
#include "2d/labels/Label.h"
#include "ControlTestContext.h"
#include "extensions/ControlSwitchSprite.h"

namespace brim {
namespace extension {
namespace {

// A 40 x 20 mask, opaque only in the band of rows 5 to 14; a green 40 x 20
// "on" image, a red "off" image and a blue 20 x 20 thumb. The switch is
// centred on (32, 32): the mask covers x 12 to 52 and the band y 27 to 37.
class ControlSwitchTest : public testing::ControlTestContext {
protected:
    // The clear rows are equal above and below the band, so the mask is the same whichever way up
    // the image is read. They let a test tell clipping by opacity from clipping by the image's
    // rectangle.
    static Sprite* mask() {
        testing::Rgba pixels = solid(40, 20, {0, 0, 0, 0});
        paint(pixels, 40, 0, 5, 40, 10, testing::rgba(testing::kWhite));
        return spriteOf(40, 20, pixels, 0, 0);
    }

    static ControlSwitch* aSwitch(Label* onLabel = nullptr, Label* offLabel = nullptr) {
        ControlSwitch* control = ControlSwitch::create(
            mask(), solidSprite(40, 20, testing::kGreen, 0, 0), solidSprite(40, 20, testing::kRed, 0, 0),
            solidSprite(20, 20, testing::kBlue, 0, 0), onLabel, offLabel);
        control->setPosition(Vec2(32, 32));
        return control;
    }

    // There is no move between press and lift, which is what makes the switch toggle instead of
    // snapping to the side of the touch.
    void tap(ControlSwitch* control) {
        ASSERT_TRUE(press(control, Vec2(32, 32)));
        lift(control, Vec2(32, 32));
    }
};

TEST_F(ControlSwitchTest, TwoTapsSendTwoChangesAndLeaveItOn) {
    ControlSwitch* control = aSwitch();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getContentSize(), Size(40, 20));
    EXPECT_TRUE(control->isOn());
    testing::EventJournal* journal = journalOf(control);
    tap(control);
    EXPECT_FALSE(control->isOn());
    EXPECT_FALSE(control->hasMoved());
    tap(control);
    EXPECT_TRUE(control->isOn());
    EXPECT_EQ(journal->take(), "value;value");

    control->setOn(true);
    EXPECT_EQ(journal->take(), "value") << "also when it was on already";
    EXPECT_EQ(control->getSwitchSprite()->getSliderXPosition(), 0);
}

// The half of the switch under the finger decides, not the end nearer to the strip. Starting on
// and released at x 25, the strip has moved only 7 of its 30 pixels, yet the switch goes off.
TEST_F(ControlSwitchTest, ADragSnapsToTheHalfItIsReleasedOn) {
    struct Case {
        const char* name;
        bool startOn;
        float releaseX;
        bool on;
    } cases[] = {
        {"on, released left", true, 25, false},
        {"off, released left", false, 25, false},
        {"on, released right", true, 40, true},
        {"off, released right", false, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlSwitch* control = aSwitch();
        control->setOn(c.startOn);
        ASSERT_TRUE(press(control, Vec2(32, 32)));
        move(control, Vec2(c.releaseX, 32));
        lift(control, Vec2(c.releaseX, 32));
        EXPECT_TRUE(control->hasMoved());
        EXPECT_EQ(control->isOn(), c.on);
    }
}

TEST_F(ControlSwitchTest, ADragBeyondAnEndKeepsTheStripAtThatEnd) {
    ControlSwitch* control = aSwitch();
    ControlSwitchSprite* strip = control->getSwitchSprite();
    EXPECT_EQ(strip->getOnPosition(), 0);
    EXPECT_EQ(strip->getOffPosition(), 10 - 40) << "half the thumb minus the on image";
    ASSERT_TRUE(press(control, Vec2(32, 32)));
    EXPECT_EQ(strip->getThumbSprite()->getColor(), Color3B(166, 166, 166));
    // 132 pixels to the left of the press is far more than the 30 the strip can travel, so it
    // stops at -30.
    move(control, Vec2(-100, 32));
    EXPECT_EQ(strip->getSliderXPosition(), -30);
    move(control, Vec2(200, 32));
    EXPECT_EQ(strip->getSliderXPosition(), 0);
    // The offset counts from the press at x 32, not from the previous move: 22 - 32 = -10. Adding
    // up the moves would give another position after the two clamped ones.
    move(control, Vec2(22, 32));
    EXPECT_EQ(strip->getSliderXPosition(), -10);
    EXPECT_EQ(strip->getThumbSprite()->getPositionX(), 30) << "the thumb follows the strip";
    lift(control, Vec2(22, 32));
    EXPECT_EQ(strip->getThumbSprite()->getColor(), Color3B(255, 255, 255));
}

TEST_F(ControlSwitchTest, ADisabledSwitchIgnoresTouchesAndKeepsItsState) {
    ControlSwitch* control = aSwitch();
    control->setEnabled(false);
    // Unlike a plain control, a disabled switch still reports the normal state; it shows the
    // difference by its opacity.
    EXPECT_EQ(control->getState(), Control::State::NORMAL);
    EXPECT_EQ(control->getSwitchSprite()->getOpacity(), 128);
    EXPECT_FALSE(press(control, Vec2(32, 32)));
    control->setEnabled(true);
    EXPECT_EQ(control->getSwitchSprite()->getOpacity(), 255);
    EXPECT_FALSE(press(control, Vec2(32, 45))) << "above the switch";
}

TEST_F(ControlSwitchTest, LabelsRideBesideTheThumb) {
    ControlSwitch* control = aSwitch(Label::createWithSystemFont("I", "Arial", 8),
                                     Label::createWithSystemFont("O", "Arial", 8));
    ASSERT_NE(control, nullptr);
    ControlSwitchSprite* strip = control->getSwitchSprite();
    // Each label is a sixth of the thumb's width away from the centre of its image, on the side
    // away from the thumb. The image centres are at 20 and 60 while the switch is on.
    EXPECT_FLOAT_EQ(strip->getOnLabel()->getPositionX(), 20 - 20.0f / 6);
    EXPECT_FLOAT_EQ(strip->getOffLabel()->getPositionX(), 60 + 20.0f / 6);
    control->setOn(false);
    // Switching off moves the whole strip by -30, so the off image's centre goes from 60 to 30.
    EXPECT_FLOAT_EQ(strip->getOffLabel()->getPositionX(), 30 + 20.0f / 6);
    EXPECT_EQ(ControlSwitch::create(mask(), nullptr, mask(), mask()), nullptr);
}

TEST_F(ControlSwitchTest, TheMaskClipsTheStripWhichSlidesOffAfterATap) {
    ControlSwitch* control = running(aSwitch());
    auto expectOn = [&] {
        frame(control);
        EXPECT_TRUE(shows(15, 32, testing::kGreen));
        EXPECT_TRUE(shows(45, 32, testing::kBlue)) << "the thumb";
        EXPECT_TRUE(shows(56, 32, testing::kBlack)) << "the off image beyond the mask";
        // Rows 24 and 39 lie inside the mask image, which covers y 22 to 42, but in its clear
        // part, so nothing of the strip may show there.
        EXPECT_TRUE(shows(15, 24, testing::kBlack)) << "the on image outside the band";
        EXPECT_TRUE(shows(15, 39, testing::kBlack));
    };
    {
        SCOPED_TRACE("on");
        expectOn();
    }
    tap(control);
    advance(0.1f);
    const float halfway = control->getSwitchSprite()->getSliderXPosition();
    // The middle of the slide is -15; the wide bounds leave room for the size of the time steps.
    EXPECT_LT(halfway, -5);
    EXPECT_GT(halfway, -25);
    // After 0.25 seconds in all the slide must be over, with the strip exactly at its off
    // position.
    advance(0.15f);
    EXPECT_EQ(control->getSwitchSprite()->getSliderXPosition(), -30);
    frame(control);
    EXPECT_TRUE(shows(15, 32, testing::kBlue)) << "the thumb";
    EXPECT_TRUE(shows(45, 32, testing::kRed));
    EXPECT_TRUE(shows(8, 32, testing::kBlack)) << "the on image beyond the mask";
    EXPECT_TRUE(shows(45, 24, testing::kBlack));
}

}  // namespace
}  // namespace extension
}  // namespace brim
