#pragma once

// Small helpers shared by the conversion functions; not part of their interface.

#include <cstdint>
#include <cstdlib>
#include <string>

#include <lua.hpp>

namespace brim {
namespace lua {

/** A position counted from the top turned into one that stays put while values are pushed. */
inline int absoluteIndex(lua_State* L, int index) {
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
}

/** Whether the position lies inside the stack. */
inline bool isInStack(lua_State* L, int index) {
    return index != 0 && lua_gettop(L) >= std::abs(index);
}

inline bool isTable(lua_State* L, int index) {
    return isInStack(L, index) && lua_istable(L, index);
}

/** Truncation toward zero; values no 64-bit integer holds (NaN among them) give 0
 *  rather than the undefined conversion. */
inline int64_t truncateToInt64(double value) {
    if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) return 0;
    return int64_t(value);
}

/** Truncation toward zero to 32 bits, wrapping like the platform's integer narrowing. */
inline int32_t truncateToInt32(double value) {
    return int32_t(uint32_t(uint64_t(truncateToInt64(value))));
}

/** The text of a string or number at index (Lua's form of a number), up to its
 *  first zero byte; empty for other values. Converts a copy, so a number on
 *  the stack (a table key under traversal, say) stays a number. */
inline std::string textAt(lua_State* L, int index) {
    lua_pushvalue(L, index);
    const char* text = lua_tostring(L, -1);
    std::string result = text ? text : "";
    lua_pop(L, 1);
    return result;
}

inline bool isStringOrNumber(lua_State* L, int index) {
    const int type = lua_type(L, index);
    return type == LUA_TSTRING || type == LUA_TNUMBER;
}

// Scripts can hand over tables that hold themselves or nest without end;
// each level needs a few Lua stack slots, so container reads stop at this depth.
constexpr int kMaxNesting = 100;

/** Room for one more level of nested tables: each holds a table, a key and a value. */
inline bool canNest(lua_State* L, int depth) { return depth < kMaxNesting && lua_checkstack(L, 3); }

}  // namespace lua
}  // namespace brim
