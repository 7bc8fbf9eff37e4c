#pragma once

// The hand-written methods of the module "cc": each extension adds its
// methods to class tables the generated module registered, and leaves a
// class that is not registered alone.

struct lua_State;

namespace brim {

/** Runs every extension below; after register_core_bindings. */
void register_core_manual(lua_State* L);
/** The module "cc.utils": "captureScreen" and "findChildren". */
void register_utils_module(lua_State* L);

namespace manual {

/** "create", "registerScriptHandler" and "clone" of the event listeners. */
void extendEventListeners(lua_State* L);
/** The older layer input interface, node and menu item handlers, script schedules. */
void extendNodeClasses(lua_State* L);
/** Creators from argument lists, point lists and Lua functions; menu alignment; two reverses. */
void extendActionsMenusAndLabels(lua_State* L);
/** Blend functions, programs and uniforms, textures, polygons, tile data, the orbit camera. */
void extendRenderingClasses(lua_State* L);
/** Console commands, replies and pauses; the settings singleton; the processor width. */
void extendConsoleAndSingletons(lua_State* L);

}  // namespace manual
}  // namespace brim
