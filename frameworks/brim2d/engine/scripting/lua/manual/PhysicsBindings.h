#pragma once

// The physics classes of the module "cc" for scripts: the generated bindings
// (tools/bindgen/tables/core_physics.py) and the hand-written additions that
// the generator cannot say: point lists, Lua callbacks and constants.

struct lua_State;

namespace brim {

struct PhysicsContactData;
struct PhysicsMaterial;
struct PhysicsRayCastInfo;

/** The 30 physics classes into the module "cc" (generated); after the core
 *  module. Returns 1. */
int register_physics_bindings(lua_State* L);

/** The point-list factories and getters, the world's scene and queries, the
 *  contact handlers, the "DEBUGDRAW_*" constants and the global
 *  PHYSICS_INFINITY; after register_physics_bindings, while the globals
 *  table is on top of the stack. Returns 0. */
int register_physics_manual_bindings(lua_State* L);

/** A table with "density", "restitution", "friction"; a missing or non-number
 *  field reads as 0. False for a value that is not a table. */
bool readPhysicsMaterialFromLua(lua_State* L, int index, PhysicsMaterial* out);
void pushPhysicsMaterialToLua(lua_State* L, const PhysicsMaterial& material);
/** {"points", "normal", "POINT_MAX"}; nil for a null record. */
void pushPhysicsContactDataToLua(lua_State* L, const PhysicsContactData* data);
/** {"shape", "start", "ended", "contact", "normal", "fraction"}. */
void pushPhysicsRayCastInfoToLua(lua_State* L, const PhysicsRayCastInfo& info);

namespace bind {

// The argument and result forms "material" and "contactdata" of the tables.
inline bool readArg(lua_State* L, int index, PhysicsMaterial* out) { return readPhysicsMaterialFromLua(L, index, out); }
inline void push(lua_State* L, const PhysicsMaterial& value) { pushPhysicsMaterialToLua(L, value); }
inline void push(lua_State* L, const PhysicsContactData* value) { pushPhysicsContactDataToLua(L, value); }

}  // namespace bind
}  // namespace brim
