#include "MusicPlayerLua.h"

#include "MusicPlayer.h"

#include "musicplayer/PlayerInterfaces.h"
#include "scripting/lua/LuaTypeNames.h"
#include "scripting/lua/ScriptHandlerMgr.h"
#include "scripting/lua/tolua_fix.h"

#include <lua.hpp>
#include <tolua++.h>

#include <string>

namespace {

constexpr const char* kLuaClass = "zemra.MusicPlayer";

// The object at index 1 when the call has `minArgs`..`maxArgs` values and
// the first is a MusicPlayer; else null, and the method returns nothing.
MusicPlayer* selfOf(lua_State* L, int minArgs, int maxArgs)
{
    int argc = lua_gettop(L);
    if (argc < minArgs || argc > maxArgs)
        return nullptr;
    tolua_Error error;
    if (!tolua_isusertype(L, 1, kLuaClass, 0, &error))
        return nullptr;
    return static_cast<MusicPlayer*>(tolua_tousertype(L, 1, nullptr));
}

std::string optionalString(lua_State* L, int index)
{
    if (lua_gettop(L) < index || !lua_isstring(L, index))
        return std::string();
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
}

int luaCreate(lua_State* L)
{
    if (lua_gettop(L) != 1)
        return 0;
    MusicPlayer* player = MusicPlayer::create();
    brim::toluafixPushObject(L, int(player->_ID), &player->_luaID, player, kLuaClass);
    return 1;
}

int luaOpen(lua_State* L)
{
    MusicPlayer* self = selfOf(L, 1, 4);
    if (!self)
        return 0;
    std::string url = optionalString(L, 2);
    std::string cachePath = optionalString(L, 3);
    bool deleteOnClose = lua_gettop(L) >= 4 && lua_toboolean(L, 4);
    BaseMediaProvider* provider = createMediaProvider(url, cachePath);
    if (!provider)
        return 0;
    self->open(provider, deleteOnClose);
    lua_pushboolean(L, 1);
    return 1;
}

template <void (MusicPlayer::*Command)()>
int luaCommand(lua_State* L)
{
    if (MusicPlayer* self = selfOf(L, 1, 1))
        (self->*Command)();
    return 0;
}

int luaRegisterScriptHandler(lua_State* L)
{
    MusicPlayer* self = selfOf(L, 2, 2);
    if (!self)
        return 0;
    int handler = brim::toluafixRefFunction(L, 2);
    brim::ScriptHandlerMgr::getInstance()->registerScriptHandler(
        self, handler, brim::ScriptHandlerMgr::HandlerType::MUSIC_PLAYER_EVENT);
    return 0;
}

int luaUnregisterScriptHandler(lua_State* L)
{
    if (MusicPlayer* self = selfOf(L, 1, 1))
        brim::ScriptHandlerMgr::getInstance()->unregisterScriptHandler(
            self, brim::ScriptHandlerMgr::HandlerType::MUSIC_PLAYER_EVENT);
    return 0;
}

}  // namespace

int registerMusicPlayerClass(lua_State* L)
{
    tolua_usertype(L, kLuaClass);
    tolua_cclass(L, "MusicPlayer", kLuaClass, "cc.Ref", nullptr);
    tolua_beginmodule(L, "MusicPlayer");
    tolua_function(L, "create", luaCreate);
    tolua_function(L, "open", luaOpen);
    tolua_function(L, "play", luaCommand<&MusicPlayer::play>);
    tolua_function(L, "pause", luaCommand<&MusicPlayer::pause>);
    tolua_function(L, "stop", luaCommand<&MusicPlayer::stop>);
    tolua_function(L, "registerScriptHandler", luaRegisterScriptHandler);
    tolua_function(L, "unregisterScriptHandler", luaUnregisterScriptHandler);
    tolua_endmodule(L);
    brim::registerLuaTypeName<MusicPlayer>("MusicPlayer", kLuaClass);
    return 1;
}

int registerZemraModule(lua_State* L)
{
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "zemra", 0);
    tolua_beginmodule(L, "zemra");
    registerMusicPlayerClass(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}
