// The progress actions drive a timer's percentage; they are started and
// updated by hand at chosen progress values.

#include "effects_test_context.h"

#include "2d/ProgressTimer.h"
#include "2d/actions/ProgressActions.h"

namespace brim {
namespace {

class ProgressActionTest : public testing::EffectsTestContext {
protected:
    void SetUp() override
    {
        EffectsTestContext::SetUp();
        // A percentage set on this timer carries over from one action to the next within a test,
        // which the restart checks rely on.
        timer = ProgressTimer::create(solidSprite(8, 8, testing::kRed, 0, 0));
    }

    // The percentages the action shows at each progress.
    static std::vector<float> shown(ActionInterval* action, ProgressTimer* target, std::vector<float> times)
    {
        // Each call starts the action anew, so passing the same action twice is a restart, and the
        // start comes before any update because that is when ProgressTo takes its starting value
        // from the timer.
        action->startWithTarget(target);
        std::vector<float> percentages;
        for (float t : times) {
            action->update(t);
            percentages.push_back(target->getPercentage());
        }
        return percentages;
    }

    ProgressTimer* timer = nullptr;
};

TEST_F(ProgressActionTest, ProgressToRunsFromWhereTheTimerStandsAtEachStart)
{
    timer->setPercentage(40);
    ProgressTo* action = ProgressTo::create(2, 100);
    // The run goes from the 40 found at the start to 100, so half way shows 40 + 60 * 0.5 = 70.
    EXPECT_EQ(shown(action, timer, {0, 0.5f, 1}), (std::vector<float>{40, 70, 100}));

    ProgressTo* back = ProgressTo::create(2, 20);
    // Stopping at half way leaves the timer at 100 - 80 * 0.5 = 60, the start of the next line's
    // run: 60 + 40 * 0.5 = 80.
    EXPECT_EQ(shown(back, timer, {0, 0.5f}), (std::vector<float>{100, 60}));
    EXPECT_EQ(shown(action, timer, {0, 0.5f}), (std::vector<float>{60, 80})) << "restarted";
    EXPECT_EQ(action->reverse(), nullptr);
    EXPECT_EQ(shown(action->clone(), timer, {1}), (std::vector<float>{100}));
}

TEST_F(ProgressActionTest, ProgressFromToRunsBetweenItsOwnValuesAndItsReverseBack)
{
    ProgressFromTo* action = ProgressFromTo::create(2, 0, 100);
    // A start value that differs from the action's own 0 shows that the timer's 70 is ignored.
    timer->setPercentage(70);
    EXPECT_EQ(shown(action, timer, {0, 0.5f, 1}), (std::vector<float>{0, 50, 100}));

    ProgressFromTo* reversed = action->reverse();
    EXPECT_EQ(reversed->getDuration(), 2.0f);
    EXPECT_EQ(shown(reversed, timer, {0, 0.5f, 1}), (std::vector<float>{100, 50, 0}));

    EXPECT_EQ(shown(ProgressFromTo::create(1, -50, 150), timer, {0, 1}), (std::vector<float>{0, 100}))
        << "the timer clamps";
}

// An unchecked cast would write a percentage into whatever the node is.
TEST_F(ProgressActionTest, OnANodeThatIsNoTimerTheProgressActionsDoNothing)
{
    Node* plain = Node::create();
    // The casts give the list one element type; a braced list of two different pointer types would
    // not compile here.
    for (ActionInterval* action : {static_cast<ActionInterval*>(ProgressTo::create(1, 80)),
                                   static_cast<ActionInterval*>(ProgressFromTo::create(1, 10, 80))}) {
        action->startWithTarget(plain);
        action->update(0.5f);
        action->update(1);
    }
    EXPECT_EQ(plain->getChildrenCount(), 0);
}

}  // namespace
}  // namespace brim
