#pragma once

// Reading what a chunk run through ScopedCoreState answered: an error's own
// text and the value of an expression, both as text.

#include <string>

#include <lua.hpp>

#include "BindingTestSupport.h"

namespace bindtest {

/** The error without the place LuaJIT puts before it ("[string "test"]:1: "). */
inline std::string errorMessage(const std::string& error) {
    if (error.rfind("[string ", 0) != 0) return error;
    const size_t end = error.find("]:");
    const size_t colon = end == std::string::npos ? end : error.find(": ", end + 2);
    return colon == std::string::npos ? error : error.substr(colon + 2);
}

/** The value of a Lua expression through tostring; "error: " and the message
 *  when it raises one. */
inline std::string evaluate(ScopedCoreState& core, const std::string& expression) {
    const std::string error = core.run("evaluated = tostring((" + expression + "))");
    if (!error.empty()) return "error: " + errorMessage(error);
    lua_State* L = core.state();
    lua_getglobal(L, "evaluated");
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
}

}  // namespace bindtest
