#pragma once

// Conversions between Lua and the reference-counted containers of the older
// interface (__Array, __Dictionary and the boxed scalars). The conventions
// of LuaTypeConversions.h hold.
//
// Going into a container: an engine object's userdata is that object, a
// table whose [1] is nil a nested __Dictionary, any other table a nested
// __Array, a string or number the __String of its text, a boolean a
// __Bool; other values are skipped. Going to Lua: an object of a registered
// Lua class is pushed as itself (not retained: Lua never holds a
// reference), a __String as its text, nested containers as tables, the
// boxed numbers and booleans as themselves; other objects are skipped
// without leaving a hole. Containers nested deeper than a limit (a table
// that holds itself, say) are left out rather than followed forever.

struct lua_State;

namespace brim {

class __Array;
class __Dictionary;

/** A new autoreleased array of the elements 1..#t; an empty table is true
 *  with the output untouched. */
bool read__ArrayFromLua(lua_State* L, int lo, __Array** out);
/** A new autoreleased dictionary of the entries under string and number
 *  keys (as text); a table without such keys gives a null dictionary. */
bool read__DictionaryFromLua(lua_State* L, int lo, __Dictionary** out);
/**
 * A new autoreleased array of the call's arguments 2..count+1: numbers (and
 * strings holding one) as __Integer, truncated, other strings as __String,
 * engine objects as themselves. A userdata that holds no engine object
 * stops the reading: false, with the array read so far in the output.
 */
bool readVariadicArgsToArray(lua_State* L, int count, __Array** out);

/** A new table; empty for a null array. Ends at the array's first null element. */
void push__ArrayToLua(lua_State* L, __Array* array);
/** A new table keyed by the string keys, or by the decimal text of integer keys. */
void push__DictionaryToLua(lua_State* L, __Dictionary* dictionary);

/**
 * Pops count results of a call from the top down into the array: a boolean
 * as a __Bool, a number as a __Double, a string as a __String, an engine
 * object as itself; nil and other values add nothing. The last result
 * therefore comes first.
 */
void popResultsToArray(lua_State* L, int count, __Array* results);

}  // namespace brim
