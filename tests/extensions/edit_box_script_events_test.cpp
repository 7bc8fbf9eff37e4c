// The edit box's editing steps reach the Lua function of its handler id,
// with the event name and the box, after the native delegate's calls.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "../scripting/LuaTestSupport.h"
#include "ControlTestContext.h"
#include "ScriptedInputDialog.h"
#include "extensions/EditBox.h"
#include "extensions/EditBoxDelegate.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {
namespace extension {
namespace {

// The box's labels draw through GL, so the Lua engine is installed over the GL context.
class EditBoxScriptEventsTest : public testing::ControlTestContext {
protected:
    void SetUp() override {
        ControlTestContext::SetUp();
        // Installed first: nodes take their script type when they are made.
        engine = LuaEngine::getInstance();
        // The engine must be in place before the box is created below.
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
        run(brimtest::kLuaCallRecorder);
        box = EditBox::create(Size(100, 40), Scale9Sprite::create());
        ASSERT_NE(box, nullptr);
        // This is the test's own reference, apart from the pool's. Either TearDown or the test
        // itself gives it back, once.
        box->retain();
        // Handlers compare their sender with this global by identity, for which being pushed as a
        // plain cc.Ref is enough.
        engine->getLuaStack()->pushObject(box, "cc.Ref");
        lua_setglobal(L(), "box");
    }

    void TearDown() override {
        // The box is null here when SetUp stopped early or when a test has already let go of it.
        // Box and pool go before the engine, because a dying box releases its Lua handler and
        // needs the Lua state for that.
        if (box) box->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
        ScriptEngineManager::getInstance()->removeScriptEngine();
        ControlTestContext::TearDown();
    }

    lua_State* L() const { return engine->getLuaStack()->getLuaState(); }

    void run(const std::string& code) {
        // ASSERT leaves only this helper, so after a failing script the calling test carries on
        // with the failure recorded.
        ASSERT_EQ(luaL_dostring(L(), code.c_str()), 0) << lua_tostring(L(), -1);
        lua_settop(L(), 0);
    }

    // The entries the handlers added to the global "calls", joined by ";"; empties it.
    std::string calls() {
        // A new table replaces the old one, so each result covers just the events since the last
        // call. Handlers look the global up by name and so write to the new table.
        luaL_dostring(L(), "local text = table.concat(calls, ';'); calls = {}; return text");
        std::string text = lua_tostring(L(), -1);
        lua_settop(L(), 0);
        return text;
    }

    // The handler id of a Lua function that notes each event and whether it came with the box.
    int noter(const char* label) {
        // The script looks up box when the event arrives, so a box pushed again later is the one
        // compared. With the label "lua", a began event sent by the box is noted as "lua began
        // true".
        const std::string code = std::string("return function(event, sender)\n  calls[#calls + 1] = '") + label +
                                 " ' .. event .. ' ' .. tostring(rawequal(sender, box))\nend";
        EXPECT_EQ(luaL_dostring(L(), code.c_str()), 0);
        // The reference behind the id keeps the function alive once the stack is emptied on the
        // next line.
        const int handler = toluafixRefFunction(L(), -1);
        lua_settop(L(), 0);
        return handler;
    }

    bool handlerIsLive(int handler) {
        // For a released id, what lands on the stack is not a function.
        toluafixGetFunctionByRefId(L(), handler);
        const bool live = lua_isfunction(L(), -1);
        lua_settop(L(), 0);
        return live;
    }

    // A delegate that notes its calls in the same list as the Lua handler.
    class NativeDelegate : public EditBoxDelegate {
    public:
        void onEditingBegan(EditBox*) override { note("began"); }
        void onTextChanged(EditBox*, const std::string&) override { note("changed"); }
        void onEditingEnded(EditBox*) override { note("ended"); }
        void onReturn(EditBox*) override { note("return"); }
        void note(const std::string& step) { test->run("calls[#calls + 1] = 'native " + step + "'"); }
        // Must be set before the first event, since note() runs its script through it.
        EditBoxScriptEventsTest* test = nullptr;
    };

    testing::ScriptedInputDialog dialog;
    LuaEngine* engine = nullptr;
    EditBox* box = nullptr;
};

TEST_F(EditBoxScriptEventsTest, AcceptingAndCancellingReachTheHandlerWithTheBox) {
    box->registerScriptEditBoxHandler(noter("lua"));
    // The answer is queued before the touch, because the scripted dialog replies before
    // openOnTouch returns and all the steps have then been noted.
    dialog.willAccept("Dee");
    box->openOnTouch(box, Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(calls(), "lua began true;lua changed true;lua ended true;lua return true");
    dialog.willCancel();
    box->openOnTouch(box, Control::EventType::TOUCH_UP_INSIDE);
    // Cancelling leaves out only the changed event; ended and return still arrive.
    EXPECT_EQ(calls(), "lua began true;lua ended true;lua return true");
    EXPECT_STREQ(box->getText(), "Dee");
}

TEST_F(EditBoxScriptEventsTest, AScriptRegistersAndUnregistersItsHandlerOnTheBox) {
    // The same box is pushed under its full type, so that the script can call the edit box's own
    // methods on it.
    engine->getLuaStack()->pushObject(box, "cc.EditBox");
    lua_setglobal(L(), "box");
    run(R"(
        box:registerScriptEditBoxHandler(function(event, sender)
          calls[#calls + 1] = event .. ' ' .. tostring(rawequal(sender, box))
        end)
    )");
    dialog.willAccept("Fay");
    box->openOnTouch(box, Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(calls(), "began true;changed true;ended true;return true");
    run("box:unregisterScriptEditBoxHandler()");
    EXPECT_EQ(box->getScriptEditBoxHandler(), 0);
    dialog.willCancel();
    box->openOnTouch(box, Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(calls(), "");
}

TEST_F(EditBoxScriptEventsTest, TheDelegateHearsEachStepBeforeTheHandler) {
    NativeDelegate native;
    native.test = this;
    box->setDelegate(&native);
    box->registerScriptEditBoxHandler(noter("lua"));
    dialog.willAccept("Eve");
    box->openOnTouch(box, Control::EventType::TOUCH_UP_INSIDE);
    // Only began alternates between the two listeners. After the dialog, the delegate hears
    // changed, ended and return in a row before the handler hears the same three.
    EXPECT_EQ(calls(),
              "native began;lua began true;native changed;native ended;native return;"
              "lua changed true;lua ended true;lua return true");
}

TEST_F(EditBoxScriptEventsTest, ANewHandlerReleasesTheFirstAndTheBoxReleasesTheLast) {
    const int first = noter("first");
    const int second = noter("second");
    box->registerScriptEditBoxHandler(first);
    box->registerScriptEditBoxHandler(second);
    EXPECT_FALSE(handlerIsLive(first));
    EXPECT_TRUE(handlerIsLive(second));
    dialog.willCancel();
    box->openOnTouch(box, Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(calls(), "second began true;second ended true;second return true");

    box->release();
    // Null keeps TearDown from releasing the box a second time.
    box = nullptr;
    PoolManager::getInstance()->getCurrentPool()->clear();
    // The test's reference and the pool's are gone by now; dropping the global and collecting
    // clears the script's side as well.
    run("box = nil; collectgarbage()");
    EXPECT_FALSE(handlerIsLive(second)) << "the box's death releases its handler";
}

}  // namespace
}  // namespace extension
}  // namespace brim
