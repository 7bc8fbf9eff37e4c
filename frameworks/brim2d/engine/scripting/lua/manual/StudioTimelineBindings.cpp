// The timeline side of the module "ccs"'s hand-written functions.

#include "scripting/lua/manual/StudioBindings.h"

namespace brim::manual::ccs {

int setTimelineFrameEventCallFunc(lua_State*) { return 0; }
int getTimelineCacheInstance(lua_State*) { return 0; }
int getNodeReaderInstance(lua_State*) { return 0; }

}  // namespace brim::manual::ccs
