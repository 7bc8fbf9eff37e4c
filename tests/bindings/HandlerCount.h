#pragma once

// handlerCount() for test scripts: how many Lua functions the state keeps
// for native callbacks, so a script can see a replaced handler let go.

#include <lua.hpp>

namespace bindtest {

/** The entries of the function registry, pushed as a number. */
inline int luaHandlerCount(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, "toluafix_refid_function_mapping");
    int count = 0;
    if (lua_istable(L, -1)) {
        for (lua_pushnil(L); lua_next(L, -2); lua_pop(L, 1)) ++count;
    }
    lua_pop(L, 1);
    lua_pushinteger(L, count);
    return 1;
}

}  // namespace bindtest
