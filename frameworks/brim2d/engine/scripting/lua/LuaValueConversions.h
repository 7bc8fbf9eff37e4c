#pragma once

// Conversions of the engine's Value and its containers, and of arrays of
// numbers, strings and points, between Lua and native code. The conventions
// of LuaTypeConversions.h hold.
//
// A Lua table is a map when its element [1] is nil (an empty table too) and
// an array otherwise. Values from Lua arrive as maps, vectors, strings and
// booleans: numbers become their text, which Value turns back into a number
// when one is asked of it.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Value.h"

struct lua_State;

namespace brim {

class Vec2;

/** Any value; a function, userdata or thread leaves the destination as it
 *  was. True whenever the state and the destination are given. */
bool readValueFromLua(lua_State* L, int lo, Value* out);
/** Adds the table's string and number keys (as text) to the map. */
bool readValueMapFromLua(lua_State* L, int lo, ValueMap* out);
/** Adds the table's entries under the atoi of their key's text. */
bool readValueMapIntKeyFromLua(lua_State* L, int lo, ValueMapIntKey* out);
/** Appends the elements 1..#t; nil and unconvertible elements are skipped. */
bool readValueVectorFromLua(lua_State* L, int lo, ValueVector* out);

// Append the elements 1..#t that fit; the others are skipped without a gap.
bool readStringVectorFromLua(lua_State* L, int lo, std::vector<std::string>* out);
bool readFloatVectorFromLua(lua_State* L, int lo, std::vector<float>* out);
bool readIntVectorFromLua(lua_State* L, int lo, std::vector<int>* out);
bool readUShortVectorFromLua(lua_State* L, int lo, std::vector<unsigned short>* out);

/**
 * A new array (free with delete[]) of the table's {x, y} tables and its
 * length. An empty table is true with both outputs untouched; an element
 * that is no point table makes the whole read false, leaving nothing
 * allocated and both outputs untouched.
 */
bool readVec2ArrayFromLua(lua_State* L, int lo, Vec2** points, int* count);

/** Appends the call's arguments 2..count+1 (those after the object a method
 *  is called on); false for a count of 0. */
bool readVariadicArgsToValueVector(lua_State* L, int count, ValueVector* out);

/** Pushes one value, except for a value of no kind or a byte: nothing. */
void pushValueToLua(lua_State* L, const Value& value);
/** Entries of no kind or bytes are left out. */
void pushValueMapToLua(lua_State* L, const ValueMap& map);
/** Keys become their decimal text. */
void pushValueMapIntKeyToLua(lua_State* L, const ValueMapIntKey& map);
/** Elements of no kind or bytes are left out without a gap. */
void pushValueVectorToLua(lua_State* L, const ValueVector& vector);

void pushStringVectorToLua(lua_State* L, const std::vector<std::string>& strings);
void pushFloatVectorToLua(lua_State* L, const std::vector<float>& numbers);
void pushIntVectorToLua(lua_State* L, const std::vector<int>& numbers);
void pushUShortVectorToLua(lua_State* L, const std::vector<unsigned short>& numbers);

}  // namespace brim
