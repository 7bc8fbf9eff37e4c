#pragma once

struct lua_State;

namespace musicplayer {

// Declares the module "zemra" with the class "zemra.MusicPlayer" (base
// "cc.Ref") in the state; returns 1. Once per state, before the entry script.
int registerZemraModule(lua_State* L);
int registerMusicPlayerClass(lua_State* L);

}  // namespace musicplayer
