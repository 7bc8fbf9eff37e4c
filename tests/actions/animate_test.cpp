/*
 * Plays frame animations on a sprite that records the frames it is given, and checks which frames
 * show and when. Letters stand for frames: frameNamed stores a letter in a frame's rectangle,
 * animationOf strings such frames together, and the sprite turns each back into a letter as it
 * records. Tests start an Animate with run, advance it with frames and compare the list. The first
 * frame after a start is progress 0, so n frames cover n - 1 deltas.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/Animation.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/actions/Actions.h"
#include "director/EventCustom.h"
#include "director/EventDispatcher.h"
#include "director/EventListenerCustom.h"
#include "RunningActions.h"
#include "../support/LogCapture.h"

namespace brim {
namespace {

// A sprite that writes down the frames it is given, by their names.
class RecordingSprite : public Sprite {
public:
    static RecordingSprite* create() {
        auto* sprite = new RecordingSprite();
        sprite->autorelease();
        return sprite;
    }
    using Sprite::setSpriteFrame;
    // Does not call the base class, so frames without a texture will do.
    void setSpriteFrame(SpriteFrame* frame) override {
        current = frame;
        shown.push_back(nameOf(frame));
    }
    // The restore test depends on this override: the frame put back on stop is the one the sprite
    // reports here when the action starts.
    SpriteFrame* getSpriteFrame() const override { return current; }

    // Frames are told apart by the x of their rectangle: 0 is "A", 1 "B" and so on.
    static std::string nameOf(const SpriteFrame* frame) {
        // An x of 2 gives 'C'. The round trip with frameNamed needs the pixel x to equal the x
        // passed at creation.
        return std::string(1, static_cast<char>('A' + static_cast<int>(frame->getRectInPixels().origin.x)));
    }

    SpriteFrame* current = nullptr;
    std::vector<std::string> shown;
};

SpriteFrame* frameNamed(char name) {
    return SpriteFrame::createWithTexture(nullptr, Rect(static_cast<float>(name - 'A'), 0, 1, 1));
}

struct FrameEntry {
    char name;
    float delayUnits;
    ValueMap userInfo;
};

// The length in seconds is the sum of the delay units times delayPerUnit times loops, so units 1,
// 2, 1 at 0.25 last 1 s.
Animation* animationOf(const std::vector<FrameEntry>& entries, float delayPerUnit, unsigned int loops = 1) {
    Vector<AnimationFrame*> frames;
    for (const FrameEntry& entry : entries) {
        frames.pushBack(AnimationFrame::create(frameNamed(entry.name), entry.delayUnits, entry.userInfo));
    }
    return Animation::create(frames, delayPerUnit, loops);
}

class AnimateTest : public test::RunningActions {
protected:
    AnimateTest() : sprite(RecordingSprite::create()) { sprite->retain(); }
    ~AnimateTest() override {
        // Stops running actions while the sprite they act on is still held.
        manager->removeAllActions();
        sprite->release();
    }

    RecordingSprite* sprite;
};

TEST_F(AnimateTest, FramesShowAtTheirShareOfTheDelayUnits) {
    // Units 1, 2, 1 over 1 s: B is due at 0.25, C at 0.75.
    struct Case {
        int frameCount;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {1, {"A"}},                  // update(0) shows the first frame at once
        {2, {"A", "B"}},             // 0.25
        {3, {"A", "B"}},             // 0.5
        {4, {"A", "B", "C"}},        // 0.75
        {5, {"A", "B", "C"}},        // 1: nothing new, the last frame stays
    };
    run(Animate::create(animationOf({{'A', 1, {}}, {'B', 2, {}}, {'C', 1, {}}}, 0.25f)), sprite);
    int done = 0;
    for (const Case& step : cases) {
        // The counts in the cases are totals, so only the difference is played.
        frames(step.frameCount - done);
        done = step.frameCount;
        EXPECT_EQ(sprite->shown, step.shown) << "after frame " << done;
    }
}

TEST_F(AnimateTest, LoopsRestartTheFramesAndFastStepsShowEveryFrame) {
    // Two loops of A, B over 2 s: the second loop begins at progress 0.5.
    Animate* animate = run(Animate::create(animationOf({{'A', 1, {}}, {'B', 1, {}}}, 0.5f, 2)), sprite);
    EXPECT_FLOAT_EQ(animate->getDuration(), 2);
    // Progress runs 0, 0.25, 0.5, 0.75, 1. Each of the first four values lands on a frame's due
    // time, and 1 adds nothing.
    frames(5, 0.5f);
    EXPECT_EQ(sprite->shown, (std::vector<std::string>{"A", "B", "A", "B"}));

    // One big step after the start shows every frame it passed, in order.
    sprite->shown.clear();
    run(Animate::create(animationOf({{'A', 1, {}}, {'B', 1, {}}, {'C', 1, {}}}, 1)), sprite);
    frames(1);
    // Jumps from progress 0 to the end of the three-second animation, passing the due times of B
    // and C together.
    frames(1, 10);
    EXPECT_EQ(sprite->shown, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(AnimateTest, FramesWithUserInfoAreAnnouncedOneByOne) {
    std::vector<std::string> announced;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // The dispatcher is shared, so its enabled state is saved here and put back at the end.
    const bool wasEnabled = dispatcher->isEnabled();
    dispatcher->setEnabled(true);
    EventListenerCustom* listener =
        dispatcher->addCustomEventListener("CCAnimationFrameDisplayedNotification", [&](EventCustom* event) {
            auto* info = static_cast<Animate::FrameDisplayedInfo*>(event->getUserData());
            EXPECT_EQ(info->target, sprite);
            announced.push_back(info->userInfo->at("tag").asString());
        });
    ValueMap first{{"tag", Value("first")}};
    ValueMap third{{"tag", Value("third")}};
    run(Animate::create(animationOf({{'A', 1, first}, {'B', 1, {}}, {'C', 1, third}}, 1)), sprite);
    frames(1);
    EXPECT_EQ(announced, std::vector<std::string>{"first"});
    frames(1, 10);  // B and C in one update: only C carries information
    EXPECT_EQ(announced, (std::vector<std::string>{"first", "third"}));
    // The listener's lambda refers to locals of this test and must be gone before they are.
    dispatcher->removeEventListener(listener);
    dispatcher->setEnabled(wasEnabled);
}

TEST_F(AnimateTest, RestoreFlagPutsTheOriginalFrameBackOnStop) {
    sprite->setSpriteFrame(frameNamed('Z'));
    Animation* animation = animationOf({{'A', 1, {}}, {'B', 1, {}}}, 0.25f);
    animation->setRestoreOriginalFrame(true);
    run(Animate::create(animation), sprite);
    // The half-second animation ends within three frames; the spare ones change nothing.
    frames(5);
    EXPECT_EQ(RecordingSprite::nameOf(sprite->current), "Z");

    animation->setRestoreOriginalFrame(false);
    run(Animate::create(animation), sprite);
    frames(5);
    EXPECT_EQ(RecordingSprite::nameOf(sprite->current), "B");
}

TEST_F(AnimateTest, ReverseAndCloneAreIndependentAnimations) {
    Animation* animation = animationOf({{'A', 1, {}}, {'B', 2, {}}, {'C', 1, {}}}, 0.25f);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);
    Animate* reversed = animate->reverse();
    EXPECT_TRUE(reversed->getAnimation()->getRestoreOriginalFrame());
    EXPECT_NE(reversed->getAnimation(), animation);
    run(reversed, sprite);
    frames(5);
    // Nothing is added on stop although the flag is set, because the sprite had no frame when this
    // action started.
    EXPECT_EQ(sprite->shown, (std::vector<std::string>{"C", "B", "A"}));

    Animate* copy = animate->clone();
    EXPECT_NE(copy->getAnimation(), animation);
    // Shows that the two animations are separate. It also keeps the stop from putting back the
    // frame left by the reversed run, which would add an entry to the list.
    copy->getAnimation()->setRestoreOriginalFrame(false);
    EXPECT_TRUE(animation->getRestoreOriginalFrame());
    sprite->shown.clear();
    run(copy, sprite);
    frames(5);
    EXPECT_EQ(sprite->shown, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(AnimateTest, DegenerateAnimationsAndTargets) {
    // No time to spread over: every frame at once, ending on the last.
    for (float delayPerUnit : {0.0f, 0.5f}) {
        SCOPED_TRACE(delayPerUnit);
        sprite->shown.clear();
        // One of the two factors is zero in each pass, so the total time is zero both ways.
        const float units = delayPerUnit == 0.0f ? 1.0f : 0.0f;
        run(Animate::create(animationOf({{'A', units, {}}, {'B', units, {}}}, delayPerUnit)), sprite);
        frames(1);
        EXPECT_EQ(sprite->shown, (std::vector<std::string>{"A", "B"}));
        // An action of zero length may still be running after its first frame, so it is removed
        // before the next pass.
        manager->removeAllActions();
    }

    // A longer animation swapped in gets split times of its own.
    Animate* animate = Animate::create(animationOf({{'A', 1, {}}}, 1));
    animate->setAnimation(animationOf({{'A', 1, {}}, {'B', 1, {}}, {'C', 1, {}}, {'D', 1, {}}}, 0.25f));
    sprite->shown.clear();
    run(animate, sprite);
    // Progress 0, 0.5 and 1. With due times 0, 0.25, 0.5 and 0.75 the second frame shows B and C,
    // the third D.
    frames(3, 0.5f);
    EXPECT_EQ(sprite->shown, (std::vector<std::string>{"A", "B", "C", "D"}));

    // A plain node has no frames to show.
    testing::LogCapture log;
    run(Animate::create(animationOf({{'A', 1, {}}}, 1)), node);
    frames(3);
    // One line for the whole run, not one for each frame; take() also empties the capture for the
    // next check.
    EXPECT_EQ(log.take().size(), 1u);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_EQ(log.take().size(), 1u);
}

}  // namespace
}  // namespace brim
