#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "foundation/Map.h"
#include "foundation/Ref.h"
#include "foundation/Vector.h"
#include "scripting/lua/LuaTypeNames.h"

struct lua_State;

// Conversions between Lua values and engine objects. Readers answer false
// (without a message or a Lua error) when the value does not fit; pushers
// push exactly one value. An engine object's userdata holds its Ref address:
// read it back as static_cast<T*>(static_cast<Ref*>(pointer)), which the
// readers here do.
namespace brim {

/** True for a missing value (when acceptMissing), for nil, and for a userdata
 *  of the class or of a class derived from it. */
bool isLuaUserType(lua_State* L, int index, const char* type, int acceptMissing);

/** The object push: a userdata of the object's most derived registered class,
 *  recorded under its Lua id (nil for a null object). */
void pushRefToLua(lua_State* L, Ref* object, const char* type);
/** A plain userdata of the class, for objects that are not engine objects:
 *  no Lua id, no record. */
void pushPlainUserTypeToLua(lua_State* L, void* object, const char* type);

/** The native pointer of a checked userdata (null for nil). */
void* luaUserTypePointer(lua_State* L, int index);

/** Pushes a new table and returns its absolute index. */
int pushNewLuaTable(lua_State* L);
/** table[key] = the object under its registered Lua class; false (nothing set)
 *  for a null object or a run-time class no registration names. */
bool setRegisteredObjectAt(lua_State* L, int table, int key, Ref* object);
bool setRegisteredObjectField(lua_State* L, int table, const std::string& key, Ref* object);
/** The engine objects among the elements 1..#t of the table at index, in
 *  order; false when the value is not a table. */
bool readLuaTableObjects(lua_State* L, int index, std::vector<Ref*>* out);

namespace detail {

template <class T>
Ref* asRef(T* object) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<Ref, Plain>) {
        return const_cast<Plain*>(object);
    } else if constexpr (std::is_polymorphic_v<Plain>) {
        return dynamic_cast<Ref*>(const_cast<Plain*>(object));
    } else {
        return nullptr;
    }
}

}  // namespace detail

template <class T>
void pushObjectToLua(lua_State* L, const char* type, T* object) {
    if (Ref* ref = object ? detail::asRef(object) : nullptr) {
        pushRefToLua(L, ref, type);
    } else {
        using Plain = std::remove_cv_t<T>;
        pushPlainUserTypeToLua(L, const_cast<Plain*>(object), object ? getLuaTypeName(object, type) : type);
    }
}

template <class T>
bool readObjectFromLua(lua_State* L, int index, const char* type, T** out) {
    if (!L || !out || !isLuaUserType(L, index, type, 0)) return false;
    void* pointer = luaUserTypePointer(L, index);
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<Ref, Plain>) {
        *out = pointer ? static_cast<Plain*>(static_cast<Ref*>(pointer)) : nullptr;
    } else {
        *out = static_cast<Plain*>(pointer);
    }
    return true;
}

template <class T>
void pushVectorToLua(lua_State* L, const Vector<T*>& objects) {
    const int table = pushNewLuaTable(L);
    int next = 1;
    for (T* object : objects) {
        if (setRegisteredObjectAt(L, table, next, object)) ++next;
    }
}

/** Appends the table's engine objects of class T (retained by the vector);
 *  other elements are skipped. */
template <class T>
bool readVectorFromLua(lua_State* L, int index, Vector<T*>* out) {
    std::vector<Ref*> objects;
    if (!L || !out || !readLuaTableObjects(L, index, &objects)) return false;
    for (Ref* object : objects) {
        if (T* typed = dynamic_cast<T*>(object)) out->pushBack(typed);
    }
    return true;
}

template <class T>
void pushStringKeyMapToLua(lua_State* L, const Map<std::string, T*>& objects) {
    const int table = pushNewLuaTable(L);
    for (const auto& entry : objects) setRegisteredObjectField(L, table, entry.first, entry.second);
}

}  // namespace brim
