// A running layer's touches, keys and accelerometer readings reach the Lua
// handlers a script bound to the layer through "ScriptHandlerMgr", by way of
// the real dispatcher, the layer's listeners and the installed LuaEngine.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "2d/Layer.h"
#include "LuaRunningScene.h"
#include "director/EventAcceleration.h"
#include "director/EventKeyboard.h"
#include "director/EventTouch.h"
#include "director/Touch.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/ScriptHandlerMgr.h"

namespace brim {
namespace {

using Code = EventTouch::EventCode;
using Key = EventKeyboard::KeyCode;

// Base fixture first, then the layer: each test binds a recorder to the layer from Lua, sends
// native events through the dispatcher, and compares the lines that the recorder left in calls.
class LayerScriptEventsTest : public testing::LuaRunningSceneTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because everything below uses the Lua state, the scene
        // and the engine that it provides.
        LuaRunningSceneTest::SetUp();
        brimtest::registerExtraTestClass(L(), "Layer", "cc.Layer", "cc.Node");
        layer = Layer::create();
        scene->addChild(layer);
        // Leaves the layer's userdata on the Lua stack, and the next call pops it into a global,
        // so the scripts run later can name it as layer.
        engine->getLuaStack()->pushObject(layer, "cc.Layer");
        lua_setglobal(L(), "layer");
    }

    // The way scripts bind a layer's handler: through the global registry class.
    void bindFromLua(ScriptHandlerMgr::HandlerType kind, const char* result = "true")
    {
        // The result is pasted in as Lua source, so "nil" and "false" become those values rather
        // than strings. The nil label makes each recorded line start with the first argument.
        run("ScriptHandlerMgr:getInstance():registerScriptHandler(layer, recorder(nil, " + std::string(result) + "), " +
            std::to_string(int(kind)) + ")");
    }

    // Sends one event that carries all the given touches, which is how two touches can share a
    // single began call.
    void touch(Code code, std::initializer_list<Touch*> touches)
    {
        EventTouch event;
        event.setEventCode(code);
        for (Touch* each : touches) {
            event.addTouch(each);
        }
        dispatcher->dispatchEvent(&event);
    }

    // A point of the 960 x 640 view (y down); Lua sees GL y = 640 - view y.
    static void place(Touch& t, int id, float x, float y) { t.setTouchInfo(id, x, y); }

    Layer* layer = nullptr;
    Touch first;
    Touch second;
};

TEST_F(LayerScriptEventsTest, AllAtOnceTouchesArriveAsOneTableOfGlPointsAndIds)
{
    // Checked first because the handlers are bound by script: the layer must count as a Lua object
    // for its input to be sent there.
    ASSERT_EQ(layer->getScriptType(), kScriptTypeLua);
    layer->setTouchEnabled(true);
    bindFromLua(ScriptHandlerMgr::HandlerType::TOUCHES);
    place(first, 0, 10, 620);
    place(second, 1, 30, 600);

    touch(Code::BEGAN, {&first, &second});
    // Moves only the first touch: view y 610 becomes 640 - 610 = 30. The second keeps (30, 600),
    // so its cancellation still reports 30,40 with id 1.
    place(first, 0, 15, 610);
    touch(Code::MOVED, {&first});
    touch(Code::ENDED, {&first});
    touch(Code::CANCELLED, {&second});
    EXPECT_EQ(calls(), "began {10,20,0,30,40,1};moved {15,30,0};ended {15,30,0};cancelled {30,40,1}");
}

TEST_F(LayerScriptEventsTest, OneByOneTouchesFollowTheHandlersClaim)
{
    layer->setTouchMode(Touch::DispatchMode::ONE_BY_ONE);
    layer->setTouchEnabled(true);
    place(first, 0, 10, 620);

    const struct {
        const char* result;
        const char* calls;
    } cases[] = {
        {"true", "began 10 20;moved 10 20;ended 10 20"},
        {"false", "began 10 20"},  // unclaimed: its moves and end stay away
        {"nil", "began 10 20"},
    };
    // Binding again replaces the previous handler, so each event gives one line. Only a true
    // answer to began lets the moved and ended lines follow; nil counts as unclaimed, just as
    // false does.
    for (const auto& c : cases) {
        bindFromLua(ScriptHandlerMgr::HandlerType::TOUCHES, c.result);
        touch(Code::BEGAN, {&first});
        touch(Code::MOVED, {&first});
        touch(Code::ENDED, {&first});
        EXPECT_EQ(calls(), c.calls) << c.result;
    }
}

TEST_F(LayerScriptEventsTest, KeyReleasesOfBackAndMenuReachTheKeypadHandler)
{
    layer->setKeyboardEnabled(true);
    bindFromLua(ScriptHandlerMgr::HandlerType::KEYPAD);
    const struct {
        Key key;
        bool pressed;
    } keys[] = {
        {Key::KEY_BACKSPACE, true},  // presses are never sent
        {Key::KEY_BACKSPACE, false},
        {Key::KEY_MENU, false},
        {Key::KEY_ESCAPE, false},  // no name for it: nothing is called
    };
    // Four events give two lines: the press and the escape release leave nothing behind, and the
    // order of the rest is kept.
    for (const auto& k : keys) {
        EventKeyboard event(k.key, k.pressed);
        dispatcher->dispatchEvent(&event);
    }
    EXPECT_EQ(calls(), "backClicked;menuClicked");
}

TEST_F(LayerScriptEventsTest, AccelerationArrivesAsFourSinglePrecisionNumbers)
{
    layer->setAccelerometerEnabled(true);
    bindFromLua(ScriptHandlerMgr::HandlerType::ACCELEROMETER);
    // The values pass through single precision on their way to Lua, so 0.1 prints as 0.100000001
    // with nine digits. 2.5 has an exact binary form and prints unchanged.
    Acceleration reading;
    reading.x = 0.1;
    reading.y = -0.2;
    reading.z = 0.3;
    reading.timestamp = 2.5;
    EventAcceleration event(reading);
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(calls(), "0.100000001 -0.200000003 0.300000012 2.5");
}

TEST_F(LayerScriptEventsTest, NothingArrivesOnceTheInputIsSwitchedOffOrTheHandlerRemoved)
{
    layer->setTouchEnabled(true);
    layer->setKeyboardEnabled(true);
    bindFromLua(ScriptHandlerMgr::HandlerType::TOUCHES);
    bindFromLua(ScriptHandlerMgr::HandlerType::KEYPAD);
    place(first, 0, 10, 620);

    // The two ways of going quiet are tested apart: touches are switched off while their handler
    // stays bound, and the keypad loses its handler while the keyboard stays enabled.
    layer->setTouchEnabled(false);
    touch(Code::BEGAN, {&first});
    run("ScriptHandlerMgr:getInstance():unregisterScriptHandler(layer, " +
        std::to_string(int(ScriptHandlerMgr::HandlerType::KEYPAD)) + ")");
    EventKeyboard back(Key::KEY_BACKSPACE, false);
    dispatcher->dispatchEvent(&back);
    EXPECT_EQ(calls(), "");
}

}  // namespace
}  // namespace brim
