// The older layer input interface, node events and updates, menu item taps
// and script schedules, driven from Lua with real touches and keys and a
// scheduler stepped by hand.

#include <string>
#include <vector>

#include "2d/Layer.h"
#include "2d/MenuItem.h"
#include "HandlerBridgeScene.h"
#include "deprecated/DeprecatedDictionary.h"
#include "director/EventAcceleration.h"
#include "director/EventKeyboard.h"
#include "director/EventListenerTouch.h"
#include "director/Scheduler.h"
#include "scripting/lua/ScriptHandlerMgr.h"

#include "../support/LogCapture.h"

namespace brim {
namespace {

// Drives the layer, node, menu item and scheduler bindings from Lua scripts and checks what
// reached the script side. run() executes a script whose globals global<T>() hands back as C++
// objects; touches, keys, samples and scheduler steps are then sent natively, and the Lua handlers
// append a line each to the shared list "calls". Reading calls() also empties that list, so each
// expectation covers only what happened since the last read. storedFunctions() is compared before
// and after a step to see whether a binding kept or released a Lua function.
class NodeLayerBindingsTest : public testing::HandlerBridgeScene {
protected:
    void SetUp() override
    {
        // The script below asks the director for its running scene, so the base fixture has to be
        // set up first.
        HandlerBridgeScene::SetUp();
        run("scene = cc.Director:getInstance():getRunningScene()\n"
            "layer = cc.Layer:create()\n"
            "scene:addChild(layer)");
        // A borrowed pointer: the scene, as the layer's parent, keeps it alive for the test.
        layer = global<Layer>("layer");
        // The view's conversions leave float noise in touch points: whole
        // numbers are what the tests compare.
        run("function touches(label, result)\n"
            "  return function(event, x, y)\n"
            "    local parts = {}\n"
            "    for i, v in ipairs(type(x) == 'table' and x or {x, y}) do\n"
            "      parts[i] = math.floor(v + 0.5)\n"
            "    end\n"
            "    calls[#calls + 1] = label .. ' ' .. event .. ' ' .. table.concat(parts, ',')\n"
            "    return result\n"
            "  end\n"
            "end");
    }

    /** A native listener at the fixed priority that records "probe<priority>"
     *  for each touch that reaches it. */
    void addProbe(int priority)
    {
        // The lambda captures the priority by value because it outlives this call.
        auto* probe = EventListenerTouchOneByOne::create();
        probe->onTouchBegan = [this, priority](Touch*, Event*) {
            run("calls[#calls + 1] = 'probe" + std::to_string(priority) + "'");
            // Declining the touch lets it travel on to later listeners and means no "ended"
            // follows, so a probe leaves exactly one entry per touch.
            return false;
        };
        dispatcher->addEventListenerWithFixedPriority(probe, priority);
    }

    /** The touch listener the layer's settings hold under the key. */
    EventListener* touchListener(const char* key)
    {
        // A null answer covers several cases: no user object, a user object that is not a
        // dictionary, no entry under the key, or an entry that is no listener.
        auto* settings = dynamic_cast<__Dictionary*>(layer->getUserObject());
        return settings ? dynamic_cast<EventListener*>(settings->objectForKey(key)) : nullptr;
    }

    void key(EventKeyboard::KeyCode code, bool pressed)
    {
        // The event lives on the stack, which is enough because dispatching runs the listeners
        // before it returns.
        EventKeyboard event(code, pressed);
        dispatcher->dispatchEvent(&event);
    }

    // Looked up by name at each call, so the test's script must have made "node" a global first.
    Node* node() { return global<Node>("node"); }

    Layer* layer = nullptr;
};

// Registers a handler, enables touch, then enables it a second time, checking the listener behind
// the settings as well as the calls the function gets.
TEST_F(NodeLayerBindingsTest, ATouchHandlerGetsOneSwallowingListenerUnderTheLayer)
{
    // Added before the layer's listener exists, so the order seen below comes from priority and
    // not from who registered first. A touch that slipped past the layer would show up as
    // "probe1".
    addProbe(1);
    run("layer:registerScriptTouchHandler(touches('layer', true))");
    EXPECT_EQ(touchListener("touchListenerOneByOne"), nullptr) << "registering does not turn touch on";
    run("layer:setTouchEnabled(true)");
    EXPECT_EQ(eval("layer:getTouchMode()"), "1");
    EXPECT_EQ(eval("layer:isSwallowsTouches()"), "true");
    EXPECT_EQ(eval("layer:isTouchEnabled()"), "true");
    // The concrete type matters: only the one-by-one listener has the swallow flag checked next.
    auto* listener = dynamic_cast<EventListenerTouchOneByOne*>(touchListener("touchListenerOneByOne"));
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(listener->isSwallowTouches());
    tap(480, 320);
    EXPECT_EQ(calls(), "layer began 480,320;layer ended 480,320")
        << "the scene-graph listener comes before fixed priority 1 and swallows the touch";

    // Enabling again replaces the listener: the touch still reaches the function once.
    run("layer:setTouchEnabled(true)");
    // The previous calls() emptied the list, so the expectation after the next tap counts that tap
    // alone.
    EXPECT_FALSE(listener->isRegistered());
    tap(480, 320);
    EXPECT_EQ(calls(), "layer began 480,320;layer ended 480,320");
}

// Brackets the layer's priority with a probe on either side to show where its listener is placed.
TEST_F(NodeLayerBindingsTest, AGivenPriorityIsAFixedOne)
{
    addProbe(4);
    addProbe(6);
    // The second argument asks for one touch at a time, the third is the priority, 5.
    run("layer:registerScriptTouchHandler(touches('layer', true), false, 5)\n"
        "layer:setTouchEnabled(true)");
    tap();
    // Lower fixed priorities go first: 4 records and declines, 5 claims and swallows, so 6 hears
    // nothing.
    EXPECT_EQ(calls(), "probe4;layer began 480,320;layer ended 480,320");
}

// Registering another handler while touch is already enabled must swap the listener without a
// further setTouchEnabled call.
TEST_F(NodeLayerBindingsTest, SwitchingToMultipleTouchesReplacesTheListenerAtOnce)
{
    run("layer:registerScriptTouchHandler(touches('layer', true))\n"
        "layer:setTouchEnabled(true)");
    EventListener* oneByOne = touchListener("touchListenerOneByOne");
    ASSERT_NE(oneByOne, nullptr);
    // The true selects all touches at once. This handler returns nothing, which does not matter
    // here: the "ended" call arrives without the touch having been claimed.
    run("layer:registerScriptTouchHandler(touches('multi'), true)");
    EXPECT_FALSE(oneByOne->isRegistered());
    EXPECT_EQ(touchListener("touchListenerOneByOne"), nullptr);
    ASSERT_NE(touchListener("touchListenerAllAtOnce"), nullptr);
    EXPECT_TRUE(touchListener("touchListenerAllAtOnce")->isRegistered());
    // Mode 0 is all at once; the one-by-one mode reads as 1.
    EXPECT_EQ(eval("layer:getTouchMode()"), "0");
    tap(480, 320);
    // In this mode the function receives a table instead of x and y, and a single touch fills it
    // with three numbers.
    EXPECT_EQ(calls(), "multi began 480,320,0;multi ended 480,320,0");

    run("layer:unregisterScriptTouchHandler()");
    // The settings still hold the listener under its key after unregistering; it has merely left
    // the dispatcher.
    EXPECT_FALSE(touchListener("touchListenerAllAtOnce")->isRegistered());
    tap();
    EXPECT_EQ(calls(), "");
}

// Tells a layer without settings apart from one whose settings are all off.
TEST_F(NodeLayerBindingsTest, GettersAnswerNothingUntilTheLayerHasSettings)
{
    for (const char* getter : {"getTouchMode", "isTouchEnabled", "isSwallowsTouches", "isKeyboardEnabled",
                               "isAccelerometerEnabled"}) {
        // select('#', ...) counts returned values: a getter returning nil would give "1", so "0"
        // proves that it returned no value at all.
        EXPECT_EQ(eval(std::string("select('#', layer:") + getter + "())"), "0") << getter;
    }
    // Even switching touch off creates the settings, after which the getters answer with defaults.
    // The mode starts at 0 and becomes 1 only when a one-at-a-time handler is registered.
    run("layer:setTouchEnabled(false)");
    EXPECT_EQ(eval("layer:getTouchMode()"), "0");
    EXPECT_EQ(eval("layer:isTouchEnabled()"), "false");
    EXPECT_EQ(eval("layer:isKeyboardEnabled()"), "false");
}

// A script may give the layer a user object of its own: it is never taken
// for the settings, and the setters leave it alone, each saying so.
TEST_F(NodeLayerBindingsTest, AUserObjectOfTheScriptsOwnIsLeftAlone)
{
    // Starts capturing before the script runs, so the messages of its setters land in the log.
    brim::testing::LogCapture log;
    run("mine = cc.Node:create()\n"
        "layer:setUserObject(mine)\n"
        "layer:registerScriptTouchHandler(touches('layer', true))\n"
        "layer:setTouchEnabled(true)\n"
        "layer:setKeyboardEnabled(true)");
    const std::vector<std::string> lines = log.take();
    // One line for each of the three setters called, in call order, so lines[1] belongs to
    // setTouchEnabled.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "cc.Layer:setTouchEnabled: the layer's user object is not its input settings; the call did "
                        "nothing\n");
    // The getters treat a foreign user object like missing settings and return no value, rather
    // than false or 0.
    EXPECT_EQ(eval("select('#', layer:getTouchMode())"), "0");
    EXPECT_EQ(eval("select('#', layer:isKeyboardEnabled())"), "0");
    // Compares identity: the script's node itself must still be in place, not a replacement.
    EXPECT_EQ(layer->getUserObject(), global<Ref>("mine"));
    tap();
    EXPECT_EQ(calls(), "");
}

// Only two keys have a meaning for this handler, and only when they are released.
TEST_F(NodeLayerBindingsTest, TheKeypadHandlerHearsReleasedBackAndMenuKeys)
{
    using Code = EventKeyboard::KeyCode;
    run("layer:registerScriptKeypadHandler(recorder('keypad'))\n"
        "layer:setKeyboardEnabled(true)");
    EXPECT_EQ(eval("layer:isKeyboardEnabled()"), "true");
    // The press is checked alone, since a handler that also answered presses would otherwise blur
    // into the release that follows.
    key(Code::KEY_BACKSPACE, true);
    EXPECT_EQ(calls(), "") << "a press calls nothing";
    key(Code::KEY_BACKSPACE, false);
    key(Code::KEY_MENU, false);
    key(Code::KEY_A, false);
    // The release of KEY_A was dispatched too and left no entry: keys other than these two are
    // dropped before the function is called.
    EXPECT_EQ(calls(), "keypad backClicked;keypad menuClicked");

    run("layer:setKeyboardEnabled(false)");
    key(Code::KEY_BACKSPACE, false);
    EXPECT_EQ(calls(), "");
}

// Sends a single native sample through the dispatcher and expects its fields as separate arguments
// in the order x, y, z, timestamp.
TEST_F(NodeLayerBindingsTest, TheAccelerateHandlerGetsTheSamplesWhileEnabled)
{
    run("layer:registerScriptAccelerateHandler(recorder('acc'))\n"
        "layer:setAccelerometerEnabled(true)");
    EXPECT_EQ(eval("layer:isAccelerometerEnabled()"), "true");
    Acceleration sample;
    // Halves and quarters are exact in binary, so the numbers print in Lua without rounding
    // digits.
    sample.x = 0.5;
    sample.y = -0.25;
    sample.z = 1;
    sample.timestamp = 3;
    EventAcceleration event(sample);
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(calls(), "acc 0.5 -0.25 1 3");

    run("layer:unregisterScriptAccelerateHandler()");
    // The same event goes out again, so the only difference from the first dispatch is the missing
    // handler.
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(calls(), "");
}

// The scene is already running, so addChild alone brings both enter events. Removal then gives
// both exit events, and cleanup comes last.
TEST_F(NodeLayerBindingsTest, NodeHandlersSeeTheNodesLifeInOrder)
{
    run("node = cc.Node:create()\n"
        "node:registerScriptHandler(recorder('node'))\n"
        "scene:addChild(node)\n"
        "node:removeFromParent()");
    EXPECT_EQ(calls(), "node enter;node enterTransitionFinish;node exitTransitionStart;node exit;node cleanup");
}

// Scheduling is allowed before the node is in a scene, but steps only reach the function once the
// node runs.
TEST_F(NodeLayerBindingsTest, TheLuaUpdateRunsEachFrameOnlyWhileTheNodeRuns)
{
    Scheduler* scheduler = director->getScheduler();
    run("node = cc.Node:create()\n"
        "node:scheduleUpdateWithPriorityLua(recorder('update'), 0)");
    scheduler->update(0.25f);
    EXPECT_EQ(calls(), "") << "not running yet";
    run("scene:addChild(node)");
    scheduler->update(0.25f);
    // Two different step lengths show that each call gets its own frame's delta. Unlike a
    // scheduled script entry, the update is called from the very first step.
    scheduler->update(0.5f);
    EXPECT_EQ(calls(), "update 0.25;update 0.5");

    // Counted while the update is scheduled, so the drop by one is the update function being
    // released by unscheduleUpdate.
    const int stored = storedFunctions();
    run("node:unscheduleUpdate()");
    EXPECT_EQ(storedFunctions(), stored - 1);
    scheduler->update(0.25f);
    EXPECT_EQ(calls(), "");
}

// Calls activate() directly, so neither a menu nor a touch takes part.
TEST_F(NodeLayerBindingsTest, ATappedItemCallsItsTapHandlerWithTagAndItem)
{
    auto* item = MenuItem::create();
    item->setTag(9);
    // rawequal compares the userdata itself, so "true" requires the handler to receive the very
    // value stored in the global here, not a second wrapper for the same item.
    engine->getLuaStack()->pushObject(item, "cc.MenuItem");
    lua_setglobal(L(), "item");
    run("item:registerScriptTapHandler(function(tag, sender)\n"
        "  calls[#calls + 1] = tag .. ' ' .. tostring(rawequal(sender, item))\n"
        "end)");
    item->activate();
    EXPECT_EQ(calls(), "9 true");
    run("item:unregisterScriptTapHandler()");
    item->activate();
    EXPECT_EQ(calls(), "");
}

// The setters accept either separate numbers or one table; the two scripts swap the forms so that
// both setters see both.
TEST_F(NodeLayerBindingsTest, NodeGeometryTakesPairsAndGivesTwoNumbers)
{
    run("node = cc.Node:create()\n"
        "node:setPosition(3, 4)\n"
        "node:setAnchorPoint(0.25, 0.75)\n"
        "node:setContentSize({width = 10, height = 20})");
    // The table constructor collects every returned value, so "3 4" proves there are two. The
    // arguments 1 and 2 are accepted and do not change the answer.
    EXPECT_EQ(eval("table.concat({node:getPosition(1, 2)}, ' ')"), "3 4");
    // type() looks at its first argument only, which here must be a plain number and not a point
    // table.
    EXPECT_EQ(eval("type(node:getPosition())"), "number");
    EXPECT_EQ(node()->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(node()->getContentSize(), Size(10, 20));
    run("node:setAnchorPoint({x = 1, y = 0})\n"
        "node:setContentSize(5, 6)");
    EXPECT_EQ(node()->getAnchorPoint(), Vec2(1, 0));
    EXPECT_EQ(node()->getContentSize(), Size(5, 6));
}

// The pattern fits a1, a2 and a3 but not b. The function returns true for a2, so a3 is never
// visited.
TEST_F(NodeLayerBindingsTest, EnumerationStopsAtTheFirstTrueAndReleasesItsFunction)
{
    run("parent = cc.Node:create()\n"
        "for _, name in ipairs({'a1', 'b', 'a2', 'a3'}) do\n"
        "  local child = cc.Node:create(); child:setName(name); parent:addChild(child)\n"
        "end");
    const int stored = storedFunctions();
    run("parent:enumerateChildren('a.*', function(child)\n"
        "  calls[#calls + 1] = child:getName(); return child:getName() == 'a2'\n"
        "end)");
    EXPECT_EQ(calls(), "a1;a2");
    // The count is back to its value from before the call: the function was stored only while the
    // enumeration ran.
    EXPECT_EQ(storedFunctions(), stored);
}

// Two entries that run every step, as the interval is 0, and start unpaused.
TEST_F(NodeLayerBindingsTest, ScriptEntriesHaveTheirOwnIdsAndUnknownIdsChangeNothing)
{
    Scheduler* scheduler = director->getScheduler();
    run("scheduler = cc.Director:getInstance():getScheduler()\n"
        "first = scheduler:scheduleScriptFunc(recorder('tick'), 0, false)\n"
        "second = scheduler:scheduleScriptFunc(recorder('other'), 0, false)");
    EXPECT_EQ(eval("first ~= 0 and second ~= 0 and first ~= second"), "true");
    // The first call uses an id that belongs to neither entry, the second removes the "other"
    // entry.
    run("scheduler:unscheduleScriptEntry(second + 1000)\n"
        "scheduler:unscheduleScriptEntry(second)");
    // An entry's first step starts its clock; it fires from the next on.
    scheduler->update(0.25f);
    scheduler->update(0.5f);
    // The 0.25 step is missing from the result because it only started the clock; the 0.5 step is
    // the first to fire.
    EXPECT_EQ(calls(), "tick 0.5") << "the unknown id left the entries alone, the known one went";
}

// Wrong argument counts answer nothing and change nothing: no settings, no
// handler, no stored function, no listener.
TEST_F(NodeLayerBindingsTest, WrongArgumentCountsAnswerNothingAndChangeNothing)
{
    // The function records any call and returns true, so a handler bound by mistake would leave a
    // trace in the list and also claim a touch.
    run("node = cc.Node:create()\n"
        "scheduler = cc.Director:getInstance():getScheduler()\n"
        "f = function() calls[#calls + 1] = 'called'; return true end");
    engine->getLuaStack()->pushObject(MenuItem::create(), "cc.MenuItem");
    lua_setglobal(L(), "item");
    // Taken after the setup, so only the wrong calls can change the count.
    const int stored = storedFunctions();
    // Mixes too few with too many arguments, across layers, nodes, items, the scheduler and
    // listeners.
    const char* const wrongCalls[] = {
        "layer:registerScriptTouchHandler()",
        "layer:registerScriptTouchHandler(f, false, 0, true, 1)",
        "layer:registerScriptKeypadHandler(f, 1)",
        "layer:registerScriptAccelerateHandler()",
        "layer:setTouchEnabled()",
        "layer:setTouchEnabled(true, 1)",
        "layer:setTouchMode()",
        "layer:setSwallowsTouches(true, true)",
        "layer:setKeyboardEnabled()",
        "layer:setAccelerometerEnabled(true, 1)",
        "layer:getTouchMode(1)",
        "node:registerScriptHandler()",
        "node:registerScriptHandler(f, 1)",
        "node:scheduleUpdateWithPriorityLua(f)",
        "node:getPosition(1, 2, 3)",
        "node:setAnchorPoint()",
        "node:setContentSize(1, 2, 3)",
        "node:enumerateChildren('a')",
        "item:registerScriptTapHandler()",
        "scheduler:scheduleScriptFunc(f, 0)",
        "scheduler:unscheduleScriptEntry()",
        "cc.EventListenerTouchOneByOne:create(1)",
        "cc.EventListenerKeyboard:create():registerScriptHandler(f)",
        "cc.EventListenerTouchOneByOne:create():clone(1)",
        "cc.EventListenerAcceleration:create()",
        "cc.EventListenerCustom:create('x')",
        "cc.EventListenerFocus:create():registerScriptHandler(f, 57)",
    };
    for (const char* call : wrongCalls) {
        EXPECT_EQ(eval(std::string("select('#', ") + call + ")"), "0") << call;
    }
    // No setter got as far as creating the layer's settings.
    EXPECT_EQ(layer->getUserObject(), nullptr);
    EXPECT_EQ(storedFunctions(), stored);
    // Zero is the registry's answer for "no handler".
    EXPECT_EQ(ScriptHandlerMgr::getInstance()->getObjectHandler(global<Ref>("node"), ScriptHandlerMgr::HandlerType::NODE), 0);
    // A step, a touch and a key release would each wake a leftover schedule or listener, so the
    // empty list covers all three.
    director->getScheduler()->update(0.5f);
    tap();
    key(EventKeyboard::KeyCode::KEY_BACKSPACE, false);
    EXPECT_EQ(calls(), "");
}

}  // namespace
}  // namespace brim
