// The extension slider and potentiometer (not the widget slider).

#include "extensions/ControlSlider.h"

#include <gtest/gtest.h>

#include <cmath>

#include "2d/ProgressTimer.h"
#include "2d/Sprite.h"
#include "ControlTestContext.h"
#include "extensions/ControlPotentiometer.h"

namespace brim {
namespace extension {
namespace {

using testing::Colour;

// The solid sprites make expected values easy to work out by hand: one pixel of thumb travel is
// 1/40 of the range, and a value at the minimum sits at window x 12. The file creator tests derive
// from this fixture, and the potentiometer tests from those.
class ControlSliderTest : public testing::ControlTestContext {
protected:
    static Sprite* solid(int width, int height, const Colour& colour) {
        return solidSprite(width, height, colour, 0, 0);
    }

    // A 40 x 8 blue track with a green progress bar and an 8 x 12 red thumb:
    // 40 x 12 in all, centred on (32, 32), so the track runs from x 12 to 52.
    static ControlSlider* slider() {
        ControlSlider* slider = ControlSlider::create(solid(40, 8, testing::kBlue), solid(40, 8, testing::kGreen),
                                                      solid(8, 12, testing::kRed));
        slider->setPosition(Vec2(32, 32));
        return slider;
    }
};

// The journal is attached after the bounds are set, so it holds only what the touches and setValue
// send: one entry each for press, move and lift.
TEST_F(ControlSliderTest, DraggingStaysInTheAllowedBoundsButSetValueOnlyInTheRange) {
    ControlSlider* control = slider();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getContentSize(), Size(40, 12));
    control->setMinimumValue(0);
    control->setMaximumValue(10);
    control->setMinimumAllowedValue(2);
    control->setMaximumAllowedValue(8);
    testing::EventJournal* journal = journalOf(control);

    // The track starts at x 12 and the thumb is 8 wide, so half a thumb reaches out to x 8. A
    // press at x 9 lies left of the track, and the value stops at the allowed minimum 2 rather
    // than at 0.
    ASSERT_TRUE(press(control, Vec2(9, 32))) << "half a thumb beyond the track still counts";
    EXPECT_FLOAT_EQ(control->getValue(), 2);
    EXPECT_TRUE(control->getSelectedThumbSprite()->isVisible());
    EXPECT_FALSE(control->getThumbSprite()->isVisible());
    // A drag goes on outside the control: x 63 is past the track's end and y 40 above the top edge
    // at 38, yet the value still follows, up to the allowed maximum 8.
    move(control, Vec2(63, 40));
    EXPECT_FLOAT_EQ(control->getValue(), 8);
    lift(control, Vec2(63, 40));
    EXPECT_FLOAT_EQ(control->getValue(), 8);
    EXPECT_TRUE(control->getThumbSprite()->isVisible());
    EXPECT_FALSE(control->isSelected());
    EXPECT_EQ(journal->take(), "value;value;value");

    // setValue may pass the allowed maximum 8, so the thumb reaches the track's end, x 40 in the
    // slider's own space.
    control->setValue(10);
    EXPECT_FLOAT_EQ(control->getValue(), 10);
    EXPECT_FLOAT_EQ(control->getThumbSprite()->getPositionX(), 40);
    EXPECT_EQ(journal->take(), "value");
    EXPECT_FALSE(press(control, Vec2(7, 32)));
}

TEST_F(ControlSliderTest, ANewSliderDragsOverItsWholeRange) {
    ControlSlider* control = slider();
    ASSERT_TRUE(press(control, Vec2(52, 32)));
    EXPECT_FLOAT_EQ(control->getValue(), 1);
    // With the default range of 0 to 1, x 22 is 10 of the track's 40 pixels in, which gives 0.25.
    move(control, Vec2(22, 32));
    EXPECT_FLOAT_EQ(control->getValue(), 0.25f);
}

// A maximum set at or below the minimum pulls the minimum to one below it: 5 over 5 ends as 4 to
// 5, and 10 after 12 as 9 to 10. The value is clamped too, so 7 becomes 3 under a maximum of 3.
TEST_F(ControlSliderTest, RangeSettersKeepTheRangeOpenAndTheValueInIt) {
    struct Case {
        const char* name;
        float minimum;
        float maximum;
        float value;
        float expectedMinimum;
        float expectedMaximum;
        float expectedValue;
    } cases[] = {
        {"maximum at the minimum", 5, 5, 5, 4, 5, 5},
        {"maximum below the value", 0, 3, 7, 0, 3, 3},
        {"minimum above the maximum", 12, 10, 7, 9, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlSlider* control = slider();
        // A new slider ends at 1, so the range is widened first; otherwise a start value such as 7
        // would not fit in it.
        control->setMaximumValue(10);
        control->setValue(c.value);
        control->setMinimumValue(c.minimum);
        control->setMaximumValue(c.maximum);
        EXPECT_FLOAT_EQ(control->getMinimumValue(), c.expectedMinimum);
        EXPECT_FLOAT_EQ(control->getMaximumValue(), c.expectedMaximum);
        EXPECT_FLOAT_EQ(control->getValue(), c.expectedValue);
        EXPECT_FLOAT_EQ(control->getMaximumAllowedValue(), c.maximum);
    }
}

TEST_F(ControlSliderTest, AZeroRangeShowsTheValueAtTheStart) {
    // Where v + 1 == v the setters leave no range at all.
    ControlSlider* control = slider();
    // Neighbouring floats near 1e9 are 64 apart, so adding or taking one rounds back to the same
    // number. A position computed as a share of this range would be zero divided by zero, while
    // the test demands exactly 0.
    control->setMaximumValue(1e9f);
    control->setMinimumValue(1e9f);
    ASSERT_EQ(control->getMinimumValue(), control->getMaximumValue());
    EXPECT_EQ(control->getThumbSprite()->getPositionX(), 0);
    EXPECT_EQ(control->getProgressSprite()->getTextureRect().size.width, 0);
}

TEST_F(ControlSliderTest, TheProgressBarShowsItsImageUpToTheThumb) {
    struct Case {
        float value;
        int thumbX;
    } cases[] = {{0.25f, 22}, {0.75f, 42}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ControlSlider* control = slider();
        control->setValue(c.value);
        frame(control);
        // Row 37 is above the track, which covers y 28 to 36, but still within the taller thumb,
        // so only the thumb can colour it.
        EXPECT_TRUE(shows(c.thumbX, 37, testing::kRed)) << "the thumb";
        EXPECT_TRUE(shows(13, 32, testing::kGreen));
        // The thumb covers 4 pixels on each side of its centre, so these two probes are the last
        // pixel of the bar before it and the first pixel of bare track after it.
        EXPECT_TRUE(shows(c.thumbX - 5, 32, testing::kGreen));
        EXPECT_TRUE(shows(c.thumbX + 4, 32, testing::kBlue));
        EXPECT_TRUE(shows(51, 32, testing::kBlue));
        EXPECT_TRUE(shows(11, 32, testing::kBlack));
    }
}

class FileCreatorsTest : public ControlSliderTest {
protected:
    std::string image(const char* name, int size) {
        const std::string path = folder.path() + name;
        savePng(path, size, size, ControlTestContext::solid(size, size, testing::rgba(testing::kWhite)));
        return path;
    }
};

// Each failing call has just one bad name, placed at a different argument, so every null result
// can be traced to that image.
TEST_F(FileCreatorsTest, AnImageThatCannotBeLoadedGivesNoControl) {
    const std::string track = image("track.png", 8);
    const std::string missing = folder.path() + "missing.png";
    EXPECT_NE(ControlSlider::create(track, track, track), nullptr);
    EXPECT_NE(ControlSlider::create(track, track, track, track), nullptr);
    EXPECT_NE(ControlPotentiometer::create(track, track, track), nullptr);
    EXPECT_EQ(ControlSlider::create(track, missing, track), nullptr);
    EXPECT_EQ(ControlSlider::create(track, track, track, missing), nullptr);
    EXPECT_EQ(ControlPotentiometer::create(track, track, missing), nullptr);
    EXPECT_EQ(ControlPotentiometer::create(missing, track, track), nullptr);
}

// A 40 x 40 knob centred on (32, 32): its sprites sit on the node's origin.
class ControlPotentiometerTest : public FileCreatorsTest {
protected:
    ControlPotentiometer* knob() {
        const std::string face = image("knob.png", 40);
        ControlPotentiometer* knob = ControlPotentiometer::create(face, face, image("thumb.png", 10));
        knob->setPosition(Vec2(32, 32));
        return knob;
    }
};

// The touch goes from 10 above the centre to 10 right of it: 90 of 360 degrees, and a quarter of
// the range 0 to 8 is 2. Only the move sends an event. The last press is 20 from the centre, half
// the face's width, so the circle's edge itself is outside.
TEST_F(ControlPotentiometerTest, AQuarterTurnClockwiseMovesAQuarterOfTheRange) {
    ControlPotentiometer* control = knob();
    ASSERT_NE(control, nullptr);
    control->setMaximumValue(8);
    testing::EventJournal* journal = journalOf(control);
    ASSERT_TRUE(press(control, Vec2(32, 42)));  // straight up
    EXPECT_TRUE(control->isSelected());
    move(control, Vec2(42, 32));  // straight right
    EXPECT_NEAR(control->getValue(), 2, 1e-4);
    EXPECT_NEAR(control->getProgressTimer()->getPercentage(), 25, 1e-3);
    EXPECT_NEAR(control->getThumbSprite()->getRotation(), 90, 1e-3);
    lift(control, Vec2(42, 32));
    EXPECT_FALSE(control->isSelected());
    EXPECT_EQ(journal->take(), "value");
    EXPECT_FALSE(press(control, Vec2(32, 52))) << "outside the knob's circle";
}

// An angle measured from straight up jumps between 180 and -180 degrees at the bottom. The two
// touches are about 11.4 degrees apart, so the value must fall from 0.5 to about 0.468; the raw
// difference of about 348.6 degrees would turn the knob the other way.
TEST_F(ControlPotentiometerTest, CrossingStraightDownTurnsByTheSmallAngle) {
    ControlPotentiometer* control = knob();
    control->setValue(0.5f);
    ASSERT_TRUE(press(control, Vec2(31, 22)));
    move(control, Vec2(33, 22));  // counter-clockwise past straight down
    const float swept = float(2 * std::atan2(1.0, 10.0) * 180 / 3.14159265358979);
    EXPECT_NEAR(control->getValue(), 0.5f - swept / 360, 1e-4);
}

// The value is kept, not the angle: with a maximum of 2, 0.5 stays 0.5 although it is now only a
// quarter of the range.
TEST_F(ControlPotentiometerTest, RangeChangesKeepTheValueClampedIntoTheNewRange) {
    struct Case {
        const char* name;
        bool minimum;
        float bound;
        float value;
    } cases[] = {
        {"a wider maximum keeps it", false, 2, 0.5f},
        {"a lower minimum keeps it", true, -3, 0.5f},
        {"a minimum above it lifts it", true, 0.7f, 0.7f},
        {"a maximum below it lowers it", false, 0.4f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlPotentiometer* control = knob();
        control->setValue(0.5f);
        if (c.minimum) {
            control->setMinimumValue(c.bound);
        } else {
            control->setMaximumValue(c.bound);
        }
        EXPECT_FLOAT_EQ(control->getValue(), c.value);
    }
}

TEST_F(ControlPotentiometerTest, AZeroRangeShowsTheKnobAtItsStart) {
    ControlPotentiometer* control = knob();
    control->setMaximumValue(1e9f);
    control->setMinimumValue(1e9f);
    ASSERT_EQ(control->getMinimumValue(), control->getMaximumValue());
    // Setting the value after the range has closed makes the knob work out its display with both
    // bounds equal.
    control->setValue(1e9f);
    EXPECT_EQ(control->getProgressTimer()->getPercentage(), 0);
    EXPECT_EQ(control->getThumbSprite()->getRotation(), 0);
}

}  // namespace
}  // namespace extension
}  // namespace brim
