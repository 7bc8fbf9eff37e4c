// The Lua script engine: engine events and binding events reach the bound Lua
// handlers with their argument layouts; errors stay in the handlers.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "../director/fake_gl_view.h"
#include "LuaTestSupport.h"
#include "director/Director.h"
#include "director/Event.h"
#include "director/EventAcceleration.h"
#include "director/EventCustom.h"
#include "deprecated/NotificationCenter.h"
#include "director/Touch.h"
#include "foundation/AutoreleasePool.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaEventData.h"
#include "scripting/lua/ScriptHandlerMgr.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {
namespace {

using HandlerType = ScriptHandlerMgr::HandlerType;

/** A touch at a point of the view (origin top left, y down). */
Touch* touchAt(int id, float x, float y) {
    // The reference from new is handed to the autorelease pool, so tests use the touch without
    // releasing it and the clear in TearDown frees it.
    auto* touch = new Touch();
    touch->setTouchInfo(id, x, y);
    touch->autorelease();
    return touch;
}

// Fixture that runs a LuaEngine as the current script engine, with a Director view for touch
// coordinates. Tests bind recorder functions to objects with bind, raise events with send or
// handleEvent, and compare the text from calls(), which holds the label and arguments of the
// recorded calls in order. Event records are passed by address, so they have to live until the
// call returns.
class LuaEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = LuaEngine::getInstance();
        brimtest::registerTestClasses(L());
        // Classes that only these events name are registered on top of the common test classes.
        // cc.Event comes before cc.EventCustom, which names it as its base.
        for (const char* const* c : {kMenuItem, kTouch, kEvent, kEventCustom, kTableView, kTableViewCell,
                                     kArmature, kBone}) {
            brimtest::registerExtraTestClass(L(), c[0], c[1], c[2]);
        }
        // The manager takes over the engine: removing it later deletes the object, so the fixture
        // must not delete it as well.
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
        // Defines the Lua function recorder and the table calls, which bind and calls() depend on,
        // so it has to run before either is used.
        run(brimtest::kLuaCallRecorder);
        // Touches reach Lua in GL coordinates, which the Director converts
        // through its view: 960 x 640 design units under the flat
        // projection, so GL y = 640 - view y exactly.
        view = new testing::FakeGLView(Size(960, 640));
        Director::getInstance()->setOpenGLView(view);
        // The Director holds the view from here on, so the reference from new is given up; setting
        // a null view in TearDown ends the Director's hold.
        view->release();
        Director::getInstance()->setProjection(Director::Projection::_2D);
    }

    void TearDown() override {
        Director::getInstance()->setOpenGLView(nullptr);
        // Objects die while the engine can still forget them.
        PoolManager::getInstance()->getCurrentPool()->clear();
        // This comes last because it deletes the engine and its singleton. The getInstance in the
        // next SetUp then makes a new one, so Lua globals don't carry over between tests.
        ScriptEngineManager::getInstance()->removeScriptEngine();
    }

    // Asked from the engine on each use and not cached, since a test may replace the engine and
    // with it the Lua state.
    lua_State* L() const { return engine->getLuaStack()->getLuaState(); }

    void run(const char* code) {
        ASSERT_EQ(luaL_dostring(L(), code), 0) << lua_tostring(L(), -1);
        lua_settop(L(), 0);
    }

    /** Binds a recorder with the label to the object; its handler id. */
    int bind(void* object, HandlerType kind, const std::string& label = "", const char* result = "1") {
        // Label and result are pasted into Lua source: "tick" and "2" give return recorder('tick',
        // 2). The result is therefore any Lua expression, and a label must not contain a single
        // quote. The recorder returns that value, which the engine hands back as the event's
        // result.
        const std::string code = "return recorder('" + label + "', " + result + ")";
        EXPECT_EQ(luaL_dostring(L(), code.c_str()), 0);
        const int handler = toluafixRefFunction(L(), -1);
        lua_settop(L(), 0);
        // The object may be null when a test needs only the handler id, as for scheduled and
        // common events, whose records carry the id themselves.
        ScriptHandlerMgr::getInstance()->registerScriptHandler(object, handler, kind);
        return handler;
    }

    /** The calls recorded since the last look, joined by ";". */
    std::string calls() {
        // Reading and resetting happen in one chunk, so a call shows up in one result only. The
        // new table also means that a later look starts from an empty text.
        luaL_dostring(L(), "local text = table.concat(calls, ';'); calls = {}; return text");
        std::string text = lua_tostring(L(), -1);
        lua_settop(L(), 0);
        return text;
    }

    int send(ScriptEventType type, void* data) {
        // The event only wraps the caller's pointer for the duration of this call.
        ScriptEvent event(type, data);
        return engine->sendEvent(&event);
    }

    // Each of these arrays holds the arguments of registerExtraTestClass in order: a name, the
    // class name as Lua sees it, and its base class.
    static constexpr const char* kMenuItem[] = {"MenuItem", "cc.MenuItem", "cc.Node"};
    static constexpr const char* kTouch[] = {"Touch", "cc.Touch", "cc.Ref"};
    static constexpr const char* kEvent[] = {"Event", "cc.Event", "cc.Ref"};
    static constexpr const char* kEventCustom[] = {"EventCustom", "cc.EventCustom", "cc.Event"};
    static constexpr const char* kTableView[] = {"TableView", "cc.TableView", "cc.Node"};
    static constexpr const char* kTableViewCell[] = {"TableViewCell", "cc.TableViewCell", "cc.Node"};
    static constexpr const char* kArmature[] = {"Armature", "ccs.Armature", "cc.Node"};
    static constexpr const char* kBone[] = {"Bone", "ccs.Bone", "cc.Node"};

    LuaEngine* engine = nullptr;
    testing::FakeGLView* view = nullptr;
    brimtest::TestUnregistered object;  // pushed under whatever class the event names
};

TEST_F(LuaEngineTest, IsTheSingletonAndALuaEngine) {
    EXPECT_EQ(LuaEngine::getInstance(), engine);
    EXPECT_EQ(engine->getScriptType(), kScriptTypeLua);
    // Deletes the engine, so the fixture's pointer is stale until getInstance replaces it below.
    // existingInstance is used for the check because getInstance would create a new engine.
    ScriptEngineManager::getInstance()->removeScriptEngine();
    EXPECT_EQ(LuaEngine::existingInstance(), nullptr) << "deleting the engine clears the singleton";
    engine = LuaEngine::getInstance();
    // The new engine has to be installed again so that TearDown finds one to remove.
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
}

TEST_F(LuaEngineTest, NodeEventsPassTheActionName) {
    bind(&object, HandlerType::NODE);
    // The label is empty, so a recorded call starts with the space that separates it from the
    // action name. The action 5 has no name: nothing is called and the result is 0.
    const struct {
        int action;
        const char* call;
    } cases[] = {{kNodeOnEnter, " enter"},
                 {kNodeOnExit, " exit"},
                 {kNodeOnEnterTransitionDidFinish, " enterTransitionFinish"},
                 {kNodeOnExitTransitionDidStart, " exitTransitionStart"},
                 {kNodeOnCleanup, " cleanup"},
                 {5, ""}};
    for (const auto& c : cases) {
        // The record takes the address of a mutable int, so the constant from the table is copied
        // first.
        int action = c.action;
        BasicScriptData data(&object, &action);
        EXPECT_EQ(send(kNodeEvent, &data), *c.call ? 1 : 0) << c.action;
        EXPECT_EQ(calls(), c.call) << c.action;
    }
    int action = kNodeOnEnter;
    brimtest::TestNode unbound;
    BasicScriptData data(&unbound, &action);
    // An object without a handler, a missing record and a missing event all end in 0 with no call
    // made.
    EXPECT_EQ(send(kNodeEvent, &data), 0);
    EXPECT_EQ(send(kNodeEvent, nullptr), 0);
    EXPECT_EQ(engine->sendEvent(nullptr), 0);
}

TEST_F(LuaEngineTest, NodeLifecycleReachesTheHandlersInOrder) {
    Node* parent = Node::create();
    Node* child = Node::create();
    LuaStack* stack = engine->getLuaStack();
    // As when scripts hold them: pushed, so their deaths reach the engine.
    stack->pushObject(parent, "cc.Node");
    stack->pushObject(child, "cc.Node");
    // Empties the Lua stack after the two pushes, which were made only so that Lua knows the
    // objects.
    stack->clean();
    bind(parent, HandlerType::NODE, "parent");
    bind(child, HandlerType::NODE, "child");
    parent->addChild(child);

    // No scene is running, so the lifecycle methods are called by hand in the order a scene would
    // use. The expected text shows the child before its parent in the four enter and exit steps,
    // but the parent first in cleanup.
    parent->onEnter();
    parent->onEnterTransitionDidFinish();
    parent->onExitTransitionDidStart();
    parent->onExit();
    parent->cleanup();
    EXPECT_EQ(calls(),
              "child enter;parent enter;child enterTransitionFinish;parent enterTransitionFinish;"
              "child exitTransitionStart;parent exitTransitionStart;child exit;parent exit;"
              "parent cleanup;child cleanup");

    // The pool holds the last references: the parent dies with it and lets go of the child.
    PoolManager::getInstance()->getCurrentPool()->clear();
    // The pointer serves only as a lookup key here; the node it named is gone and must not be
    // touched.
    EXPECT_EQ(ScriptHandlerMgr::getInstance()->getObjectHandler(parent, HandlerType::NODE), 0)
        << "a dead node's handlers are gone";
}

// A node of a class that no registration names: the engine's push falls back
// to the menu-item class it declares, as for any unregistered item kind.
struct TestMenuItem : Node {};

TEST_F(LuaEngineTest, MenuCallFunctionAndScheduleEvents) {
    auto* item = new TestMenuItem();
    item->autorelease();
    // The tag is the first value the handler gets, followed by the item, which gives "menu 5
    // cc.MenuItem".
    item->setTag(5);
    bind(item, HandlerType::MENU_CLICKED, "menu");
    BasicScriptData menu(item);
    EXPECT_EQ(send(kMenuClickedEvent, &menu), 1);

    Node* target = Node::create();
    bind(&object, HandlerType::CALLFUNC, "call");
    // The second pointer of the record is optional: with a target the handler gets the node,
    // without one it gets no argument at all.
    BasicScriptData withTarget(&object, target);
    BasicScriptData withoutTarget(&object);
    send(kCallFuncEvent, &withTarget);
    send(kCallFuncEvent, &withoutTarget);

    // The recorder returns 2 here, so the result checked below can't be mistaken for a plain
    // success value of 1.
    const int handler = bind(nullptr, HandlerType::NODE, "tick", "2");
    // 0.25 is exact in binary, so the float prints as "0.25" without rounding digits.
    SchedulerScriptData tick(handler, 0.25f);
    EXPECT_EQ(send(kScheduleEvent, &tick), 2);
    // A handler id of 0 stands for no handler, so the event ends with 0 and records nothing.
    SchedulerScriptData none(0, 0.25f);
    EXPECT_EQ(send(kScheduleEvent, &none), 0);

    EXPECT_EQ(calls(), "menu 5 cc.MenuItem;call cc.Node;call;tick 0.25");
}

TEST_F(LuaEngineTest, LayerTouchesPassNamesAndGlPositions) {
    // In a view 640 high, y = 620 becomes 640 - 620 = 20 and y = 600 becomes 40; x stays as it is.
    Touch* first = touchAt(1, 10, 620);
    Touch* second = touchAt(2, 30, 600);
    bind(&object, HandlerType::TOUCHES);
    TouchScriptData single(kTouchBegan, &object, first);
    EXPECT_EQ(send(kTouchEvent, &single), 1);
    // 7 is not one of the touch phases, so there is no name to pass and the handler isn't called.
    TouchScriptData unknown(7, &object, first);
    EXPECT_EQ(send(kTouchEvent, &unknown), 0);
    TouchScriptData noTouch(kTouchBegan, &object, nullptr);
    EXPECT_EQ(send(kTouchEvent, &noTouch), 0);
    const std::vector<Touch*> touches{first, second};
    // Several touches arrive as one flat table of x, y and id for each touch, {10,20,1,30,40,2},
    // where the single touch passes only its position.
    TouchesScriptData several(kTouchMoved, &object, touches);
    EXPECT_EQ(send(kTouchesEvent, &several), 1);
    const std::vector<Touch*> noTouches;
    TouchesScriptData empty(kTouchEnded, &object, noTouches);
    // An empty list makes no call, even though a handler is bound.
    EXPECT_EQ(send(kTouchesEvent, &empty), 0);
    EXPECT_EQ(calls(), " began 10 20; moved {10,20,1,30,40,2}");
}

TEST_F(LuaEngineTest, KeypadEventsNameBackAndMenuOnly) {
    bind(&object, HandlerType::KEYPAD);
    // By the expected calls, 7 is reported as backClicked and 15 as menuClicked, while 8 reaches
    // no handler.
    for (int key : {7, 15, 8}) {
        KeypadScriptData data(key, &object);
        send(kKeypadEvent, &data);
    }
    EXPECT_EQ(calls(), " backClicked; menuClicked");
}

TEST_F(LuaEngineTest, LayerAccelerationIsSinglePrecisionListenerAccelerationIsNot) {
    Acceleration acceleration;
    // 0.1, 0.2 and 0.3 have no exact binary form, so a trip through float shows in the digits: 0.1
    // turns into 0.100000001. The timestamp 1.5 is exact and looks the same either way.
    acceleration.x = 0.1;
    acceleration.y = 0.2;
    acceleration.z = 0.3;
    acceleration.timestamp = 1.5;
    bind(&object, HandlerType::ACCELEROMETER, "layer");
    BasicScriptData layer(&object, &acceleration);
    send(kAccelerometerEvent, &layer);

    auto* event = new Event(Event::Type::CUSTOM);
    event->autorelease();
    // Listener events carry the acceleration together with its event, so the handler gets the
    // event as an extra first argument.
    EventAccelerationData listenerData{&acceleration, event};
    bind(&object, HandlerType::EVENT_ACC, "listener");
    BasicScriptData listener(&object, &listenerData);
    // Goes straight to handleEvent with the handler type, where the layer event above goes through
    // sendEvent and its event type.
    engine->handleEvent(HandlerType::EVENT_ACC, &listener);
    EXPECT_EQ(calls(), "layer 0.100000001 0.200000003 0.300000012 1.5;listener cc.Event 0.1 0.2 0.3 1.5");
}

TEST_F(LuaEngineTest, ControlEventsCallTheHandlerOfEachSetBit) {
    // Bit n of the mask belongs to handler type 7 + n, so types 7, 8 and 13 stand for bits 0, 1
    // and 6.
    bind(&object, HandlerType(7), "bit0", "3");
    bind(&object, HandlerType(8), "bit1", "4");
    bind(&object, HandlerType(13), "bit6", "5");
    // 1 + 64 = 65. Bit 1 is clear, so its handler must stay silent, and the two that run get the
    // whole mask and not just their own bit. The results 3 and 5 come in bit order, so 5 is what
    // remains.
    int mask = 1 << 0 | 1 << 6;
    BasicScriptData data(&object, &mask);
    EXPECT_EQ(send(kControlEvent, &data), 5) << "the last call's result";
    EXPECT_EQ(calls(), "bit0 cc.Ref 65;bit6 cc.Ref 65");
}

TEST_F(LuaEngineTest, CommonEventsSendTheNameAndTheSourceAsItsOwnClass) {
    const int handler = bind(nullptr, HandlerType::NODE, "common");
    brimtest::TestSprite sprite;
    // The handler id travels in the record, so no object lookup is involved. The source is
    // optional and is pushed under its own class, cc.Sprite.
    CommonScriptEventData withSource(handler, "clicked", &sprite);
    CommonScriptEventData withoutSource(handler, "tapped");
    CommonScriptEventData noHandler(0, "lost", &sprite);
    send(kCommonEvent, &withSource);
    send(kCommonEvent, &withoutSource);
    EXPECT_EQ(send(kCommonEvent, &noHandler), 0);
    EXPECT_EQ(calls(), "common clicked cc.Sprite;common tapped");
}

TEST_F(LuaEngineTest, NotificationEventsCallTheScriptObserverOfTheName) {
    const int handler = bind(nullptr, HandlerType::NODE, "note");
    __NotificationCenter center;
    brimtest::TestSprite target;
    center.registerScriptObserver(&target, handler, "saved");
    // Registered before the observer below under the same name. The search settles on this first
    // match, and since its handler is 0 the working handler behind it isn't tried.
    center.registerScriptObserver(&target, 0, "ignored");
    center.registerScriptObserver(&object, handler, "ignored");
    EXPECT_EQ(engine->executeNotificationEvent(&center, "saved"), 1);
    EXPECT_EQ(engine->executeNotificationEvent(&center, "ignored"), 0) << "the first observer has no handler";
    EXPECT_EQ(engine->executeNotificationEvent(&center, "unknown"), 0);
    // A null center is answered with 0, like a name nobody observes.
    EXPECT_EQ(engine->executeNotificationEvent(nullptr, "saved"), 0);
    EXPECT_EQ(calls(), "note saved");
}

TEST_F(LuaEngineTest, HandlerErrorsReachTheTracebackAndTheEngineGoesOn) {
    // The traceback writes to the same table as the recorders, so the final text also proves the
    // order: the error first, then the next handler.
    run("__G__TRACKBACK__ = function(message) calls[#calls + 1] = 'traceback ' .. message end");
    // Level 0 keeps the source position out of the message, which makes the traceback text
    // predictable.
    ASSERT_EQ(luaL_dostring(L(), "return function() error('bad handler', 0) end"), 0);
    const int failing = toluafixRefFunction(L(), -1);
    lua_settop(L(), 0);
    ScriptHandlerMgr::getInstance()->registerScriptHandler(&object, failing, HandlerType::KEYPAD);
    KeypadScriptData data(7, &object);
    EXPECT_EQ(send(kKeypadEvent, &data), 0);

    // Binding the same object and type again replaces the failing handler; otherwise the second
    // event would add another traceback line.
    bind(&object, HandlerType::KEYPAD, "after");
    EXPECT_EQ(send(kKeypadEvent, &data), 1);
    EXPECT_EQ(calls(), "traceback bad handler;after backClicked");
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaEngineTest, ParseConfigCallsTheScriptsParser) {
    // No __onParseConfig is defined yet, and a missing parser counts as false.
    EXPECT_FALSE(engine->parseConfig(1, "text"));
    // Returns true for kind 1 only, so the two calls below show that both arguments arrive and
    // that the boolean comes back.
    run("function __onParseConfig(kind, text) calls[#calls + 1] = kind .. ' ' .. text; return kind == 1 end");
    EXPECT_TRUE(engine->parseConfig(1, "{\"a\":1}"));
    EXPECT_FALSE(engine->parseConfig(2, "x"));
    EXPECT_EQ(calls(), "1 {\"a\":1};2 x");
}

TEST_F(LuaEngineTest, BindingEventsPassTheirRecords) {
    auto* event = new Event(Event::Type::KEYBOARD);
    event->autorelease();
    auto* custom = new EventCustom("custom");
    custom->autorelease();
    Touch* touch = touchAt(3, 1, 2);
    brimtest::TestUnregistered cell;
    brimtest::TestUnregistered armature;

    // The records hold bare pointers to the event, the touch and each other's data, so all of them
    // are kept as locals that outlive the loop.
    EventKeyboardData keyboard{65, event};
    EventTouchData oneTouch{touch, event};
    // The same touch twice is enough to show that the list becomes a table with one entry per
    // touch.
    EventTouchesData touches{{touch, touch}, event};
    EventTouchesData noTouches{{}, event};
    EventMouseData mouse{event};
    TableViewEventData tableCell(&cell);
    TableViewEventData noCell(nullptr);
    AssetsManagerEventData progress(57);
    ArmatureMovementEventData movement{&armature, 2, "walk"};
    ArmatureFrameEventData frame{&armature, "hit", 3, 4};
    float loaded = 0.5f;
    using Wrapper = ArmatureWrapperEventData;
    // The wrapper pairs a kind with an untyped pointer. The kind decides how the pointer is read,
    // so the two must match.
    Wrapper movementEvent(Wrapper::ArmatureWrapperEventType::MOVEMENT_EVENT, &movement);
    Wrapper frameEvent(Wrapper::ArmatureWrapperEventType::FRAME_EVENT, &frame);
    Wrapper loadingEvent(Wrapper::ArmatureWrapperEventType::FILE_ASYNC, &loaded);

    // A null call means the handler isn't reached, while an empty one means it runs without
    // arguments and records just "k". The armature rows expect 0 although the handler ran and
    // returned 1, so a 0 alone doesn't tell that nothing was called.
    const struct {
        HandlerType kind;
        void* record;
        const char* call;  // null: nothing is called
        int result;
    } cases[] = {
        {HandlerType::EVENT_KEYBOARD_PRESSED, &keyboard, "65 cc.Event", 1},
        {HandlerType::EVENT_CUSTOM, custom, "cc.EventCustom", 1},
        {HandlerType::EVENT_TOUCH_BEGAN, &oneTouch, "cc.Touch cc.Event", 1},
        {HandlerType::EVENT_TOUCHES_ENDED, &touches, "{cc.Touch,cc.Touch} cc.Event", 1},
        {HandlerType::EVENT_TOUCHES_BEGAN, &noTouches, nullptr, 0},
        {HandlerType::EVENT_MOUSE_SCROLL, &mouse, "cc.Event", 1},
        {HandlerType::SCROLLVIEW_SCROLL, &tableCell, "cc.TableView", 1},
        {HandlerType::TABLECELL_TOUCHED, &tableCell, "cc.TableView cc.TableViewCell", 1},
        {HandlerType::TABLECELL_HIGHLIGHT, &noCell, nullptr, 0},
        {HandlerType::ASSETSMANAGER_PROGRESS, &progress, "57", 1},
        {HandlerType::ASSETSMANAGER_SUCCESS, &progress, "", 1},
        {HandlerType::ARMATURE_EVENT, &movementEvent, "ccs.Armature 2 walk", 0},
        {HandlerType::ARMATURE_EVENT, &frameEvent, "ccs.Bone hit 3 4", 0},
        {HandlerType::ARMATURE_EVENT, &loadingEvent, "0.5", 0},
        {HandlerType::GL_NODE_DRAW, &mouse, nullptr, 0},
    };
    for (const auto& c : cases) {
        // A new object per round keeps the handlers of the rounds apart.
        brimtest::TestUnregistered bound;
        bind(&bound, c.kind, "k");
        BasicScriptData data(&bound, c.record);
        EXPECT_EQ(engine->handleEvent(c.kind, &data), c.result) << int(c.kind);
        const std::string expected = !c.call ? "" : *c.call ? std::string("k ") + c.call : "k";
        EXPECT_EQ(calls(), expected) << int(c.kind);
        EXPECT_EQ(lua_gettop(L()), 0) << int(c.kind);
        // bound dies at the end of the round and a later one may get the same address, so its
        // handlers have to be removed first.
        ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(&bound);
    }
}

TEST_F(LuaEngineTest, DataSourceQueriesHandTheResultsToTheReader) {
    // Returns two values, so index 3 gives a width of 30 and a height of 60. It is registered
    // directly because a recorder returns just one value.
    run("sizeFor = function(view, index) return index * 10, index * 20 end");
    ASSERT_EQ(luaL_dostring(L(), "return sizeFor"), 0);
    const int handler = toluafixRefFunction(L(), -1);
    lua_settop(L(), 0);
    ScriptHandlerMgr::getInstance()->registerScriptHandler(&object, handler,
                                                           HandlerType::TABLECELL_SIZE_FOR_INDEX);
    std::ptrdiff_t index = 3;
    // The record carries the address of the index, so index has to stay alive for the queries
    // below.
    TableViewEventData record(&index);
    BasicScriptData data(&object, &record);
    double width = 0, height = 0;
    // The last result is on top, hence height at -1 and width at -2. The reader also has to pop
    // the results it was given.
    const auto reader = [&](lua_State* state, int count) {
        width = lua_tonumber(state, -2);
        height = lua_tonumber(state, -1);
        lua_pop(state, count);
    };
    EXPECT_EQ(engine->handleEvent(HandlerType::TABLECELL_SIZE_FOR_INDEX, &data, 2, reader), 1);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 60);
    EXPECT_EQ(engine->handleEvent(HandlerType::TABLECELL_AT_INDEX, &data, 1, reader), 0) << "no handler";
    // A query that asks for no results gives 0, even though a handler is bound for this type.
    EXPECT_EQ(engine->handleEvent(HandlerType::TABLECELL_SIZE_FOR_INDEX, &data, 0, reader), 0);
    EXPECT_EQ(engine->handleEvent(HandlerType::EVENT_CUSTOM, &data, 1, reader), 0);
}

}  // namespace
}  // namespace brim
