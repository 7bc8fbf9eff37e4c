#pragma once

#include <string>
#include <typeinfo>
#include <unordered_map>

namespace brim {

class Ref;

using LuaTypeNameMap = std::unordered_map<std::string, std::string>;

/** Run-time type name (typeid(...).name()) to Lua class name ("cc.Sprite").
 *  Emptied at every Lua state set-up, so it names only the current state's
 *  classes; the class registrations of the bindings fill it. */
extern LuaTypeNameMap luaTypeNameByTypeId;
/** Short class name ("Sprite") to Lua class name. Never emptied. */
extern LuaTypeNameMap luaTypeNameByShortName;

/** Enters a registered Lua class into both maps, replacing earlier entries.
 *  Class registrations call it right after tolua_cclass. */
void registerLuaTypeName(const std::type_info& type, const char* shortName, const char* luaName);

template <class T>
void registerLuaTypeName(const char* shortName, const char* luaName) {
    registerLuaTypeName(typeid(T), shortName, luaName);
}

/** The Lua class registered for exactly this run-time type, or null. The
 *  pointer stays valid until the map is next emptied or the entry replaced. */
const char* findLuaTypeName(const std::type_info& type);

/** The Lua class of the object's run-time class when one is registered, else
 *  the fallback; null for a null object. */
template <class T>
const char* getLuaTypeName(T* object, const char* fallback) {
    if (!object) return nullptr;
    const char* registered = findLuaTypeName(typeid(*object));
    return registered ? registered : fallback;
}

}  // namespace brim
