#pragma once

// A few engine classes registered with tolua++ the way the generated
// bindings register theirs, and a script engine that forwards object deaths
// to a LuaStack, so tests can watch the whole life of an object in Lua.

#include <string>

#include <lua.hpp>
#include <tolua++.h>

#include "foundation/AutoreleasePool.h"
#include "foundation/Ref.h"
#include "foundation/ScriptSupport.h"
#include "scripting/lua/LuaStack.h"
#include "scripting/lua/LuaTypeNames.h"

namespace brimtest {

struct TestNode : brim::Ref {};
struct TestSprite : TestNode {};
struct TestTexture : brim::Ref {};
/** A subclass that no registration names. */
struct TestUnregistered : TestNode {};

inline void registerTestClass(lua_State* L, const char* shortName, const char* luaName,
                              const char* base) {
    tolua_cclass(L, shortName, luaName, base, nullptr);
    tolua_beginmodule(L, shortName);
    tolua_endmodule(L);
}

/** "cc.Ref", "cc.Node", "cc.Sprite" (a Node) and "cc.Texture2D" (a Ref). */
inline void registerTestClasses(lua_State* L) {
    tolua_open(L);
    tolua_usertype(L, "cc.Ref");
    tolua_usertype(L, "cc.Node");
    tolua_usertype(L, "cc.Sprite");
    tolua_usertype(L, "cc.Texture2D");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    registerTestClass(L, "Ref", "cc.Ref", "");
    registerTestClass(L, "Node", "cc.Node", "cc.Ref");
    registerTestClass(L, "Sprite", "cc.Sprite", "cc.Node");
    registerTestClass(L, "Texture2D", "cc.Texture2D", "cc.Ref");
    tolua_endmodule(L);
    tolua_endmodule(L);
    brim::registerLuaTypeName<brim::Ref>("Ref", "cc.Ref");
    brim::registerLuaTypeName<TestNode>("Node", "cc.Node");
    brim::registerLuaTypeName<TestSprite>("Sprite", "cc.Sprite");
    brim::registerLuaTypeName<TestTexture>("Texture2D", "cc.Texture2D");
}

/** Registers one more class in the module "cc" of a state that already has
 *  the test classes (a usertype tolua++ can push). */
inline void registerExtraTestClass(lua_State* L, const char* shortName, const char* luaName,
                                   const char* base) {
    tolua_usertype(L, luaName);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    registerTestClass(L, shortName, luaName, base);
    tolua_endmodule(L);
    tolua_endmodule(L);
}

/** Installed as the engine's script engine: dying objects leave the stack's state. */
class ForwardingScriptEngine : public brim::ScriptEngineProtocol {
public:
    explicit ForwardingScriptEngine(brim::LuaStack* stack) : _stack(stack) {}
    int getScriptType() override { return brim::kScriptTypeLua; }
    void removeScriptObjectByObject(brim::Ref* object) override {
        _stack->removeScriptObjectByObject(object);
    }
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    int sendEvent(brim::ScriptEvent*) override { return 0; }
    bool handleAssert(const char*) override { return false; }
    bool parseConfig(int, const char*) override { return false; }

private:
    brim::LuaStack* _stack;
};

/** A fresh stack with the test classes, installed behind the script engine
 *  for as long as the scope lives. */
class ScopedLuaStack {
public:
    ScopedLuaStack() : _stack(brim::LuaStack::create()) {
        // Owned here alone, so the state closes when the scope ends.
        _stack->retain();
        brim::PoolManager::getInstance()->getCurrentPool()->clear();
        registerTestClasses(_stack->getLuaState());
        brim::ScriptEngineManager::getInstance()->setScriptEngine(new ForwardingScriptEngine(_stack));
    }
    ~ScopedLuaStack() {
        brim::ScriptEngineManager::getInstance()->removeScriptEngine();
        _stack->release();
    }
    ScopedLuaStack(const ScopedLuaStack&) = delete;
    ScopedLuaStack& operator=(const ScopedLuaStack&) = delete;

    brim::LuaStack* operator->() const { return _stack; }
    brim::LuaStack* get() const { return _stack; }
    lua_State* state() const { return _stack->getLuaState(); }

private:
    brim::LuaStack* _stack;
};

/** The value on top described by the Lua global "describe" (which the test
 *  defines), popped. */
inline std::string describeTop(lua_State* L) {
    lua_getglobal(L, "describe");
    lua_insert(L, -2);
    lua_call(L, 1, 1);
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
}

/** The entry under the integer key of a registry table, as a light pointer or
 *  a string; null/empty when absent. */
inline void* registryPointer(lua_State* L, const char* table, int key) {
    lua_getfield(L, LUA_REGISTRYINDEX, table);
    lua_rawgeti(L, -1, key);
    void* value = lua_touserdata(L, -1);
    lua_pop(L, 2);
    return value;
}

inline std::string registryString(lua_State* L, const char* table, int key) {
    lua_getfield(L, LUA_REGISTRYINDEX, table);
    lua_rawgeti(L, -1, key);
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 2);
    return value;
}

// Defines calls = {} and recorder(label, result): a handler that appends its
// label (if any) and its arguments as one line to calls and answers result.
// Numbers print as %.9g, so float narrowing shows; tolua objects as their type.
inline const char* const kLuaCallRecorder = R"(
    calls = {}
    local function describe(v)
      local t = type(v)
      if t == 'number' then return string.format('%.9g', v) end
      if t == 'userdata' then return tolua.type(v) end
      if t == 'table' then
        local parts = {}
        for i, e in ipairs(v) do parts[i] = describe(e) end
        return '{' .. table.concat(parts, ',') .. '}'
      end
      return tostring(v)
    end
    function recorder(label, result)
      return function(...)
        local parts = {}
        if label ~= nil then parts[1] = label end
        for i = 1, select('#', ...) do parts[#parts + 1] = describe((select(i, ...))) end
        calls[#calls + 1] = table.concat(parts, ' ')
        return result
      end
    end
)";

}  // namespace brimtest
