#pragma once

// A Lua stack with the module "cc" behind the engine's script engine, so that
// objects dying during a test leave the state as they would in the game.

#include <string>

#include <lua.hpp>
#include <tolua++.h>

#include "foundation/AutoreleasePool.h"
#include "foundation/ScriptSupport.h"
#include "scripting/lua/LuaStack.h"
#include "scripting/lua/generated/LuaCoreBindings.h"

// Its script engine that forwards object deaths to a stack.
#include "../scripting/LuaTestSupport.h"

namespace bindtest {

class ScopedCoreState {
public:
    ScopedCoreState() : _stack(brim::LuaStack::create()) {
        _stack->retain();
        brim::PoolManager::getInstance()->getCurrentPool()->clear();
        lua_getglobal(state(), "cc");
        const bool registered = lua_istable(state(), -1);
        lua_pop(state(), 1);
        if (!registered) brim::register_core_bindings(state());
        brim::ScriptEngineManager::getInstance()->setScriptEngine(new brimtest::ForwardingScriptEngine(_stack));
    }
    ~ScopedCoreState() {
        // Objects the script left to the pool die while the state still knows them.
        brim::PoolManager::getInstance()->getCurrentPool()->clear();
        brim::ScriptEngineManager::getInstance()->removeScriptEngine();
        _stack->release();
    }
    ScopedCoreState(const ScopedCoreState&) = delete;
    ScopedCoreState& operator=(const ScopedCoreState&) = delete;

    lua_State* state() const { return _stack->getLuaState(); }

    /** Runs the chunk; the error text, empty on success. */
    std::string run(const std::string& code) {
        lua_State* L = state();
        if (luaL_loadbuffer(L, code.data(), code.size(), "test") || lua_pcall(L, 0, 0, 0)) {
            std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
            lua_pop(L, 1);
            return error;
        }
        return "";
    }

private:
    brim::LuaStack* _stack;
};

}  // namespace bindtest
