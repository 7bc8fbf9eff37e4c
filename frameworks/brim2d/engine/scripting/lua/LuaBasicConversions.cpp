/*
 * Carries engine objects and tables across the Lua boundary, mostly on behalf of the header's
 * templates. The pushers leave one value on the stack, with nil standing in for an object they
 * cannot push. The table setters look up the Lua class of the object's run-time type first, so a
 * failed lookup leaves both the stack and the table as they were. Reading a table back accepts a
 * userdata only if the root table in the registry holds that same userdata under its address.
 */
#include "scripting/lua/LuaBasicConversions.h"

#include <cstdlib>

#include <lua.hpp>
#include <tolua++.h>

#include "foundation/Log.h"
#include "scripting/lua/tolua_fix.h"
#include "scripting/lua/LuaConversionSupport.h"
#include "scripting/lua/LuaObjectBlock.h"
#include "scripting/lua/generated/ClassTables.h"

namespace brim {

namespace {

using lua::absoluteIndex;

/** Whether the userdata at index is one the object push made: only those are
 *  kept in the root table under their address. */
bool isPushedEngineObject(lua_State* L, int index) {
    // Fixed before the pushes below: an index of -1 would otherwise name the looked-up value
    // itself when the two are compared.
    index = absoluteIndex(L, index);
    void** word = lua::heldWordAt(L, index);
    if (!word || !*word) return false;
    void* pointer = *word;
    lua_pushstring(L, kToluaValueRoot);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushlightuserdata(L, pointer);
    lua_rawget(L, -2);
    // Raw equality compares userdata identity and runs no __eq metamethod, so another userdata
    // holding the same address does not pass.
    const bool pushed = lua_rawequal(L, -1, index);
    lua_pop(L, 2);
    return pushed;
}

}  // namespace

bool isLuaUserType(lua_State* L, int index, const char* type, int acceptMissing) {
    // With two values on the stack, 3 and -3 both count as missing. Testing this first keeps the
    // later checks on slots that exist.
    if (lua_gettop(L) < std::abs(index)) return acceptMissing != 0;
    if (lua_isnil(L, index)) return true;
    tolua_Error error;
    return tolua_isusertype(L, absoluteIndex(L, index), type, 0, &error) != 0;
}

void pushRefToLua(lua_State* L, Ref* object, const char* type) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    toluafixPushObject(L, int(object->_ID), &object->_luaID, object, type);
}

void pushPlainUserTypeToLua(lua_State* L, void* object, const char* type) {
    if (!object || !type) {
        lua_pushnil(L);
        return;
    }
    // tolua++ crashes on a class it does not know.
    luaL_getmetatable(L, type);
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!registered) {
        log("Lua: cannot push an object of the unregistered Lua class \"%s\"", type);
        lua_pushnil(L);
        return;
    }
    tolua_pushusertype(L, object, type);
    // An engine object's block found here may have taken a more derived class.
    bind::stampObjectClass(L, -1);
}

void* luaUserTypePointer(lua_State* L, int index) {
    return tolua_tousertype(L, absoluteIndex(L, index), nullptr);
}

int pushNewLuaTable(lua_State* L) {
    lua_newtable(L);
    return lua_gettop(L);
}

bool setRegisteredObjectAt(lua_State* L, int table, int key, Ref* object) {
    const char* type = object ? findLuaTypeName(typeid(*object)) : nullptr;
    if (!type) return false;
    pushRefToLua(L, object, type);
    // The object already lies on top here, so table must be an absolute index; a relative one
    // would have shifted by one.
    lua_rawseti(L, table, key);
    return true;
}

bool setRegisteredObjectField(lua_State* L, int table, const std::string& key, Ref* object) {
    const char* type = object ? findLuaTypeName(typeid(*object)) : nullptr;
    if (!type) return false;
    lua_pushlstring(L, key.data(), key.size());
    pushRefToLua(L, object, type);
    lua_rawset(L, table);
    return true;
}

bool readLuaTableObjects(lua_State* L, int index, std::vector<Ref*>* out) {
    if (!lua_istable(L, index)) return false;
    const int table = absoluteIndex(L, index);
    const int count = int(lua_objlen(L, table));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, table, i);
        if (isPushedEngineObject(L, -1)) {
            out->push_back(static_cast<Ref*>(*static_cast<void**>(lua_touserdata(L, -1))));
        }
        lua_pop(L, 1);
    }
    return true;
}

}  // namespace brim
