#pragma once

// The extension classes of the module "cc" (the control base, the extension
// scroll and table views with their cells, the edit box and the updater) and
// the hand-written methods that let scripts be their delegates and handlers.

struct lua_State;

namespace brim {

/** The extension classes into "cc" (generated); right after register_core_bindings. Returns 1. */
int register_extension_bindings(lua_State* L);

/** "cc.CCBProxy" (base "cc.Layer"); right after register_extension_bindings. Returns 1. */
int register_ccb_proxy(lua_State* L);

/**
 * The delegate and handler methods of "cc.Control", "cc.EditBox",
 * "cc.AssetsManager", "cc.ScrollView" and "cc.TableView" (with the table's
 * "create"); a class that is not registered is left alone. Returns 0.
 */
int register_extension_manual(lua_State* L);

}  // namespace brim
