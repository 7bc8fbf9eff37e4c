/*
 * Converts between Lua tables and the engine's Value containers or plain vectors. On the way in,
 * readEntries and readElements walk a table and hand each item to a callback; for Value containers
 * that is readElement, which recurses through readTableValue for nested tables with the depth
 * raised by one. The map and vector readers add to what the destination already holds. On the way
 * out, pushValueToLua and the container pushers call each other in the same manner. A number read
 * into a Value becomes text, so it does not come back to Lua as a number.
 */
#include "scripting/lua/LuaValueConversions.h"

#include <cstdlib>

#include <lua.hpp>

#include "foundation/Log.h"
#include "foundation/math/Vec2.h"
#include "scripting/lua/LuaConversionSupport.h"
#include "scripting/lua/LuaTypeConversions.h"

namespace brim {

namespace {

using lua::absoluteIndex;
using lua::canNest;
using lua::isStringOrNumber;
using lua::isTable;
using lua::kMaxNesting;
using lua::textAt;

// Declared ahead because readTableValue calls these two, and they reach it again through
// readElement.
bool readMap(lua_State* L, int lo, ValueMap* out, int depth);
bool readVector(lua_State* L, int lo, ValueVector* out, int depth);

/** A table read as a map or a vector by its element [1]; false when the read
 *  fails or the table nests too deeply. */
bool readTableValue(lua_State* L, int index, Value* out, int depth) {
    // The outermost table has depth 0 and each nested one adds 1, so a table that holds itself
    // ends here instead of recursing without end.
    if (!canNest(L, depth)) {
        log("Lua value conversion: a table nested more than %d levels deep (or holding itself) is left out", kMaxNesting);
        return false;
    }
    // Element [1] alone decides the kind: {10, 20} becomes a vector, {x = 1} and the empty table
    // become maps, and {10, x = 1} becomes a vector without x.
    lua_rawgeti(L, index, 1);
    const bool isMap = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (isMap) {
        // Filled locally first, so a failed read leaves the destination as it was.
        ValueMap map;
        if (!readMap(L, index, &map, depth)) return false;
        *out = std::move(map);
    } else {
        ValueVector vector;
        if (!readVector(L, index, &vector, depth)) return false;
        *out = std::move(vector);
    }
    return true;
}

/** An element of a table or an argument: a nested container, a string
 *  (numbers as text) or a boolean; false for values that are not taken. */
bool readElement(lua_State* L, int index, Value* out, int depth) {
    // Nested reads push onto the stack, which would make an index counted from the top point at
    // something else.
    index = absoluteIndex(L, index);
    if (lua_istable(L, index)) return readTableValue(L, index, out, depth + 1);
    if (isStringOrNumber(L, index)) {
        *out = textAt(L, index);
        return true;
    }
    if (lua_isboolean(L, index)) {
        *out = lua_toboolean(L, index) != 0;
        return true;
    }
    return false;
}

/** Calls store(key text, value) for each entry whose key is a string or
 *  number and whose value converts. */
template <class Store>
bool readEntries(lua_State* L, int lo, int depth, Store store) {
    // The depth was checked where the table was met; only the stack room is left.
    if (!L || !isTable(L, lo) || !lua_checkstack(L, 3)) return false;
    // Fixed before the nil key is pushed; afterwards -1 would mean that key and not the table.
    const int table = absoluteIndex(L, lo);
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        // lua_next needs the key at -2 unchanged to find the next entry. An in-place lua_tolstring
        // on a numeric key would break the walk, so its text has to come from a copy.
        if (isStringOrNumber(L, -2)) {
            Value value;
            if (readElement(L, -1, &value, depth)) store(textAt(L, -2), std::move(value));
        }
        // Drops the value only; the key stays as the starting point for the next lua_next.
        lua_pop(L, 1);
    }
    return true;
}

/** Calls take(index of the element) for elements 1..#t, each on top of the stack. */
template <class Take>
bool readElements(lua_State* L, int lo, Take take) {
    if (!L || !isTable(L, lo) || !lua_checkstack(L, 2)) return false;
    const int table = absoluteIndex(L, lo);
    const int count = int(lua_objlen(L, table));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, table, i);
        // The callback must leave the stack height as it found it, or the pop below removes the
        // wrong value.
        take(lua_gettop(L));
        lua_pop(L, 1);
    }
    return true;
}

bool readMap(lua_State* L, int lo, ValueMap* out, int depth) {
    if (!out) return false;
    // Keys are compared as text, so entries under 1 and "1" land on the same key and the one
    // visited later wins.
    return readEntries(L, lo, depth, [out](std::string key, Value value) { (*out)[key] = std::move(value); });
}

bool readVector(lua_State* L, int lo, ValueVector* out, int depth) {
    if (!out) return false;
    return readElements(L, lo, [L, out, depth](int index) {
        Value value;
        // An element that does not convert is skipped without a gap: {"a", print, "b"} gives two
        // values, "a" and "b".
        if (readElement(L, index, &value, depth)) out->push_back(std::move(value));
    });
}

// Must match the kinds for which pushValueToLua pushes nothing. The container pushers ask first,
// since storing a value that was never pushed would take the wrong stack slots.
bool isPushed(Value::Type type) {
    return type != Value::Type::NONE && type != Value::Type::BYTE;
}

// The callback has to push exactly one value per element; lua_rawseti pops it and stores it, with
// native element 0 going to Lua index 1.
template <class T, class Push>
void pushArray(lua_State* L, const std::vector<T>& elements, Push push) {
    if (!L) return;
    lua_newtable(L);
    int index = 1;
    for (const T& element : elements) {
        push(element);
        lua_rawseti(L, -2, index++);
    }
}

}  // namespace

// Answers true for any position in the stack, even when nothing was written: a table whose read
// fails, or a kind that is not taken such as a function, leaves the destination unchanged.
bool readValueFromLua(lua_State* L, int lo, Value* out) {
    if (!L || !out || !lua::isInStack(L, lo)) return false;
    const int index = absoluteIndex(L, lo);
    if (lua_istable(L, index)) {
        readTableValue(L, index, out, 0);
    } else if (lua_isnil(L, index) || isStringOrNumber(L, index)) {
        *out = textAt(L, index);
    } else if (lua_isboolean(L, index)) {
        *out = lua_toboolean(L, index) != 0;
    }
    return true;
}

bool readValueMapFromLua(lua_State* L, int lo, ValueMap* out) { return readMap(L, lo, out, 0); }

bool readValueMapIntKeyFromLua(lua_State* L, int lo, ValueMapIntKey* out) {
    if (!out) return false;
    // atoi reads the leading integer of the key text: "12" gives 12, "2.7" gives 2, and a key with
    // no leading digits such as "abc" gives 0, so several such keys share one entry.
    return readEntries(L, lo, 0, [out](const std::string& key, Value value) {
        (*out)[std::atoi(key.c_str())] = std::move(value);
    });
}

bool readValueVectorFromLua(lua_State* L, int lo, ValueVector* out) { return readVector(L, lo, out, 0); }

bool readStringVectorFromLua(lua_State* L, int lo, std::vector<std::string>* out) {
    if (!out) return false;
    return readElements(L, lo, [L, out](int index) {
        // lua_isstring also accepts numbers, which are stored as text; other kinds are skipped.
        if (lua_isstring(L, index)) out->push_back(textAt(L, index));
    });
}

bool readFloatVectorFromLua(lua_State* L, int lo, std::vector<float>* out) {
    if (!out) return false;
    return readElements(L, lo, [L, out](int index) {
        // Strings holding numbers count too: {1, "2.5", "x"} gives 1 and 2.5.
        if (lua_isnumber(L, index)) out->push_back(float(lua_tonumber(L, index)));
    });
}

bool readIntVectorFromLua(lua_State* L, int lo, std::vector<int>* out) {
    if (!out) return false;
    return readElements(L, lo, [L, out](int index) {
        if (lua_isnumber(L, index)) out->push_back(lua::truncateToInt32(lua_tonumber(L, index)));
    });
}

bool readUShortVectorFromLua(lua_State* L, int lo, std::vector<unsigned short>* out) {
    if (!out) return false;
    return readElements(L, lo, [L, out](int index) {
        if (lua_isnumber(L, index)) {
            // The cast keeps the low 16 bits, so 65537 becomes 1 and -1 becomes 65535.
            out->push_back(static_cast<unsigned short>(lua::truncateToInt32(lua_tonumber(L, index))));
        }
    });
}

// On success with a non-empty table the caller owns the array and must free it with delete[].
bool readVec2ArrayFromLua(lua_State* L, int lo, Vec2** points, int* count) {
    if (!L || !points || !count || !isTable(L, lo)) return false;
    const int table = absoluteIndex(L, lo);
    const int length = int(lua_objlen(L, table));
    // An empty table succeeds without touching points or count, so the caller must have set both
    // beforehand.
    if (length == 0) return true;
    auto* array = new Vec2[length];
    for (int i = 1; i <= length; ++i) {
        lua_rawgeti(L, table, i);
        const bool read = lua_istable(L, -1) && readVec2FromLua(L, lua_gettop(L), &array[i - 1]);
        lua_pop(L, 1);
        // One bad element fails the whole read; the outputs are assigned only after the loop, so
        // they never refer to the freed array.
        if (!read) {
            delete[] array;
            return false;
        }
    }
    *points = array;
    *count = length;
    return true;
}

bool readVariadicArgsToValueVector(lua_State* L, int count, ValueVector* out) {
    if (!L || !out || count == 0) return false;
    // Position 1 is skipped: a count of 2 reads positions 2 and 3. Arguments that do not convert
    // are left out, so the result may be shorter than count.
    for (int position = 2; position <= count + 1; ++position) {
        Value value;
        if (readElement(L, position, &value, 0)) out->push_back(std::move(value));
    }
    return true;
}

// Pushes one value, except for NONE and BYTE, which push nothing; a caller that relies on the
// stack height has to rule those out first.
void pushValueToLua(lua_State* L, const Value& value) {
    if (!L) return;
    switch (value.getType()) {
    case Value::Type::INTEGER: lua_pushinteger(L, value.asInt()); break;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE: lua_pushnumber(L, value.asDouble()); break;
    case Value::Type::BOOLEAN: lua_pushboolean(L, value.asBool()); break;
    case Value::Type::STRING: {
        const std::string text = value.asString();
        // The explicit length keeps zero bytes inside the text.
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    case Value::Type::VECTOR: pushValueVectorToLua(L, value.asValueVector()); break;
    case Value::Type::MAP: pushValueMapToLua(L, value.asValueMap()); break;
    case Value::Type::INT_KEY_MAP: pushValueMapIntKeyToLua(L, value.asIntKeyMap()); break;
    case Value::Type::NONE:
    case Value::Type::BYTE: break;
    }
}

void pushValueMapToLua(lua_State* L, const ValueMap& map) {
    if (!L) return;
    lua_newtable(L);
    for (const auto& entry : map) {
        // Checked before the key is pushed, so no key is left on the stack without a value.
        if (!isPushed(entry.second.getType())) continue;
        lua_pushlstring(L, entry.first.data(), entry.first.size());
        pushValueToLua(L, entry.second);
        lua_rawset(L, -3);
    }
}

void pushValueMapIntKeyToLua(lua_State* L, const ValueMapIntKey& map) {
    if (!L) return;
    lua_newtable(L);
    for (const auto& entry : map) {
        if (!isPushed(entry.second.getType())) continue;
        // Integer keys go out as decimal text: key 5 is found in Lua as t["5"], not t[5].
        const std::string key = std::to_string(entry.first);
        lua_pushlstring(L, key.data(), key.size());
        pushValueToLua(L, entry.second);
        lua_rawset(L, -3);
    }
}

void pushValueVectorToLua(lua_State* L, const ValueVector& vector) {
    if (!L) return;
    lua_newtable(L);
    int index = 1;
    for (const Value& element : vector) {
        // Skipping does not advance index, so the array has no holes: 7, NONE, 9 arrives as t[1] =
        // 7 and t[2] = 9.
        if (!isPushed(element.getType())) continue;
        pushValueToLua(L, element);
        lua_rawseti(L, -2, index++);
    }
}

void pushStringVectorToLua(lua_State* L, const std::vector<std::string>& strings) {
    pushArray(L, strings, [L](const std::string& text) { lua_pushlstring(L, text.data(), text.size()); });
}

void pushFloatVectorToLua(lua_State* L, const std::vector<float>& numbers) {
    // The float is widened to Lua's number type, so 0.1f shows up as about 0.100000001.
    pushArray(L, numbers, [L](float number) { lua_pushnumber(L, number); });
}

void pushIntVectorToLua(lua_State* L, const std::vector<int>& numbers) {
    pushArray(L, numbers, [L](int number) { lua_pushinteger(L, number); });
}

void pushUShortVectorToLua(lua_State* L, const std::vector<unsigned short>& numbers) {
    pushArray(L, numbers, [L](unsigned short number) { lua_pushinteger(L, number); });
}

}  // namespace brim
