#pragma once

// What the checked bindings (tools/bindgen/checked.py) call once tolua++ has
// accepted their arguments: the conversions of numbers to the engine's
// integer types, the string and object reads, and the string push.

#include <cmath>
#include <cstdint>
#include <string>

#include <lua.hpp>
#include <tolua++.h>

#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/generated/BindingSupport.h"

namespace brim {
namespace bind {

/** Truncated toward zero and wrapped to 64 bits (NaN gives 0, infinities
 *  and huge values saturate), so that narrowing it is defined. */
inline int64_t checkedTruncation(lua_Number value) {
    if (std::isnan(value)) return 0;
    if (value >= 9.2233720368547758e18) return INT64_MAX;
    if (value <= -9.2233720368547758e18) return INT64_MIN;
    return int64_t(value);
}

/** The low 32 bits of the truncation: -1 gives 4294967295. */
inline unsigned int checkedUnsigned(lua_Number value) { return unsigned(uint64_t(checkedTruncation(value))); }

/** The truncation wrapped to a signed 32-bit value. */
inline int checkedInt(lua_Number value) { return int(int32_t(uint32_t(uint64_t(checkedTruncation(value))))); }

/** The string tolua++ accepted at index; "" for nil or an absent argument. */
inline const char* checkedString(lua_State* L, int index) {
    const char* text = lua_gettop(L) < index ? nullptr : lua_tostring(L, index);
    return text ? text : "";
}

/** A string or a number, as tolua_isstring but without letting nil pass:
 *  bytes are read through their length. */
inline bool isByteString(lua_State* L, int index, tolua_Error* error) {
    if (lua_isstring(L, index)) return true;
    error->index = index;
    error->array = 0;
    error->type = "string";
    return false;
}

/** The object tolua++ accepted at index: null for nil or an object the
 *  engine has destroyed. */
template <class T>
T* checkedObject(lua_State* L, int index) {
    return castUserdata<T>(L, index, tolua_tousertype(L, index, nullptr));
}

inline void pushCheckedString(lua_State* L, const char* text) { lua_pushstring(L, text ? text : ""); }
inline void pushCheckedString(lua_State* L, const std::string& text) {
    lua_pushlstring(L, text.data(), text.size());
}

}  // namespace bind
}  // namespace brim
