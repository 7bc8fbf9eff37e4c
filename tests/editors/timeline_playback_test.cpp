/*
 * Drives an ActionTimeline by hand and checks what reaches the nodes it animates. The usual course
 * is to build key frames, put them on timelines with an action tag, add those to the action, start
 * it on a root so that tags are matched to nodes, seek to a frame and then step. The fixture keeps
 * one root and one action alive across a test, and the small builders hand back objects that the
 * autorelease pool owns. Playback results are read from two places, the action's current frame and
 * the node's properties, because a seek, a step and a bare change of the head move them
 * differently.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Node.h"
#include "editors/brimstudio/ActionTimeline.h"
#include "foundation/AutoreleasePool.h"

using namespace brim;
using namespace brim::brimstudio::timeline;

namespace {

// One step of this length moves the head by exactly one frame at time speed 1, so the tests can
// count steps as frames.
constexpr float kInterval = ActionTimeline::kDefaultFrameInterval;

// The tag sits in the node's user object, which is where binding looks for it. The node belongs to
// the current pool, so a caller that clears the pool must retain it or attach it to a parent
// first.
Node* taggedNode(int actionTag)
{
    Node* node = Node::create();
    node->setUserObject(ActionTimelineData::create(actionTag));
    return node;
}

// The tween flag governs the stretch that begins at this key frame, not the one that leads up to
// it.
PositionFrame* positionAt(unsigned int index, Vec2 position, bool tween = true)
{
    PositionFrame* frame = PositionFrame::create();
    frame->setFrameIndex(index);
    frame->setPosition(position);
    frame->setTween(tween);
    return frame;
}

ColorFrame* alphaAt(unsigned int index, uint8_t alpha)
{
    ColorFrame* frame = ColorFrame::create();
    frame->setFrameIndex(index);
    frame->setAlpha(alpha);
    return frame;
}

EventFrame* eventAt(unsigned int index, const std::string& name)
{
    EventFrame* frame = EventFrame::create();
    frame->setFrameIndex(index);
    frame->setEvent(name);
    return frame;
}

// The timeline is bound to no node yet; that happens when the action starts, by comparing this tag
// with those in the tree.
Timeline* timelineOf(int actionTag, const std::vector<Frame*>& frames)
{
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(actionTag);
    for (Frame* frame : frames) timeline->addFrame(frame);
    return timeline;
}

// An action of 20 frames started on a root node with action tag 1, both
// held by the test so that it may empty the pool.
class TimelinePlaybackTest : public ::testing::Test {
protected:
    TimelinePlaybackTest()
    {
        // The pool member already exists here, as members are built before the constructor body
        // runs, so the autoreleased node has a pool to go to. The retain then lets the root
        // outlive a clearing of that pool.
        root = taggedNode(1);
        root->retain();
        freshAction();
    }

    // Gives back the two references taken by retain. The body runs before the members are
    // destroyed, so the pool is still there while the objects let go of what they hold.
    ~TimelinePlaybackTest() override
    {
        action->release();
        root->release();
    }

    // Lets one test run several cases, each with an action that has no timelines, callback or play
    // range from the case before. The root is not renewed and keeps its position, so cases that
    // depend on it must reset it.
    void freshAction()
    {
        if (action) action->release();
        action = ActionTimeline::create();
        action->retain();
        action->setDuration(20);
    }

    // Timelines have to be added before this call in order to be bound by it.
    void start() { action->startWithTarget(root); }

    // Makes separate one-frame steps rather than one long one, which matters where something
    // happens on each step, such as an event firing.
    void steps(int count)
    {
        for (int i = 0; i < count; ++i) action->step(kInterval);
    }

    AutoreleasePool pool;
    Node* root = nullptr;
    ActionTimeline* action = nullptr;
};

TEST_F(TimelinePlaybackTest, PositionTweensHalfWayOnlyWhenTheFirstKeyFrameTweens)
{
    struct Case {
        bool tween;
        int frame;
        Vec2 expected;
    };
    // With tweening, frame 5 of 10 gives half of (10, 20), which is (5, 10). Without it the first
    // value holds through frame 9 and jumps at frame 10.
    const Case cases[] = {
        {true, 5, Vec2(5, 10)}, {true, 10, Vec2(10, 20)}, {false, 5, Vec2(0, 0)},
        {false, 9, Vec2(0, 0)}, {false, 10, Vec2(10, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tween " << c.tween << " frame " << c.frame);
        freshAction();
        action->addTimeline(timelineOf(1, {positionAt(0, Vec2(0, 0), c.tween), positionAt(10, Vec2(10, 20))}));
        // A position that no key frame has, so finding (0, 0) below proves that the seek itself
        // applied the first key frame.
        root->setPosition(Vec2(-1, -1));
        start();
        action->gotoFrameAndPlay(0);
        EXPECT_EQ(root->getPosition(), Vec2(0, 0));
        steps(c.frame);
        EXPECT_EQ(action->getCurrentFrame(), c.frame);
        EXPECT_EQ(root->getPosition(), c.expected);
    }
}

TEST_F(TimelinePlaybackTest, SeekingLandsOnTheSegmentOfAnyFrame)
{
    // Each key frame has an x equal to its index, so linear interpolation gives back the frame
    // number: frame 6 is half way from 4 to 8 and gives 4 + 0.5 * 4 = 6.
    action->addTimeline(timelineOf(1, {positionAt(2, Vec2(2, 0)), positionAt(4, Vec2(4, 0)), positionAt(8, Vec2(8, 0)),
                                       positionAt(16, Vec2(16, 0))}));
    start();
    // Before the first key frame the head enters it without interpolating.
    for (int frame : {0, 1, 3, 6, 12, 16, 19, 2}) {
        SCOPED_TRACE(frame);
        action->gotoFrameAndPause(frame);
        const float expected = frame < 2 ? 2.0f : frame > 16 ? 16.0f : float(frame);
        EXPECT_FLOAT_EQ(root->getPositionX(), expected);
    }
}

TEST_F(TimelinePlaybackTest, ColorTweenTruncatesEachChannel)
{
    action->addTimeline(timelineOf(1, {alphaAt(0, 0), alphaAt(10, 255)}));
    start();
    action->gotoFrameAndPlay(0);
    // Half of 255 is 127.5, and the fraction is dropped rather than rounded.
    steps(5);
    EXPECT_EQ(root->getOpacity(), 127);
    EXPECT_TRUE(root->isCascadeOpacityEnabled());
}

TEST_F(TimelinePlaybackTest, PassingTheEndLoopsToTheStartOrStopsThere)
{
    // Steps of fractional frames keep the head clear of the rounding at frame boundaries.
    action->setDuration(10);
    action->addTimeline(timelineOf(1, {positionAt(0, Vec2(0, 0)), positionAt(10, Vec2(10, 0))}));
    start();

    // With no end given, the range runs from frame 5 to the duration, and looping is on.
    action->gotoFrameAndPlay(5);
    EXPECT_EQ(action->getEndFrame(), 10);
    // The head is at 5 + 4.5 = 9.5 frames, which reads as frame 9. The next step takes it to 10.5,
    // past the end at 10.
    action->step(4.5f * kInterval);
    EXPECT_EQ(action->getCurrentFrame(), 9);
    action->step(kInterval);  // past the end: restarted at frame 5 within the same step
    EXPECT_TRUE(action->isPlaying());
    EXPECT_EQ(action->getCurrentFrame(), 5);
    EXPECT_FLOAT_EQ(root->getPositionX(), 5.0f);
    // The half frame of overshoot was dropped at the restart: 5 + 1.5 = 6.5 reads as 6, while
    // keeping it would give 7.
    action->step(1.5f * kInterval);
    EXPECT_EQ(action->getCurrentFrame(), 6);

    action->gotoFrameAndPlay(8, false);
    // 8 + 3.5 = 11.5 frames, past the end at 10 with looping off.
    action->step(3.5f * kInterval);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ(action->getCurrentFrame(), 11);  // the step's own frame, beyond the end
    steps(4);
    EXPECT_EQ(action->getCurrentFrame(), 11);
    // The time stayed at the end frame, not at 11.5 frames.
    action->resume();
    // From the end frame, 10 + 2.5 = 12.5 reads as 12; from 11.5 it would be 14.
    action->step(2.5f * kInterval);
    EXPECT_EQ(action->getCurrentFrame(), 12);
}

TEST_F(TimelinePlaybackTest, SetCurrentFrameOnlyWithinThePlayRange)
{
    action->addTimeline(timelineOf(1, {positionAt(0, Vec2(0, 0)), positionAt(20, Vec2(20, 0))}));
    start();
    action->gotoFrameAndPlay(4, 12, false);
    // One frame below the range, one above it and a negative one: each is refused and leaves the
    // head at 4. The range includes its end, as 12 is accepted below.
    for (int frame : {3, 13, -1}) {
        action->setCurrentFrame(frame);
        EXPECT_EQ(action->getCurrentFrame(), 4) << frame;
    }
    action->setCurrentFrame(12);
    EXPECT_EQ(action->getCurrentFrame(), 12);
    EXPECT_FLOAT_EQ(root->getPositionX(), 4.0f);  // the timelines follow at the next step
    // The time moved along with the head, so this step goes on from 12. It passes the end of a
    // range that does not loop, and the head shows the step's own frame, 13.
    steps(1);
    EXPECT_EQ(action->getCurrentFrame(), 13);
}

TEST_F(TimelinePlaybackTest, StepChangesNothingWithoutDurationTimelinesOrPlaying)
{
    enum class Setup { kNoDuration, kNoTimelines, kPaused };
    // Each setup takes away one of the things a step needs and leaves the other two in place.
    for (Setup setup : {Setup::kNoDuration, Setup::kNoTimelines, Setup::kPaused}) {
        SCOPED_TRACE(int(setup));
        freshAction();
        if (setup == Setup::kNoDuration) action->setDuration(0);
        if (setup != Setup::kNoTimelines) {
            action->addTimeline(timelineOf(1, {positionAt(0, Vec2(0, 0)), positionAt(10, Vec2(10, 0))}));
        }
        start();
        action->gotoFrameAndPlay(2);
        if (setup == Setup::kPaused) action->pause();
        // Three working steps would have brought the head to frame 5.
        steps(3);
        EXPECT_EQ(action->getCurrentFrame(), 2);
        // Not even the time moved: playing on from here starts at frame 2.
        if (setup == Setup::kPaused) {
            action->resume();
            steps(1);
            EXPECT_EQ(action->getCurrentFrame(), 3);
        }
    }
}

TEST_F(TimelinePlaybackTest, TimeSpeedScalesTheHead)
{
    action->setTimeSpeed(2.0f);
    action->addTimeline(timelineOf(1, {positionAt(0, Vec2(0, 0)), positionAt(20, Vec2(20, 0))}));
    start();
    action->gotoFrameAndPlay(0);
    // Three steps at double speed cover 3 * 2 = 6 frames.
    steps(3);
    EXPECT_EQ(action->getCurrentFrame(), 6);
    EXPECT_FLOAT_EQ(root->getPositionX(), 6.0f);
}

TEST_F(TimelinePlaybackTest, EventFramesFireOnSeekAndAtTheLastKeyFrameOnEveryStep)
{
    std::vector<std::string> fired;
    // The cast holds because the action has only event frames here. The callback refers to a local
    // vector, and it is cleared from the action before that vector goes out of scope.
    action->setFrameEventCallFunc([&](Frame* frame) { fired.push_back(static_cast<EventFrame*>(frame)->getEvent()); });
    action->addTimeline(timelineOf(1, {eventAt(2, "start"), eventAt(5, "end")}));
    start();

    action->gotoFrameAndPause(2);
    EXPECT_EQ(fired, std::vector<std::string>({"start"}));
    fired.clear();
    // Frame 3 lies between the two events and this seek fires neither, so the list compared below
    // holds only what the steps fired.
    action->gotoFrameAndPlay(3);
    steps(4);  // frames 4 to 7: "end" at 5, and again at 6 and 7
    EXPECT_EQ(fired, std::vector<std::string>({"end", "end", "end"}));

    fired.clear();
    action->clearFrameEventCallFunc();
    steps(2);
    EXPECT_TRUE(fired.empty());
}

TEST_F(TimelinePlaybackTest, BindingVisitsTheTreeInPreOrderAndTheLastSharedTagWins)
{
    // Tags: root 2, a 5 with children a1 4 and a2 2, then b 4. Pre-order is
    // root, a, a1, a2, b: tag 2 ends on a2 and tag 4 on b (breadth first
    // would end tag 4 on a1; post-order would end tag 2 on the root).
    root->setUserObject(ActionTimelineData::create(2));
    Node* a = taggedNode(5);
    Node* a1 = taggedNode(4);
    Node* a2 = taggedNode(2);
    Node* b = taggedNode(4);
    Node* scripted = Node::create();
    // A user object of another type must be passed over, not read as a tag.
    scripted->setUserObject(Node::create());  // not an action tag: skipped
    root->addChild(a);
    a->addChild(a1);
    a->addChild(a2);
    root->addChild(b);
    root->addChild(scripted);
    Timeline* tag2 = timelineOf(2, {positionAt(0, Vec2(7, 7))});
    Timeline* tag4 = timelineOf(4, {positionAt(0, Vec2(9, 9))});
    Timeline* unmatched = timelineOf(6, {positionAt(0, Vec2(3, 3))});
    for (Timeline* timeline : {tag2, tag4, unmatched}) action->addTimeline(timeline);

    start();
    EXPECT_EQ(tag2->getNode(), a2);
    EXPECT_EQ(tag4->getNode(), b);
    EXPECT_EQ(unmatched->getNode(), nullptr);
    // Binding a timeline also hands the node to its key frames.
    EXPECT_EQ(tag2->getFrames().at(0)->getNode(), a2);

    // The unmatched timeline takes part in this seek too, with no node to write to.
    action->gotoFrameAndPlay(0);
    EXPECT_EQ(a2->getPosition(), Vec2(7, 7));
    EXPECT_EQ(b->getPosition(), Vec2(9, 9));
    // These two share a tag with a node visited later, so they must stay where they were.
    EXPECT_EQ(a1->getPosition(), Vec2(0, 0));
    EXPECT_EQ(root->getPosition(), Vec2(0, 0));
}

TEST_F(TimelinePlaybackTest, CloneCopiesDurationSpeedAndTimelinesUnbound)
{
    action->setTimeSpeed(0.5f);
    // The higher tag is added first, so that order of addition and order of tags differ.
    Timeline* high = timelineOf(3, {positionAt(0, Vec2(1, 1))});
    Timeline* low = timelineOf(1, {positionAt(0, Vec2(2, 2)), positionAt(4, Vec2(6, 2), false)});
    action->addTimeline(high);
    action->addTimeline(low);
    action->setFrameEventCallFunc([](Frame*) { FAIL() << "the callback is not copied"; });
    start();
    // Gives the source a running state and a range of 1 to 8, so the zeros and the stopped state
    // expected of the copy cannot come from the source.
    action->gotoFrameAndPlay(1, 8, false);

    ActionTimeline* copy = action->clone();
    EXPECT_EQ(copy->getDuration(), 20);
    EXPECT_FLOAT_EQ(copy->getTimeSpeed(), 0.5f);
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_EQ(copy->getStartFrame(), 0);
    EXPECT_EQ(copy->getEndFrame(), 0);
    ASSERT_EQ(copy->getTimelines().size(), 2u);
    // Walked in ascending tag order, whatever the order of addition.
    Timeline* first = copy->getTimelines().at(0);
    EXPECT_EQ(first->getActionTag(), 1);
    EXPECT_NE(first, low);
    EXPECT_EQ(first->getActionTimeline(), copy);
    EXPECT_EQ(first->getNode(), nullptr);
    ASSERT_EQ(first->getFrames().size(), 2u);
    // Index, position and tween flag differ from those of the frame before, so a clone that mixed
    // up frames or skipped a field would show.
    auto* cloned = static_cast<PositionFrame*>(first->getFrames().at(1));
    EXPECT_EQ(cloned->getFrameIndex(), 4u);
    EXPECT_EQ(cloned->getPosition(), Vec2(6, 2));
    EXPECT_FALSE(cloned->isTween());
    EXPECT_EQ(cloned->getTimeline(), first);

    // The copy binds its own timelines on its own start; tag 1 is found on the root.
    copy->startWithTarget(root);
    EXPECT_EQ(first->getNode(), root);
}

TEST_F(TimelinePlaybackTest, TimelinesAreFiledOnceAndRemovedFromTheirTag)
{
    Timeline* timeline = timelineOf(1, {positionAt(0, Vec2(1, 1))});
    action->addTimeline(timeline);
    action->addTimeline(timeline);
    EXPECT_EQ(action->getTimelines().size(), 1u);

    // It has the same tag as the filed timeline but is a different object: removal goes by
    // identity, not by tag.
    Timeline* stranger = timelineOf(1, {});
    action->removeTimeline(stranger);
    EXPECT_EQ(action->getTimelines().size(), 1u);

    action->removeTimeline(timeline);
    EXPECT_TRUE(action->getTimelines().empty());
    EXPECT_EQ(timeline->getActionTimeline(), nullptr);
    // The emptied tag stays, so a step with no timelines left still runs (and does nothing).
    start();
    action->gotoFrameAndPlay(0);
    // An action to which no timeline was ever added would still be at frame 0 after these steps.
    steps(2);
    EXPECT_EQ(action->getCurrentFrame(), 2);
}

TEST_F(TimelinePlaybackTest, AnAnimatedChildRemovedWhilePlayingStaysSafe)
{
    Node* child = taggedNode(2);
    root->addChild(child);
    action->addTimeline(timelineOf(2, {positionAt(0, Vec2(0, 0)), positionAt(10, Vec2(10, 0))}));
    start();
    action->gotoFrameAndPlay(0);
    // Drops the pool's references, leaving the child to its parent and to the timeline bound to
    // it.
    pool.clear();
    // The child's last other owner lets go: the timeline keeps it alive.
    root->removeChild(child, true);
    steps(5);
    // Reading the child here is valid only because of the timeline's reference. Frame 5 of 10
    // gives half of 10.
    EXPECT_FLOAT_EQ(child->getPositionX(), 5.0f);
}

TEST_F(TimelinePlaybackTest, AnEventCallbackMayRemoveItsTimelineAndReplaceItself)
{
    Timeline* events = timelineOf(1, {eventAt(1, "gone")});
    action->addTimeline(events);
    action->addTimeline(timelineOf(1, {positionAt(0, Vec2(0, 0)), positionAt(10, Vec2(10, 0))}));
    int calls = 0;
    // Both calls pull away something in use: the timeline whose frame is firing, and the function
    // being run. Clearing comes last because the captures may be gone after it.
    action->setFrameEventCallFunc([&](Frame*) {
        ++calls;
        action->removeTimeline(events);
        action->clearFrameEventCallFunc();
    });
    start();
    pool.clear();  // only the action holds the timelines now
    {
        // An inner pool, so whatever the steps autorelease is let go at the closing brace, before
        // the checks. The events pointer must not be used after that.
        AutoreleasePool stepping;
        action->gotoFrameAndPlay(0);
        steps(3);
    }
    // Had the timeline stayed, its last key frame would have fired on each of the three steps.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(action->getTimelines().size(), 1u);
    EXPECT_FLOAT_EQ(root->getPositionX(), 3.0f);
}

TEST(TimelineTest, EmptyTimelinesIgnoreTheHeadAndBadInsertsAreRefused)
{
    AutoreleasePool pool;
    Node* node = taggedNode(0);
    Timeline* timeline = Timeline::create();
    // Bound while it has no frames, so the seek and the step below have a node but nothing to
    // apply to it.
    timeline->setNode(node);
    timeline->gotoFrame(3);
    timeline->stepToFrame(4);

    PositionFrame* frame = positionAt(0, Vec2(1, 2));
    // Position 1 is past the end of an empty list and is refused; position 0 equals the size and
    // appends.
    timeline->insertFrame(frame, 1);
    EXPECT_TRUE(timeline->getFrames().empty());
    timeline->insertFrame(frame, 0);
    ASSERT_EQ(timeline->getFrames().size(), 1u);
    EXPECT_EQ(frame->getTimeline(), timeline);

    timeline->setNode(node);  // frames added later are bound by the next binding
    timeline->gotoFrame(0);
    EXPECT_EQ(node->getPosition(), Vec2(1, 2));
    timeline->removeFrame(frame);
    EXPECT_EQ(frame->getTimeline(), nullptr);
    timeline->stepToFrame(1);  // the removed frame was current: nothing to apply
    EXPECT_TRUE(timeline->getFrames().empty());
}

}  // namespace
