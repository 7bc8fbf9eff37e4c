/*
 * Exposes the GL node to Lua as cc.GLNode, in two passes. The first declares the class with its
 * constructor and shader setter, and opens the drawing and GL modules; the second adds the draw
 * handler functions to the class table that the first left in the registry, so it has to run
 * later. Every script-facing function checks its arguments before touching an object, and those
 * that take a node also reject a nil self. Handlers are stored with the handler manager under one
 * kind, which the node looks up when it draws.
 */
#include <tolua++.h>

#include "renderer/GLProgram.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/LuaTypeNames.h"
#include "scripting/lua/ScriptHandlerMgr.h"
#include "scripting/lua/generated/CheckedArguments.h"
#include "scripting/lua/manual/GLBindings.h"
#include "scripting/lua/manual/GLNode.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {

namespace {

constexpr const char* kGLNodeClassName = "cc.GLNode";
constexpr auto kDrawKind = ScriptHandlerMgr::HandlerType::GL_NODE_DRAW;

GLNode* nodeAt(lua_State* L, int index) {
    return static_cast<GLNode*>(static_cast<Ref*>(tolua_tousertype(L, index, nullptr)));
}

/** The first argument as a GLNode: nil passes the check and gives null. */
bool isNodeSelf(lua_State* L, tolua_Error* error) { return tolua_isusertype(L, 1, kGLNodeClassName, 0, error); }

int raiseInvalidSelf(lua_State* L, const char* function) {
    return luaL_error(L, "invalid 'self' in function '%s'", function);
}

int createGLNode(lua_State* L) {
    tolua_Error error;
    // Slot 1 is the class table itself, as in cc.GLNode:create(), so a further argument would sit
    // in slot 2 and is refused.
    if (!tolua_isusertable(L, 1, kGLNodeClassName, 0, &error) || !tolua_isnoobj(L, 2, &error)) {
        return checked::raiseArgumentError(L, "#ferror in function 'create'.", &error);
    }
    auto* node = new GLNode();
    // Hands the creation reference to the autorelease pool: a script that wants to keep the node
    // must add it to a parent or retain it.
    node->autorelease();
    pushObjectToLua(L, kGLNodeClassName, node);
    return 1;
}

int setShaderProgram(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'setShaderProgram'.";
    tolua_Error error;
    if (!isNodeSelf(L, &error) || !tolua_isusertype(L, 2, "cc.GLProgram", 0, &error) ||
        !tolua_isnoobj(L, 3, &error)) {
        return checked::raiseArgumentError(L, kErrorText, &error);
    }
    GLNode* node = nodeAt(L, 1);
    if (!node) return raiseInvalidSelf(L, "setShaderProgram");
    auto* program = static_cast<GLProgram*>(static_cast<Ref*>(tolua_tousertype(L, 2, nullptr)));
    // The node's program state cannot be built without a program.
    if (!program) {
        // Filled in by hand because nil passed the type check above, leaving no error recorded for
        // argument 2.
        error = {2, 0, "cc.GLProgram"};
        return checked::raiseArgumentError(L, kErrorText, &error);
    }
    node->setGLProgram(program);
    return 0;
}

int registerScriptDrawHandler(lua_State* L) {
    tolua_Error error;
    // An explicit nil is refused, so a script removes its handler through
    // unregisterScriptDrawHandler, not by registering nil.
    if (!isNodeSelf(L, &error) || tolua_isvaluenil(L, 2, &error) ||
        !toluafixIsFunction(L, 2, "LUA_FUNCTION", 0, &error) || !tolua_isnoobj(L, 3, &error)) {
        return checked::raiseArgumentError(L, "#ferror in function 'registerScriptDrawHandler'.", &error);
    }
    GLNode* node = nodeAt(L, 1);
    // Checked before the function gets an id: no node would ever release it.
    if (!node) return raiseInvalidSelf(L, "registerScriptDrawHandler");
    ScriptHandlerMgr::getInstance()->registerScriptHandler(node, toluafixRefFunction(L, 2), kDrawKind);
    return 0;
}

int unregisterScriptDrawHandler(lua_State* L) {
    tolua_Error error;
    if (!isNodeSelf(L, &error) || !tolua_isnoobj(L, 2, &error)) {
        return checked::raiseArgumentError(L, "#ferror in function 'unregisterScriptDrawHandler'.", &error);
    }
    GLNode* node = nodeAt(L, 1);
    if (!node) return raiseInvalidSelf(L, "unregisterScriptDrawHandler");
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(node, kDrawKind);
    return 0;
}

/** Only for a userdata a script handed to Lua's collector (tolua.takeownership):
 *  it gives up that reference rather than deleting a node the scene may hold. */
int collectNode(lua_State* L) {
    if (GLNode* node = nodeAt(L, 1)) node->release();
    return 0;
}

}  // namespace

int register_gl_bindings(lua_State* L) {
    tolua_open(L);
    tolua_usertype(L, kGLNodeClassName);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    tolua_cclass(L, "GLNode", kGLNodeClassName, "cc.Node", collectNode);
    tolua_beginmodule(L, "GLNode");
    tolua_function(L, "create", createGLNode);
    tolua_function(L, "setShaderProgram", setShaderProgram);
    tolua_endmodule(L);
    // Called while cc is still the open module, whereas openGLModule below runs after cc is
    // closed, at global level. Each tolua_beginmodule needs its matching end, or later names would
    // land in the wrong table.
    manual::openDrawPrimitivesModule(L);
    tolua_endmodule(L);
    manual::openGLModule(L);
    tolua_endmodule(L);
    registerLuaTypeName<GLNode>("GLNode", kGLNodeClassName);
    return 1;
}

int register_gl_node_manual(lua_State* L) {
    if (!L) return 0;
    // tolua keeps a class's metatable in the registry under its type name. If the class was not
    // declared yet, the lookup gives nil and nothing is added.
    lua_pushstring(L, kGLNodeClassName);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        const luaL_Reg handlers[] = {{"registerScriptDrawHandler", registerScriptDrawHandler},
                                     {"unregisterScriptDrawHandler", unregisterScriptDrawHandler}};
        for (const luaL_Reg& handler : handlers) {
            lua_pushstring(L, handler.name);
            lua_pushcclosure(L, handler.func, 0);
            // With name and function pushed, the class table is at -3; the call pops both, so the
            // table is on top again for the next entry.
            lua_rawset(L, -3);
        }
    }
    // Removes the lookup result, table or nil, so the stack ends as it began.
    lua_pop(L, 1);
    return 1;
}

}  // namespace brim
