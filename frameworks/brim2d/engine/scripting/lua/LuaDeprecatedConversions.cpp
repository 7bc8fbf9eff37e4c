/*
 * Converts between Lua values and the older reference-counted containers by mutual recursion.
 * Reading goes from readArray or readDictionary to elementFromLua, which calls back into them for
 * nested tables; pushing goes the same way through pushElement. A depth counter starts at 0 in the
 * public functions and grows by one per nested container, and canNest ends the descent. Elements
 * without a counterpart on the other side are dropped, and the loops keep the Lua stack balanced
 * when that happens.
 */
#include "scripting/lua/LuaDeprecatedConversions.h"

#include <algorithm>
#include <string>

#include <lua.hpp>

#include "deprecated/DeprecatedArray.h"
#include "deprecated/DeprecatedBoxes.h"
#include "deprecated/DeprecatedDictionary.h"
#include "deprecated/DeprecatedString.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/LuaConversionSupport.h"
#include "scripting/lua/LuaTypeNames.h"

namespace brim {

namespace {

using lua::absoluteIndex;
using lua::canNest;
using lua::isStringOrNumber;
using lua::isTable;
using lua::textAt;

/** The engine object a userdata holds, or null. */
Ref* engineObjectAt(lua_State* L, int index) {
    // The type test comes first because isLuaUserType also answers true for nil, which must not be
    // taken for an object.
    if (lua_type(L, index) != LUA_TUSERDATA || !isLuaUserType(L, index, "cc.Ref", 0)) return nullptr;
    return static_cast<Ref*>(luaUserTypePointer(L, index));
}

bool readArray(lua_State* L, int index, __Array** out, int depth);
bool readDictionary(lua_State* L, int index, __Dictionary** out, int depth);

/** The container element for the Lua value, autoreleased or already held elsewhere; null to skip it. */
Ref* elementFromLua(lua_State* L, int index, int depth) {
    // Needed because the table branch pushes t[1] and the nested readers push more, which would
    // shift a relative index such as the -1 the callers pass.
    index = absoluteIndex(L, index);
    switch (lua_type(L, index)) {
    case LUA_TUSERDATA: return engineObjectAt(L, index);
    case LUA_TSTRING:
    case LUA_TNUMBER: return __String::create(textAt(L, index));
    case LUA_TBOOLEAN: return __Bool::create(lua_toboolean(L, index) != 0);
    case LUA_TTABLE: {
        // Every level holds a value or two on the stack, which only grows on request.
        if (!canNest(L, depth)) return nullptr;
        // The first element alone decides the form: {10, 20} is read as an array and {name = "a"}
        // as a dictionary. An empty table also has a nil [1], so it goes to readDictionary, which
        // finds no keys and leaves the pointer null; the element is then skipped.
        lua_rawgeti(L, index, 1);
        const bool isMap = lua_isnil(L, -1);
        lua_pop(L, 1);
        if (isMap) {
            __Dictionary* dictionary = nullptr;
            readDictionary(L, index, &dictionary, depth + 1);
            return dictionary;
        }
        __Array* array = nullptr;
        readArray(L, index, &array, depth + 1);
        return array;
    }
    default: return nullptr;
    }
}

bool readArray(lua_State* L, int index, __Array** out, int depth) {
    if (!L || !out || !isTable(L, index)) return false;
    const int table = absoluteIndex(L, index);
    const int length = int(lua_objlen(L, table));
    // Reached for a top-level table only, since elementFromLua sends a nested table here just when
    // its [1] is set.
    if (length == 0) return true;
    __Array* array = __Array::createWithCapacity(length);
    if (!array) return false;
    for (int i = 1; i <= length; ++i) {
        lua_rawgeti(L, table, i);
        // A skipped element closes up: {1, print, 3} gives an array of two, so array positions
        // need not match Lua indices.
        if (Ref* element = elementFromLua(L, -1, depth)) array->addObject(element);
        lua_pop(L, 1);
    }
    *out = array;
    return true;
}

bool readDictionary(lua_State* L, int index, __Dictionary** out, int depth) {
    if (!L || !out || !isTable(L, index)) return false;
    const int table = absoluteIndex(L, index);
    __Dictionary* dictionary = nullptr;
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        if (isStringOrNumber(L, -2)) {
            // Created at the first usable key, so a table without string or number keys yields
            // null instead of an empty dictionary. The key counts even if its value is then
            // skipped.
            if (!dictionary) dictionary = __Dictionary::create();
            // The key is converted through a copy because lua_next needs the original on the stack
            // to find its place. The number key 1 and the string key "1" share the text "1" and so
            // address the same entry.
            if (Ref* value = elementFromLua(L, -1, depth)) dictionary->setObject(value, textAt(L, -2));
        }
        lua_pop(L, 1);
    }
    *out = dictionary;
    return true;
}

void pushArray(lua_State* L, __Array* array, int depth);
void pushDictionary(lua_State* L, __Dictionary* dictionary, int depth);

/** Pushes the object's Lua form; false (nothing pushed) for objects Lua has no form for. */
bool pushElement(lua_State* L, Ref* object, int depth) {
    // The registered class is tried before the container and box types, so an object whose own
    // class is known to Lua goes over as a userdata and is not unpacked.
    if (const char* luaType = findLuaTypeName(typeid(*object))) {
        pushRefToLua(L, object, luaType);
    } else if (auto* text = dynamic_cast<__String*>(object)) {
        lua_pushlstring(L, text->_string.data(), text->_string.size());
    } else if (auto* dictionary = dynamic_cast<__Dictionary*>(object)) {
        // Refused before anything is pushed, so the caller can rely on false meaning an unchanged
        // stack.
        if (!canNest(L, depth)) return false;
        pushDictionary(L, dictionary, depth + 1);
    } else if (auto* array = dynamic_cast<__Array*>(object)) {
        if (!canNest(L, depth)) return false;
        pushArray(L, array, depth + 1);
    } else if (auto* number = dynamic_cast<__Double*>(object)) {
        lua_pushnumber(L, number->getValue());
    } else if (auto* number = dynamic_cast<__Float*>(object)) {
        lua_pushnumber(L, number->getValue());
    } else if (auto* number = dynamic_cast<__Integer*>(object)) {
        lua_pushinteger(L, number->getValue());
    } else if (auto* flag = dynamic_cast<__Bool*>(object)) {
        lua_pushboolean(L, flag->getValue());
    } else {
        return false;
    }
    return true;
}

void pushArray(lua_State* L, __Array* array, int depth) {
    const int table = pushNewLuaTable(L);
    if (!array) return;
    int next = 1;
    for (Ref* element : *array) {
        if (!element) break;
        // next advances only after a successful push, which keeps the table dense: if the second
        // of three elements has no Lua form, the third lands at index 2.
        if (pushElement(L, element, depth)) lua_rawseti(L, table, next++);
    }
}

void pushDictionary(lua_State* L, __Dictionary* dictionary, int depth) {
    const int table = pushNewLuaTable(L);
    if (!dictionary) return;
    const bool intKeys = dictionary->getKeyType() == __Dictionary::KeyType::INT;
    for (DictElement* element = dictionary->firstElement(); element; element = element->next()) {
        const std::string key = intKeys ? std::to_string(element->getIntKey()) : element->getStrKey();
        // lua_rawset expects the key below the value, so the key goes first and has to be popped
        // again when the element pushes nothing.
        lua_pushlstring(L, key.data(), key.size());
        if (pushElement(L, element->getObject(), depth)) {
            lua_rawset(L, table);
        } else {
            lua_pop(L, 1);
        }
    }
}

/** A call's result as an engine object; null for nil and values without one. */
Ref* resultObject(lua_State* L, int index) {
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN: return __Bool::create(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER: return __Double::create(lua_tonumber(L, index));
    case LUA_TSTRING: return __String::create(textAt(L, index));
    case LUA_TUSERDATA: return engineObjectAt(L, index);
    default: return nullptr;
    }
}

}  // namespace

bool read__ArrayFromLua(lua_State* L, int lo, __Array** out) { return readArray(L, lo, out, 0); }

bool read__DictionaryFromLua(lua_State* L, int lo, __Dictionary** out) { return readDictionary(L, lo, out, 0); }

bool readVariadicArgsToArray(lua_State* L, int count, __Array** out) {
    if (!L || !out || count == 0) return false;
    __Array* array = __Array::create();
    *out = array;
    // Clamped to the real stack: with a count of 3 but only three values present, last is min(4,
    // 3) = 3 and positions 2 and 3 are read.
    const int last = std::min(count + 1, lua_gettop(L));
    for (int position = 2; position <= last; ++position) {
        // lua_isnumber also accepts strings that convert to numbers, so this test must precede the
        // string test. The string "12.7" becomes the integer 12, while "12a" stays text.
        if (lua_isnumber(L, position)) {
            array->addObject(__Integer::create(lua::truncateToInt32(lua_tonumber(L, position))));
        } else if (lua_type(L, position) == LUA_TSTRING) {
            array->addObject(__String::create(textAt(L, position)));
        } else if (lua_type(L, position) == LUA_TUSERDATA) {
            if (!isLuaUserType(L, position, "cc.Ref", 0)) return false;
            if (Ref* object = engineObjectAt(L, position)) array->addObject(object);
        }
    }
    return true;
}

void push__ArrayToLua(lua_State* L, __Array* array) {
    if (L) pushArray(L, array, 0);
}

void push__DictionaryToLua(lua_State* L, __Dictionary* dictionary) {
    if (L) pushDictionary(L, dictionary, 0);
}

void popResultsToArray(lua_State* L, int count, __Array* results) {
    for (int i = 0; i < count; ++i) {
        // Reading index -1 and popping afterwards walks down the stack: with a, b, c pushed in
        // that order, the array receives c, b, a.
        if (Ref* object = resultObject(L, -1)) results->addObject(object);
        lua_pop(L, 1);
    }
}

}  // namespace brim
