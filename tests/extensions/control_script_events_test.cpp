// Control events reach the Lua functions a script bound to the control
// under "control event" kinds (7 + the event's bit) through the installed
// LuaEngine, after the native actions of the same event.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <string>

#include "../scripting/LuaRunningScene.h"
#include "extensions/Control.h"
#include "scripting/lua/ScriptHandlerMgr.h"

namespace brim {
namespace extension {
namespace {

using Type = Control::EventType;

// A 100 x 40 control at the window's centre that reports a press as
// TOUCH_DOWN and a lift as TOUCH_UP_INSIDE.
class PressableControl : public Control {
public:
    static PressableControl* create() {
        auto* control = new PressableControl();
        control->init();
        control->autorelease();
        return control;
    }
    bool onTouchBegan(Touch* touch, Event*) override {
        if (!isTouchInside(touch)) return false;
        sendActionsForControlEvents(Type::TOUCH_DOWN);
        return true;
    }
    void onTouchEnded(Touch*, Event*) override { sendActionsForControlEvents(Type::TOUCH_UP_INSIDE); }
};

class ControlScriptEventsTest : public testing::LuaRunningSceneTest {
protected:
    void SetUp() override {
        LuaRunningSceneTest::SetUp();
        brimtest::registerExtraTestClass(L(), "Control", "cc.Control", "cc.Node");
        control = PressableControl::create();
        control->setContentSize(Size(100, 40));
        control->setPosition(Vec2(430, 300));
        scene->addChild(control);
        engine->getLuaStack()->pushObject(control, "cc.Control");
        lua_setglobal(L(), "control");
    }

    void bind(const char* label, Type event) {
        int bit = 0;
        while ((1 << bit) != int(event)) ++bit;
        const int kind = int(ScriptHandlerMgr::HandlerType::CONTROL_TOUCH_DOWN) + bit;
        run(std::string("ScriptHandlerMgr:getInstance():registerScriptHandler(control, function(sender, event)\n"
                        "  calls[#calls + 1] = '") +
            label + " ' .. event .. ' ' .. tostring(rawequal(sender, control))\nend, " + std::to_string(kind) +
            ")");
    }

    // A native action that notes itself in the same list as the Lua handlers.
    class NativeAction : public Ref {
    public:
        void note(Ref*, Control::EventType event) {
            test->run("calls[#calls + 1] = 'native " + std::to_string(int(event)) + "'");
        }
        ControlScriptEventsTest* test = nullptr;
    };

    void tapCentre() {
        const intptr_t ids[] = {1};
        const float xs[] = {480};
        const float ys[] = {320};
        view->handleTouchesBegin(1, ids, xs, ys);
        view->handleTouchesEnd(1, ids, xs, ys);
    }

    PressableControl* control = nullptr;
};

TEST_F(ControlScriptEventsTest, ATouchReachesTheHandlerOfEachEventWithTheControlAndTheEvent) {
    ASSERT_EQ(control->getScriptType(), kScriptTypeLua);
    bind("down", Type::TOUCH_DOWN);
    bind("up", Type::TOUCH_UP_INSIDE);
    tapCentre();
    EXPECT_EQ(calls(), "down 1 true;up 32 true");
}

TEST_F(ControlScriptEventsTest, SeveralEventsCallEachHandlerOnceAfterTheNativeActionsOfItsEvent) {
    bind("down", Type::TOUCH_DOWN);
    bind("value", Type::VALUE_CHANGED);
    NativeAction native;
    native.test = this;
    control->addActionForControlEvents(&native, static_cast<Control::Handler>(&NativeAction::note),
                                       Type::TOUCH_DOWN | Type::VALUE_CHANGED);
    control->sendActionsForControlEvents(Type::TOUCH_DOWN | Type::VALUE_CHANGED);
    EXPECT_EQ(calls(), "native 1;down 1 true;native 256;value 256 true");
}

}  // namespace
}  // namespace extension
}  // namespace brim
