/*
 * Steps armatures frame by frame and checks which events reach a listener, in what order, and
 * where the bone stands at that moment. Each test records its movements for "hero" first and then
 * calls hero(), which builds the skeleton, creates the armature and attaches the listener that
 * fills events. One step is 1/60 s, one movement frame at normal speed, so step counts read
 * directly as frames. The expected poses follow from the key frames.
 */
#include "ArmatureMotionFixture.h"

using namespace brim;
using namespace brim::brimstudio;

namespace {

using Events = std::vector<std::string>;

class ArmatureAnimationTest : public brim::testing::ArmatureMotionFixture {
protected:
    // "hero" with one bone, "bone", and an empty animation record.
    Armature* hero()
    {
        // Movements recorded before this call survive it. Only the armature made here is listened
        // to; another one made with Armature::create stays out of events.
        skeleton("hero", {{"bone", "", {}}});
        animations("hero");
        Armature* made = Armature::create("hero");
        listen(made->getAnimation());
        return made;
    }

    static void tenFrames(const std::string& name, int durationTo, bool loop)
    {
        // The keys climb 90 in x over nine frames, 10 per frame, while the movement lasts ten.
        // Frame 5 therefore stands at 5 * 10 = 50.
        track(movement("hero", name, 10, durationTo, loop), "bone", {{0, 0}, {9, 90}});
    }
};

// The 5 lead-in frames come before the movement's own 10, so start falls on step 5 and complete on
// step 15.
TEST_F(ArmatureAnimationTest, ALeadInEndsWithStartAndTheMainPhaseWithComplete)
{
    tenFrames("walk", 5, false);
    Armature* armature = hero();
    armature->getAnimation()->play("walk");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "walk");

    step(armature, 4);
    EXPECT_TRUE(events.empty());
    step(armature, 1); // 5 frames: 1/12 s.
    EXPECT_EQ(events, Events{"start walk"});
    step(armature, 9);
    EXPECT_EQ(events, Events{"start walk"});
    step(armature, 1);
    EXPECT_EQ(events, (Events{"start walk", "complete walk"}));
    EXPECT_TRUE(armature->getAnimation()->isComplete());
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "");
    step(armature, 20);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ArmatureAnimationTest, WithoutALeadInStartIsReportedBeforePlayReturns)
{
    tenFrames("walk", 0, false);
    Armature* armature = hero();
    // No step follows, so the event can only come from inside play(); a listener has to be
    // attached before the call to hear it.
    armature->getAnimation()->play("walk");
    EXPECT_EQ(events, Events{"start walk"});
}

TEST_F(ArmatureAnimationTest, ALoopingMovementReportsEveryWrapAndNeverCompletes)
{
    tenFrames("idle", 0, true);
    Armature* armature = hero();
    armature->getAnimation()->play("idle");
    // The wraps fall on frames 10, 20 and 30; the last 5 frames belong to a fourth pass that is
    // still running.
    step(armature, 35);
    EXPECT_EQ(events, (Events{"start idle", "loop idle", "loop idle", "loop idle"}));
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "idle");
}

TEST_F(ArmatureAnimationTest, AMovementWithoutDurationHoldsItsPoseSilently)
{
    track(movement("hero", "still", 0, 0, false), "bone", {{0, 42}});
    Armature* armature = hero();
    armature->getAnimation()->play("still");
    step(armature, 30);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(armature->getAnimation()->isComplete());
    EXPECT_FLOAT_EQ(poseX(armature), 42);
}

TEST_F(ArmatureAnimationTest, MovementListsPlayEachEntryOnceAndRepeatOnlyWhenLooping)
{
    struct Case {
        bool loop;
        Events expected;
    };
    // 35 frames against two ten-frame entries: A ends at 10 and B at 20. When looping, A runs
    // again until 30 and B has started but not ended at 35, which makes seven events.
    const Case cases[] = {
        {false, {"start A", "complete A", "start B", "complete B"}},
        {true, {"start A", "complete A", "start B", "complete B", "start A", "complete A", "start B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        // Both cases use the names hero, A and B, so what the first one left is cleared before
        // they are recorded again.
        resetRecords();
        events.clear();
        tenFrames("A", 0, true); // Looping on its own: the list plays it once all the same.
        tenFrames("B", 0, true);
        Armature* armature = hero();
        armature->getAnimation()->playWithNames({"A", "B"}, -1, c.loop);
        step(armature, 35);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(armature->getAnimation()->isComplete(), !c.loop);
    }
}

TEST_F(ArmatureAnimationTest, BadNamesIndexesAndEmptyListsAreIgnored)
{
    tenFrames("walk", 0, true);
    tenFrames("run", 0, true);
    Armature* armature = hero();
    ArmatureAnimation* animation = armature->getAnimation();
    animation->play("walk");
    step(armature, 3);
    const float pose = poseX(armature);
    animation->play("");
    animation->play("fly");
    // walk is index 0 and run index 1, so 2 is the first index past the end.
    animation->playWithIndex(2);
    animation->playWithIndex(-1);
    animation->playWithNames({}, -1, true);
    animation->playWithIndexes({}, -1, true);
    EXPECT_EQ(animation->getCurrentMovementID(), "walk");
    // A restarted walk would put the bone back at 0 instead of 30, so the pose tells an ignored
    // call from one that replayed the movement.
    EXPECT_FLOAT_EQ(poseX(armature), pose);

    // Bad entries are left out of a list; the good ones play in order.
    animation->playWithIndexes({7, 1, -3, 0}, -1, false);
    EXPECT_EQ(animation->getCurrentMovementID(), "run");
    // 7 and -3 drop out, leaving run and then walk. Ten steps finish run, although it loops on its
    // own, and walk takes over.
    step(armature, 10);
    EXPECT_EQ(animation->getCurrentMovementID(), "walk");
    animation->playWithNames({"fly", "run"}, -1, false);
    EXPECT_EQ(animation->getCurrentMovementID(), "run");
}

TEST_F(ArmatureAnimationTest, SpeedScaleSpeedsUpThePlayerEveryTweenAndNestedArmatures)
{
    skeleton("inner", {{"bone", "", {}}});
    tenFrames("walk", 0, false);
    Armature* fast = hero();
    // This one has no listener, so the events checked at the end are those of fast alone.
    Armature* slow = Armature::create("hero");
    Armature* inner = Armature::create("inner");
    fast->getBone("bone")->addDisplay(inner, 0);
    fast->getBone("bone")->changeDisplayWithIndex(0, true);
    ASSERT_EQ(fast->getBone("bone")->getChildArmature(), inner);

    fast->getAnimation()->setSpeedScale(2);
    // Read before any step, so setSpeedScale() itself has to pass the scale down to the nested
    // armature.
    EXPECT_FLOAT_EQ(inner->getAnimation()->getProcessScale(), 2);
    fast->getAnimation()->play("walk");
    slow->getAnimation()->play("walk");
    // At scale 2, two steps cover four frames, as many as slow's four steps, so both stand at x =
    // 40. Three more steps bring fast to frame 10 and its end.
    step(fast, 2);
    step(slow, 4);
    EXPECT_FLOAT_EQ(poseX(fast), poseX(slow));
    EXPECT_GT(poseX(fast), 0);
    step(fast, 3);
    EXPECT_EQ(events, (Events{"start walk", "complete walk"}));
}

TEST_F(ArmatureAnimationTest, StopEndsAtOnceAndStalledFramesAreSkipped)
{
    tenFrames("walk", 0, true);
    Armature* armature = hero();
    ArmatureAnimation* animation = armature->getAnimation();
    animation->play("walk");
    step(armature, 2);
    const float pose = poseX(armature);
    // 1.5 s is 90 frames, nine whole passes of the loop, which would end on the same pose. The
    // event list, still without a loop event, is what shows that the step was skipped.
    armature->update(1.5f);
    EXPECT_FLOAT_EQ(poseX(armature), pose);
    EXPECT_EQ(events, Events{"start walk"});

    animation->stop();
    EXPECT_EQ(animation->getCurrentMovementID(), "");
    EXPECT_TRUE(animation->getTweenList().empty());
    step(armature, 5);
    EXPECT_FLOAT_EQ(poseX(armature), pose);
}

TEST_F(ArmatureAnimationTest, GotoAndPausePosesTheFrameAndHoldsIt)
{
    tenFrames("walk", 0, true);
    Armature* armature = hero();
    ArmatureAnimation* animation = armature->getAnimation();
    animation->play("walk");
    // No step runs before the two checks below, so gotoAndPause() has to pose the bone and update
    // its world info itself.
    animation->gotoAndPause(5);
    EXPECT_NEAR(poseX(armature), 50, 1e-3);
    EXPECT_NEAR(armature->getBone("bone")->getWorldInfo()->_x, 50, 1e-3);
    step(armature, 10);
    EXPECT_NEAR(poseX(armature), 50, 1e-3);

    // Frames run from 0 to 9 here, so 10 is the first one outside. Such a call must not even lift
    // the pause.
    for (int outside : {-1, 10, 99}) {
        animation->gotoAndPlay(outside);
        EXPECT_TRUE(animation->isPause()) << outside;
        EXPECT_NEAR(poseX(armature), 50, 1e-3) << outside;
    }
    animation->resume();
    step(armature, 1);
    EXPECT_GT(poseX(armature), 50);
}

TEST_F(ArmatureAnimationTest, FrameEventsComeInsideUpdateBeforeTheBonesPose)
{
    straightTrack("hero", "strike", {{0, 0}, {3, 30, 0, "hit"}, {4, 40, 0, "late"}, {10, 100}});
    Armature* armature = hero();
    Bone* bone = armature->getBone("bone");
    ArmatureAnimation* animation = armature->getAnimation();
    // An empty listener replaces the one hero() attached, so that start and complete do not mix
    // with the frame events.
    animation->setMovementEventCallFunc(ArmatureAnimation::MovementListener());
    float poseSeen = -1;
    float worldSeen = -1;
    animation->setFrameEventCallFunc([&](Bone* raised, const std::string& name, int, int) {
        events.push_back(name);
        poseSeen = raised->getTweenData()->_x;
        worldSeen = raised->getWorldInfo()->_x;
        // Passing "late" from inside the callback raises nothing.
        animation->update(2 * kFrame);
    });
    animation->play("strike");
    step(armature, 3);
    EXPECT_EQ(events, Events{"hit"});
    // The tween has written the key frame; the bone has not posed it yet.
    EXPECT_FLOAT_EQ(poseSeen, 30);
    // World info still holds frame 2 from the step before, while the tween data is already at
    // frame 3.
    EXPECT_FLOAT_EQ(worldSeen, 20);
    // The nested update moved the player from frame 3 to 5, and the outer step then posed the bone
    // there.
    EXPECT_FLOAT_EQ(bone->getWorldInfo()->_x, 50);
    step(armature, 10);
    EXPECT_EQ(events, Events{"hit"});
}

}  // namespace
