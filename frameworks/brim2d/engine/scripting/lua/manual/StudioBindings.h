#pragma once

// The hand-written functions of the module "ccs": what a generated binding
// cannot do, because it takes a Lua function (the armature and timeline
// event callbacks, asynchronous armature loading) or reaches a singleton
// that is not reference counted. register_studio_manual_bindings
// (LuaStudioBindings.h) puts them into the class tables, replacing
// generated functions of the same names.

struct lua_State;

namespace brim {
namespace manual {
namespace ccs {

/** ActionTimeline (function): calls it with the frame of each frame event. */
int setTimelineFrameEventCallFunc(lua_State* L);
/** ActionTimelineCache (class): the cache singleton as plain userdata. */
int getTimelineCacheInstance(lua_State* L);

/** ArmatureAnimation (function): f(armature, movement type, movement id). */
int setMovementEventCallFunc(lua_State* L);
/** ArmatureAnimation (function): f(bone, event name, origin frame, current frame). */
int setArmatureFrameEventCallFunc(lua_State* L);
/** ArmatureDataManager (config, function) or (image, plist, config, function):
 *  f(percent) as the files load, on the main thread. */
int addArmatureFileInfoAsync(lua_State* L);
/** Bone (flag): any value but nil and false sets the flag. */
int setIgnoreMovementBoneData(lua_State* L);
int getIgnoreMovementBoneData(lua_State* L);

/** NodeReader (class): the reader singleton as plain userdata, never freed by Lua. */
int getNodeReaderInstance(lua_State* L);

}  // namespace ccs
}  // namespace manual
}  // namespace brim
