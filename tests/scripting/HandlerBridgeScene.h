#pragma once

// A running scene under the installed LuaEngine with the real module "cc"
// and its hand-written methods, for tests that feed input through the view
// and the dispatcher into the Lua handlers scripts bind. Every handler call
// must leave the Lua stack empty: check() says so after each step.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <string>

#include "../events/running_scene.h"
#include "LuaTestSupport.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {
namespace testing {

class HandlerBridgeScene : public RunningSceneTest {
protected:
    void SetUp() override
    {
        engine = LuaEngine::getInstance();
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
        RunningSceneTest::SetUp();
        director->setProjection(Director::Projection::_2D);
        run(brimtest::kLuaCallRecorder);
        // Errors in handlers land in calls too, as "error".
        run("function __G__TRACKBACK__(message) calls[#calls + 1] = 'error'; return message end");
    }

    void TearDown() override
    {
        RunningSceneTest::TearDown();
        PoolManager::getInstance()->getCurrentPool()->clear();
        ScriptEngineManager::getInstance()->removeScriptEngine();
    }

    lua_State* L() const { return engine->getLuaStack()->getLuaState(); }

    void run(const std::string& code)
    {
        ASSERT_EQ(luaL_dostring(L(), code.c_str()), 0) << lua_tostring(L(), -1);
        lua_settop(L(), 0);
    }

    /** The value of a Lua expression as text (tostring), "" for an error. */
    std::string eval(const std::string& expression)
    {
        if (luaL_dostring(L(), ("return tostring(" + expression + ")").c_str()) != 0) {
            ADD_FAILURE() << lua_tostring(L(), -1);
            lua_settop(L(), 0);
            return "";
        }
        std::string text = lua_tostring(L(), -1);
        lua_settop(L(), 0);
        return text;
    }

    /** The engine object held by the Lua global. */
    template <class T>
    T* global(const char* name)
    {
        lua_getglobal(L(), name);
        auto* object = static_cast<T*>(static_cast<Ref*>(luaUserTypePointer(L(), -1)));
        lua_settop(L(), 0);
        return object;
    }

    // The entries the handlers added to the global "calls", joined by ";"; empties it.
    std::string calls()
    {
        EXPECT_EQ(lua_gettop(L()), 0) << "a call into Lua left values on the stack";
        luaL_dostring(L(), "local text = table.concat(calls, ';'); calls = {}; return text");
        std::string text = lua_tostring(L(), -1);
        lua_settop(L(), 0);
        return text;
    }

    /** How many functions the handler registry holds. */
    int storedFunctions()
    {
        lua_getfield(L(), LUA_REGISTRYINDEX, kToluafixFunctionMapping);
        int count = 0;
        if (lua_istable(L(), -1)) {
            for (lua_pushnil(L()); lua_next(L(), -2); lua_pop(L(), 1)) ++count;
        }
        lua_settop(L(), 0);
        return count;
    }

    // Touches at view points of the 960 x 640 window.
    void touch(void (GLViewProtocol::*phase)(int, const intptr_t[], const float[], const float[]),
               float x = 480, float y = 320, intptr_t id = 1)
    {
        (view->*phase)(1, &id, &x, &y);
    }
    void tap(float x = 480, float y = 320)
    {
        touch(&GLViewProtocol::handleTouchesBegin, x, y);
        touch(&GLViewProtocol::handleTouchesEnd, x, y);
    }

    LuaEngine* engine = nullptr;
};

}  // namespace testing
}  // namespace brim
