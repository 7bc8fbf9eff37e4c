/*
 * Answers a script's tile query with two numbers, the gid and the flags, once self, the argument
 * count and then each argument have passed their checks. A failed check returns through a refusal
 * before the layer is asked anything.
 */
#include "scripting/lua/manual/ExperimentalBindings.h"

#include "2d/FastTMXLayer.h"
#include "scripting/lua/generated/LuaExperimentalBindings.h"
#include "scripting/lua/manual/ManualSupport.h"

namespace brim {
namespace manual {
namespace ccexp {

int getTileGIDAt(lua_State* L) {
    static const bind::ClassKey kLayer = bind::experimentalClassKey("ccexp.TMXLayer");
    auto* layer = bind::readSelf<experimental::TMXLayer>(L, kLayer);
    const int argc = argumentCount(L);
    Vec2 coordinate;
    if (!layer || argc < 1 || argc > 2) {
        return refuseManualCall(L, "ccexp.TMXLayer", "getTileGIDAt", layer, "1 or 2 arguments");
    }
    bind::Refusal refusal;
    if (!refusal.check(lua_istable(L, 2) && bind::readArg(L, 2, &coordinate), 2, "a table {x, y}")) {
        return bind::refuseArgument(L, "ccexp.TMXLayer", "getTileGIDAt", refusal);
    }
    if (argc == 1) {
        lua_pushnumber(L, layer->getTileGIDAt(coordinate));
        lua_pushnumber(L, 0);
        return 2;
    }
    unsigned int start = 0;
    // The exact type test turns away a numeric string such as "3", which lua_isnumber would
    // accept.
    if (!refusal.check(lua_type(L, 3) == LUA_TNUMBER && bind::readArg(L, 3, &start), 3, "a number")) {
        return bind::refuseArgument(L, "ccexp.TMXLayer", "getTileGIDAt", refusal);
    }
    auto flags = TMXTileFlags(start);
    const uint32_t gid = layer->getTileGIDAt(coordinate, &flags);
    lua_pushnumber(L, gid);
    // Going through uint32_t keeps a set top bit positive: 0x80000000 is pushed as 2147483648.
    lua_pushnumber(L, double(uint32_t(flags)));
    return 2;
}

}  // namespace ccexp
}  // namespace manual
}  // namespace brim
