/*
 * Checks what a bone's tween makes of its key frames: positions between them, events, display
 * switches and the lead-in to a new movement. Tests edit or register the key frames first and
 * create the armature afterwards, then play and step to a chosen frame. Most tracks move x
 * linearly by 10 a frame, so the pose shows directly which frame was sampled. Events raised by the
 * player are gathered in the fixture's list, which hero() connects.
 */
#include <cmath>
#include <functional>

#include "2d/TweenFunction.h"
#include "ArmatureMotionFixture.h"
#include "editors/brimstudio/Tween.h"

using namespace brim;
using namespace brim::brimstudio;

namespace {

using Events = std::vector<std::string>;

class ArmatureTweenTest : public brim::testing::ArmatureMotionFixture {
protected:
    // "hero" with one bone, "bone", showing one of two plain nodes.
    Armature* hero()
    {
        skeleton("hero", {{"bone", "", {}}});
        Armature* made = Armature::create("hero");
        Bone* bone = made->getBone("bone");
        // Two displays, so that a key frame's display index of 0 or 1 selects something different
        // that shownIndex can report.
        bone->addDisplay(Node::create(), 0);
        bone->addDisplay(Node::create(), 1);
        // Connected once the armature exists, ahead of any play call, so the start event is
        // recorded too.
        listen(made->getAnimation());
        return made;
    }

    static int shownIndex(Armature* armature)
    {
        return armature->getBone("bone")->getDisplayManager()->getCurrentDisplayIndex();
    }
};

TEST_F(ArmatureTweenTest, KeyFramesSkippedByALongStepRaiseTheirEventsOnce)
{
    straightTrack("hero", "strike", {{0, 0}, {2, 20, 0, "a"}, {4, 40, 0, "b"}, {10, 100}});
    Armature* armature = hero();
    armature->getAnimation()->play("strike");
    step(armature, 1);
    armature->update(3.5f * kFrame); // From frame 1 to 4.5.
    // One update passes the key frames at 2 and 4. Both events arrive in order, each with its own
    // key frame and then the frame reached, 4.5 cut down to 4.
    EXPECT_EQ(events, (Events{"start strike", "frame bone a 2 4", "frame bone b 4 4"}));
    step(armature, 3);
    // The start and two frame events: playing on past the key frames does not raise them again.
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(ArmatureTweenTest, SegmentsInterpolateAsTheirEndKeyFramesSay)
{
    // Four points as x and y pairs, eight numbers in all.
    const float customCurve[] = {0, 0, 0.1f, 0.9f, 0.2f, 1, 1, 1};
    struct Case {
        const char* name;
        // Changes the two key frames at 0 and 10 before an armature is made from them.
        std::function<void(FrameData* first, FrameData* last)> change;
        // Expected x half way along a track from 0 to 100. Linear gives 50, quadratic in gives 0.5
        // * 0.5 * 100 = 25, and a segment with one hidden end takes the other end's value
        // throughout.
        float xAtFrame5;
    };
    const Case cases[] = {
        {"linear", [](FrameData*, FrameData*) {}, 50},
        {"held without tweening", [](FrameData* first, FrameData*) { first->_isTween = false; }, 0},
        {"from a hidden frame", [](FrameData* first, FrameData*) { first->_displayIndex = -1; }, 100},
        {"to a hidden frame", [](FrameData*, FrameData* last) { last->_displayIndex = -1; }, 0},
        {"quadratic in", [](FrameData* first, FrameData*) { first->_tweenEasing = tweenfunc::QUAD_EASE_IN; }, 25},
        {"elastic without a period",
         [](FrameData* first, FrameData*) { first->_tweenEasing = tweenfunc::ELASTIC_EASE_OUT; },
         100 * tweenfunc::tweenTo(0.5f, tweenfunc::ELASTIC_EASE_OUT, nullptr)},
        {"custom curve short of points",
         [](FrameData* first, FrameData*) {
             first->_tweenEasing = tweenfunc::CUSTOM_EASING;
             // Two numbers where the full curve below has eight. Reading on for the rest would
             // leave the array, and the expected 50 is the straight line instead.
             first->setEasingParams({0, 0});
         },
         50},
        {"custom curve",
         [&](FrameData* first, FrameData*) {
             first->_tweenEasing = tweenfunc::CUSTOM_EASING;
             first->setEasingParams(std::vector<float>(std::begin(customCurve), std::end(customCurve)));
         },
         100 * tweenfunc::tweenTo(0.5f, tweenfunc::CUSTOM_EASING, customCurve)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case registers "hero" and "move" again, so the edits of the case before must not
        // linger.
        resetRecords();
        MovementBoneData* keys = straightTrack("hero", "move", {{0, 0}, {10, 100}});
        c.change(keys->getFrameData(0), keys->getFrameData(1));
        Armature* armature = hero();
        armature->getAnimation()->play("move");
        step(armature, 5);
        EXPECT_NEAR(poseX(armature), c.xAtFrame5, 1e-3);
    }
}

TEST_F(ArmatureTweenTest, AnUntweenedKeyFrameStillSwitchesDisplayOrderAndBlend)
{
    MovementBoneData* keys = straightTrack("hero", "move", {{0, 0}, {3, 30, 1}, {10, 100}});
    FrameData* untweened = keys->getFrameData(1);
    // Turns off tweening for the key frame at 3 alone; its display, order and blend below must be
    // taken over all the same.
    untweened->_tweenEasing = Tween::kNoTweening;
    untweened->_zOrder = 5;
    untweened->_blendFunc = {1, 1};
    Armature* armature = hero();
    Bone* bone = armature->getBone("bone");
    armature->getAnimation()->play("move");
    step(armature, 2);
    EXPECT_FLOAT_EQ(poseX(armature), 20);
    step(armature, 4);
    // Frame 6 lies beyond the untweened key frame, yet x is neither that key frame's 30 nor a
    // value on the way to 100. The bone keeps the 20 it had at frame 2.
    EXPECT_FLOAT_EQ(poseX(armature), 20);
    EXPECT_EQ(shownIndex(armature), 1);
    EXPECT_EQ(bone->getLocalZOrder(), 5);
    EXPECT_EQ(bone->getBlendFunc().src, 1u);
    EXPECT_EQ(bone->getBlendFunc().dst, 1u);
}

TEST_F(ArmatureTweenTest, PastTheLastKeyFrameThePoseIsHeldUneased)
{
    MovementBoneData* keys = straightTrack("hero", "reach", {{0, 0}, {5, 50}});
    keys->getFrameData(0)->_tweenEasing = tweenfunc::QUAD_EASE_IN;
    Armature* armature = hero();
    armature->getAnimation()->play("reach");
    step(armature, 2);
    // Two fifths of the way, squared: 0.4 * 0.4 * 50 = 8.
    EXPECT_NEAR(poseX(armature), 8, 1e-3);
    for (int frame = 5; frame < 10; ++frame) {
        // The first round goes from frame 2 to 5 and each later one adds a frame, so every frame
        // from 5 to 9 is checked.
        step(armature, frame == 5 ? 3 : 1);
        EXPECT_FLOAT_EQ(poseX(armature), 50) << frame;
    }
}

// Key frame indices as far apart as a file can put them: the segment between
// them is longer than an int counts, and the movement's frames lie half way.
TEST_F(ArmatureTweenTest, KeyFramesFurtherApartThanAnIntCountsStillInterpolate)
{
    // The distance is 4,000,000,000, above the 2,147,483,647 a 32-bit int can hold. Frame 2 is
    // then (2 + 2,000,000,000) / 4,000,000,000 of the way, close enough to a half for x = 50.
    straightTrack("hero", "drift", {{-2000000000, 0}, {2000000000, 100}});
    Armature* armature = hero();
    armature->getAnimation()->play("drift");
    step(armature, 2);
    EXPECT_NEAR(poseX(armature), 50, 1e-3);
}

TEST_F(ArmatureTweenTest, ADelayedLoopingTrackStartsPartWayThrough)
{
    straightTrack("hero", "sway", {{0, 0}, {10, 100}}, true)->_delay = 0.25f;
    Armature* armature = hero();
    armature->getAnimation()->play("sway");
    // A delay of 0.25 on a loop starts the track a quarter short of its end, at 75 of 100. One
    // frame of the ten then adds 10.
    EXPECT_NEAR(poseX(armature), 75, 1e-3);
    step(armature, 1);
    EXPECT_NEAR(poseX(armature), 85, 1e-3);
}

TEST_F(ArmatureTweenTest, AKeyFrameStartsTheNestedArmaturesMovement)
{
    skeleton("inner", {{"bone", "", {}}});
    track(movement("inner", "spin", 10, 0, true), "bone", {{0, 0}, {9, 9}});
    // The key frame at 0 names the movement which the armature shown by this bone is to play.
    straightTrack("hero", "wave", {{0, 0}})->getFrameData(0)->_childMovementName = "spin";
    Armature* armature = hero();
    Armature* inner = Armature::create("inner");
    // Takes the place of the plain node at index 0, the display this key frame shows.
    armature->getBone("bone")->addDisplay(inner, 0);
    EXPECT_EQ(inner->getAnimation()->getCurrentMovementID(), "");
    armature->getAnimation()->play("wave");
    // No step is needed: play applies frame 0 at once, and the nested movement starts with it.
    EXPECT_EQ(inner->getAnimation()->getCurrentMovementID(), "spin");
}

TEST_F(ArmatureTweenTest, AForcedDisplayIsKeptAgainstTheKeyFrames)
{
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        resetRecords();
        straightTrack("hero", "move", {{0, 0, 0}, {10, 100, 0}});
        Armature* armature = hero();
        // Both key frames ask for display 0. An unforced choice of 1 gives way to them, a forced
        // one stays.
        armature->getBone("bone")->changeDisplayWithIndex(1, forced);
        armature->getAnimation()->play("move");
        step(armature, 5);
        EXPECT_EQ(shownIndex(armature), forced ? 1 : 0);
    }
}

TEST_F(ArmatureTweenTest, FromRestPoseDataTheLeadInStartsFromTheShownPose)
{
    // The bone's own x of 10 is the rest pose, and key frame values are added to it: "rest" has 0
    // throughout and therefore shows 10.
    skeleton("hero", {{"bone", "", {}}}, 0.3f)->getBoneData("bone")->_x = 10;
    straightTrack("hero", "rest", {{0, 0}, {10, 0}});
    // Four frames of lead-in go before the movement proper, so two steps below reach its middle.
    track(movement("hero", "lunge", 11, 4, false, 10), "bone", {{0, 20}, {10, 20}});
    Armature* armature = Armature::create("hero");
    Bone* bone = armature->getBone("bone");
    armature->getAnimation()->play("rest");
    EXPECT_FLOAT_EQ(bone->getWorldInfo()->_x, 10);
    armature->getAnimation()->play("lunge");
    step(armature, 2);
    // Halfway through the lead-in, eased: the key frame's 20 on top of the rest pose's 10.
    EXPECT_NEAR(bone->getWorldInfo()->_x, 10 + 20 * std::sin(0.5 * M_PI / 2), 1e-3);
}

}  // namespace
