/*
 * Exposes MusicPlayer to Lua as zemra.MusicPlayer: plain C functions check the stack, convert the
 * arguments and forward to the native object. registerZemraModule builds the module and calls
 * registerMusicPlayerClass inside it, which binds the functions to their method names. Except for
 * create, which has no object yet, the calls pass selfOf before they touch the player. Script
 * handlers go to ScriptHandlerMgr, keyed by the player and the event type.
 */
#include "MusicPlayerLua.h"

#include "MusicPlayer.h"

#include "musicplayer/PlayerInterfaces.h"
#include "scripting/lua/LuaTypeNames.h"
#include "scripting/lua/ScriptHandlerMgr.h"
#include "scripting/lua/generated/BindingSupport.h"
#include "scripting/lua/tolua_fix.h"

#include <lua.hpp>
#include <tolua++.h>

#include <string>

namespace musicplayer {

namespace {

constexpr const char* kLuaClass = "zemra.MusicPlayer";

// The object at index 1 when the first value is a live MusicPlayer and the
// call has `minArgs`..`maxArgs` values; else null after one folded log line
// naming the method, and the method returns nothing.
MusicPlayer* selfOf(lua_State* L, const char* method, int minArgs, int maxArgs, const char* counts)
{
    tolua_Error error;
    auto* self = tolua_isusertype(L, 1, kLuaClass, 0, &error)
                     ? static_cast<MusicPlayer*>(tolua_tousertype(L, 1, nullptr))
                     : nullptr;
    if (!self) {
        brim::bind::refuseSelf(L, kLuaClass, method);
        return nullptr;
    }
    const int argc = lua_gettop(L);
    if (argc < minArgs || argc > maxArgs) {
        // argc includes the object itself, so the log gets one less: player:play(5) arrives with
        // argc 2 and is reported as 1 argument.
        brim::bind::refuseCount(L, kLuaClass, method, argc - 1, counts);
        return nullptr;
    }
    return self;
}

std::string optionalString(lua_State* L, int index)
{
    // lua_isstring also accepts numbers, so 42 becomes "42"; a missing, nil or table value gives
    // an empty string.
    if (lua_gettop(L) < index || !lua_isstring(L, index))
        return std::string();
    // The explicit length keeps zero bytes inside the Lua string.
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
}

int luaCreate(lua_State* L)
{
    // Expects the form MusicPlayer:create(), where the class table is the single stack value; it
    // is left out of the reported count.
    if (lua_gettop(L) != 1)
        return brim::bind::refuseCount(L, kLuaClass, "create", lua_gettop(L) - 1, "0 arguments");
    MusicPlayer* player = MusicPlayer::create();
    brim::toluafixPushObject(L, int(player->_ID), &player->_luaID, player, kLuaClass);
    return 1;
}

int luaOpen(lua_State* L)
{
    MusicPlayer* self = selfOf(L, "open", 1, 4, "0 to 3 arguments");
    if (!self)
        return 0;
    std::string url = optionalString(L, 2);
    std::string cachePath = optionalString(L, 3);
    bool deleteOnClose = lua_gettop(L) >= 4 && lua_toboolean(L, 4);
    // Made before open is called: without a provider the current player stays untouched and the
    // script gets no value instead of true.
    BaseMediaProvider* provider = createMediaProvider(url, cachePath);
    if (!provider)
        return 0;
    self->open(provider, deleteOnClose);
    lua_pushboolean(L, 1);
    return 1;
}

// A Lua C function has a fixed signature, so the method and its name are template arguments; each
// pair yields its own function.
template <void (MusicPlayer::*Command)(), const char* kMethod>
int luaCommand(lua_State* L)
{
    if (MusicPlayer* self = selfOf(L, kMethod, 1, 1, "0 arguments"))
        (self->*Command)();
    return 0;
}

int luaRegisterScriptHandler(lua_State* L)
{
    MusicPlayer* self = selfOf(L, "registerScriptHandler", 2, 2, "1 argument");
    if (!self)
        return 0;
    // Taken only after the checks, so a refused call leaves no function reference behind.
    int handler = brim::toluafixRefFunction(L, 2);
    brim::ScriptHandlerMgr::getInstance()->registerScriptHandler(
        self, handler, brim::ScriptHandlerMgr::HandlerType::MUSIC_PLAYER_EVENT);
    return 0;
}

int luaUnregisterScriptHandler(lua_State* L)
{
    if (MusicPlayer* self = selfOf(L, "unregisterScriptHandler", 1, 1, "0 arguments"))
        brim::ScriptHandlerMgr::getInstance()->unregisterScriptHandler(
            self, brim::ScriptHandlerMgr::HandlerType::MUSIC_PLAYER_EVENT);
    return 0;
}

// Method names as template arguments, which need names with linkage.
const char kPlay[] = "play";
const char kPause[] = "pause";
const char kStop[] = "stop";

}  // namespace

int registerMusicPlayerClass(lua_State* L)
{
    tolua_usertype(L, kLuaClass);
    tolua_cclass(L, "MusicPlayer", kLuaClass, "cc.Ref", nullptr);
    tolua_beginmodule(L, "MusicPlayer");
    tolua_function(L, "create", luaCreate);
    tolua_function(L, "open", luaOpen);
    tolua_function(L, kPlay, luaCommand<&MusicPlayer::play, kPlay>);
    tolua_function(L, kPause, luaCommand<&MusicPlayer::pause, kPause>);
    tolua_function(L, kStop, luaCommand<&MusicPlayer::stop, kStop>);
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
    // The null name selects the global table, which makes "zemra" a global; each beginmodule needs
    // its endmodule, innermost first.
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "zemra", 0);
    tolua_beginmodule(L, "zemra");
    registerMusicPlayerClass(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}

}  // namespace musicplayer
