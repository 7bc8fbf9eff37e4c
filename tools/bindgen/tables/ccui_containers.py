"""The layouts and their boxes, the layout parameters and rich text with its
elements, of the module "ccui" (method notation as in core_director.py).
Opacities are bytes (the low 8 bits of the number). A custom-node element
retains its node, so its "create" and "init" refuse nil."""

GROUP = "ccui_containers"

L = "brim::ui::Layout"
TR = "enum:brim::ui::Widget::TextureResType"
# The element's tag, colour and opacity, which every element kind starts with.
ELEMENT = "int c3b byte"


def box(lua, native, what=""):
    """A box: a layout of one fixed type, what it is in words ("a row")."""
    return {
        "lua": lua, "native": native, "header": "ui/LayoutBoxes.h",
        "methods": [
            ("create", "static -> obj:%s | size -> obj:%s" % (lua, lua),
             "Makes %s, of the content size given (in points) or none." % what if what else ""),
            ("new", "new @init", "Makes %s with no content size (create is the usual way)." % what if what else ""),
        ],
    }


def element(lua, native, extra, what=""):
    """A rich element kind: its "create" and "init" take the element's
    common values and the kind's own, what it shows in words ("a run of
    text ...")."""
    forms = "%s %s" % (ELEMENT, extra)
    return {
        "lua": lua, "native": native, "header": "ui/RichElement.h", "includes": ["2d/Node.h"],
        "methods": [
            ("create", "static %s -> obj:%s" % (forms, lua),
             "Makes an element of %s, with its tag, colour and opacity (0-255) first." % what if what else ""),
            ("init", "%s -> bool" % forms,
             "Sets a new element up as %s, with its tag, colour and opacity (0-255) first." % what if what else ""),
            ("new", "new", "Makes an element not yet set up (init it, or use create)." if what else ""),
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
    box("ccui.HBox", "brim::ui::HBox", "a box that places its children in a row, left to right"),
    box("ccui.VBox", "brim::ui::VBox", "a box that places its children in a column, top down"),
    box("ccui.RelativeBox", "brim::ui::RelativeBox",
        "a box that places its children relative to it and to one another"),
    {
        "lua": "ccui.LayoutParameter", "native": "brim::ui::LayoutParameter", "header": "ui/LayoutParameter.h",
        "methods": [
            ("clone", "-> obj:ccui.LayoutParameter", "A new parameter of the same kind with the same values."),
            ("copyProperties", "obj:ccui.LayoutParameter",
             "Copies the values of this parameter's kind that the one given has; this parameter's kind stays."),
            ("create", "static -> obj:ccui.LayoutParameter", "Makes a parameter of no kind with zero margins."),
            ("createCloneInstance", "-> obj:ccui.LayoutParameter",
             "A new parameter of this parameter's class with default values."),
            ("getLayoutType", "-> num", "The parameter's kind (0 none, 1 linear, 2 relative)."),
            ("new", "new", "Makes a parameter of no kind with zero margins."),
        ],
    },
    {
        "lua": "ccui.LinearLayoutParameter", "native": "brim::ui::LinearLayoutParameter",
        "header": "ui/LayoutParameter.h",
        "methods": [
            ("create", "static -> obj:ccui.LinearLayoutParameter",
             "Makes a parameter for a row or column layout, with no gravity and zero margins."),
            ("getGravity", "-> num", "Where the widget sits across its layout's axis, see {ccui linear gravity}."),
            ("new", "new", "Makes a parameter for a row or column layout, with no gravity and zero margins."),
            ("setGravity", "enum:brim::ui::LinearLayoutParameter::LinearGravity",
             "Sets where the widget sits across its layout's axis: a column reads the horizontal gravities, a row the vertical ones."),
        ],
    },
    {
        "lua": "ccui.RelativeLayoutParameter", "native": "brim::ui::RelativeLayoutParameter",
        "header": "ui/LayoutParameter.h",
        "methods": [
            ("create", "static -> obj:ccui.RelativeLayoutParameter",
             "Makes a parameter for a relative layout, with no alignment and zero margins."),
            ("getAlign", "-> num", "How the widget is aligned: 1-9 in its layout, 10-21 above, left of, right of or below a sibling."),
            ("getRelativeName", "-> str", "The name siblings use to align against this widget."),
            ("getRelativeToWidgetName", "-> str", "The relative name of the sibling this widget aligns against."),
            ("new", "new", "Makes a parameter for a relative layout, with no alignment and zero margins."),
            ("setAlign", "enum:brim::ui::RelativeLayoutParameter::RelativeAlign",
             "Aligns the widget: 1-9 in its layout (top left to bottom right), 10-21 above, left of, right of or below the sibling; above 21 at the origin."),
            ("setRelativeName", "str", "Names this widget for siblings to align against."),
            ("setRelativeToWidgetName", "str", "Names, by its relative name, the sibling this widget aligns against."),
        ],
    },
    {
        "lua": "ccui.RichElement", "native": "brim::ui::RichElement", "header": "ui/RichElement.h",
        "methods": [
            ("init", ELEMENT + " -> bool", "Sets the element's tag, colour and opacity (0-255); true when done."),
            ("new", "new", "Makes a plain element of no kind, which no rich text shows."),
        ],
    },
    element("ccui.RichElementText", "brim::ui::RichElementText", "str str float",
            "a run of text, then the text, the font (a TTF file, else a system font) and its size"),
    element("ccui.RichElementImage", "brim::ui::RichElementImage", "str", "an image file, shown as a sprite"),
    element("ccui.RichElementCustomNode", "brim::ui::RichElementCustomNode", "obj!:cc.Node",
            "a node, which it keeps for as long as it lives"),
    {
        "lua": "ccui.RichText", "native": "brim::ui::RichText", "header": "ui/RichText.h",
        "methods": [
            ("create", "static -> obj:ccui.RichText", "Makes an empty rich text, laying its elements out in lines."),
            ("formatText", "", "Lays the elements out now when they changed since the last layout (a draw does it too)."),
            ("ignoreContentAdaptWithSize", "bool",
             "With true the elements go on one line; with false they wrap at the widget's width."),
            ("insertElement", "obj:ccui.RichElement int",
             "Inserts an element at a 0-based index: past the end appends, below 0 inserts first."),
            ("new", "new @init", "Makes an empty rich text (create is the usual way)."),
            ("pushBackElement", "obj:ccui.RichElement", "Appends an element after the others."),
            # An element first: nil takes that form, as a null element.
            ("removeElement", "obj:ccui.RichElement | int",
             "Removes an element, given itself or its 0-based index (an index outside the list changes nothing)."),
            ("setAnchorPoint", "vec2", "Sets the anchor point of the rich text and of its laid-out content (0-1 each)."),
            ("setVerticalSpace", "float", "Sets the extra space below each line, in points, used at the next layout."),
        ],
    },
]
