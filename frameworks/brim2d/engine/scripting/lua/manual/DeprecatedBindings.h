#pragma once

// The script interface of the older engine: the global classes "CCPoint",
// "CCRect", "CCSize", "CCArray" and "CCString", the labels "cc.LabelBMFont"
// and "cc.LabelTTF", the kmGL matrix globals and a "tolua.cast" that knows
// the old "CC" class names. Unlike the rest of the hand-written bindings, the
// classes and globals of the global module check their arguments and raise
// Lua errors naming the function.

#include <cstddef>

struct lua_State;

namespace brim {

class __String;

/** The generated "CCArray" and "CCString" classes and the matrix globals
 *  that take numbers, into the module the caller has entered. */
void register_deprecated_containers(lua_State* L);

namespace manual {

/** The string of the first length bytes of data, never more than the
 *  available bytes a Lua string holds. */
__String* stringWithData(const char* data, std::size_t available, unsigned int length);

}  // namespace manual
}  // namespace brim
