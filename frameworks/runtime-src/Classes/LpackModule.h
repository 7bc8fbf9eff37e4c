#pragma once
// "lpack": binary packing of strings by a format of letters, for scripts
// that build and read binary records such as network messages.

struct lua_State;

// Adds "pack" and "unpack" to the global table "string"; returns no values.
int openLpackModule(lua_State* L);
