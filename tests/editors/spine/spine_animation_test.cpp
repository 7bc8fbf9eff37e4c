/*
 * Checks how animations pose a skeleton and how AnimationState plays them over time. The first
 * four tests apply an Animation directly at a chosen time, and the later ones drive a state.
 * There, update advances the time and notifies the listener, while apply writes the resulting pose
 * into the skeleton. Recorder turns the notifications into strings, so that their number and order
 * can be compared.
 */
#include "SpineFixture.h"

#include "editors/spine/runtime/Animation.h"
#include "editors/spine/runtime/AnimationState.h"
#include "editors/spine/runtime/RuntimeHooks.h"
#include "editors/spine/runtime/Skeleton.h"

namespace spine_test {
namespace {

class SpineAnimationTest : public ::testing::Test {
protected:
    // Dereferences the lookup unchecked, so the name must be one that kSkeleton defines: walk or
    // wave.
    const Animation& animation(const char* name) const { return *_data->findAnimation(name); }

    // Indices follow the order in kSkeleton, where arm and hand each come second. Reordering the
    // bones or slots there would break these accessors.
    Bone& arm() { return _skeleton.bones[1]; }
    Slot& hand() { return _skeleton.slots[1]; }

    // The order of these three members matters: each initializer uses the member before it, and
    // destruction runs in reverse. The test framework builds a new fixture for each test, so poses
    // do not carry over.
    std::unique_ptr<Atlas> _atlas = parseAtlas();
    std::unique_ptr<SkeletonData> _data = readSkeleton(*_atlas);
    Skeleton _skeleton{*_data};
};

TEST_F(SpineAnimationTest, BoneTimelinesPoseOverTheSetupPoseWithTheirCurves)
{
    // At 0.5 the rotate key gives 45 over the setup 90, so 135. The scale keys are a quarter of
    // the way along, at 1.25 and 1.5, which over the setup scale makes 2.5 and 1.5. Time 5 lies
    // past the last keys and keeps their values, since looping is off.
    struct Case {
        float time;
        float rotation;
        float scaleX;
        float scaleY;
    };
    // Rotation: linear 0..90 over the first second, then held (stepped), then 0 at 2.
    // Scales multiply the setup scale (2, 1).
    const Case cases[] = {
        {0.0f, 90, 2, 1},
        {0.5f, 135, 2.5f, 1.5f},
        {1.0f, 180, 3, 2},
        {1.5f, 180, 3.5f, 2.5f},
        {2.0f, 90, 4, 3},
        {5.0f, 90, 4, 3},
    };
    for (const Case& item : cases) {
        // Each case starts from the setup pose, so its result cannot lean on the case before it.
        _skeleton.setToSetupPose();
        animation("walk").apply(_skeleton, item.time, false, 1.0f);
        EXPECT_NEAR(arm().rotation, item.rotation, 1e-3f) << "at " << item.time;
        EXPECT_NEAR(arm().scaleX, item.scaleX, 1e-4f) << "at " << item.time;
        EXPECT_NEAR(arm().scaleY, item.scaleY, 1e-4f) << "at " << item.time;
    }
}

TEST_F(SpineAnimationTest, ABezierCurveEasesInAndOutAroundItsMiddle)
{
    // Translation 0..10 over two seconds on an ease-in-out curve, over the setup x of 10.
    const auto xAt = [&](float time) {
        _skeleton.setToSetupPose();
        animation("walk").apply(_skeleton, time, false, 1.0f);
        return arm().x - 10.0f;
    };
    EXPECT_NEAR(xAt(1.0f), 5.0f, 1e-3f);
    // A quarter of the way through, a straight line would give 2.5; easing in stays below that.
    EXPECT_LT(xAt(0.5f), 2.5f);
    EXPECT_GT(xAt(0.5f), 0.0f);
    EXPECT_GT(xAt(1.5f), 7.5f);
    // The control points (0.25, 0) and (0.75, 1) mirror each other about the centre, so times
    // equally far from the middle add up to the full 10.
    EXPECT_NEAR(xAt(0.5f) + xAt(1.5f), 10.0f, 1e-3f);
    EXPECT_NEAR(arm().y, 5.0f - 10.0f * (xAt(1.5f) / 10.0f), 1e-3f);

    Curve curve;
    curve.kind = Curve::kBezier;
    curve.cx1 = 0.0f;
    curve.cy1 = 0.0f;
    curve.cx2 = 1.0f;
    curve.cy2 = 1.0f;
    EXPECT_NEAR(curve.apply(0.3f), 0.3f, 1e-4f); // Control points on the diagonal: a straight line.
}

TEST_F(SpineAnimationTest, SlotTimelinesSetColourAttachmentAndDrawingOrder)
{
    animation("walk").apply(_skeleton, 1.0f, false, 1.0f);
    EXPECT_NEAR(hand().r, 0.5f, 1e-4f);
    // The keyed colour replaces the setup colour instead of multiplying it: the setup alpha is hex
    // 80, about a half, so a product would come to about 0.25.
    EXPECT_NEAR(hand().a, 0.5f, 1e-4f);
    EXPECT_EQ(hand().attachment, nullptr);
    // The offset of -1 moves hand from place 1 to place 0, pushing body back.
    EXPECT_EQ(_skeleton.drawOrder[0], &hand());
    EXPECT_EQ(_skeleton.drawOrder[1], &_skeleton.slots[0]);

    // The pose is not reset between the two applies. The last check relies on this, as the order
    // set at time 1 has to survive an apply at 0.5.
    animation("walk").apply(_skeleton, 0.5f, false, 1.0f);
    EXPECT_EQ(hand().attachment->name, "turned");
    // Before its first key the drawing order is left as it is.
    EXPECT_EQ(_skeleton.drawOrder[0], &hand());
}

TEST_F(SpineAnimationTest, ALoopingAnimationWrapsItsTime)
{
    animation("walk").apply(_skeleton, 2.5f, true, 1.0f);
    // Time 2.5 wraps to 0.5 in the two-second animation, giving 90 + 45. Without wrapping, the
    // last key would hold the arm at 90.
    EXPECT_NEAR(arm().rotation, 135, 1e-3f);
}

/** Records what the state reports, as "type:track[:detail]". */
struct Recorder {
    explicit Recorder(AnimationState& state)
    {
        state.listener = [this](AnimationState& from, int track, EventType type, const Event* event, int loops) {
            // The type is written as its enum number. The tests expect 0 for a start, 1 for an
            // end, 2 for a completed loop and 3 for an event key.
            std::string line = std::to_string(int(type)) + ":" + std::to_string(track);
            if (type == kEventEvent) {
                line += ":" + event->data->name + "@" + std::to_string(event->time).substr(0, 3) + "/" +
                        std::to_string(event->intValue) + "/" + event->stringValue.value_or("-");
            } else if (type == kEventComplete) {
                line += ":" + std::to_string(loops);
            }
            lines.push_back(line);
            // Runs after the line is stored, so notifications raised from inside the callback are
            // listed behind the one that caused them.
            if (onEvent) {
                onEvent(from, type);
            }
        };
    }

    // Compares whole lines, so counting 2:0:1 does not pick up 2:0:1000.
    int count(const std::string& line) const { return int(std::count(lines.begin(), lines.end(), line)); }

    std::vector<std::string> lines;
    std::function<void(AnimationState&, EventType)> onEvent;
};

TEST_F(SpineAnimationTest, EveryEventKeyFiresOncePerPassWhateverTheStep)
{
    for (const float step : {0.125f, 0.25f, 0.5f, 1.0f, 2.0f}) {
        // A new state and recorder for each step size start the counts from zero.
        AnimationStateData stateData(*_data);
        AnimationState state(stateData);
        Recorder recorder(state);
        state.setAnimation(0, &animation("walk"), true);
        // The steps are powers of two, so their float sums are exact and every run ends at 4
        // seconds precisely. That matters for the key at 0, whose third firing falls on that last
        // instant.
        for (float played = 0.0f; played < 4.0f; played += step) {
            state.update(step);
            state.apply(_skeleton);
        }
        // Two loops of two seconds: the key at 0 is passed at 0, 2 and 4.
        EXPECT_EQ(recorder.count("3:0:step@0.0/1/left"), 3) << "step " << step;
        // Passed at 1 and 3 seconds; the quiet key below is passed at 1.5 and 3.5.
        EXPECT_EQ(recorder.count("3:0:step@1.0/2/right"), 2) << "step " << step;
        EXPECT_EQ(recorder.count("3:0:quiet@1.5/0/-"), 2) << "step " << step;
        EXPECT_EQ(recorder.count("2:0:1"), 1) << "step " << step;
        EXPECT_EQ(recorder.count("2:0:2"), 1) << "step " << step;
        EXPECT_EQ(recorder.lines.front(), "0:0");
    }
}

TEST_F(SpineAnimationTest, ALongFrameReportsEveryKeyAndEveryCompleteOfTheLoopsItPasses)
{
    AnimationStateData stateData(*_data);
    AnimationState state(stateData);
    Recorder recorder(state);
    state.setAnimation(0, &animation("walk"), true);
    state.update(0.1f);
    // From 0.1 to 4.7 of a two-second loop: the rest of loop 1, all of loop 2, the start of loop 3.
    state.update(4.6f);
    // The first of the three comes from the short update; the long one adds those at 2 and 4
    // seconds. No apply is called, so update alone delivers events.
    EXPECT_EQ(recorder.count("3:0:step@0.0/1/left"), 3);
    EXPECT_EQ(recorder.count("3:0:step@1.0/2/right"), 2);
    EXPECT_EQ(recorder.count("3:0:quiet@1.5/0/-"), 2);
    // Completes come after the event keys of the same update, even after the key at 4 seconds,
    // which lies beyond both loop ends.
    const std::vector<std::string> completes(recorder.lines.end() - 2, recorder.lines.end());
    EXPECT_EQ(completes, (std::vector<std::string>{"2:0:1", "2:0:2"}));
}

// Frames that each pass more loops than are reported say so once for the
// animation, through the host's log, not once per frame.
TEST_F(SpineAnimationTest, LoopsCutFromAHugeStepAreSaidOnceThroughTheLogHook)
{
    // The hooks are shared by the whole program, so the current set is copied here to be put back
    // later.
    const RuntimeHooks previous = runtimeHooks();
    std::vector<std::string> logged;
    RuntimeHooks hooks = previous;
    hooks.log = [&logged](const std::string& line) { logged.push_back(line); };
    setRuntimeHooks(hooks);
    AnimationStateData stateData(*_data);
    AnimationState state(stateData);
    Recorder recorder(state);
    state.setAnimation(0, &animation("walk"), true);
    // Each frame passes 10000 / 2 = 5000 loops, so the cut happens three times while one log line
    // is expected.
    for (int frame = 0; frame < 3; ++frame) {
        state.update(1e4f);
    }
    // Restored before the ASSERT below, which leaves the test on failure and would otherwise keep
    // a hook pointing at the dead local vector.
    setRuntimeHooks(previous);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "spine: animation \"walk\" passed 5000 loops in one update; only the last 1000 are reported");
    // Loop numbers run on across updates; if they restarted in each one, 5000 would be counted
    // three times. The first frame reports the 1000 loops from 4001 to 5000.
    EXPECT_EQ(recorder.count("2:0:5000"), 1);
    EXPECT_EQ(recorder.count("2:0:4001"), 1);
    EXPECT_EQ(recorder.count("2:0:4000"), 0);
}

TEST_F(SpineAnimationTest, AnAnimationThatDoesNotLoopCompletesOnceThenEndsHoldingItsLastPose)
{
    AnimationStateData stateData(*_data);
    AnimationState state(stateData);
    Recorder recorder(state);
    state.setAnimation(0, &animation("walk"), false);
    state.update(1.5f);
    // Reaches 2.5, past the two-second end. The entry completes here but stays current, so the
    // apply below can still write its last pose.
    state.update(1.0f);
    state.apply(_skeleton);
    EXPECT_NEAR(arm().rotation, 90, 1e-3f);
    EXPECT_EQ(recorder.count("2:0:1"), 1);
    ASSERT_TRUE(state.getCurrent(0));

    // The update after the completing one removes the entry and reports its end.
    state.update(0.1f);
    EXPECT_EQ(state.getCurrent(0), nullptr);
    EXPECT_EQ(recorder.lines.back(), "1:0");
    // With the track empty, apply leaves the arm as it was.
    state.apply(_skeleton);
    EXPECT_NEAR(arm().rotation, 90, 1e-3f);
}

TEST_F(SpineAnimationTest, AQueuedAnimationStartsAfterItsDelay)
{
    AnimationStateData stateData(*_data);
    AnimationState state(stateData);
    Recorder recorder(state);
    state.setAnimation(0, &animation("wave"), true);
    TrackEntry* queued = state.addAnimation(0, &animation("walk"), true, 0.5f);
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->animation->name, "walk");

    state.update(0.25f);
    EXPECT_EQ(state.getCurrent(0)->animation->name, "wave");
    // The total is now 0.75 against a delay of 0.5, so the queued entry starts with the 0.25 left
    // over.
    state.update(0.5f);
    ASSERT_EQ(state.getCurrent(0), queued);
    EXPECT_FLOAT_EQ(queued->time, 0.25f);
    // The old entry ends before the new one starts. No complete appears, because wave lasts one
    // second and was cut at half of it; walk's key at 0 is not reported in the update that
    // switches.
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"0:0", "1:0", "0:0"}));

    // No delay: after the entry before it, less the crossfade between them.
    stateData.setMix("walk", "wave", 0.5f);
    TrackEntry* after = state.addAnimation(0, &animation("wave"), false, 0.0f);
    // walk lasts 2 seconds and the mix takes 0.5, leaving 1.5.
    EXPECT_FLOAT_EQ(after->delay, 1.5f);
    // An empty track starts at once.
    TrackEntry* first = state.addAnimation(1, &animation("wave"), false, 3.0f);
    EXPECT_EQ(state.getCurrent(1), first);
}

TEST_F(SpineAnimationTest, AMixHalfwayBlendsThePosesEvenly)
{
    AnimationStateData stateData(*_data);
    EXPECT_TRUE(stateData.setMix("wave", "walk", 1.0f));
    // No animation is called run, so the mix is refused with false.
    EXPECT_FALSE(stateData.setMix("wave", "run", 1.0f));
    AnimationState state(stateData);
    state.setAnimation(0, &animation("wave"), true);
    state.update(0.0f);
    state.setAnimation(0, &animation("walk"), true);
    // The outgoing entry stays linked as previous while the mix lasts.
    EXPECT_TRUE(state.getCurrent(0)->previous);
    state.update(0.5f);
    state.apply(_skeleton);
    // wave holds the arm at 90 + 90; walk has it at 90 + 45 after half a second.
    EXPECT_NEAR(arm().rotation, 157.5f, 1e-3f);

    state.update(0.5f);
    // After a full second the mix is over and the outgoing entry is let go.
    EXPECT_FALSE(state.getCurrent(0)->previous);
    state.apply(_skeleton);
    EXPECT_NEAR(arm().rotation, 180, 1e-3f);
}

TEST_F(SpineAnimationTest, HigherTracksPoseOverLowerOnes)
{
    AnimationStateData stateData(*_data);
    AnimationState state(stateData);
    state.setAnimation(0, &animation("walk"), true);
    state.setAnimation(1, &animation("wave"), true);
    state.update(0.5f);
    state.apply(_skeleton);
    // walk alone would give 135 here; wave on track 1 replaces that with 90 + 90.
    EXPECT_NEAR(arm().rotation, 180, 1e-3f);
    EXPECT_GT(arm().scaleX, 2.0f); // walk still scales: wave keys only the rotation.
}

TEST_F(SpineAnimationTest, ClearingEndsTracksAndTheListenerMayChangeTheState)
{
    AnimationStateData stateData(*_data);
    AnimationState state(stateData);
    Recorder recorder(state);
    // On completing wave, the listener switches to walk from inside the notification.
    recorder.onEvent = [&](AnimationState& from, EventType type) {
        // Only completes are answered. setAnimation itself reports an end and a start through this
        // same listener, so reacting to those as well would recurse.
        if (type == kEventComplete) {
            from.setAnimation(0, &animation("walk"), true);
        }
    };
    state.setAnimation(0, &animation("wave"), false);
    state.update(1.0f);
    EXPECT_EQ(state.getCurrent(0)->animation->name, "walk");
    // The switch happens inside the complete notification: wave's end and walk's start follow at
    // once, and walk remains current when update returns.
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"0:0", "2:0:1", "1:0", "0:0"}));

    recorder.onEvent = nullptr;
    // Track 1 is left unused, so clearing also has to cope with a gap.
    state.setAnimation(2, &animation("wave"), true);
    state.clearTrack(2);
    EXPECT_EQ(state.getCurrent(2), nullptr);
    state.clearTracks();
    EXPECT_EQ(state.getCurrent(0), nullptr);
    // One end is wave's, from the switch, and the other is walk's, from clearTracks. Track 2 was
    // already empty by then, so its end is reported once.
    EXPECT_EQ(recorder.count("1:0"), 2);
    EXPECT_EQ(recorder.count("1:2"), 1);
}

TEST_F(SpineAnimationTest, TracksOutsideTheLimitsAndMissingAnimationsAreRefused)
{
    AnimationStateData stateData(*_data);
    AnimationState state(stateData);
    EXPECT_EQ(state.setAnimation(-1, &animation("walk"), true), nullptr);
    EXPECT_EQ(state.setAnimation(1 << 30, &animation("walk"), true), nullptr);
    EXPECT_EQ(state.addAnimation(1 << 30, &animation("walk"), true, 0), nullptr);
    EXPECT_EQ(state.setAnimation(0, nullptr, true), nullptr);
    EXPECT_EQ(state.getCurrent(1 << 30), nullptr);
    state.clearTrack(-3);
    // Refused calls must not grow the track list; making room for index 1 << 30 would take over a
    // billion entries.
    EXPECT_EQ(state.trackCount(), 0);
}

} // namespace
} // namespace spine_test
