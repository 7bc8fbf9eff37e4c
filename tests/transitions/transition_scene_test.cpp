// The transition's life with the Director: which notices each scene gets
// when, that no input gets through while it runs, the finish and the
// hand-over one scheduler pass later, and the kinds that cannot run their
// effect finishing at once instead of leaving the game without input.

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "transition_test_context.h"
#include "../support/LogCapture.h"
#include "2d/actions/TransitionFades.h"
#include "2d/actions/TransitionMotions.h"
#include "2d/actions/TransitionPageTurn.h"
#include "2d/actions/TransitionProgress.h"
#include "director/EventDispatcher.h"
#include "director/EventKeyboard.h"
#include "director/EventListenerKeyboard.h"
#include "director/EventListenerTouch.h"

namespace brim {
namespace testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Gives the four counters in the order a scene gets its notices: enter, enter finished, exit
// started, exit. ElementsAre(1, 1, 1, 0) thus reads as a scene that is on its way out but has not
// left yet.
std::vector<int> notices(const CountingScene* scene)
{
    return {scene->enters, scene->enterFinishes, scene->exitStarts, scene->exits};
}

// Adds an input recorder to the shared context: listen registers listeners that append to heard,
// and injectInput sends one tap and one key press past them. A test that never calls listen has
// nothing to remove in TearDown.
class TransitionSceneTest : public TransitionTestContext {
protected:
    // A touch and a key press, as the window would deliver them.
    void injectInput()
    {
        // Begin and end use the same id and the same point, so the two calls describe one complete
        // tap.
        const intptr_t ids[] = {7};
        const float xs[] = {100};
        const float ys[] = {100};
        s_view->handleTouchesBegin(1, ids, xs, ys);
        s_view->handleTouchesEnd(1, ids, xs, ys);
        // The key event goes straight to the dispatcher, while the touch takes the way through the
        // view.
        EventKeyboard key(EventKeyboard::KeyCode::KEY_A, true);
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&key);
    }

    // Listeners that note every touch and key they get; removed at the end of the test.
    void listen()
    {
        EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch*, Event*) {
            heard.push_back("touch");
            return true;
        };
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](EventKeyboard::KeyCode, Event*) { heard.push_back("key"); };
        // Registered with a priority and no node, so the listeners depend on neither scene and
        // still hear input after the hand-over.
        dispatcher->addEventListenerWithFixedPriority(touches, 1);
        dispatcher->addEventListenerWithFixedPriority(keys, 1);
        listeners = {touches, keys};
    }

    void TearDown() override
    {
        // The callbacks capture this fixture, so they must be gone from the Director's dispatcher,
        // which outlives the test.
        for (EventListener* listener : listeners) {
            Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        }
        // The base comes last: it still runs frames and replaces the scene, and by then no
        // listener may write to heard.
        TransitionTestContext::TearDown();
    }

    // Nothing empties this during a test, so a check sees all input heard since listen was called.
    std::vector<std::string> heard;
    std::vector<EventListener*> listeners;
};

TEST_F(TransitionSceneTest, StartsBothScenesBlocksInputFinishesAndHandsOverOnePassLater)
{
    runOutgoing();
    listen();
    // Only the incoming scene is passed. The outgoing one is whatever the Director runs at this
    // moment, which is why runOutgoing comes first.
    auto* transition = TransitionMoveInL::create(1.0f, incoming);
    ASSERT_NE(transition, nullptr);
    // Keeps the transition alive past the hand-over, where isRunning is still asked of it.
    const Held held(transition);
    EXPECT_EQ(transition->getOutgoingScene(), outgoing);
    EXPECT_EQ(transition->getIncomingScene(), incoming);

    startWith(transition);
    // The first two counts come from runOutgoing, the third from the transition's start. The exit
    // itself is still due, as the scene stays on screen.
    EXPECT_THAT(notices(outgoing), ElementsAre(1, 1, 1, 0)) << "only the exit's start";
    EXPECT_THAT(notices(incoming), ElementsAre(1, 0, 0, 0)) << "only the enter";
    // One window width to the left, exactly: the step inside startWith counts as time 0, so the
    // move has made no way yet.
    EXPECT_EQ(incoming->getPosition(), Vec2(-kWidth, 0));
    EXPECT_FALSE(Director::getInstance()->getEventDispatcher()->isEnabled());
    injectInput();
    // Eight steps of 1/16 s. The loop in advanceTo compares with half a step to spare, so rounding
    // cannot add or drop a step.
    advanceTo(0.5f);
    injectInput();
    EXPECT_THAT(heard, ElementsAre()) << "no input while the transition runs";

    // The move ends at 1 s: finish puts both scenes at rest, the outgoing one hidden.
    advanceTo(1.0f);
    Director* director = Director::getInstance();
    EXPECT_EQ(director->getRunningScene(), transition) << "the hand-over waits for the next scheduler pass";
    EXPECT_EQ(incoming->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(incoming->isVisible());
    EXPECT_FALSE(outgoing->isVisible());

    // One pass is enough here because the finish came from inside a scheduler pass, the one that
    // ended the move.
    frame();
    EXPECT_EQ(director->getRunningScene(), incoming);
    // Hiding the outgoing scene lasts only until the hand-over, so the same scene object can be
    // shown again later.
    EXPECT_TRUE(outgoing->isVisible());
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    EXPECT_THAT(notices(outgoing), ElementsAre(1, 1, 1, 1));
    EXPECT_THAT(notices(incoming), ElementsAre(1, 1, 0, 0));
    EXPECT_FALSE(transition->isRunning());
    injectInput();
    // One tap and one key out of three injections: the two sent during the transition were
    // dropped, not kept back and delivered late.
    EXPECT_THAT(heard, ElementsAre("touch", "key"));
}

TEST_F(TransitionSceneTest, ACrossFadeThatCannotCaptureTheScenesShowsTheIncomingSceneAndFinishes)
{
    runOutgoing();
    auto* transition = TransitionCrossFade::create(1.0f, incoming);
    const Held held(transition);
    LogCapture log;
    // No render target fits a window this many pixels wide.
    Director* director = Director::getInstance();
    // 480 x 320 becomes 48,000,000 x 32,000,000. It has to be in place before the draw below, in
    // which the transition enters and tries its capture.
    s_view->designSize = Size(kWidth * 1e5f, kHeight * 1e5f);
    director->updateDesignResolutionSize();
    // startWith is not used, as its scheduler step would come before the normal size is back and
    // would hide how many passes the hand-over takes.
    director->replaceScene(transition);
    drawFrame();
    // The view is shared by the whole suite, so a size left like this would reach later tests as
    // well as the pixel check below.
    s_view->designSize = Size(kWidth, kHeight);
    director->updateDesignResolutionSize();

    EXPECT_THAT(log.take(), ::testing::Contains(HasSubstr("TransitionCrossFade: the scenes cannot be captured")));
    EXPECT_TRUE(incoming->isVisible());
    EXPECT_FALSE(outgoing->isVisible());
    EXPECT_EQ(transition->getChildByTag(kFadeLayerTag), nullptr);
    // Finished outside a scheduler pass: the hand-over's timer starts in the next pass and fires in the one after.
    frame();
    frame();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), incoming);
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
    // The point lies outside the yellow marker, which spans 0.3 to 0.45 of the width and height,
    // so plain blue is expected.
    EXPECT_TRUE(near(pixelAt(0.5f, 0.6f), kBlue, 2));
}

TEST_F(TransitionSceneTest, APlainProgressTransitionHasNoNodeToRunAndFinishesAtOnce)
{
    runOutgoing();
    auto* transition = TransitionProgress::create(1.0f, incoming);
    const Held held(transition);
    LogCapture log;
    // The transition finishes while the first frame is drawn, before any scheduler pass. The pass
    // within startWith then starts the hand-over's timer, and the single frame below is the one
    // that fires it.
    startWith(transition);
    EXPECT_THAT(log.take(), ::testing::Contains(HasSubstr("TransitionProgress: no progress node to run")));
    EXPECT_EQ(transition->getChildByTag(kProgressNodeTag), nullptr);
    EXPECT_TRUE(incoming->isVisible());
    EXPECT_FALSE(outgoing->isVisible());
    frame();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), incoming) << "handed over by the second step";
    // The incoming scene gets its full set of enter notices although no effect ever ran.
    EXPECT_THAT(notices(incoming), ElementsAre(1, 1, 0, 0));
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
}

TEST_F(TransitionSceneTest, PlainTransitionsHandOverAfterTheirDurationWithoutALogLine)
{
    // The lambdas even out the different create signatures, so one loop can drive both kinds.
    const std::vector<std::pair<const char*, std::function<TransitionScene*(Scene*)>>> plains = {
        {"TransitionScene", [](Scene* in) { return TransitionScene::create(0.25f, in); }},
        {"TransitionSceneOriented", [](Scene* in) { return TransitionSceneOriented::create(0.25f, in, 1); }},
    };
    for (const auto& [name, create] : plains) {
        // Puts the outgoing scene back in place of the incoming one left running by the round
        // before. The notice counts add up over the rounds, so they are not checked here.
        runOutgoing();
        TransitionScene* transition = create(incoming);
        ASSERT_NE(transition, nullptr) << name;
        const Held held(transition);
        LogCapture log;
        startWith(transition);
        // Two of the four steps that make up 0.25 s.
        advanceTo(0.125f);
        EXPECT_EQ(Director::getInstance()->getRunningScene(), transition) << name << ": still running at half time";
        advanceTo(0.25f);
        frame();
        EXPECT_EQ(Director::getInstance()->getRunningScene(), incoming) << name;
        EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled()) << name;
        EXPECT_FALSE(transition->isRunning()) << name;
        // An empty log sets these kinds apart from those that finish early because their effect
        // cannot run, which do log a line.
        EXPECT_THAT(log.take(), ElementsAre()) << name;
    }
}

TEST_F(TransitionSceneTest, EveryCreateRefusesANullIncomingSceneWithALogLine)
{
    const std::vector<std::pair<const char*, std::function<Scene*()>>> creates = {
        {"TransitionScene", [] { return TransitionScene::create(1, nullptr); }},
        {"TransitionSceneOriented", [] { return TransitionSceneOriented::create(1, nullptr, 0); }},
        {"TransitionRotoZoom", [] { return TransitionRotoZoom::create(1, nullptr); }},
        {"TransitionJumpZoom", [] { return TransitionJumpZoom::create(1, nullptr); }},
        {"TransitionMoveInR", [] { return TransitionMoveInR::create(1, nullptr); }},
        {"TransitionSlideInT", [] { return TransitionSlideInT::create(1, nullptr); }},
        {"TransitionShrinkGrow", [] { return TransitionShrinkGrow::create(1, nullptr); }},
        {"TransitionFlipX", [] { return TransitionFlipX::create(1, nullptr); }},
        {"TransitionZoomFlipAngular", [] { return TransitionZoomFlipAngular::create(1, nullptr, 0); }},
        {"TransitionFade", [] { return TransitionFade::create(1, nullptr); }},
        {"TransitionFade (colour)", [] { return TransitionFade::create(1, nullptr, Color3B(1, 2, 3)); }},
        {"TransitionCrossFade", [] { return TransitionCrossFade::create(1, nullptr); }},
        {"TransitionTurnOffTiles", [] { return TransitionTurnOffTiles::create(1, nullptr); }},
        {"TransitionSplitRows", [] { return TransitionSplitRows::create(1, nullptr); }},
        {"TransitionFadeDown", [] { return TransitionFadeDown::create(1, nullptr); }},
        {"TransitionPageTurn", [] { return TransitionPageTurn::create(1, nullptr, true); }},
        {"TransitionProgress", [] { return TransitionProgress::create(1, nullptr); }},
        {"TransitionProgressInOut", [] { return TransitionProgressInOut::create(1, nullptr); }},
    };
    for (const auto& [name, create] : creates) {
        // A fresh capture for each round, so the check below demands exactly one line from each
        // create and names the kind that fails.
        LogCapture log;
        EXPECT_EQ(create(), nullptr) << name;
        EXPECT_THAT(log.take(), ElementsAre(HasSubstr("no incoming scene given"))) << name;
    }
}

// The orientation of the two-argument create, then of the three-argument one with 0.
template <typename Flip>
std::vector<int> orientations(Scene* incoming)
{
    // Neither transition is handed to the Director; only the stored orientation is read.
    return {Flip::create(1, incoming)->getOrientation(), Flip::create(1, incoming, 0)->getOrientation()};
}

TEST_F(TransitionSceneTest, FlipsMadeWithTwoArgumentsUseOrientationOne)
{
    const std::vector<std::pair<const char*, std::vector<int> (*)(Scene*)>> flips = {
        {"FlipX", orientations<TransitionFlipX>},
        {"FlipY", orientations<TransitionFlipY>},
        {"FlipAngular", orientations<TransitionFlipAngular>},
        {"ZoomFlipX", orientations<TransitionZoomFlipX>},
        {"ZoomFlipY", orientations<TransitionZoomFlipY>},
        {"ZoomFlipAngular", orientations<TransitionZoomFlipAngular>},
    };
    for (const auto& [name, orientationsOf] : flips) {
        // The 0 shows that an orientation given by the caller is kept and not replaced by the
        // default of 1.
        EXPECT_THAT(orientationsOf(incoming), ElementsAre(1, 0)) << name;
    }
}

}  // namespace
}  // namespace testing
}  // namespace brim
