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
            ("new", "new"),
            ("create", "static -> obj:cc.LabelBMFont"
                       " | str str -> obj:cc.LabelBMFont"
                       " | str str float -> obj:cc.LabelBMFont"
                       " | str str float %s -> obj:cc.LabelBMFont"
                       " | str str float %s vec2 -> obj:cc.LabelBMFont" % (H, H)),
            ("initWithString", "str str -> bool | str str float -> bool | str str float %s -> bool"
                               " | str str float %s vec2 -> bool" % (H, H)),
            ("getString", "-> str"),
            ("setString", "str"),
            ("getFntFile", "-> str"),
            ("setFntFile", "str | str vec2"),
            ("setAlignment", H),
            ("setWidth", "float"),
            ("setLineBreakWithoutSpace", "bool"),
            ("getLetter", "int -> obj:cc.Sprite"),
            ("isOpacityModifyRGB", "-> bool"),
            ("setOpacityModifyRGB", "bool"),
            ("getBlendFunc", "-> blend"),
            # The table getBlendFunc gives; any other value changes nothing.
            ("setBlendFunc", "blend"),
        ],
    },
    {
        "lua": "cc.LabelTTF", "base": "cc.Node", "native": "brim::LabelTTF",
        "header": "2d/labels/LabelTTF.h",
        "methods": [
            ("new", "new"),
            # Centred and aligned to the top unless told otherwise.
            ("create", "static -> obj:cc.LabelTTF"
                       " | str str float -> obj:cc.LabelTTF"
                       " | str str float size -> obj:cc.LabelTTF"
                       " | str str float size %s -> obj:cc.LabelTTF"
                       " | str str float size %s %s -> obj:cc.LabelTTF" % (H, H, V)),
            ("createWithFontDefinition", "static str fontdef -> obj:cc.LabelTTF"),
            # Unlike create, the alignments default to left and top.
            ("initWithString", "str str float =brim::Size::ZERO =brim::TextHAlignment::LEFT"
                               " =brim::TextVAlignment::TOP -> bool"
                               " | str str float size =brim::TextHAlignment::LEFT =brim::TextVAlignment::TOP -> bool"
                               " | str str float size %s =brim::TextVAlignment::TOP -> bool"
                               " | str str float size %s %s -> bool" % (H, H, V)),
            ("initWithStringAndTextDefinition", "str fontdef -> bool"),
            ("getString", "-> str"),
            ("setString", "str"),
            ("getFontName", "-> str"),
            ("setFontName", "str"),
            ("getFontSize", "-> num"),
            ("setFontSize", "float"),
            ("getDimensions", "-> size"),
            ("setDimensions", "size"),
            ("getHorizontalAlignment", "-> num"),
            ("setHorizontalAlignment", H),
            ("getVerticalAlignment", "-> num"),
            ("setVerticalAlignment", V),
            ("getTextDefinition", "-> fontdef"),
            ("setTextDefinition", "fontdef"),
            # The trailing flags are accepted for old scripts; the label redraws when needed.
            ("enableShadow", "size float float | size float float bool"),
            ("disableShadow", " | bool"),
            ("enableStroke", "c3b float | c3b float bool"),
            ("disableStroke", " | bool"),
            ("setFontFillColor", "c3b | c3b bool"),
            ("setFlippedX", "bool"),
            ("setFlippedY", "bool"),
            ("getBlendFunc", "-> blend"),
            ("setBlendFunc", "blend"),
        ],
    },
]
