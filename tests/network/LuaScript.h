#pragma once

// Runs script text in the Lua engine's state, as a game's scripts run.

#include "scripting/lua/LuaEngine.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace brim {
namespace testing {

inline lua_State* luaState() { return LuaEngine::getInstance()->getLuaStack()->getLuaState(); }

/** Runs the code; a Lua error fails the test. */
inline void runLua(const std::string& code)
{
    ASSERT_EQ(luaL_dostring(luaState(), code.c_str()), 0) << lua_tostring(luaState(), -1);
    lua_settop(luaState(), 0);
}

/** The Lua expression's value through tostring, every byte of it. */
inline std::string evalLua(const std::string& expression)
{
    lua_State* L = luaState();
    if (luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) != 0) {
        ADD_FAILURE() << lua_tostring(L, -1);
        lua_settop(L, 0);
        return "";
    }
    std::string text(lua_tostring(L, -1), lua_objlen(L, -1));
    lua_settop(L, 0);
    return text;
}

}  // namespace testing
}  // namespace brim
