#pragma once

// Scripts run under the installed LuaEngine (which calls the functions they
// hand over) on a Director stepping a window.

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "../transitions/transition_test_context.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/LuaEngine.h"

namespace bindtest {

class EngineScripts : public brim::testing::TransitionTestContext {
protected:
    void SetUp() override {
        TransitionTestContext::SetUp();
        runOutgoing();
        engine = brim::LuaEngine::getInstance();
        brim::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    }

    void TearDown() override {
        TransitionTestContext::TearDown();
        brim::ScriptEngineManager::getInstance()->removeScriptEngine();
    }

    lua_State* state() const { return engine->getLuaStack()->getLuaState(); }

    /** Runs the chunk; the error text, "" on success. */
    std::string run(const std::string& code) {
        lua_State* L = state();
        std::string error;
        if (luaL_dostring(L, code.c_str()) != 0) error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
        lua_settop(L, 0);
        return error;
    }

    /** The engine object in the global; null for anything else. */
    brim::Ref* global(const char* name) {
        lua_State* L = state();
        lua_getglobal(L, name);
        auto* object = lua_isuserdata(L, -1) ? static_cast<brim::Ref*>(brim::luaUserTypePointer(L, -1)) : nullptr;
        lua_pop(L, 1);
        return object;
    }

    brim::LuaEngine* engine = nullptr;
};

}  // namespace bindtest
