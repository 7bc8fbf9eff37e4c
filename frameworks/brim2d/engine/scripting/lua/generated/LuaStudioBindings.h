#pragma once

// The module "ccs": the editor-data classes for scripts (armatures, their
// data, UI actions, readers, components and the action timeline), generated
// by tools/bindgen from tables/module_ccs.py and the ccs_*.py group tables.

#include "scripting/lua/generated/BindingSupport.h"

struct lua_State;

namespace brim {

/** Registers the module "ccs" with its classes; returns 1. After the modules
 *  "cc" and "ccui", whose classes are the bases of some of them. */
int register_studio_bindings(lua_State* L);

/** Puts the hand-written functions into the module's class tables (the
 *  armature and timeline callbacks, asynchronous armature loading, the
 *  bones' ignore-movement accessors and the two readers' singletons);
 *  returns 0. After register_studio_bindings; a null state is left alone. */
int register_studio_manual_bindings(lua_State* L);

namespace bind {

/** The key of a class of the module "ccs"; id -1 for a name it does not register. */
ClassKey studioClassKey(const char* luaName);

}  // namespace bind
}  // namespace brim
