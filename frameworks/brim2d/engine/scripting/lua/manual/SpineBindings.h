#pragma once

struct lua_State;

namespace brim {

/** The hand-written methods of "sp.SkeletonAnimation"; after register_spine_bindings. */
void register_spine_manual_bindings(lua_State* L);

}  // namespace brim
