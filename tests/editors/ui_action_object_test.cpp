/*
 * Loads timeline actions from JSON text or its binary form, plays them on the widgets of a small
 * layout and checks poses, state flags and finish callbacks. The tests mostly go through the
 * shared manager, which finds an action by bare file name and action name; two build an action
 * directly to check its total time. Time moves only through ticks, where the first tick after a
 * play applies progress 0 and each later one adds a quarter second. A one-second action therefore
 * needs five ticks, and the tick counts below depend on that extra one.
 */
#include <gtest/gtest.h>

#include <string>

#include "2d/actions/CallFuncActions.h"
#include "UiActionFixture.h"
#include "editors/brimstudio/ActionManagerEx.h"
#include "editors/brimstudio/ActionObject.h"

using namespace brim;
using namespace brim::brimstudio;
using brimtest::UiActionTest;

namespace {

// Widget 1 moves from x 0 to 100 over frames 0 to 4 (one second at the
// file's unit time); widget 2 fades from 0 to 200 over frames 2 to 3.
const char* const kAnimation = R"({"actionlist": [
  {"name": "slide", "loop": false, "unittime": 0.25, "actionnodelist": [
    {"ActionTag": 1, "actionframelist": [{"frameid": 0, "positionx": 0, "positiony": 0},
                                         {"frameid": 4, "positionx": 100, "positiony": 0}]},
    {"ActionTag": 2, "actionframelist": [{"frameid": 2, "opacity": 0}, {"frameid": 3, "opacity": 200}]}]},
  {"name": "slide", "unittime": 1, "actionnodelist": []},
  {"name": "spin", "loop": true, "unittime": 0.25, "actionnodelist": [
    {"ActionTag": 2, "actionframelist": [{"frameid": 0, "rotation": 0}, {"frameid": 2, "rotation": 90}]}]}]})";

class ActionManagerExTest : public UiActionTest {
protected:
    ActionManagerEx* manager() const { return ActionManagerEx::getInstance(); }

    // The parsed document is gone once this returns, so a test that plays an action later relies
    // on the action keeping nothing that points into it.
    void load(const char* fileName, Node* layout, const char* json = kAnimation)
    {
        const rapidjson::Document document = parsed(json);
        manager()->loadActionsFromJson(fileName, document, layout);
    }

    // The callback writes through the pointer each time it runs, so the counter has to outlive the
    // last tick that can reach it. The tests keep it in a local declared before the play.
    CallFunc* counting(int* calls)
    {
        return CallFunc::create([calls] { ++*calls; });
    }
};

TEST_F(ActionManagerExTest, ActionsAreStoredUnderTheBareFileName)
{
    load("ui/main.json", root);
    EXPECT_EQ(manager()->getActionByName("ui/main.json", "slide"), nullptr);
    EXPECT_EQ(manager()->playActionByName("ui/main.json", "slide"), nullptr);
    EXPECT_EQ(manager()->getActionByName("main.json", "missing"), nullptr);
    EXPECT_EQ(manager()->getActionByName("other.json", "slide"), nullptr);

    // Of the two actions named "slide", the first.
    ActionObject* slide = manager()->getActionByName("main.json", "slide");
    ASSERT_NE(slide, nullptr);
    // The second "slide" has unit time 1 and no nodes, which would give a total of 0. A unit time
    // of 0.25 and a total of 4 frames x 0.25 = 1.0 can only come from the first.
    EXPECT_FLOAT_EQ(slide->getUnitTime(), 0.25f);
    EXPECT_FALSE(slide->getLoop());
    EXPECT_FLOAT_EQ(slide->getTotalTime(), 1.0f);
    ActionObject* spin = manager()->getActionByName("main.json", "spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->getLoop());
}

TEST_F(ActionManagerExTest, TotalTimeIsTheLargestNodeSpan)
{
    const rapidjson::Document document = parsed(R"({"unittime": 0.1, "actionnodelist": [
        {"actionframelist": [{"frameid": 0, "rotation": 0}, {"frameid": 20, "rotation": 1}]},
        {"actionframelist": [{"frameid": 5, "opacity": 0}, {"frameid": 10, "opacity": 1}]}]})");
    // Created with new, so the test owns this reference and must release it. The checks in between
    // are EXPECTs, which do not return early, so the release is reached even when one fails.
    auto* action = new ActionObject();
    action->loadFromJson(document, root);
    EXPECT_EQ(action->getName(), "");
    // The first node spans 20 frames x 0.1 = 2.0 seconds, the second (10 - 5) x 0.1 = 0.5, and the
    // larger wins. The tolerance is there because 0.1 has no exact float value.
    EXPECT_NEAR(action->getTotalTime(), 2.0f, 1e-5f);
    action->release();
}

TEST_F(ActionManagerExTest, ASpanWiderThanAnIntGivesItsTotalTime)
{
    // The span is 2147483647 - (-2147483648) = 4294967295 frames, about twice what a 32-bit int
    // holds, so the subtraction has to be done in a wider type. Times 0.5 it gives 2147483647.5.
    const rapidjson::Document document = parsed(R"({"unittime": 0.5, "actionnodelist": [
        {"actionframelist": [{"frameid": -2147483648, "rotation": 0}, {"frameid": 2147483647, "rotation": 1}]}]})");
    auto* action = new ActionObject();
    action->loadFromJson(document, root);
    EXPECT_FLOAT_EQ(action->getTotalTime(), 2147483647.5f);
    action->release();
}

TEST_F(ActionManagerExTest, BinaryActionListGivesAnActionPerChild)
{
    const auto image = binary(R"({"actionlist": [
        {"name": "a", "loop": 1, "unittime": 0.5, "actionnodelist": [
            {"ActionTag": 1, "actionframelist": [{"frameid": 0, "positionx": 0, "positiony": 0},
                                                 {"frameid": 4, "positionx": 8, "positiony": 0}]}]},
        {"name": "b", "loop": 0, "unittime": 0.25},
        {"name": "c", "unittime": 2}]})");
    manager()->loadActionsFromBinary("ui/bin.csb", root, image->reader, image->root());
    struct Case {
        const char* name;
        float unitTime;
        bool loop;
        float totalTime;
    };
    // Only "a" has frames: 4 x 0.5 = 2.0 seconds. "b" and "c" have no node list and so a total of
    // 0, and "c" also shows that a missing loop key reads as false.
    for (const Case& c : {Case{"a", 0.5f, true, 2.0f}, Case{"b", 0.25f, false, 0.0f}, Case{"c", 2.0f, false, 0.0f}}) {
        SCOPED_TRACE(c.name);
        ActionObject* action = manager()->getActionByName("bin.csb", c.name);
        ASSERT_NE(action, nullptr);
        EXPECT_FLOAT_EQ(action->getUnitTime(), c.unitTime);
        EXPECT_EQ(action->getLoop(), c.loop);
        EXPECT_FLOAT_EQ(action->getTotalTime(), c.totalTime);
    }

    // The binary action drives its widget like the JSON one.
    manager()->playActionByName("bin.csb", "a");
    // One start tick and four quarter-second steps make 1 second of the 2, so the widget is
    // halfway from 0 to 8.
    ticks(5);
    EXPECT_FLOAT_EQ(widget(1)->getPositionX(), 4.0f);
}

TEST_F(ActionManagerExTest, AnimationWithoutActionListStoresNone)
{
    const auto image = binary(R"({"other": []})");
    manager()->loadActionsFromBinary("empty.csb", root, image->reader, image->root());
    load("empty.json", root, R"({"actionlist": 3})");
    // An action loaded without a name is called "", so this lookup would find one made by mistake
    // from a member that is no action list.
    EXPECT_EQ(manager()->getActionByName("empty.csb", ""), nullptr);
    EXPECT_EQ(manager()->getActionByName("empty.json", ""), nullptr);
}

TEST_F(ActionManagerExTest, BinaryMembersOfTheWrongKindReadAsAbsent)
{
    const auto image = binary(R"({"actionlist": [
        {"name": "odd", "unittime": "fast", "actionnodelist": "none"},
        {"name": "kinds", "actionnodelist": [
            {"ActionTag": "1x", "actionframelist": 3},
            {"ActionTag": 2, "actionframelist": [{"frameid": "abc", "tweenParameter": 2, "opacity": "99999999999"}]}]}]})");
    manager()->loadActionsFromBinary("odd.csb", root, image->reader, image->root());
    // "fast" is no number and "none" is no list, so the action still exists, with unit time 0 and
    // no nodes.
    ActionObject* odd = manager()->getActionByName("odd.csb", "odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_FLOAT_EQ(odd->getUnitTime(), 0.0f);
    ActionObject* kinds = manager()->getActionByName("odd.csb", "kinds");
    ASSERT_NE(kinds, nullptr);
    // The frame index "abc" reads as 0 and the other node's frame list is a plain number, so no
    // node spans any time.
    EXPECT_FLOAT_EQ(kinds->getTotalTime(), 0.0f);
    // An opacity beyond int saturates (its low byte is 255); one frame at
    // index 0 poses the widget and runs nothing, so the action ends at once.
    widget(2)->setOpacity(10);
    int calls = 0;
    // The opacity is checked before any tick, because play itself poses the widgets. The 10 set
    // above makes sure that the 255 comes from the frame.
    kinds->play(counting(&calls));
    EXPECT_EQ(widget(2)->getOpacity(), 255);
    ticks(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionManagerExTest, PlayPosesRunsAndSeesTheEnd)
{
    load("main.json", root);
    // Neither widget starts at its pose for time 0, so the checks after play can only pass if play
    // moved them.
    widget(1)->setPosition(Vec2(-50, 7));
    widget(2)->setOpacity(255);
    int calls = 0;
    ActionObject* slide = manager()->playActionByName("main.json", "slide", counting(&calls));
    ASSERT_NE(slide, nullptr);
    EXPECT_TRUE(slide->isPlaying());
    // Posed at time 0: the move list starts there, the fade list before its first frame.
    EXPECT_EQ(widget(1)->getPosition(), Vec2(0, 0));
    EXPECT_EQ(widget(2)->getOpacity(), 0);

    // The first step of an interval applies progress 0; each later one a quarter second.
    ticks(3);
    EXPECT_FLOAT_EQ(widget(1)->getPositionX(), 50.0f);
    EXPECT_EQ(calls, 0);
    ticks(2);
    EXPECT_FLOAT_EQ(widget(1)->getPositionX(), 100.0f);
    EXPECT_EQ(widget(2)->getOpacity(), 200);
    // The move finished in this tick; the check after it saw the end.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(slide->isPlaying());
    ticks(4);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionManagerExTest, ALoopingActionCallsBackEveryCycle)
{
    load("main.json", root);
    int calls = 0;
    ActionObject* spin = manager()->playActionByName("main.json", "spin", counting(&calls));
    ASSERT_NE(spin, nullptr);
    // A cycle is half a second: a start tick, then two steps of a quarter.
    ticks(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(spin->isPlaying());
    EXPECT_FLOAT_EQ(widget(2)->getRotation(), 0.0f);  // re-posed for the next cycle
    ticks(3);
    EXPECT_EQ(calls, 2);
    ticks(3);
    EXPECT_EQ(calls, 3);

    spin->stop();
    EXPECT_FALSE(spin->isPlaying());
    // Six ticks would be two more cycles if stop had left the action running.
    ticks(6);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionManagerExTest, StopAndPauseLeaveTheWidgetsWhereTheyAre)
{
    load("main.json", root);
    int calls = 0;
    ActionObject* slide = manager()->playActionByName("main.json", "slide", counting(&calls));
    ticks(3);
    ASSERT_FLOAT_EQ(widget(1)->getPositionX(), 50.0f);

    slide->pause();
    EXPECT_TRUE(slide->isPaused());
    EXPECT_TRUE(slide->isPlaying());
    // Eight ticks are more than the five a whole run takes, so a pause that let time through would
    // show in both the position and the call count.
    ticks(8);
    EXPECT_FLOAT_EQ(widget(1)->getPositionX(), 50.0f);
    EXPECT_EQ(calls, 0);

    // Play ends the pause and starts again from time 0.
    slide->play();
    EXPECT_FALSE(slide->isPaused());
    EXPECT_FLOAT_EQ(widget(1)->getPositionX(), 0.0f);
    // A start tick and one step from time 0 give 25. Had play resumed from the pause at 50, the
    // position would be beyond that.
    ticks(2);
    EXPECT_FLOAT_EQ(widget(1)->getPositionX(), 25.0f);

    slide->stop();
    EXPECT_FALSE(slide->isPlaying());
    ticks(8);
    EXPECT_FLOAT_EQ(widget(1)->getPositionX(), 25.0f);
    EXPECT_EQ(calls, 0);  // stopped, never finished

    // A pause ended by stop.
    slide->play();
    slide->pause();
    slide->stop();
    EXPECT_FALSE(slide->isPaused());
    EXPECT_FALSE(slide->isPlaying());
}

TEST_F(ActionManagerExTest, AnActionWithoutNodesEndsAtTheFirstCheck)
{
    load("main.json", root, R"({"actionlist": [{"name": "empty", "loop": true}]})");
    int calls = 0;
    manager()->playActionByName("main.json", "empty", counting(&calls));
    ticks(2);
    // The test leaves open how many checks fall into the first two ticks and fixes only that one
    // did. From then on it counts relative to this value, one call per tick.
    const int started = calls;
    EXPECT_GE(started, 1);
    // Looping, it ends and replays at every check.
    ticks(3);
    EXPECT_EQ(calls, started + 3);
}

TEST_F(ActionManagerExTest, ASecondLoadReplacesTheActionsOfTheFreedLayout)
{
    load("ui/main.json", root);
    ActionObject* first = manager()->getActionByName("main.json", "slide");
    // Keeps the first action alive after the manager has let go of it. This also means that its
    // address cannot be reused, so the ASSERT_NE further down proves that a new object was made.
    first->retain();
    manager()->playActionByName("main.json", "slide");
    ticks(2);

    // The first layout goes away, a second one is loaded under the same name.
    root->removeFromParentAndCleanup(true);
    root->onExit();
    root->removeAllChildrenWithCleanup(true);
    root->release();
    // The fixture's pointer stays null until the second layout takes its place at the end of the
    // test.
    root = nullptr;
    pool.clear();
    Node* second = makeLayout();
    load("main.json", second);

    // The action was still mid-run when its layout went away, so it is the replacement that ended
    // it.
    EXPECT_FALSE(first->isPlaying());
    ActionObject* replaced = manager()->getActionByName("main.json", "slide");
    ASSERT_NE(replaced, first);
    manager()->playActionByName("main.json", "slide");
    ticks(3);
    EXPECT_FLOAT_EQ(widget(1, second)->getPositionX(), 50.0f);

    // The old action has no widgets left to drive.
    first->play();
    ticks(5);
    EXPECT_FALSE(first->isPlaying());
    first->release();

    root = second;
}

TEST_F(ActionManagerExTest, WhatTheCallbackDoesToItsActionHolds)
{
    load("main.json", root);
    ActionObject* slide = manager()->getActionByName("main.json", "slide");
    ActionObject* spin = manager()->getActionByName("main.json", "spin");
    int replays = 0;
    // A one-shot action replayed once from its callback keeps playing...
    slide->play(CallFunc::create([slide, &replays] {
        // play without an argument keeps the callback given earlier, which is why the count
        // reaches 2 at the second finish. The counter limits the replay to the first call;
        // otherwise the action would restart at every finish.
        if (replays++ == 0) slide->play();
    }));
    // ...and a looping one paused from its callback stays paused.
    spin->play(CallFunc::create([spin] { spin->pause(); }));
    // Five ticks take the one-second slide to its first finish, while the half-second spin ended
    // and paused itself in the third.
    ticks(5);
    EXPECT_EQ(replays, 1);
    EXPECT_TRUE(slide->isPlaying());
    EXPECT_TRUE(spin->isPaused());
    const float rotation = widget(2)->getRotation();
    ticks(5);
    EXPECT_EQ(replays, 2);
    EXPECT_FALSE(slide->isPlaying());
    EXPECT_FLOAT_EQ(widget(2)->getRotation(), rotation);
}

TEST_F(ActionManagerExTest, ACallbackMayReleaseAllActions)
{
    load("main.json", root);
    ActionManagerEx* actions = manager();
    // Runs inside the finish handling of the action it releases, and since "spin" loops, there
    // would be a next cycle to start right after it.
    CallFunc* drop = CallFunc::create([actions] { actions->releaseActions(); });
    manager()->playActionByName("main.json", "spin", drop);
    ticks(3);
    EXPECT_EQ(manager()->getActionByName("main.json", "spin"), nullptr);
    // These ticks span what would have been the next cycle, and have to pass without touching the
    // released actions.
    ticks(3);
}

}  // namespace
