"""The module "ccui": the widget toolkit for scripts.

A module table names the module (MODULE), its register function (REGISTER)
and the header that declares it (HEADER) with the function that gives
hand-written code the key of one of its classes (CLASS_KEY), and its classes
in register order with their Lua bases (ORDER; a base is a class of "cc" or
one listed before). The group tables ccui_*.py bind the classes, in the
notation of core_director.py. ADDITIONS names the register function of the
hand-written functions put into the module's class tables afterwards (each
replacing a generated function of the same name), the header that declares
them, and per class its functions as (Lua name, C++ function, listing form:
kind and argument counts, for the hostile walk). tools/bindgen/README.md
sets the table kinds side by side."""

MODULE = "ccui"
REGISTER = "register_ui_bindings"
HEADER = "scripting/lua/generated/LuaUiBindings.h"
CLASS_KEY = "uiClassKey"

ORDER = [
    ("ccui.Widget", "cc.ProtectedNode"),
    ("ccui.Layout", "ccui.Widget"),
    ("ccui.RelativeBox", "ccui.Layout"),
    ("ccui.CheckBox", "ccui.Widget"),
    ("ccui.TextAtlas", "ccui.Widget"),
    ("ccui.TextBMFont", "ccui.Widget"),
    ("ccui.LoadingBar", "ccui.Widget"),
    ("ccui.TextField", "ccui.Widget"),
    ("ccui.VBox", "ccui.Layout"),
    ("ccui.RichElement", "cc.Ref"),
    ("ccui.RichElementCustomNode", "ccui.RichElement"),
    ("ccui.Slider", "ccui.Widget"),
    ("ccui.ScrollView", "ccui.Layout"),
    ("ccui.ListView", "ccui.ScrollView"),
    ("ccui.Button", "ccui.Widget"),
    ("ccui.LayoutParameter", "cc.Ref"),
    ("ccui.LinearLayoutParameter", "ccui.LayoutParameter"),
    ("ccui.ImageView", "ccui.Widget"),
    ("ccui.HBox", "ccui.Layout"),
    ("ccui.RichElementText", "ccui.RichElement"),
    ("ccui.PageView", "ccui.Layout"),
    ("ccui.Helper", ""),
    ("ccui.Text", "ccui.Widget"),
    ("ccui.RichText", "ccui.Widget"),
    ("ccui.RichElementImage", "ccui.RichElement"),
    ("ccui.RelativeLayoutParameter", "ccui.LayoutParameter"),
]

UI = "brim::manual::ui::"

ADDITIONS = {
    "register": "register_ui_manual_bindings",
    "header": "scripting/lua/manual/UiBindings.h",
    "classes": [
        ("ccui.Widget", [("addTouchEventListener", UI + "addTouchEventListener", "instance 1")]),
        ("ccui.CheckBox", [("addEventListener", UI + "addCheckBoxEventListener", "instance 1")]),
        ("ccui.Slider", [("addEventListener", UI + "addSliderEventListener", "instance 1")]),
        ("ccui.TextField", [("addEventListener", UI + "addTextFieldEventListener", "instance 1")]),
        ("ccui.PageView", [("addEventListener", UI + "addPageViewEventListener", "instance 1")]),
        ("ccui.ScrollView", [("addEventListener", UI + "addScrollViewEventListener", "instance 1")]),
        # The list's item selection, and the scroll events it has as a scroll view.
        ("ccui.ListView", [("addEventListener", UI + "addListViewEventListener", "instance 1"),
                           ("addScrollViewEventListener", UI + "addListViewScrollEventListener", "instance 1")]),
        ("ccui.LayoutParameter", [("setMargin", UI + "setMargin", "instance 1"),
                                  ("getMargin", UI + "getMargin", "instance 0")]),
    ],
}
