#pragma once
// Starting the game's scripts, and starting them again in a fresh Lua state
// when they ask for it.

#include <functional>
#include <string>

struct lua_State;

// Keeps the entry script's path and starts the scripts; true.
bool startGame(const char* entryPath);

// Starts the scripts, or restarts them: a restart first removes every
// non-system timer and update, purges the director's caches and closes the
// old Lua state. The entry script's result (0).
int startLuaEngine();

// Runs startLuaEngine at the scheduler's next update, after the script that
// asked has returned, so a Lua state never closes under a running function.
void requestScriptRestart();

// Starts so far, restarts included.
int getEngineStartCount();

const std::string& getEntryScriptPath();

// Called with every fresh Lua state, restarts included, once the preload
// table is filled and before the entry script runs.
void setLuaStateOpenedHook(std::function<void(lua_State*)> hook);
// When set, the first start prepares the Lua state and runs this instead of
// the entry script; restarts run the entry as usual.
void setFirstStartOverride(std::function<void()> action);

// Makes "lpack", "helper" and "ai" loadable with require and registers the
// module of the game's native classes.
void registerPreloadModules(lua_State* L);
