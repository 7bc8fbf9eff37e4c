#pragma once

// A small native module "labelNatives" for binding tests of labels, menus
// and shaders: it makes the menu items whose creators scripts do not have
// yet, and reads back what the generated classes offer no getter for (a
// label's shadow, a uniform's value in the linked program).

#include <GL/glew.h>
#include <lua.hpp>
#include <tolua++.h>

#include "2d/MenuItemLabel.h"
#include "2d/MenuItemSprite.h"
#include "2d/MenuItemToggle.h"
#include "2d/Sprite.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Label.h"
#include "scripting/lua/LuaBasicConversions.h"

namespace bindtest {
namespace detail {

template <class T>
T* engineObject(lua_State* L, int index) {
    return dynamic_cast<T*>(static_cast<brim::Ref*>(tolua_tousertype(L, index, nullptr)));
}

/** labelNatives.fontItem(text): a font menu item at the current default font. */
inline int fontItem(lua_State* L) {
    brim::pushObjectToLua(L, "cc.MenuItemFont", brim::MenuItemFont::create(luaL_checkstring(L, 1)));
    return 1;
}

/** labelNatives.toggle(item): a toggle item holding one sub-item. */
inline int toggle(lua_State* L) {
    brim::pushObjectToLua(L, "cc.MenuItemToggle",
                          brim::MenuItemToggle::create(engineObject<brim::MenuItem>(L, 1)));
    return 1;
}

/** labelNatives.shadow(label): r, g, b, a of the effect colour, offset w, h, blur. */
inline int shadow(lua_State* L) {
    auto* label = engineObject<brim::Label>(L, 1);
    if (!label || !label->isShadowEnabled()) return 0;
    const brim::Color3B colour = label->getShadowColor();
    lua_pushnumber(L, colour.r);
    lua_pushnumber(L, colour.g);
    lua_pushnumber(L, colour.b);
    lua_pushnumber(L, label->getShadowOpacity());
    lua_pushnumber(L, label->getShadowOffset().width);
    lua_pushnumber(L, label->getShadowOffset().height);
    lua_pushnumber(L, label->getShadowBlurRadius());
    return 7;
}

/** labelNatives.uniform4(state, name): the four floats GL holds for the uniform. */
inline int uniform4(lua_State* L) {
    auto* state = engineObject<brim::GLProgramState>(L, 1);
    if (!state || !state->getGLProgram()) return 0;
    const GLuint program = state->getGLProgram()->getProgram();
    const GLint location = glGetUniformLocation(program, luaL_checkstring(L, 2));
    GLfloat values[4] = {};
    glGetUniformfv(program, location, values);
    for (GLfloat value : values) lua_pushnumber(L, value);
    return 4;
}

/** labelNatives.uniformLocation(state, name): the uniform's location in the linked program. */
inline int uniformLocation(lua_State* L) {
    auto* state = engineObject<brim::GLProgramState>(L, 1);
    if (!state || !state->getGLProgram()) return 0;
    lua_pushnumber(L, glGetUniformLocation(state->getGLProgram()->getProgram(), luaL_checkstring(L, 2)));
    return 1;
}

}  // namespace detail

inline void openLabelTileNatives(lua_State* L) {
    static const luaL_Reg functions[] = {
        {"fontItem", detail::fontItem},
        {"toggle", detail::toggle},
        {"shadow", detail::shadow},
        {"uniform4", detail::uniform4},
        {"uniformLocation", detail::uniformLocation},
        {nullptr, nullptr},
    };
    luaL_register(L, "labelNatives", functions);
    lua_pop(L, 1);
}

}  // namespace bindtest
