#pragma once

// What the hand-written functions of the checked form (the modules "gl" and
// "cc.DrawPrimitives", the GL node) share with the generated ones: a call
// whose arguments do not fit raises a Lua error naming the function, through
// the binding library's own error function, before anything is changed; and
// the buffers of the array arguments, whose lengths must cover what GL reads.
//
// The error is a longjmp under the reference VM: raise it only while no
// object that owns memory is alive in the calling frame.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <lua.hpp>
#include <tolua++.h>

#include "foundation/Types.h"
#include "foundation/math/Vec2.h"
#include "scripting/lua/generated/CheckedSupport.h"

namespace brim {
namespace checked {

/**
 * Checks arguments 1..n against the kinds, one letter per argument: 'n' a
 * number, 'N' a number or nothing, 't' a table, 's' a string (nil passes),
 * 'b' a boolean (nil passes); then that nothing follows. The first failure
 * fills the record.
 */
bool checkArguments(lua_State* L, const char* kinds, tolua_Error* error);

/** checkArguments, raising the argument error of the text on a failure
 *  (so it only returns true). */
bool requireArguments(lua_State* L, const char* kinds, const char* errorText);

/** Raises the argument error "<errorText>\n     argument #i is ..." of the
 *  record; errorText has the form "#ferror in function 'glClear'.". */
int raiseArgumentError(lua_State* L, const char* errorText, tolua_Error* error);

/** Raises the argument error naming the argument at index and what was expected of it. */
int raiseArgumentError(lua_State* L, const char* errorText, int index, const char* expected);

/** Raises the argument error for a length at index that does not cover what
 *  the entry point reads (or is negative), or asks for more than can be had. */
int raiseLengthError(lua_State* L, const char* errorText, int index);

// The number at index by the kind of GL parameter it feeds (see CheckedSupport.h).
inline uint32_t toEnum(lua_State* L, int index) { return bind::checkedUnsigned(lua_tonumber(L, index)); }
inline int32_t toInt(lua_State* L, int index) { return bind::checkedInt(lua_tonumber(L, index)); }
inline float toFloat(lua_State* L, int index) { return float(lua_tonumber(L, index)); }
inline uint8_t toBoolean(lua_State* L, int index) { return lua_toboolean(L, index) ? 1 : 0; }

/** The point table at index ({x, y}, missing fields 0). */
Vec2 pointAt(lua_State* L, int index);
/** The colour table at index ({r, g, b, a}, missing fields 0). */
Color4F colourAt(lua_State* L, int index);

/** The most values an array argument hands an entry point: past the uniform
 *  space of any shader, so a script's count sizes no larger allocation. */
constexpr int64_t kMostArrayValues = int64_t(1) << 16;

/** Whether the length covers the least count the entry point reads. */
inline bool coversAtLeast(int32_t length, int64_t least) { return length >= 0 && int64_t(length) >= least; }

struct FreeDeleter {
    void operator()(void* memory) const { std::free(memory); }
};

/** A buffer handed to GL; malloc's, so that an impossible size gives null. */
template <class T>
using Buffer = std::unique_ptr<T[], FreeDeleter>;

/** count elements, all zero; null when the memory cannot be had. */
template <class T>
Buffer<T> zeroedBuffer(size_t count) {
    return Buffer<T>(static_cast<T*>(std::calloc(count ? count : 1, sizeof(T))));
}

/**
 * Fills element k - 1 of the zeroed buffer with the entry k (1..length) of
 * the array table at index, converted by convert; missing and non-number
 * entries stay 0, and so does every element when there is no table. One pass over the table, however long the length and
 * however short the table.
 */
template <class T, class Convert>
void fillFromTable(lua_State* L, int index, int32_t length, T* buffer, Convert convert) {
    index = index > 0 ? index : lua_gettop(L) + index + 1;
    if (!lua_istable(L, index)) return;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        if (lua_type(L, -2) == LUA_TNUMBER && lua_type(L, -1) == LUA_TNUMBER) {
            const double key = lua_tonumber(L, -2);
            if (key >= 1 && key <= double(length) && key == double(int64_t(key))) {
                buffer[int64_t(key) - 1] = convert(lua_tonumber(L, -1));
            }
        }
        lua_pop(L, 1);
    }
}

/** The length entries of the table as a zeroed buffer; null when the memory cannot be had. */
template <class T, class Convert>
Buffer<T> readArray(lua_State* L, int index, int32_t length, Convert convert) {
    Buffer<T> buffer = zeroedBuffer<T>(size_t(length > 0 ? length : 0));
    if (buffer && length > 0) fillFromTable(L, index, length, buffer.get(), convert);
    return buffer;
}

/** Values as 32-bit floats. */
Buffer<float> readFloats(lua_State* L, int index, int32_t length);
/** Values truncated to signed 32-bit integers. */
Buffer<int32_t> readInts(lua_State* L, int index, int32_t length);
/** Values as the low 8 or 16 bits of their truncation. */
Buffer<uint8_t> readBytes(lua_State* L, int index, int32_t length);
Buffer<uint16_t> readShorts(lua_State* L, int index, int32_t length);
Buffer<uint32_t> readUnsigned(lua_State* L, int index, int32_t length);

}  // namespace checked
}  // namespace brim
