/*
 * Brings up the Lua engine and runs the entry script, for the first start and for restarts alike.
 * startGame stores the path that restarts reuse; startLuaEngine then tears down the previous run
 * if there was one, sets the script key, fills the preload table, calls the hook and runs the
 * entry. The hook and the override must therefore be set before startGame to affect the first
 * start.
 */
#include "ScriptStart.h"

#include <lua.hpp>

#include "HelperModule.h"
#include "LpackModule.h"
#include "ScriptKey.h"
#include "ai/lua/AiLuaModule.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "foundation/ScriptSupport.h"
#include "musicplayer/lua/MusicPlayerLua.h"
#include "scripting/lua/LuaEngine.h"

namespace {

std::string s_entryScriptPath;
int s_engineStartCount = 0;
std::function<void(lua_State*)> s_luaStateOpenedHook;
std::function<void()> s_firstStartOverride;

const luaL_Reg kPreloadModules[] = {
    {"lpack", openLpackModule},
    {"helper", openHelperModule},
    {"ai", openAiModule},
    {nullptr, nullptr},
};

}  // namespace

bool startGame(const char* entryPath) {
    s_entryScriptPath = entryPath ? entryPath : "";
    startLuaEngine();
    return true;
}

int startLuaEngine() {
    ++s_engineStartCount;
    if (s_engineStartCount > 1) {
        brim::Director* director = brim::Director::getInstance();
        director->getScheduler()->unscheduleAllWithMinPriority(brim::MIN_NON_SYSTEM_PRIORITY);
        director->purgeCachedData();
        // The old engine is detached after its timers and the cached data are dealt with, and
        // before getInstance is asked for the engine of the new run.
        brim::ScriptEngineManager::getInstance()->setScriptEngine(nullptr);
    }
    brim::LuaEngine* engine = brim::LuaEngine::getInstance();
    brim::ScriptEngineManager::getInstance()->setScriptEngine(engine);

    brim::LuaStack* stack = engine->getLuaStack();
    const std::string& key = getScriptKey();
    const std::string& sign = getScriptSign();
    stack->setXXTEAKeyAndSign(key.c_str(), static_cast<int>(key.size()), sign.c_str(),
                              static_cast<int>(sign.size()));
    stack->runProtected("while preloading the game's libraries", [stack] {
        registerPreloadModules(stack->getLuaState());
        return 0;
    });
    if (s_luaStateOpenedHook) {
        s_luaStateOpenedHook(stack->getLuaState());
    }
    // The counter was raised above, so 1 means the first start; the override then reports 0
    // without running the entry script.
    if (s_engineStartCount == 1 && s_firstStartOverride) {
        s_firstStartOverride();
        return 0;
    }
    return engine->executeScriptFile(s_entryScriptPath.c_str());
}

void requestScriptRestart() {
    brim::Director::getInstance()->getScheduler()->runInMainThread([] { startLuaEngine(); });
}

int getEngineStartCount() {
    return s_engineStartCount;
}

const std::string& getEntryScriptPath() {
    return s_entryScriptPath;
}

void setLuaStateOpenedHook(std::function<void(lua_State*)> hook) {
    s_luaStateOpenedHook = std::move(hook);
}

void setFirstStartOverride(std::function<void()> action) {
    s_firstStartOverride = std::move(action);
}

void registerPreloadModules(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    for (const luaL_Reg* module = kPreloadModules; module->name; ++module) {
        lua_pushcfunction(L, module->func);
        // lua_setfield pops the function it stores, so preload is back on top for each turn and
        // the final pop of 2 removes preload and package.
        lua_setfield(L, -2, module->name);
    }
    lua_pop(L, 2);

    // The game's native classes ("zemra.MusicPlayer", based on "cc.Ref").
    musicplayer::registerZemraModule(L);
}
