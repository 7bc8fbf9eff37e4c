#pragma once
// "helper": the game's native functions for scripts: the update folder and
// file access, the script cipher, MD5 digests, the script restart, a local
// date table, 32-bit bit operations, 64-bit number building, the "Open"
// dialog and the adapter's MAC address.

struct lua_State;

// Registers the global table "helper" with its 21 functions; no values.
int openHelperModule(lua_State* L);
