#pragma once

// A small native module "actionNatives" for the action and transition
// scripts: it makes what the generated classes leave to hand-written
// creators (sequences, point arrays) and reads back engine state that no
// Lua method shows (tile quads, a transition's orientation).

#include <lua.hpp>

#include "2d/TiledGrid3D.h"
#include "2d/actions/Actions.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/generated/BindingSupport.h"

namespace bindtest {
namespace detail {

template <class T>
T* objectAt(lua_State* L, int index, const char* type) {
    void* pointer = nullptr;
    if (!brim::bind::objectPointer(L, index, brim::bind::coreClassKey(type), &pointer)) return nullptr;
    return brim::bind::castUserdata<T>(L, index, pointer);
}

/** actionNatives.sequence(a, b): a sequence of the two actions. */
inline int sequence(lua_State* L) {
    auto* first = objectAt<brim::FiniteTimeAction>(L, 1, "cc.FiniteTimeAction");
    auto* second = objectAt<brim::FiniteTimeAction>(L, 2, "cc.FiniteTimeAction");
    brim::pushObjectToLua(L, "cc.Sequence", brim::Sequence::createWithTwoActions(first, second));
    return 1;
}

/** actionNatives.points({x=, y=}, ...): a point array of the given points. */
inline int points(lua_State* L) {
    auto* array = brim::PointArray::create(lua_gettop(L));
    for (int i = 1; i <= lua_gettop(L); ++i) {
        brim::Vec2 point;
        brim::bind::readArg(L, i, &point);
        array->addControlPoint(point);
    }
    brim::pushObjectToLua(L, "cc.PointArray", array);
    return 1;
}

/** actionNatives.sameTiles(a, b): whether two tiled effects of one grid
 *  size hold the same quad on every tile. */
inline int sameTiles(lua_State* L) {
    auto* a = objectAt<brim::TiledGrid3DAction>(L, 1, "cc.TiledGrid3DAction");
    auto* b = objectAt<brim::TiledGrid3DAction>(L, 2, "cc.TiledGrid3DAction");
    if (!a || !b || !(a->getGridSize() == b->getGridSize())) return 0;
    bool same = true;
    for (int x = 0; x < int(a->getGridSize().width); ++x) {
        for (int y = 0; y < int(a->getGridSize().height); ++y) {
            const brim::Quad3 qa = a->getTile(brim::Vec2(float(x), float(y)));
            const brim::Quad3 qb = b->getTile(brim::Vec2(float(x), float(y)));
            same = same && qa.bl == qb.bl && qa.br == qb.br && qa.tl == qb.tl && qa.tr == qb.tr;
        }
    }
    lua_pushboolean(L, same);
    return 1;
}

/** actionNatives.orientation(t): the orientation of an oriented transition. */
inline int orientation(lua_State* L) {
    auto* transition = objectAt<brim::TransitionSceneOriented>(L, 1, "cc.TransitionSceneOriented");
    if (!transition) return 0;
    lua_pushinteger(L, transition->getOrientation());
    return 1;
}

}  // namespace detail

inline void openActionNatives(lua_State* L) {
    static const luaL_Reg functions[] = {
        {"sequence", detail::sequence},
        {"points", detail::points},
        {"sameTiles", detail::sameTiles},
        {"orientation", detail::orientation},
        {nullptr, nullptr},
    };
    luaL_register(L, "actionNatives", functions);
    lua_pop(L, 1);
}

}  // namespace bindtest
