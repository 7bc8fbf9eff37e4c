#pragma once

// The class tables of the module "cc" beyond what the binding library makes
// of them: which classes each one answers to (so an object check is one
// lookup), the inherited methods copied in (so a method is one lookup at any
// class depth), and the objects' index handlers. See inheritBaseMethods in
// LuaCoreBindings.h for the pass that completes them.

struct lua_State;

namespace brim {
namespace bind {

/** Called right after the class is registered with its methods: gives the
 *  class table its ancestry (its id and its base's) and the index handler
 *  that keeps every lookup rule while the class is not complete. */
void prepareClassTable(lua_State* L, const char* luaName, const char* base, int id);

/** Whether the table is the class table or its peer form (the metatable of
 *  the class's objects that have their own Lua table). */
bool isClassMetatable(lua_State* L, int table, int classTable);

/** Gives the block of the engine object at index the ancestry of its
 *  metatable's class; any other value is left alone. Called wherever the
 *  metatable of an object can change (its push, a cast). */
void stampObjectClass(lua_State* L, int index);

struct HotMethod;

/** Keeps the hot methods of the class with the id (a list ending with a null
 *  name, which lives as long as the program) for installHotMethods: the
 *  generated ones at registration, a hand-written one where its code is. */
void rememberHotMethods(int id, const HotMethod* methods);

enum class Membership { kMember, kOther, kUnknown };

/** Whether the userdata at index is of the class with the id or of one
 *  derived from it; kUnknown for classes registered by other means, which
 *  only the binding library can tell. */
Membership classMembership(lua_State* L, int index, int id);

}  // namespace bind
}  // namespace brim
