#pragma once

// The script interface of the older engine: the global classes "CCPoint",
// "CCRect", "CCSize", "CCArray" and "CCString", the labels "cc.LabelBMFont"
// and "cc.LabelTTF", the kmGL matrix globals and a "tolua.cast" that knows
// the old "CC" class names. Unlike the rest of the hand-written bindings, the
// classes and globals of the global module check their arguments and raise
// Lua errors naming the function; the labels answer a mismatch with nothing,
// as the generated classes do.

#include <cstddef>

struct lua_State;

namespace brim {

class __Array;
class __String;

/** Everything above but the cast, into the global module; after the module
 *  "cc" and before the classes inherit their bases' methods. */
void register_deprecated_bindings(lua_State* L);

/** Replaces "tolua.cast" by one that also takes the old "CC" names, when the
 *  tables "tolua" and its "cast" exist; after register_deprecated_bindings. */
void register_deprecated_extensions(lua_State* L);

/** The generated "CCArray" and "CCString" classes and the matrix globals
 *  that take numbers, into the module the caller has entered. */
void register_deprecated_containers(lua_State* L);

/** The generated label classes, into the module "cc". Returns 1. */
int register_deprecated_labels(lua_State* L);

namespace manual {

/** The most elements a script's array is created with room for. */
constexpr unsigned int kMostArrayCapacity = 1u << 20;

/** An empty array with room for the capacity, at most kMostArrayCapacity:
 *  it grows past that as objects are added, and a script asking for billions
 *  gets an array rather than an allocation the machine cannot make. */
__Array* arrayWithCapacity(unsigned int capacity);

/** The string of the first length bytes of data, never more than the
 *  available bytes a Lua string holds. */
__String* stringWithData(const char* data, std::size_t available, unsigned int length);

}  // namespace manual
}  // namespace brim
