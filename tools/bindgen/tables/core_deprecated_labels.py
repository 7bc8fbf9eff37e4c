"""The label classes of the older interface, wrappers around a Label. They
join the module "cc" when register_deprecated_bindings runs, after the
module's own classes, and behave like the generated ones: a mismatch
answers nothing."""

GROUP = "deprecated_labels"
REGISTER = "register_deprecated_labels"
HEADER = "scripting/lua/manual/DeprecatedBindings.h"

H = "enum:brim::TextHAlignment"
V = "enum:brim::TextVAlignment"

CLASSES = [
    {
        "lua": "cc.LabelBMFont", "base": "cc.Node", "native": "brim::LabelBMFont",
        "header": "2d/labels/LabelBMFont.h", "includes": ["2d/Sprite.h"],
        "methods": [
            ("new", "new", "Makes an empty bitmap font label without a font, for initWithString to set up."),
            ("create", "static -> obj:cc.LabelBMFont"
                       " | str str -> obj:cc.LabelBMFont"
                       " | str str float -> obj:cc.LabelBMFont"
                       " | str str float %s -> obj:cc.LabelBMFont"
                       " | str str float %s vec2 -> obj:cc.LabelBMFont" % (H, H),
             "Makes a label of a text in a bitmap font file (.fnt), optionally wrapped at a width in points, "
             "aligned and with the font image offset; nil when the font does not load."),
            ("initWithString", "str str -> bool | str str float -> bool | str str float %s -> bool"
                               " | str str float %s vec2 -> bool" % (H, H),
             "Sets the label up with a text in a bitmap font file (.fnt), a wrapping width in points, an alignment "
             "and an image offset; false when the font does not load."),
            ("getString", "-> str", "The label's text."),
            ("setString", "str", "Sets the text; the label takes the text's size as its content size."),
            ("getFntFile", "-> str", "The bitmap font file (.fnt) the label uses."),
            ("setFntFile", "str | str vec2",
             "Uses another bitmap font file (.fnt), with an offset into its image; the current file changes "
             "nothing."),
            ("setAlignment", H, "Sets the lines' horizontal alignment, see {text horizontal alignment}."),
            ("setWidth", "float", "Wraps lines at this width, in points (0 for no wrapping)."),
            ("setLineBreakWithoutSpace", "bool", "Lets lines break inside words (for text without spaces)."),
            ("getLetter", "int -> obj:cc.Sprite",
             "The sprite of the letter at this index (from 0), to move or colour one letter; nil past the end."),
            ("isOpacityModifyRGB", "-> bool", "Whether the text's colour is multiplied by its opacity when drawn."),
            ("setOpacityModifyRGB", "bool", "Sets whether the text's colour is multiplied by its opacity when drawn."),
            ("getBlendFunc", "-> blend", "The blend function the text is drawn with, as {src=, dst=}."),
            # The table getBlendFunc gives; any other value changes nothing.
            ("setBlendFunc", "blend", "Sets the blend function the text is drawn with, as {src=, dst=}."),
        ],
    },
    {
        "lua": "cc.LabelTTF", "base": "cc.Node", "native": "brim::LabelTTF",
        "header": "2d/labels/LabelTTF.h",
        "methods": [
            ("new", "new", "Makes an empty system font label, for an init to set up."),
            # Centred and aligned to the top unless told otherwise.
            ("create", "static -> obj:cc.LabelTTF"
                       " | str str float -> obj:cc.LabelTTF"
                       " | str str float size -> obj:cc.LabelTTF"
                       " | str str float size %s -> obj:cc.LabelTTF"
                       " | str str float size %s %s -> obj:cc.LabelTTF" % (H, H, V),
             "Makes a label of a text in a system font of a name and size, in a box of dimensions in points (none "
             "by default), centred and aligned to the top unless told otherwise."),
            ("createWithFontDefinition", "static str fontdef -> obj:cc.LabelTTF",
             "Makes a label of a text drawn as a font definition table says (font, size, colour, alignment, shadow, "
             "stroke)."),
            # Unlike create, the alignments default to left and top.
            ("initWithString", "str str float =brim::Size::ZERO =brim::TextHAlignment::LEFT"
                               " =brim::TextVAlignment::TOP -> bool"
                               " | str str float size =brim::TextHAlignment::LEFT =brim::TextVAlignment::TOP -> bool"
                               " | str str float size %s =brim::TextVAlignment::TOP -> bool"
                               " | str str float size %s %s -> bool" % (H, H, V),
             "Sets the label up with a text in a system font of a name and size, optionally in a box with "
             "alignments (left and top by default); false when it fails."),
            ("initWithStringAndTextDefinition", "str fontdef -> bool",
             "Sets the label up with a text drawn as a font definition table says; false when it fails."),
            ("getString", "-> str", "The label's text."),
            ("setString", "str", "Sets the text."),
            ("getFontName", "-> str", "The system font's name."),
            ("setFontName", "str", "Uses this system font."),
            ("getFontSize", "-> num", "The font's size, in points."),
            ("setFontSize", "float", "Sets the font's size, in points."),
            ("getDimensions", "-> size",
             "The box the text is laid out in, in points ({width=0, height=0} for no box)."),
            ("setDimensions", "size", "Lays the text out in a box of this size, in points (0 for no limit)."),
            ("getHorizontalAlignment", "-> num", "The horizontal alignment, see {text horizontal alignment}."),
            ("setHorizontalAlignment", H, "Sets the horizontal alignment, see {text horizontal alignment}."),
            ("getVerticalAlignment", "-> num", "The vertical alignment, see {text vertical alignment}."),
            ("setVerticalAlignment", V, "Sets the vertical alignment, see {text vertical alignment}."),
            ("getTextDefinition", "-> fontdef",
             "The label's font definition: font, size, colour, alignment, dimensions, shadow and stroke."),
            ("setTextDefinition", "fontdef",
             "Draws the text as a font definition table says (font, size, colour, alignment, shadow, stroke)."),
            # The trailing flags are accepted for old scripts; the label redraws when needed.
            ("enableShadow", "size float float | size float float bool",
             "Draws a black shadow under the text at an offset in points, with an opacity from 0 to 1 (the blur is "
             "not used)."),
            ("disableShadow", " | bool", "Turns off the shadow, and with it the label's other effects."),
            ("enableStroke", "c3b float | c3b float bool",
             "Draws an outline of this colour and width around the glyphs."),
            ("disableStroke", " | bool", "Turns off the outline, and with it the label's other effects."),
            ("setFontFillColor", "c3b | c3b bool", "Colours the text itself, without changing its size."),
            ("setFlippedX", "bool", "Mirrors the text left to right, or back; the label's own scale stays."),
            ("setFlippedY", "bool", "Mirrors the text upside down, or back; the label's own scale stays."),
            ("getBlendFunc", "-> blend", "The blend function the text is drawn with, as {src=, dst=}."),
            ("setBlendFunc", "blend", "Sets the blend function the text is drawn with, as {src=, dst=}."),
        ],
    },
]
