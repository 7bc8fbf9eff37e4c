/*
 * Runs the five extension steps on one Lua state in sequence; a null state is ignored.
 */
#include "scripting/lua/manual/CoreManual.h"

namespace brim {

void register_core_manual(lua_State* L) {
    if (!L) return;
    manual::extendEventListeners(L);
    manual::extendNodeClasses(L);
    manual::extendActionsMenusAndLabels(L);
    manual::extendRenderingClasses(L);
    manual::extendConsoleAndSingletons(L);
}

}  // namespace brim
