#include "scripting/lua/tolua_fix.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include <lua.hpp>
#include <tolua++.h>

#include "foundation/Log.h"
#include "foundation/Ref.h"
#include "scripting/lua/LuaObjectBlock.h"
#include "scripting/lua/LuaTypeNames.h"
#include "scripting/lua/generated/ClassTables.h"

namespace brim {

namespace {

// The last handler id handed out. Process-wide and never reset: ids recorded
// in native code must not find a different function after a script restart.
int lastHandlerId = 0;

void pushRegistryTable(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void createRegistryTable(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

/** Pushes the root table, creating it on first use. */
void pushValueRoot(lua_State* L) {
    pushRegistryTable(L, kToluaValueRoot);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    createRegistryTable(L, kToluaValueRoot);
    pushRegistryTable(L, kToluaValueRoot);
}

bool isClassRegistered(lua_State* L, const char* className) {
    luaL_getmetatable(L, className);
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    return registered;
}

bool isRecorded(lua_State* L, int luaId) {
    pushRegistryTable(L, kToluafixPtrMapping);
    lua_rawgeti(L, -1, luaId);
    const bool recorded = !lua_isnil(L, -1);
    lua_pop(L, 2);
    return recorded;
}

void record(lua_State* L, int luaId, Ref* object, const char* className) {
    pushRegistryTable(L, kToluafixPtrMapping);
    lua_pushlightuserdata(L, object);
    lua_rawseti(L, -2, luaId);
    lua_pop(L, 1);
    pushRegistryTable(L, kToluafixTypeMapping);
    lua_pushstring(L, className);
    lua_rawseti(L, -2, luaId);
    lua_pop(L, 1);
}

void pushUbox(lua_State* L, const char* className);  // below

/** Enters a new object block for the object in the class's ubox, as
 *  tolua_pushusertype enters its own userdata (metatable, no peer), unless
 *  the ubox holds a userdata for the address already. Leaves the ubox's
 *  userdata on the stack: the ubox is weak, and the push must find it. */
void enterObjectBlock(lua_State* L, void* object, const char* className) {
    pushUbox(L, className);
    const int ubox = lua_gettop(L);
    lua_pushlightuserdata(L, object);
    lua_rawget(L, ubox);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        new (lua_newuserdata(L, sizeof(lua::ObjectBlock))) lua::ObjectBlock{object, lua::objectBlockTag(), nullptr};
        luaL_getmetatable(L, className);
        lua_setmetatable(L, -2);
        lua_pushvalue(L, TOLUA_NOPEER);
        lua_setfenv(L, -2);
        lua_pushlightuserdata(L, object);
        lua_pushvalue(L, -2);
        lua_rawset(L, ubox);
    }
    lua_remove(L, ubox);
}

/** tolua_pushusertype into an object block, and the userdata kept in the
 *  root table. The push may give a block it finds a more derived class, so
 *  the block takes the class's ancestry after it. */
void pushUserTypeToRoot(lua_State* L, void* object, const char* className) {
    enterObjectBlock(L, object, className);
    tolua_pushusertype(L, object, className);
    lua_remove(L, -2);
    const int userdata = lua_gettop(L);
    bind::stampObjectClass(L, userdata);
    pushValueRoot(L);
    lua_pushlightuserdata(L, object);
    lua_pushvalue(L, userdata);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

/** Pushes the ubox table of the class: the weak address-to-userdata table that
 *  tolua++ shares along a class hierarchy, else its global one. */
void pushUbox(lua_State* L, const char* className) {
    luaL_getmetatable(L, className);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (lua_istable(L, -1)) return;
    }
    lua_pop(L, 1);
    pushRegistryTable(L, "tolua_ubox");
}

void removeFromRoot(lua_State* L, void* object) {
    pushRegistryTable(L, kToluaValueRoot);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, object);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

int detachObject(lua_State* L, int luaId, void* object, const char* className) {
    pushUbox(L, className);
    lua_pushlightuserdata(L, object);
    lua_rawget(L, -2);  // ubox userdata
    if (lua_isnil(L, -1)) return -3;
    if (!lua_isuserdata(L, -1)) {
        // Through the log, so the console and the log level see it too.
        logAt(LogLevel::kError, "[LUA ERROR] remove CCObject with NULL userdata, refid: %d, ptr: %p, type: %s",
              luaId, object, className);
        return -1;
    }
    // Dropping the environment drops any per-object Lua table (tolua peer).
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_setfenv(L, -2);
    *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
    lua_pop(L, 1);
    lua_pushlightuserdata(L, object);
    lua_pushnil(L);
    lua_rawset(L, -3);
    return 0;
}

}  // namespace

void toluafixOpen(lua_State* L) {
    tolua_open(L);
    createRegistryTable(L, kToluafixPtrMapping);
    createRegistryTable(L, kToluafixTypeMapping);
    createRegistryTable(L, kToluafixFunctionMapping);
}

int toluafixPushObject(lua_State* L, int objectId, int* luaId, Ref* object, const char* className) {
    if (!object || !luaId) {
        lua_pushnil(L);
        return -1;
    }
    const char* type = getLuaTypeName(object, className);
    // tolua++ crashes on a class it does not know.
    if (!type || !isClassRegistered(L, type)) {
        log("toluafix: cannot push an object of the unregistered Lua class \"%s\"", type ? type : "");
        lua_pushnil(L);
        return -1;
    }
    if (*luaId == 0) *luaId = objectId;
    // Checked against this state's table rather than the object's id: an
    // object that outlived a script restart has an id but no record here,
    // and without one its death would leave the userdata dangling.
    if (!isRecorded(L, *luaId)) record(L, *luaId, object, type);
    pushUserTypeToRoot(L, object, type);
    return 0;
}

int toluafixRemoveObjectByRefId(lua_State* L, int luaId) {
    if (luaId == 0) return -1;
    const int top = lua_gettop(L);

    pushRegistryTable(L, kToluafixPtrMapping);
    lua_rawgeti(L, -1, luaId);
    void* object = lua_touserdata(L, -1);
    lua_pop(L, 1);
    if (!object) {
        lua_settop(L, top);
        return -2;
    }
    lua_pushnil(L);
    lua_rawseti(L, -2, luaId);
    lua_pop(L, 1);

    pushRegistryTable(L, kToluafixTypeMapping);
    lua_rawgeti(L, -1, luaId);
    const char* found = lua_tostring(L, -1);
    if (!found) {
        logAt(LogLevel::kError, "[LUA ERROR] remove CCObject with NULL type, refid: %d, ptr: %p", luaId, object);
        lua_settop(L, top);
        return -1;
    }
    // The name stays referenced on the stack until the settop below.
    const char* className = found;
    lua_pushnil(L);
    lua_rawseti(L, -3, luaId);

    removeFromRoot(L, object);
    const int result = detachObject(L, luaId, object, className);
    lua_settop(L, top);
    return result;
}

void toluafixForgetPlainObject(lua_State* L, int index) {
    void** held = lua::heldWordAt(L, index);
    if (!held || !*held) return;
    if (lua_getmetatable(L, index)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            pushRegistryTable(L, "tolua_ubox");
        }
        if (lua_istable(L, -1)) {
            lua_pushlightuserdata(L, *held);
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
        lua_pop(L, 2);
    }
    *held = nullptr;
}

void toluafixForgetPlainObjectAt(lua_State* L, void* object, const char* className) {
    const int top = lua_gettop(L);
    pushUbox(L, className);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, object);
        lua_rawget(L, -2);
        if (lua_isuserdata(L, -1)) toluafixForgetPlainObject(L, lua_gettop(L));
    }
    lua_settop(L, top);
}

int toluafixRefFunction(lua_State* L, int index) {
    if (!lua_isfunction(L, index)) return 0;
    const int handler = ++lastHandlerId;
    lua_pushvalue(L, index);
    pushRegistryTable(L, kToluafixFunctionMapping);
    lua_insert(L, -2);
    lua_rawseti(L, -2, handler);
    lua_pop(L, 1);
    return handler;
}

void toluafixGetFunctionByRefId(lua_State* L, int handler) {
    pushRegistryTable(L, kToluafixFunctionMapping);
    lua_rawgeti(L, -1, handler);
    lua_remove(L, -2);
}

void toluafixRemoveFunctionByRefId(lua_State* L, int handler) {
    pushRegistryTable(L, kToluafixFunctionMapping);
    lua_pushnil(L);
    lua_rawseti(L, -2, handler);
    lua_pop(L, 1);
}

int toluafixIsFunction(lua_State* L, int index, const char* /*typeLabel*/, int /*def*/,
                       tolua_Error* err) {
    if (lua_gettop(L) >= std::abs(index) && lua_isfunction(L, index)) return 1;
    err->index = index;
    err->array = 0;
    err->type = "[not function]";
    return 0;
}

int toluafixIsTable(lua_State* L, int index, const char* /*typeLabel*/, int def, tolua_Error* err) {
    return tolua_istable(L, index, def, err);
}

void toluafixStackDump(lua_State* L, const char* label) {
    const int height = lua_gettop(L);
    std::printf("Total [%d] in lua stack: %s\n", height, label ? label : "");
    for (int slot = -1; slot >= -height; --slot) {
        const int i = slot;
        switch (lua_type(L, i)) {
        case LUA_TBOOLEAN:
            std::printf("  [%02d] boolean %s\n", slot, lua_toboolean(L, i) ? "true" : "false");
            break;
        case LUA_TNUMBER:
            std::printf("  [%02d] number %g\n", slot, lua_tonumber(L, i));
            break;
        case LUA_TSTRING:
            std::printf("  [%02d] string %s\n", slot, lua_tostring(L, i));
            break;
        default:
            std::printf("  [%02d] %s\n", slot, lua_typename(L, lua_type(L, i)));
        }
    }
    std::printf("\n");
}

}  // namespace brim
