/*
 * Keeps the table from an engine object's address to the Lua handler ids bound to it, one per
 * kind, and exposes it to scripts as a class. A script's function is first turned into an id by
 * tolua_fix and then stored under its object and kind, and getObjectHandler gives the id back when
 * asked. An id that is replaced or removed goes to LuaEngine for release, and it leaves the table
 * before that release runs. The object pointers serve only as keys: they are never dereferenced
 * here, so an object must be removed before its address is reused.
 */
#include "scripting/lua/ScriptHandlerMgr.h"

#include <algorithm>

#include <lua.hpp>
#include <tolua++.h>

#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/generated/CheckedSupport.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {

namespace {

ScriptHandlerMgr* s_instance = nullptr;

/** Handler ids live in the current Lua state; without an engine there is
 *  no state left whose function table could hold them. */
void releaseHandler(int handler) {
    if (LuaEngine* engine = LuaEngine::existingInstance()) engine->removeScriptHandler(handler);
}

}  // namespace

ScriptHandlerMgr* ScriptHandlerMgr::getInstance() {
    if (!s_instance) s_instance = new ScriptHandlerMgr();
    return s_instance;
}

void ScriptHandlerMgr::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

// Unregistering first keeps one handler per object and kind. The old id is released even when it
// equals the new one, so each registration needs an id of its own.
void ScriptHandlerMgr::registerScriptHandler(void* object, int handler, HandlerType kind) {
    if (!object) return;
    unregisterScriptHandler(object, kind);
    _handlers[object].emplace_back(kind, handler);
}

void ScriptHandlerMgr::unregisterScriptHandler(void* object, HandlerType kind) {
    if (!object) return;
    auto entry = _handlers.find(object);
    if (entry == _handlers.end()) return;
    Handlers& handlers = entry->second;
    auto pair = std::find_if(handlers.begin(), handlers.end(),
                             [kind](const auto& bound) { return bound.first == kind; });
    if (pair == handlers.end()) return;
    // The id is copied and its pair erased before the release, because the release may run code
    // that changes this same vector, and the iterator would then no longer hold.
    const int handler = pair->second;
    handlers.erase(pair);
    releaseHandler(handler);
}

void ScriptHandlerMgr::removeObjectAllHandlers(void* object) {
    if (!object) return;
    auto entry = _handlers.find(object);
    if (entry == _handlers.end()) return;
    // Taken out first: releasing a handler may end objects that call back here.
    const Handlers handlers = std::move(entry->second);
    _handlers.erase(entry);
    for (const auto& bound : handlers) releaseHandler(bound.second);
}

int ScriptHandlerMgr::getObjectHandler(void* object, HandlerType kind) const {
    if (!object) return 0;
    auto entry = _handlers.find(object);
    if (entry == _handlers.end()) return 0;
    // A linear scan, with 0 standing for "no handler"; a real id must therefore never be 0.
    for (const auto& bound : entry->second) {
        if (bound.first == kind) return bound.second;
    }
    return 0;
}

ScriptHandlerMgr::HandlerType ScriptHandlerMgr::addCustomHandler(void* object, int handler) {
    int kind = int(HandlerType::EVENT_CUSTOM_BEGAN);
    auto entry = _handlers.find(object);
    if (entry != _handlers.end()) {
        // One past the largest kind, but never below 10000: an object with only TOUCHES (4) gives
        // max(10000, 5) = 10000, and one with 4 and 10000 gives 10001. Once the largest custom
        // kind is unregistered, its number can be handed out again.
        for (const auto& bound : entry->second) kind = std::max(kind, int(bound.first) + 1);
    }
    const auto custom = HandlerType(kind);
    _handlers[object].emplace_back(custom, handler);
    return custom;
}

ScheduleHandlerDelegate* ScheduleHandlerDelegate::create() {
    auto* delegate = new ScheduleHandlerDelegate();
    // The autorelease pool holds the only reference, so a caller that keeps the delegate must
    // retain it.
    delegate->autorelease();
    return delegate;
}

// --- the Lua class "ScriptHandlerMgr" ------------------------------------------------------

namespace {

constexpr const char* kClassName = "ScriptHandlerMgr";

ScriptHandlerMgr* selfArgument(lua_State* L) {
    return static_cast<ScriptHandlerMgr*>(tolua_tousertype(L, 1, nullptr));
}

void* objectArgument(lua_State* L) {
    return tolua_tousertype(L, 2, nullptr);
}

ScriptHandlerMgr::HandlerType kindArgument(lua_State* L, int index) {
    // NaN or a number past int converts to no kind the handlers use, not to undefined behaviour.
    return ScriptHandlerMgr::HandlerType(bind::checkedInt(tolua_tonumber(L, index, 0)));
}

int luaGetInstance(lua_State* L) {
    tolua_Error error;
    // The first argument is the class table itself, because scripts call this as
    // ScriptHandlerMgr:getInstance(), and nothing may follow it.
    if (!tolua_isusertable(L, 1, kClassName, 0, &error) || !tolua_isnoobj(L, 2, &error)) {
        tolua_error(L, "#ferror in function 'getInstance'.", &error);
        return 0;
    }
    tolua_pushusertype(L, ScriptHandlerMgr::getInstance(), kClassName);
    return 1;
}

int luaRegisterScriptHandler(lua_State* L) {
    tolua_Error error;
    if (!tolua_isusertype(L, 1, kClassName, 0, &error) || !tolua_isusertype(L, 2, "cc.Ref", 0, &error) ||
        !toluafixIsFunction(L, 3, "LUA_FUNCTION", 0, &error) || !tolua_isnumber(L, 4, 0, &error) ||
        !tolua_isnoobj(L, 5, &error)) {
        // The "#f" prefix makes tolua++ add the argument's position and its expected and actual
        // types from the error record. tolua_error raises a Lua error and does not come back, so
        // the return after it only satisfies the compiler.
        tolua_error(L, "#ferror in function 'registerScriptHandler'.", &error);
        return 0;
    }
    ScriptHandlerMgr* self = selfArgument(L);
    // A userdata can have the right type and still hold a null pointer, so the type check above
    // does not replace this one.
    if (!self) {
        tolua_error(L,
                    "invalid 'scriptHanlderMgr' in function "
                    "'tolua_Brim2d_ScriptHandlerMgr_registerScriptHandler00'\n",
                    nullptr);
        return 0;
    }
    // The function is turned into an id only after each check has passed, since a raised error
    // would leave the reference with no owner.
    const int handler = toluafixRefFunction(L, 3);
    self->registerScriptHandler(objectArgument(L), handler, kindArgument(L, 4));
    return 0;
}

int luaUnregisterScriptHandler(lua_State* L) {
    tolua_Error error;
    if (!tolua_isusertype(L, 1, kClassName, 0, &error) || !tolua_isusertype(L, 2, "cc.Ref", 0, &error) ||
        !tolua_isnumber(L, 3, 0, &error) || !tolua_isnoobj(L, 4, &error)) {
        tolua_error(L, "#ferror in function 'unregisterScriptHandler'.", &error);
        return 0;
    }
    ScriptHandlerMgr* self = selfArgument(L);
    if (!self) {
        tolua_error(L,
                    "invalid 'scriptHanlderMgr' in function "
                    "'tolua_Brim2d_ScriptHandlerMgr_unregisterScriptHandler00'\n",
                    nullptr);
        return 0;
    }
    self->unregisterScriptHandler(objectArgument(L), kindArgument(L, 3));
    return 0;
}

int luaRemoveObjectAllHandlers(lua_State* L) {
    tolua_Error error;
    if (!tolua_isusertype(L, 1, kClassName, 0, &error) || !tolua_isusertype(L, 2, "cc.Ref", 0, &error) ||
        !tolua_isnoobj(L, 3, &error)) {
        tolua_error(L, "#ferror in function 'removeObjectAllHandlers'.", &error);
        return 0;
    }
    ScriptHandlerMgr* self = selfArgument(L);
    if (!self) {
        tolua_error(L,
                    "invalid 'scriptHanlderMgr' in function "
                    "'tolua_Brim2d_ScriptHandlerMgr_removeObjectAllHandlers00'\n",
                    nullptr);
        return 0;
    }
    self->removeObjectAllHandlers(objectArgument(L));
    return 0;
}

}  // namespace

void registerScriptHandlerMgrLuaTypes(lua_State* L) {
    tolua_usertype(L, "ScheduleHandlerDelegate");
    tolua_usertype(L, kClassName);
}

void registerScriptHandlerMgrLuaClass(lua_State* L) {
    tolua_open(L);
    // The user types must exist before tolua_cclass, which looks up their metatables by name.
    registerScriptHandlerMgrLuaTypes(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    // With no collector given, Lua's garbage collection never deletes the registry;
    // destroyInstance does that.
    tolua_cclass(L, kClassName, kClassName, "", nullptr);
    tolua_beginmodule(L, kClassName);
    tolua_function(L, "getInstance", luaGetInstance);
    tolua_function(L, "registerScriptHandler", luaRegisterScriptHandler);
    tolua_function(L, "unregisterScriptHandler", luaUnregisterScriptHandler);
    tolua_function(L, "removeObjectAllHandlers", luaRemoveObjectAllHandlers);
    tolua_endmodule(L);
    tolua_endmodule(L);
}

}  // namespace brim
