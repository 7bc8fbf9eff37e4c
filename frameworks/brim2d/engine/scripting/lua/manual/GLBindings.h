#pragma once

// The GL node for scripts and the two modules scripts draw with from its
// draw handler: "cc.DrawPrimitives" and the top-level "gl". Their functions
// check every argument and raise a Lua error naming the function (see
// generated/CheckedArguments.h).

#include <string>
#include <vector>

struct lua_State;

namespace brim {

/** The class "cc.GLNode" (base "cc.Node") with "create" and
 *  "setShaderProgram", the module "cc.DrawPrimitives" and the module "gl".
 *  After register_core_bindings; returns 1. */
int register_gl_bindings(lua_State* L);

/** Adds "registerScriptDrawHandler" and "unregisterScriptDrawHandler" to the
 *  "cc.GLNode" that register_gl_bindings made; 0 for a null state, else 1. */
int register_gl_node_manual(lua_State* L);

/** The functions of the module "gl" that the generator's table gives
 *  (tables/checked_gl.py), in the module "gl" inside the current one. */
void register_gl_module_functions(lua_State* L);

/** The functions of the module "DrawPrimitives" that the generator's table
 *  gives (tables/checked_draw_primitives.py), inside the current module. */
void register_draw_primitives_functions(lua_State* L);

namespace manual {

/** The module "DrawPrimitives" inside the current module ("cc"). */
void openDrawPrimitivesModule(lua_State* L);
/** The module "gl" inside the current module (the top level). */
void openGLModule(lua_State* L);

/**
 * Whether a draw of count vertices from first (GL's own signed reading of
 * them) reads only inside buffers: every enabled attribute array must come
 * from a bound buffer (an array without one is a client address the engine
 * left, likely freed since) that holds the last vertex, and at least one
 * must be enabled. A first or count below 0 draws nothing; a count of 0
 * reads nothing.
 */
bool attributesCover(unsigned int first, unsigned int count);

/** The names of an extension text, separated by a space or a comma; the
 *  character right after a separator never separates, and a separator at
 *  the very end makes no empty last name. */
std::vector<std::string> splitExtensionNames(const std::string& text);

}  // namespace manual
}  // namespace brim
