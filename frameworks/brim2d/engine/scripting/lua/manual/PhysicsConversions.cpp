// The physics records as scripts see them: materials, contact data and ray
// hits as plain tables.

#include "physics/PhysicsContact.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/LuaConversionSupport.h"
#include "scripting/lua/LuaTypeConversions.h"
#include "scripting/lua/manual/PhysicsBindings.h"

#include <algorithm>

#include <lua.hpp>

namespace brim {
namespace {

// Leaves the stack as it found it. That matters because the three calls that build a material are
// constructor arguments, which C++ may evaluate in any order. lua_isnumber also accepts numeric
// strings, so "0.5" reads as 0.5.
float floatField(lua_State* L, int table, const char* key) {
    lua_getfield(L, table, key);
    const float value = lua_isnumber(L, -1) ? float(lua_tonumber(L, -1)) : 0.0f;
    lua_pop(L, 1);
    return value;
}

// Expects the target table on top of the stack; the pushed value moves it to -2, and lua_setfield
// pops the value again.
void putNumberField(lua_State* L, const char* key, lua_Number value) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

void setPointField(lua_State* L, const char* key, const Vec2& point) {
    pushVec2ToLua(L, point);
    lua_setfield(L, -2, key);
}

}  // namespace

// On false, *out is untouched, so a default that the caller put there survives. A table replaces
// all three values: {density = 2} gives restitution 0 and friction 0, not the defaults.
bool readPhysicsMaterialFromLua(lua_State* L, int index, PhysicsMaterial* out) {
    if (!L || !out || !lua::isTable(L, index)) return false;
    const int table = lua::absoluteIndex(L, index);
    *out = PhysicsMaterial(floatField(L, table, "density"), floatField(L, table, "restitution"),
                           floatField(L, table, "friction"));
    return true;
}

void pushPhysicsMaterialToLua(lua_State* L, const PhysicsMaterial& material) {
    lua_createtable(L, 0, 3);
    putNumberField(L, "density", material.density);
    putNumberField(L, "restitution", material.restitution);
    putNumberField(L, "friction", material.friction);
}

void pushPhysicsContactDataToLua(lua_State* L, const PhysicsContactData* data) {
    if (!data) {
        lua_pushnil(L);
        return;
    }
    lua_createtable(L, 0, 3);
    // The record's count is the library's: never read past its array.
    const int count = data->count < 0 ? 0 : std::min(data->count, int(PhysicsContactData::POINT_MAX));
    pushVec2ArrayToLua(L, data->points, count);
    lua_setfield(L, -2, "points");
    setPointField(L, "normal", data->normal);
    // This is the fixed capacity of the record, not the number of points in this contact; the
    // length of "points" tells that.
    putNumberField(L, "POINT_MAX", PhysicsContactData::POINT_MAX);
}

void pushPhysicsRayCastInfoToLua(lua_State* L, const PhysicsRayCastInfo& info) {
    lua_createtable(L, 0, 6);
    pushObjectToLua(L, "cc.PhysicsShape", info.shape);
    lua_setfield(L, -2, "shape");
    setPointField(L, "start", info.start);
    // The key differs from the C++ field because "end" is a reserved word in Lua, so a script
    // could not write info.end.
    setPointField(L, "ended", info.end);
    setPointField(L, "contact", info.contact);
    setPointField(L, "normal", info.normal);
    putNumberField(L, "fraction", info.fraction);
}

}  // namespace brim
