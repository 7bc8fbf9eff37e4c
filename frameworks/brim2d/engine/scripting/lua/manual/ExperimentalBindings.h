#pragma once

// The hand-written function of "ccexp.TMXLayer", which answers with two
// values. register_experimental_manual_bindings (LuaExperimentalBindings.h)
// puts it into the class table.

struct lua_State;

namespace brim {
namespace manual {
namespace ccexp {

/**
 * (tile coordinate [, flags]): the tile's gid and its flip flags. Without
 * flags the second result is 0; with them, they are only the starting value
 * of the flags the layer fills in. Other counts, a coordinate that is no
 * point table or flags that are no number give no results.
 */
int getTileGIDAt(lua_State* L);

}  // namespace ccexp
}  // namespace manual
}  // namespace brim
