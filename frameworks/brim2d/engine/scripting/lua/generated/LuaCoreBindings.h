#pragma once

struct lua_State;

namespace brim {

/** Registers the module "cc" with all its classes into the state; returns 1.
 *  Runs once per state, before the modules that extend its classes. */
int register_core_bindings(lua_State* L);

}  // namespace brim
