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
            ("create", "static -> obj:ccui.Layout",
             "Makes a layout: a panel that places its children and may draw a background."),
            ("createInstance", "static -> obj:cc.Ref",
             "Makes a layout: a panel that places its children and may draw a background, as an editor's file reader "
             "does."),
            ("getBackGroundColor", "-> c3b", "The background colour."),
            ("getBackGroundColorOpacity", "-> num", "The background colour's opacity."),
            ("getBackGroundColorType", "-> num", "How the background is coloured, see {ccui background colour types}."),
            ("getBackGroundColorVector", "-> vec2", "The direction of a gradient background."),
            ("getBackGroundEndColor", "-> c3b", "The gradient's end colour."),
            ("getBackGroundImageCapInsets", "-> rect", "The background image's nine-slice insets."),
            ("getBackGroundImageColor", "-> c3b", "The background image's tint."),
            ("getBackGroundImageOpacity", "-> num", "The background image's opacity."),
            ("getBackGroundImageTextureSize", "-> size", "The size of the background image."),
            ("getBackGroundStartColor", "-> c3b", "The gradient's start colour."),
            ("getClippingType", "-> num", "How children are clipped (0 by stencil, 1 by scissor)."),
            ("getLayoutType", "-> num", "How children are placed, see {ccui layout types}."),
            ("isBackGroundImageScale9Enabled", "-> bool", "Whether the background image stretches by nine-slice."),
            ("isClippingEnabled", "-> bool", "Whether children are clipped to the layout's rectangle."),
            ("isLoopFocus", "-> bool", "Whether focus moving past the last child comes back to the first."),
            ("isPassFocusToChild", "-> bool", "Whether the layout hands the focus on to a child."),
            ("new", "new @init",
             "Makes a layout: a panel that places its children and may draw a background without its textures (create "
             "is the usual way)."),
            ("removeBackGroundImage", "", "Removes the background image."),
            ("requestDoLayout", "", "Places the children again before the next frame."),
            ("setBackGroundColor", "c3b | c3b c3b", "Sets a plain background colour (or a gradient's start and end)."),
            ("setBackGroundColorOpacity", "byte", "Sets the background colour's opacity."),
            ("setBackGroundColorType", "enum:%s::BackGroundColorType" % L,
             "Draws no background, a plain colour or a gradient, see {ccui background colour types}."),
            ("setBackGroundColorVector", "vec2", "Sets the direction of a gradient background."),
            ("setBackGroundImage", "str | str " + TR, "Draws an image as the background, see {ccui texture sources}."),
            ("setBackGroundImageCapInsets", "rect", "Sets the background image's nine-slice insets."),
            ("setBackGroundImageColor", "c3b", "Tints the background image."),
            ("setBackGroundImageOpacity", "byte", "Sets the background image's opacity."),
            ("setBackGroundImageScale9Enabled", "bool", "Stretches the background image by nine-slice."),
            ("setClippingEnabled", "bool", "Clips children to the layout's rectangle or not."),
            ("setClippingType", "enum:%s::ClippingType" % L, "Clips by stencil (0) or scissor (1)."),
            ("setLayoutType", "enum:%s::Type" % L,
             "Places children absolutely, in a column, in a row or relative to each other, see {ccui layout types}."),
            ("setLoopFocus", "bool", "Lets focus moving past the last child come back to the first."),
            ("setPassFocusToChild", "bool", "Lets the layout hand the focus on to a child."),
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
