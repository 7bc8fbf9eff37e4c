/*
 * Checks the timing rules that actions share and the wrappers Speed and Follow. Probe actions
 * record the progress values they receive, so the timing tests start one on the fixture's node,
 * step it by hand with chosen deltas and compare the record. Behind many of the numbers is the
 * rule that the first step after a start counts as time zero, whatever its delta. The Follow tests
 * read the target's position instead, which depends on the window size the fixture sets.
 */
#include <cfloat>
#include <vector>

#include <gtest/gtest.h>

#include "2d/Node.h"
#include "2d/actions/Action.h"
#include "ProbeAction.h"
#include "director/Director.h"
#include "foundation/AutoreleasePool.h"

namespace brim {
namespace {

using test::ProbeAction;
using test::ProbeInstant;

// Tests need a window size, which the director otherwise takes from a view.
struct WinSizeAccess : Director {
    // Naming the member through the derived struct gives access to a protected field, while the
    // pointer's type belongs to Director, so it can be applied to the shared instance.
    static void set(const Size& size) { Director::getInstance()->*(&WinSizeAccess::_winSize) = size; }
};

class ActionTest : public ::testing::Test {
protected:
    ActionTest() { WinSizeAccess::set(Size(480, 320)); }
    // The director is shared by the whole process, so the size goes back to zero for whatever runs
    // next.
    ~ActionTest() override { WinSizeAccess::set(Size::ZERO); }

    AutoreleasePool pool;
    Node* target = Node::create();
};

struct TimingCase {
    const char* what;
    float duration;
    // Calls setDuration(0) after creation, which leaves a true zero instead of the epsilon that
    // create() stores.
    bool zeroDurationAfterCreate;
    std::vector<float> deltas;
    std::vector<float> expectedUpdates;
    std::vector<bool> doneAfterStep;
};

TEST_F(ActionTest, IntervalTimingMapsElapsedTimeToClampedProgress) {
    // In the overshoot case 0.1 is dropped, 0.6 gives 0.6, and the next 0.6 makes 1.2, passed on
    // as 1. With a duration of epsilon the first step's elapsed 0 is still short of the end; with
    // a true zero it already reaches it, so the action is done although its only update was 0.
    const std::vector<TimingCase> cases = {
        {"zero duration finishes on the second frame", 0.0f, false, {0.1f, 0.1f},
         {0.0f, 1.0f}, {false, true}},
        {"duration set to zero later finishes on the first frame", 1.0f, true, {0.1f},
         {0.0f}, {true}},
        {"the first step drops its delta", 1.0f, false, {5.0f, 0.25f}, {0.0f, 0.25f},
         {false, false}},
        {"overshoot clamps to 1", 1.0f, false, {0.1f, 0.6f, 0.6f}, {0.0f, 0.6f, 1.0f},
         {false, false, true}},
        {"negative time clamps to 0", 1.0f, false, {0.1f, -0.5f}, {0.0f, 0.0f},
         {false, false}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeAction* action = ProbeAction::create(c.duration);
        if (c.zeroDurationAfterCreate) action->setDuration(0.0f);
        action->startWithTarget(target);
        for (std::size_t i = 0; i < c.deltas.size(); ++i) {
            action->step(c.deltas[i]);
            EXPECT_EQ(c.doneAfterStep[i], action->isDone()) << "after step " << i;
        }
        ASSERT_EQ(c.expectedUpdates.size(), action->updates.size());
        for (std::size_t i = 0; i < c.expectedUpdates.size(); ++i) {
            EXPECT_FLOAT_EQ(c.expectedUpdates[i], action->updates[i]) << "update " << i;
        }
    }
}

TEST_F(ActionTest, ZeroDurationIsStoredAsEpsilon) {
    EXPECT_EQ(FLT_EPSILON, ProbeAction::create(0.0f)->getDuration());
}

TEST_F(ActionTest, StartingAgainRestartsTheClock) {
    ProbeAction* action = ProbeAction::create(1.0f);
    action->startWithTarget(target);
    action->step(0.0f);
    action->step(0.75f);
    action->stop();
    // Stopping clears the target but keeps the original target, so a stopped action can still tell
    // which node it ran on.
    EXPECT_EQ(nullptr, action->getTarget());
    EXPECT_EQ(target, action->getOriginalTarget());

    action->startWithTarget(target);
    EXPECT_EQ(0.0f, action->getElapsed());
    // This is a first step again, so its 0.5 is dropped and the clock does not carry on from 0.75.
    action->step(0.5f);
    EXPECT_EQ(0.0f, action->updates.back());
}

TEST_F(ActionTest, InstantActionCompletesInItsFirstStep) {
    ProbeInstant* action = ProbeInstant::create();
    action->startWithTarget(target);
    action->step(0.0f);
    EXPECT_EQ(std::vector<float>{1.0f}, action->updates);
    EXPECT_TRUE(action->isDone());
}

TEST_F(ActionTest, DescriptionIsTheSameForEveryClass) {
    std::vector<Action*> actions = {ProbeAction::create(1.0f), ProbeInstant::create(),
                                    Speed::create(ProbeAction::create(1.0f), 1.0f),
                                    Follow::create(target)};
    for (Action* action : actions) {
        action->setTag(7);
        EXPECT_EQ("<Action | Tag = 7", action->getDescription());
    }
}

TEST_F(ActionTest, SpeedScalesTheInnerActionsTime) {
    ProbeAction* inner = ProbeAction::create(1.0f);
    Speed* speed = Speed::create(inner, 2.0f);
    speed->startWithTarget(target);
    EXPECT_EQ(target, inner->getTarget());

    // Inner deltas are doubled: 0.2 is dropped as the first step, then 0.5 and 0.5 end the
    // one-second action after half a second of outer time.
    speed->step(0.1f);
    speed->step(0.25f);
    EXPECT_FALSE(speed->isDone());
    speed->step(0.25f);
    EXPECT_TRUE(speed->isDone());
    EXPECT_EQ((std::vector<float>{0.0f, 0.5f, 1.0f}), inner->updates);

    speed->stop();
    EXPECT_EQ(1, inner->stops);
    EXPECT_EQ(nullptr, speed->getTarget());
}

TEST_F(ActionTest, SpeedZeroNeverAdvances) {
    ProbeAction* inner = ProbeAction::create(1.0f);
    Speed* speed = Speed::create(inner, 0.0f);
    speed->startWithTarget(target);
    for (int i = 0; i < 5; ++i) speed->step(1.0f);
    EXPECT_FALSE(speed->isDone());
    EXPECT_EQ(std::vector<float>(5, 0.0f), inner->updates);
}

TEST_F(ActionTest, CloneAndReverseBuildFreshActionsWithoutTheTag) {
    Speed* speed = Speed::create(ProbeAction::create(1.0f, "inner"), 3.0f);
    speed->setTag(5);

    Speed* copy = speed->clone();
    EXPECT_EQ(-1, copy->getTag());
    EXPECT_EQ(3.0f, copy->getSpeed());
    EXPECT_NE(speed->getInnerAction(), copy->getInnerAction());

    Speed* reversed = speed->reverse();
    EXPECT_EQ(3.0f, reversed->getSpeed());
    EXPECT_NE(speed->getInnerAction(), reversed->getInnerAction());
}

TEST_F(ActionTest, SpeedHoldsItsInnerAction) {
    bool destroyed = false;
    {
        AutoreleasePool inner;
        ProbeAction* action = ProbeAction::create(1.0f);
        action->destroyed = &destroyed;
        Speed* speed = Speed::create(action, 1.0f);
        speed->retain();
        // Drops the pool's references; the probe now lives only through the Speed, and the Speed
        // only through the retain above.
        inner.clear();
        EXPECT_FALSE(destroyed);
        // Replacing the inner action releases the old one, and as that was its last reference it
        // is destroyed at once.
        speed->setInnerAction(ProbeAction::create(2.0f));
        EXPECT_TRUE(destroyed);
        speed->release();
    }
}

TEST_F(ActionTest, FollowWithoutBoundaryCentresTheFollowedNode) {
    Node* hero = Node::create();
    hero->setPosition(100, 50);
    Follow* follow = Follow::create(hero);
    EXPECT_FALSE(follow->isBoundarySet());
    follow->startWithTarget(target);
    follow->step(0.016f);
    // Window centre minus hero position: 240 - 100 and 160 - 50.
    EXPECT_EQ(Vec2(140, 110), target->getPosition());
}

TEST_F(ActionTest, FollowKeepsTheTargetInsideTheWorld) {
    struct Case {
        const char* what;
        Rect world;
        Vec2 heroPosition;
        Vec2 expected;
    };
    // A position no case computes, so an unmoved target can be told from one moved to the origin.
    const Vec2 untouched(-7, -7);
    // The target may lie between window minus world and 0: for 1000 by 1000 that is -520 to 0 in x
    // and -680 to 0 in y. A hero at (990, 990) asks for (-750, -830) and is held at (-520, -680).
    // For a world 200 wide the limits cross, 280 and 0, so x takes their midpoint, 140.
    const std::vector<Case> cases = {
        {"inside the limits", Rect(0, 0, 1000, 1000), Vec2(500, 500), Vec2(-260, -340)},
        {"clamped at the lower left", Rect(0, 0, 1000, 1000), Vec2(10, 10), Vec2(0, 0)},
        {"clamped at the upper right", Rect(0, 0, 1000, 1000), Vec2(990, 990), Vec2(-520, -680)},
        {"a narrower world pins x to the midpoint", Rect(0, 0, 200, 1000), Vec2(100, 500),
         Vec2(140, -340)},
        {"a world the size of the window never moves the target", Rect(0, 0, 480, 320),
         Vec2(100, 100), untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* hero = Node::create();
        hero->setPosition(c.heroPosition);
        target->setPosition(untouched);
        Follow* follow = Follow::create(hero, c.world);
        EXPECT_TRUE(follow->isBoundarySet());
        follow->startWithTarget(target);
        follow->step(0.016f);
        EXPECT_EQ(c.expected, target->getPosition());
    }
}

TEST_F(ActionTest, FollowEndsWhenTheFollowedNodeStopsRunning) {
    Node* hero = Node::create();
    Follow* follow = Follow::create(hero);
    // A newly created node is not running yet, so the follow counts as done from the outset.
    EXPECT_TRUE(follow->isDone());
    hero->onEnter();
    EXPECT_FALSE(follow->isDone());
    hero->onExit();
    EXPECT_TRUE(follow->isDone());
}

}  // namespace
}  // namespace brim
