"""The layouts and their boxes, the layout parameters and rich text with its
elements, of the module "ccui" (method notation as in core_director.py).
Opacities are bytes (the low 8 bits of the number). A custom-node element
retains its node, so its "create" and "init" refuse nil."""

GROUP = "ccui_containers"

L = "brim::ui::Layout"
TR = "enum:brim::ui::Widget::TextureResType"
# The element's tag, colour and opacity, which every element kind starts with.
ELEMENT = "int c3b byte"


def box(lua, native):
    return {
        "lua": lua, "native": native, "header": "ui/LayoutBoxes.h",
        "methods": [
            ("create", "static -> obj:%s | size -> obj:%s" % (lua, lua)),
            ("new", "new @init"),
        ],
    }


def element(lua, native, extra):
    """A rich element kind: its "create" and "init" take the element's
    common values and the kind's own."""
    forms = "%s %s" % (ELEMENT, extra)
    return {
        "lua": lua, "native": native, "header": "ui/RichElement.h", "includes": ["2d/Node.h"],
        "methods": [
            ("create", "static %s -> obj:%s" % (forms, lua)),
            ("init", "%s -> bool" % forms),
            ("new", "new"),
        ],
    }


CLASSES = [
    {
        "lua": "ccui.Layout", "native": L, "header": "ui/Layout.h",
        "methods": [
            ("create", "static -> obj:ccui.Layout"),
            ("createInstance", "static -> obj:cc.Ref"),
            ("getBackGroundColor", "-> c3b"),
            ("getBackGroundColorOpacity", "-> num"),
            ("getBackGroundColorType", "-> num"),
            ("getBackGroundColorVector", "-> vec2"),
            ("getBackGroundEndColor", "-> c3b"),
            ("getBackGroundImageCapInsets", "-> rect"),
            ("getBackGroundImageColor", "-> c3b"),
            ("getBackGroundImageOpacity", "-> num"),
            ("getBackGroundImageTextureSize", "-> size"),
            ("getBackGroundStartColor", "-> c3b"),
            ("getClippingType", "-> num"),
            ("getLayoutType", "-> num"),
            ("isBackGroundImageScale9Enabled", "-> bool"),
            ("isClippingEnabled", "-> bool"),
            ("isLoopFocus", "-> bool"),
            ("isPassFocusToChild", "-> bool"),
            ("new", "new @init"),
            ("removeBackGroundImage", ""),
            ("requestDoLayout", ""),
            ("setBackGroundColor", "c3b | c3b c3b"),
            ("setBackGroundColorOpacity", "byte"),
            ("setBackGroundColorType", "enum:%s::BackGroundColorType" % L),
            ("setBackGroundColorVector", "vec2"),
            ("setBackGroundImage", "str | str " + TR),
            ("setBackGroundImageCapInsets", "rect"),
            ("setBackGroundImageColor", "c3b"),
            ("setBackGroundImageOpacity", "byte"),
            ("setBackGroundImageScale9Enabled", "bool"),
            ("setClippingEnabled", "bool"),
            ("setClippingType", "enum:%s::ClippingType" % L),
            ("setLayoutType", "enum:%s::Type" % L),
            ("setLoopFocus", "bool"),
            ("setPassFocusToChild", "bool"),
        ],
    },
    box("ccui.HBox", "brim::ui::HBox"),
    box("ccui.VBox", "brim::ui::VBox"),
    box("ccui.RelativeBox", "brim::ui::RelativeBox"),
    {
        "lua": "ccui.LayoutParameter", "native": "brim::ui::LayoutParameter", "header": "ui/LayoutParameter.h",
        "methods": [
            ("clone", "-> obj:ccui.LayoutParameter"),
            ("copyProperties", "obj:ccui.LayoutParameter"),
            ("create", "static -> obj:ccui.LayoutParameter"),
            ("createCloneInstance", "-> obj:ccui.LayoutParameter"),
            ("getLayoutType", "-> num"),
            ("new", "new"),
        ],
    },
    {
        "lua": "ccui.LinearLayoutParameter", "native": "brim::ui::LinearLayoutParameter",
        "header": "ui/LayoutParameter.h",
        "methods": [
            ("create", "static -> obj:ccui.LinearLayoutParameter"),
            ("getGravity", "-> num"),
            ("new", "new"),
            ("setGravity", "enum:brim::ui::LinearLayoutParameter::LinearGravity"),
        ],
    },
    {
        "lua": "ccui.RelativeLayoutParameter", "native": "brim::ui::RelativeLayoutParameter",
        "header": "ui/LayoutParameter.h",
        "methods": [
            ("create", "static -> obj:ccui.RelativeLayoutParameter"),
            ("getAlign", "-> num"),
            ("getRelativeName", "-> str"),
            ("getRelativeToWidgetName", "-> str"),
            ("new", "new"),
            ("setAlign", "enum:brim::ui::RelativeLayoutParameter::RelativeAlign"),
            ("setRelativeName", "str"),
            ("setRelativeToWidgetName", "str"),
        ],
    },
    {
        "lua": "ccui.RichElement", "native": "brim::ui::RichElement", "header": "ui/RichElement.h",
        "methods": [
            ("init", ELEMENT + " -> bool"),
            ("new", "new"),
        ],
    },
    element("ccui.RichElementText", "brim::ui::RichElementText", "str str float"),
    element("ccui.RichElementImage", "brim::ui::RichElementImage", "str"),
    element("ccui.RichElementCustomNode", "brim::ui::RichElementCustomNode", "obj!:cc.Node"),
    {
        "lua": "ccui.RichText", "native": "brim::ui::RichText", "header": "ui/RichText.h",
        "methods": [
            ("create", "static -> obj:ccui.RichText"),
            ("formatText", ""),
            ("ignoreContentAdaptWithSize", "bool"),
            ("insertElement", "obj:ccui.RichElement int"),
            ("new", "new @init"),
            ("pushBackElement", "obj:ccui.RichElement"),
            # An element first: nil takes that form, as a null element.
            ("removeElement", "obj:ccui.RichElement | int"),
            ("setAnchorPoint", "vec2"),
            ("setVerticalSpace", "float"),
        ],
    },
]
