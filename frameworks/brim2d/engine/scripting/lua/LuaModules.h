#pragma once

struct lua_State;

namespace brim {

/** Registers every binding module into a freshly opened state, in the order
 *  that lets each hand-written module extend the classes of the generated
 *  module before it. */
void registerLuaModules(lua_State* L);

}  // namespace brim
