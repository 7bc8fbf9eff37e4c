#pragma once
// Starting the game's scripts, and starting them again in a fresh Lua state
// when they ask for it.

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

// Makes "lpack", "helper" and "ai" loadable with require and registers the
// module of the game's native classes.
void registerPreloadModules(lua_State* L);
