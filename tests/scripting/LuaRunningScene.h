#pragma once

// A running scene under the installed LuaEngine, for tests that follow
// engine input into Lua handlers the way a game's scripts bind them.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "../events/running_scene.h"
#include "LuaTestSupport.h"
#include "scripting/lua/LuaEngine.h"

namespace brim {
namespace testing {

class LuaRunningSceneTest : public RunningSceneTest {
protected:
    void SetUp() override
    {
        // Installed first: nodes take their script type when they are made.
        engine = LuaEngine::getInstance();
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
        RunningSceneTest::SetUp();
        // The flat projection maps view points onto GL points exactly.
        director->setProjection(Director::Projection::_2D);
        brimtest::registerTestClasses(L());
        run(brimtest::kLuaCallRecorder);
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

    // The entries the scripts added to the global "calls", joined by ";"; empties it.
    std::string calls()
    {
        luaL_dostring(L(), "local text = table.concat(calls, ';'); calls = {}; return text");
        std::string text = lua_tostring(L(), -1);
        lua_settop(L(), 0);
        return text;
    }

    LuaEngine* engine = nullptr;
};

}  // namespace testing
}  // namespace brim
