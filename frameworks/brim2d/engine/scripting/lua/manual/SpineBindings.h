#pragma once

// The hand-written functions of "sp.SkeletonAnimation": creation as a
// LuaSkeletonAnimation, its Spine event handler, and the animation, blend
// and display setters. register_spine_manual_bindings (LuaSpineBindings.h)
// puts them into the class table, replacing generated functions of the
// same names.

struct lua_State;

namespace brim {
namespace manual {
namespace sp {

/** (class, skeleton file, atlas file[, scale]): a new animation, nil when a
 *  file does not load; the scale is 1 without a third argument. Other
 *  counts, and file names or a scale of other kinds, give no results. */
int create(lua_State* L);
/** (function): binds it under the Spine event kind, replacing an earlier one. */
int registerSpineEventHandler(lua_State* L);
int unregisterSpineEventHandler(lua_State* L);
/** (source factor, destination factor): exactly two numbers, else nothing. */
int setBlendFunc(lua_State* L);
int setTimeScale(lua_State* L);
int setDebugSlots(lua_State* L);
int setDebugBones(lua_State* L);
int setPremultipliedAlpha(lua_State* L);
/** (track, name, loop[, delay]); no results. */
int addAnimation(lua_State* L);
/** (track, name, loop); no results. */
int setAnimation(lua_State* L);

}  // namespace sp
}  // namespace manual
}  // namespace brim
