/*
 * Maps C++ types and short names to Lua class names, keyed by the text of type.name(), so a lookup
 * finds the exact type and no base class.
 */
#include "scripting/lua/LuaTypeNames.h"

namespace brim {

LuaTypeNameMap luaTypeNameByTypeId;
LuaTypeNameMap luaTypeNameByShortName;

void registerLuaTypeName(const std::type_info& type, const char* shortName, const char* luaName) {
    luaTypeNameByTypeId[type.name()] = luaName;
    if (shortName) luaTypeNameByShortName[shortName] = luaName;
}

const char* findLuaTypeName(const std::type_info& type) {
    auto it = luaTypeNameByTypeId.find(type.name());
    return it == luaTypeNameByTypeId.end() ? nullptr : it->second.c_str();
}

}  // namespace brim
