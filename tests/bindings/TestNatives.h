#pragma once

// A small native module "natives" for binding tests: it hands scripts the
// objects the generated classes cannot make themselves (listeners of every
// kind, an accelerometer event, the user-settings object). Listener
// callbacks call a Lua function with the event; its errors are kept, not
// raised through the dispatcher.

#include <string>
#include <vector>

#include <lua.hpp>

#include "director/EventAcceleration.h"
#include "director/EventCustom.h"
#include "director/EventListenerAcceleration.h"
#include "director/EventListenerCustom.h"
#include "director/EventListenerFocus.h"
#include "director/EventListenerKeyboard.h"
#include "director/EventListenerMouse.h"
#include "director/EventListenerTouch.h"
#include "platform/UserDefault.h"
#include "scripting/lua/LuaBasicConversions.h"

namespace bindtest {

/** The errors raised by Lua listener callbacks since the last clear. */
inline std::vector<std::string>& callbackErrors() {
    static std::vector<std::string> errors;
    return errors;
}

namespace detail {

/** natives.customListener(name, f): a custom listener calling f(event). */
inline int customListener(lua_State* L) {
    if (!lua_isstring(L, 1) || !lua_isfunction(L, 2)) return 0;
    lua_pushvalue(L, 2);
    const int function = luaL_ref(L, LUA_REGISTRYINDEX);
    auto* listener = brim::EventListenerCustom::create(lua_tostring(L, 1), [L, function](brim::EventCustom* event) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, function);
        brim::pushObjectToLua(L, "cc.EventCustom", event);
        if (lua_pcall(L, 1, 0, 0) != 0) {
            callbackErrors().push_back(lua_tostring(L, -1) ? lua_tostring(L, -1) : "error");
            lua_pop(L, 1);
        }
    });
    brim::pushObjectToLua(L, "cc.EventListener", listener);
    return 1;
}

/** natives.listener(kind): a listener of that kind with empty callbacks. */
inline int listener(lua_State* L) {
    const std::string kind = lua_isstring(L, 1) ? lua_tostring(L, 1) : "";
    brim::EventListener* made = nullptr;
    if (kind == "touchOneByOne") made = brim::EventListenerTouchOneByOne::create();
    if (kind == "touchAllAtOnce") made = brim::EventListenerTouchAllAtOnce::create();
    if (kind == "keyboard") made = brim::EventListenerKeyboard::create();
    if (kind == "mouse") made = brim::EventListenerMouse::create();
    if (kind == "focus") made = brim::EventListenerFocus::create();
    if (kind == "acceleration") {
        made = brim::EventListenerAcceleration::create([](brim::Acceleration*, brim::Event*) {});
    }
    if (kind == "custom") made = brim::EventListenerCustom::create("natives", [](brim::EventCustom*) {});
    brim::pushObjectToLua(L, "cc.EventListener", made);
    return 1;
}

/** natives.acceleration(): an accelerometer event. */
inline int acceleration(lua_State* L) {
    auto* event = new brim::EventAcceleration(brim::Acceleration());
    event->autorelease();
    brim::pushObjectToLua(L, "cc.Event", event);
    return 1;
}

/** natives.userDefault(): the settings object, nil when it cannot be made. */
inline int userDefault(lua_State* L) {
    brim::pushObjectToLua(L, "cc.UserDefault", brim::UserDefault::getInstance());
    return 1;
}

}  // namespace detail

inline void openTestNatives(lua_State* L) {
    static const luaL_Reg functions[] = {
        {"customListener", detail::customListener},
        {"listener", detail::listener},
        {"acceleration", detail::acceleration},
        {"userDefault", detail::userDefault},
        {nullptr, nullptr},
    };
    luaL_register(L, "natives", functions);
    lua_pop(L, 1);
}

}  // namespace bindtest
