#pragma once

// The hand-written functions of the module "ccui": the widgets' event
// listeners, which keep a script's Lua function, and the layout parameters'
// margin as a table. register_ui_manual_bindings (LuaUiBindings.h) puts
// them into the class tables, replacing the generated listener functions.

struct lua_State;

namespace brim {
namespace manual {
namespace ui {

/** (widget, function): the widget's touch callback calls the function with
 *  (widget, touch event number); a non-function installs one that calls
 *  nothing. No results. */
int addTouchEventListener(lua_State* L);
/** The same for the check box's, slider's and text field's events. */
int addCheckBoxEventListener(lua_State* L);
int addSliderEventListener(lua_State* L);
int addTextFieldEventListener(lua_State* L);

/** (parameter): a table "left", "top", "right", "bottom". */
int getMargin(lua_State* L);
/** (parameter, table): the four sides read by ordinary indexing, a missing
 *  or non-numeric side 0; a value that cannot be indexed raises the Lua error. */
int setMargin(lua_State* L);

}  // namespace ui
}  // namespace manual
}  // namespace brim
