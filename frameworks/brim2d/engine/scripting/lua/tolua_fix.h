#pragma once

// Object and function references between native code and Lua, layered on
// tolua++. Three registry tables hold them:
//   "toluafix_refid_ptr_mapping"      Lua id -> object address (light userdata)
//   "toluafix_refid_type_mapping"     Lua id -> Lua class name
//   "toluafix_refid_function_mapping" handler id -> Lua function
// An engine object's Lua id is its object id. The userdata of an object
// holds its Ref address and does not retain it; when the object dies the
// userdata is emptied so scripts that kept it see a null object.

struct lua_State;
struct tolua_Error;

namespace brim {

class Ref;

constexpr const char* kToluafixPtrMapping = "toluafix_refid_ptr_mapping";
constexpr const char* kToluafixTypeMapping = "toluafix_refid_type_mapping";
constexpr const char* kToluafixFunctionMapping = "toluafix_refid_function_mapping";
/** Registry table that keeps every pushed object's userdata alive until the
 *  object dies, so per-object Lua data survives garbage collection. */
constexpr const char* kToluaValueRoot = "tolua_value_root";

/** Opens tolua++ and creates the three reference tables. */
void toluafixOpen(lua_State* L);

/**
 * Pushes an engine object as a userdata of its most derived registered Lua
 * class (className when its run-time class is not registered). The first
 * push into a state records the object under its Lua id, setting the id
 * from objectId when it is still 0. Returns 0, or -1 after pushing nil for a
 * null object or id pointer, or a class this state does not know.
 */
int toluafixPushObject(lua_State* L, int objectId, int* luaId, Ref* object, const char* className);

/** Forgets the object recorded under the Lua id and empties its userdata.
 *  0 on success, -1 for id 0 or a missing type, -2 for an unknown id, -3 when
 *  the class holds no userdata for the address. The stack is unchanged. */
int toluafixRemoveObjectByRefId(lua_State* L, int luaId);

/** Empties the userdata of a plain (not reference-counted) object at index
 *  and forgets its address in its class's table of userdata: a script that
 *  kept it reaches nothing afterwards, and the next object at that address
 *  gets a userdata of its own. The stack is unchanged. */
void toluafixForgetPlainObject(lua_State* L, int index);
/** toluafixForgetPlainObject for the userdata the class holds for the
 *  address, when it holds one. The stack is unchanged. */
void toluafixForgetPlainObjectAt(lua_State* L, void* object, const char* className);

/** Stores the function at index under a new handler id (the value stays on
 *  the stack); 0 when the value is not a function. */
int toluafixRefFunction(lua_State* L, int index);
/** Pushes the function stored under the handler id, nil when there is none. */
void toluafixGetFunctionByRefId(lua_State* L, int handler);
void toluafixRemoveFunctionByRefId(lua_State* L, int handler);

/** Whether the index is inside the stack and holds a function; fills the
 *  tolua++ error record ("[not function]") when not. */
int toluafixIsFunction(lua_State* L, int index, const char* typeLabel, int def, tolua_Error* err);
/** tolua++'s table check under the same calling convention. */
int toluafixIsTable(lua_State* L, int index, const char* typeLabel, int def, tolua_Error* err);

/** Prints the stack to stdout, top first; a debugging aid. */
void toluafixStackDump(lua_State* L, const char* label);

}  // namespace brim
