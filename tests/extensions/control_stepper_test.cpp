/*
 * Drives a stepper with simulated touches and scheduler time fed in small ticks. The hold helper
 * presses plus, records when the value changes and leaves the button down, so that the test itself
 * lifts it and checks the step made on release. Tests in which time must pass put the stepper
 * through running(). Journals are attached once the stepper is set up, so they hold only the
 * events of the touches that follow.
 */
#include "extensions/ControlStepper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "2d/labels/Label.h"
#include "ControlTestContext.h"

namespace brim {
namespace extension {
namespace {

// Grey marks a button that cannot step any further, dark one that can.
const Color3B kGreyLabel(147, 147, 147);
const Color3B kDarkLabel(55, 55, 55);
// Slightly more than a tenth of the repeat interval, so that ten ticks
// always reach it: the timings below drift by no more than a tick.
constexpr float kTick = 0.01501f;

// Two 20 x 20 buttons side by side, centred on (32, 32): minus from x 12
// to 32, plus from 32 to 52.
class ControlStepperTest : public testing::ControlTestContext {
protected:
    ControlStepper* stepper() {
        ControlStepper* stepper = ControlStepper::create(solidSprite(20, 20, testing::kWhite, 0, 0),
                                                         solidSprite(20, 20, testing::kWhite, 0, 0));
        stepper->setPosition(Vec2(32, 32));
        return stepper;
    }

    // Holds plus for `seconds` and notes when the value changed.
    std::vector<float> holdPlus(ControlStepper* stepper, float seconds) {
        std::vector<float> changes;
        // This is not an ASSERT because those macros return without a value, which does not
        // compile in a function that returns a vector.
        EXPECT_TRUE(press(stepper, kPlus));
        double value = stepper->getValue();
        for (int tick = 1; tick * kTick < seconds; ++tick) {
            Director::getInstance()->getScheduler()->update(kTick);
            // Times are counted in ticks from the press: a change seen on tick 30 is noted as
            // 0.4503.
            if (stepper->getValue() != value) changes.push_back(tick * kTick);
            value = stepper->getValue();
        }
        return changes;
    }

    static void expectTimes(const std::vector<float>& actual, const std::vector<float>& expected) {
        // A mismatch leaves only this helper, not the calling test, and keeps the loop from
        // reading past the shorter list.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i], expected[i], 2 * kTick) << "step " << i;
        }
    }

    const Vec2 kMinus{22, 32};
    const Vec2 kPlus{42, 32};
};

// Plus at 100 either wraps to 0 or stays. A wrapping stepper keeps both labels dark even at 0,
// since minus can still step from there. The event is sent in both cases, even when the value does
// not change.
TEST_F(ControlStepperTest, PlusAtTheMaximumWrapsOrStaysWithAGreyLabel) {
    struct Case {
        const char* name;
        bool wraps;
        double value;
        Color3B plus;
        Color3B minus;
    } cases[] = {
        {"wrapping", true, 0, kDarkLabel, kDarkLabel},
        {"not wrapping", false, 100, kGreyLabel, kDarkLabel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlStepper* control = stepper();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->getContentSize(), Size(40, 20));
        EXPECT_EQ(control->getMinusLabel()->getColor(), kGreyLabel) << "a new stepper is at its minimum";
        EXPECT_EQ(control->getMinusLabel()->getString(), "-");
        control->setWraps(c.wraps);
        control->setValue(100);
        testing::EventJournal* journal = journalOf(control);
        ASSERT_TRUE(press(control, kPlus));
        lift(control, kPlus);
        EXPECT_EQ(control->getValue(), c.value);
        EXPECT_EQ(control->getPlusLabel()->getColor(), c.plus);
        EXPECT_EQ(control->getMinusLabel()->getColor(), c.minus);
        EXPECT_EQ(journal->take(), "value");
    }
}

TEST_F(ControlStepperTest, AQuickTapStepsOnceOnRelease) {
    ControlStepper* control = running(stepper());
    testing::EventJournal* journal = journalOf(control);
    // The first repeat comes at 0.45 seconds, so a hold of 0.4 ends before it and only the release
    // steps.
    EXPECT_TRUE(holdPlus(control, 0.4f).empty());
    EXPECT_EQ(control->getTouchedPart(), ControlStepper::Part::PLUS);
    EXPECT_EQ(control->getPlusSprite()->getColor(), Color3B(166, 166, 166));
    lift(control, kPlus);
    EXPECT_EQ(control->getValue(), 1);
    EXPECT_EQ(control->getPlusSprite()->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(journal->take(), "value");

    ASSERT_TRUE(press(control, kMinus));
    lift(control, kMinus);
    EXPECT_EQ(control->getValue(), 0);
}

TEST_F(ControlStepperTest, AHeldButtonRepeatsSlowlyThenFastAndStepsOnceMoreOnRelease) {
    ControlStepper* control = running(stepper());
    testing::EventJournal* journal = journalOf(control);
    // Five steps 0.45 apart, up to 2.25, and two more 0.15 apart make seven; the release adds the
    // eighth.
    expectTimes(holdPlus(control, 2.65f), {0.45f, 0.9f, 1.35f, 1.8f, 2.25f, 2.4f, 2.55f});
    lift(control, kPlus);
    EXPECT_EQ(control->getValue(), 8);
    EXPECT_EQ(journal->entries.size(), 8u);
}

TEST_F(ControlStepperTest, ANonContinuousStepperSendsOnlyTheReleaseStep) {
    ControlStepper* control = running(stepper());
    control->setContinuous(false);
    testing::EventJournal* journal = journalOf(control);
    // The value still moves during the hold, at 0.45 and 0.9; just the events are held back, until
    // the release step brings it to 3.
    EXPECT_EQ(holdPlus(control, 1.0f).size(), 2u);
    EXPECT_EQ(journal->take(), "");
    lift(control, kPlus);
    EXPECT_EQ(control->getValue(), 3);
    EXPECT_EQ(journal->take(), "value");
}

TEST_F(ControlStepperTest, LeavingTheStepperStopsTheRepeatAndComingBackStartsItAgain) {
    ControlStepper* control = running(stepper());
    ASSERT_TRUE(press(control, kPlus));
    // The buttons end at y 42, so y 60 is outside. The second that follows would be long enough
    // for two repeats.
    move(control, Vec2(42, 60));
    EXPECT_EQ(control->getTouchedPart(), ControlStepper::Part::NONE);
    advance(1.0f, kTick);
    EXPECT_EQ(control->getValue(), 0);

    move(control, kPlus);
    advance(0.4f, kTick);
    EXPECT_EQ(control->getValue(), 0) << "the delay counts from the return";
    // The return started a new wait of 0.45 seconds, so the step falls between 0.4 and 0.5.
    advance(0.1f, kTick);
    EXPECT_EQ(control->getValue(), 1);
    move(control, Vec2(42, 60));
    lift(control, Vec2(42, 60));
    EXPECT_EQ(control->getValue(), 1) << "a release outside does not step";
}

}  // namespace
}  // namespace extension
}  // namespace brim
