/*
 * Draws a node by deferring to Lua: the draw pass only queues a command, and the script's handler
 * is looked up when the renderer runs that command. A handler registered or removed in between
 * therefore takes effect in the same frame.
 */
#include "scripting/lua/manual/GLNode.h"

#include <lua.hpp>

#include "renderer/Renderer.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaStack.h"
#include "scripting/lua/ScriptHandlerMgr.h"

namespace brim {

void GLNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    _customCommand.init(_globalZOrder);
    // The renderer runs the command later in the frame: it keeps its own copy of the matrix.
    _customCommand.func = [this, transform, flags] { callDrawHandler(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void GLNode::callDrawHandler(const Mat4& transform, uint32_t flags) {
    const int handler =
        ScriptHandlerMgr::getInstance()->getObjectHandler(this, ScriptHandlerMgr::HandlerType::GL_NODE_DRAW);
    LuaEngine* engine = LuaEngine::existingInstance();
    if (!handler || !engine) return;
    LuaStack* stack = engine->getLuaStack();
    stack->callHandler(handler, [&](lua_State* L) {
        lua_createtable(L, 16, 0);
        for (int i = 0; i < 16; ++i) {
            stack->pushFloat(transform.m[i]);
            // Pops the number into the table at -2; Lua counts from 1, so m[0] lands at index 1
            // and m[15] at 16.
            lua_rawseti(L, -2, i + 1);
        }
        stack->pushInt(int(flags));
        // The count of arguments pushed: the table, then the flags.
        return 2;
    }, "while calling a GL node's draw handler");
}

}  // namespace brim
