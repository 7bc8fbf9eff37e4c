/*
 * Links hand-written Lua bindings to the class tables in the Lua registry and to the script
 * engine's handler ids. A Lua function becomes an integer id, and that id is then bound to an
 * object, called or released in place of the function.
 */
#include "scripting/lua/manual/ManualSupport.h"

#include "foundation/ScriptSupport.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {
namespace manual {

// Raw reads and writes keep the metamethods of the registry and class table out of it. With name
// and function pushed, the table sits at -3. The final pop removes the table, or the nil of an
// unknown class, so the stack ends as it began.
void extendClass(lua_State* L, const char* luaName, const luaL_Reg* methods) {
    lua_pushstring(L, luaName);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        for (const luaL_Reg* method = methods; method->name; ++method) {
            lua_pushstring(L, method->name);
            lua_pushcfunction(L, method->func);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);
}

void addMethod(lua_State* L, const char* luaName, const char* method, lua_CFunction function) {
    const luaL_Reg methods[] = {{method, function}, {nullptr, nullptr}};
    extendClass(L, luaName, methods);
}

int makeHandler(lua_State* L, int index) {
    return toluafixRefFunction(L, index);
}

void bindHandler(lua_State* L, int index, void* object, ScriptHandlerMgr::HandlerType kind) {
    ScriptHandlerMgr::getInstance()->registerScriptHandler(object, makeHandler(L, index), kind);
}

void releaseHandler(int handler) {
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        engine->removeScriptHandler(handler);
    }
}

lua_State* handlerState() {
    LuaEngine* engine = LuaEngine::existingInstance();
    return engine ? engine->getLuaStack()->getLuaState() : nullptr;
}

int callCapturedHandler(int handler, const LuaStack::ArgumentWriter& writeArguments) {
    LuaEngine* engine = LuaEngine::existingInstance();
    if (!engine) return 0;
    return engine->getLuaStack()->callHandler(handler, writeArguments, "while calling a script handler");
}

// The copy needs an id of its own: with a shared one, releasing the source's handler would take
// the function from the copy too.
int copyHandler(Ref* source, Ref* copy, ScriptHandlerMgr::HandlerType kind) {
    ScriptHandlerMgr* handlers = ScriptHandlerMgr::getInstance();
    if (!source || !copy) return 0;
    const int handler = handlers->getObjectHandler(source, kind);
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!handler || !engine) return 0;
    const int copied = engine->reallocateScriptHandler(handler);
    if (copied <= 0) return 0;
    handlers->registerScriptHandler(copy, copied, kind);
    return copied;
}

bool isEngineObject(lua_State* L, int index) {
    // The class may match while the pointer is null, so both are tested.
    void* pointer = nullptr;
    return bind::objectPointer(L, index, BRIM_MANUAL_CLASS_KEY("cc.Ref"), &pointer) && pointer;
}

}  // namespace manual
}  // namespace brim
