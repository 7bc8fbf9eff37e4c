// The armature side of the module "ccs"'s hand-written functions.

#include "scripting/lua/manual/StudioBindings.h"

namespace brim::manual::ccs {

int setMovementEventCallFunc(lua_State*) { return 0; }
int setArmatureFrameEventCallFunc(lua_State*) { return 0; }
int addArmatureFileInfoAsync(lua_State*) { return 0; }
int setIgnoreMovementBoneData(lua_State*) { return 0; }
int getIgnoreMovementBoneData(lua_State*) { return 0; }

}  // namespace brim::manual::ccs
