#pragma once

struct lua_State;

namespace brim {

/** Registers the module "cc" with all its classes into the state; returns 1.
 *  Runs once per state, before the modules that extend its classes. */
int register_core_bindings(lua_State* L);

namespace bind {

/**
 * Copies into every class table of the module the methods of its bases that
 * it does not define itself, so that a method is found in one lookup at any
 * class depth. Runs after every module that adds methods to these classes.
 * A method a script adds to a base class later is still found from derived
 * objects (through the binding library's own lookup); one that replaces a
 * base method later is not seen by the classes that copied the original.
 */
void inheritBaseMethods(lua_State* L);

/** On LuaJIT, puts the Lua functions of the hot methods of every class
 *  registered so far into the class tables that hold their bindings; run
 *  after inheritBaseMethods. Does nothing on the reference Lua 5.1. */
void installHotMethods(lua_State* L);

}  // namespace bind

}  // namespace brim
