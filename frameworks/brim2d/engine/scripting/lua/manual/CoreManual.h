#pragma once

// The hand-written methods of the module "cc": each extension adds its
// methods to class tables the generated module registered, and leaves a
// class that is not registered alone.

struct lua_State;

namespace brim {

/** Runs every extension below; after register_core_bindings. */
void register_core_manual(lua_State* L);

namespace manual {

/** "create", "registerScriptHandler" and "clone" of the event listeners. */
void extendEventListeners(lua_State* L);
/** The older layer input interface, node and menu item handlers, script schedules. */
void extendNodeClasses(lua_State* L);

}  // namespace manual
}  // namespace brim
