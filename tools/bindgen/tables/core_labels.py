"""Labels: the font-atlas label and the character-map label; menus and the
menu item kinds (method notation as in core_director.py). The menu classes
have no creators here: scripts get their items from hand-written creators."""

GROUP = "labels"

H = "enum:brim::TextHAlignment"
V = "enum:brim::TextVAlignment"

CLASSES = [
    {
        "lua": "cc.Label", "native": "brim::Label", "header": "2d/labels/Label.h",
        "includes": ["2d/Sprite.h", "renderer/FontAtlas.h", "renderer/Texture2D.h"],
        "methods": [
            ("create", "static -> obj:cc.Label", "Makes an empty label (set its font and text later)."),
            ("createWithBMFont", "static str str -> obj:cc.Label"
                                 " | str str %s -> obj:cc.Label"
                                 " | str str %s int -> obj:cc.Label"
                                 " | str str %s int vec2 -> obj:cc.Label" % (H, H, H),
                                     "Makes a label from a bitmap font file (.fnt), with its text, alignment and width."),
            # The texture form first: a file name never passes as a texture.
            ("createWithCharMap", "static str -> obj:cc.Label"
                                  " | obj!:cc.Texture2D int int int -> obj:cc.Label"
                                  " | str int int int -> obj:cc.Label",
                                      "Makes a label from a character map image (fixed-size glyphs from a start "
                                      "character) or a plist."),
            ("createWithSystemFont", "static str str float -> obj:cc.Label"
                                     " | str str float size -> obj:cc.Label"
                                     " | str str float size %s -> obj:cc.Label"
                                     " | str str float size %s %s -> obj:cc.Label" % (H, H, V),
                                         "Makes a label in a system font: text, font name, size, and optionally "
                                         "dimensions and alignments."),
            ("disableEffect", "", "Turns off the outline, shadow and glow (or the one effect given)."),
            ("enableGlow", "c4b", "Draws a glow of this colour around the glyphs (TTF fonts)."),
            ("enableOutline", "c4b | c4b int", "Draws an outline of this colour and width around the glyphs."),
            ("enableShadow", " | c4b | c4b size | c4b size int",
             "Draws a shadow of this colour, offset and blur under the text."),
            ("getAdditionalKerning", "-> num", "The extra space between letters, in points."),
            ("getBMFontFilePath", "-> str", "The bitmap font file the label uses."),
            ("getDimensions", "-> size", "The box the text is laid out in ({width=0, height=0} for no box)."),
            ("getFontAtlas", "-> obj:cc.FontAtlas", "The atlas of glyphs the label draws from."),
            ("getHeight", "-> num", "The height of the text's box (0 for as high as the text)."),
            ("getHorizontalAlignment", "-> num", "The horizontal alignment, see {text horizontal alignment}."),
            ("getLetter", "int -> obj:cc.Sprite",
             "The sprite of the letter at this index (from 0), to move or colour one letter; nil past the end."),
            ("getLineHeight", "-> num", "The height of a line, in points."),
            ("getMaxLineWidth", "-> num", "The width lines wrap at (0 for no wrapping)."),
            ("getString", "-> str", "The label's text."),
            ("getStringLength", "-> num", "The number of characters of the text."),
            ("getStringNumLines", "-> num", "The number of lines the text is laid out in."),
            ("getSystemFontName", "-> str", "The system font's name."),
            ("getSystemFontSize", "-> num", "The system font's size."),
            ("getTextAlignment", "-> num", "The horizontal alignment, see {text horizontal alignment}."),
            ("getTextColor", "-> c4b", "The text's colour."),
            ("getTTFConfig", "-> ttf", "The TTF font settings of the label."),
            ("getVerticalAlignment", "-> num", "The vertical alignment, see {text vertical alignment}."),
            ("getWidth", "-> num", "The width of the text's box (0 for as wide as the text)."),
            ("isClipMarginEnabled", "-> bool", "Whether the glyphs' margins are clipped."),
            ("setAdditionalKerning", "float", "Adds this much space between letters, in points."),
            ("setAlignment", "%s | %s %s" % (H, H, V),
             "Sets the horizontal (and vertical) alignment, see {text horizontal alignment} and {text vertical "
             "alignment}."),
            ("setBMFontFilePath", "str -> bool | str vec2 -> bool", "Uses a bitmap font file (.fnt)."),
            ("setCharMap", "str -> bool | obj!:cc.Texture2D int int int -> bool | str int int int -> bool",
             "Uses a character map image (fixed-size glyphs from a start character) or a plist."),
            ("setClipMarginEnabled", "bool", "Clips the glyphs' margins or not."),
            ("setDimensions", "uint uint", "Lays the text out in a box of this width and height (0 for no limit)."),
            ("setHeight", "uint", "Sets the height of the text's box."),
            ("setHorizontalAlignment", H, "Sets the horizontal alignment, see {text horizontal alignment}."),
            ("setLineBreakWithoutSpace", "bool", "Lets lines break inside words (for text without spaces)."),
            ("setLineHeight", "float", "Sets the height of a line, in points."),
            ("setMaxLineWidth", "uint", "Wraps lines at this width (0 for no wrapping)."),
            ("setString", "str", "Sets the text."),
            ("setSystemFontName", "str", "Uses this system font."),
            ("setSystemFontSize", "float", "Sets the system font's size."),
            ("setTextColor", "c4b",
             "Sets the text's colour (TTF and system fonts; a bitmap font label takes setColor)."),
            ("setTTFConfig", "ttf -> bool", "Uses a TTF font with these settings (file, size, outline, glyphs)."),
            ("setVerticalAlignment", V, "Sets the vertical alignment, see {text vertical alignment}."),
            ("setWidth", "uint", "Sets the width of the text's box."),
            ("updateContent", "", "Lays the text out now (drawing does it when needed)."),
        ],
    },
    {
        "lua": "cc.LabelAtlas", "native": "brim::LabelAtlas", "header": "2d/labels/LabelAtlas.h",
        "includes": ["renderer/Texture2D.h"],
        "methods": [
            ("_create", "static @create -> obj:cc.LabelAtlas"
                        " | @create str str -> obj:cc.LabelAtlas"
                        " | @create str str int int int -> obj:cc.LabelAtlas",
             "Makes a one-line label drawn from a char-map image (cells of a width and height in points, from a "
             "first character code) or a plist describing one; empty without arguments."),
            ("getString", "-> str", "The label's text."),
            ("initWithString", "str str -> bool | str str int int int -> bool"
                               " | str obj!:cc.Texture2D int int int -> bool",
             "Sets the label up with a text and a char-map image or texture (cell width and height in points, first "
             "character code) or a plist; false when the image does not load."),
            ("setString", "str", "Sets the text, one quad per character (single-byte characters only)."),
            ("updateAtlasValues", "", "Rebuilds the character quads from the text (setString does it)."),
        ],
    },
    {
        "lua": "cc.Menu", "native": "brim::Menu", "header": "2d/Menu.h",
        "methods": [
            ("alignItemsHorizontally", "", "Places the items in one row, centred, with the default padding."),
            ("alignItemsHorizontallyWithPadding", "float",
             "Places the items in one row with this many points between them."),
            ("alignItemsVertically", "", "Places the items in one column, centred, with the default padding."),
            ("alignItemsVerticallyWithPadding", "float",
             "Places the items in one column with this many points between them."),
            ("isEnabled", "-> bool", "Whether the menu reacts to touches."),
            ("setEnabled", "bool", "Makes the menu react to touches or not."),
        ],
    },
    {
        "lua": "cc.MenuItem", "native": "brim::MenuItem", "header": "2d/MenuItem.h",
        "methods": [
            ("activate", "", "Calls the item's tap handler, as a tap released on it does."),
            ("isEnabled", "-> bool", "Whether the item reacts to taps."),
            ("isSelected", "-> bool", "Whether the item is held down."),
            ("rect", "-> rect", "The item's rectangle in its parent's space."),
            ("selected", "", "Shows the item as held down."),
            ("setEnabled", "bool", "Makes the item react to taps (a disabled item shows its disabled image)."),
            ("unselected", "", "Shows the item as not held down."),
        ],
    },
    {
        "lua": "cc.MenuItemLabel", "native": "brim::MenuItemLabel", "header": "2d/MenuItemLabel.h",
        "methods": [
            ("getDisabledColor", "-> c3b", "The label's colour while the item is disabled."),
            ("getLabel", "-> obj:cc.Node", "The label the item shows."),
            ("setDisabledColor", "c3b", "Sets the label's colour while the item is disabled."),
            ("setLabel", "obj:cc.Node", "Sets the label the item shows."),
            ("setString", "str", "Sets the label's text."),
        ],
    },
    {
        "lua": "cc.MenuItemAtlasFont", "native": "brim::MenuItemAtlasFont", "header": "2d/MenuItemLabel.h",
        "methods": [],
    },
    {
        "lua": "cc.MenuItemFont", "native": "brim::MenuItemFont", "header": "2d/MenuItemLabel.h",
        "methods": [
            ("getFontName", "static -> str", "The font new font items use."),
            ("getFontNameObj", "-> str", "The font this item uses."),
            ("getFontSize", "static -> num", "The size new font items use."),
            ("getFontSizeObj", "-> num", "The size this item uses."),
            ("setFontName", "static str", "Sets the font new font items use."),
            ("setFontNameObj", "str", "Sets the font of this item."),
            ("setFontSize", "static int", "Sets the size new font items use."),
            ("setFontSizeObj", "int", "Sets the size of this item."),
        ],
    },
    {
        "lua": "cc.MenuItemSprite", "native": "brim::MenuItemSprite", "header": "2d/MenuItemSprite.h",
        "methods": [
            ("getDisabledImage", "-> obj:cc.Node", "The node shown while the item is disabled."),
            ("getNormalImage", "-> obj:cc.Node", "The node shown normally."),
            ("getSelectedImage", "-> obj:cc.Node", "The node shown while the item is held."),
            ("selected", "", "Shows the selected image."),
            ("setDisabledImage", "obj:cc.Node", "Sets the node shown while the item is disabled."),
            ("setEnabled", "bool", "Makes the item react to taps, showing the disabled image when not."),
            ("setNormalImage", "obj:cc.Node", "Sets the node shown normally."),
            ("setSelectedImage", "obj:cc.Node", "Sets the node shown while the item is held."),
            ("unselected", "", "Shows the normal image."),
        ],
    },
    {
        "lua": "cc.MenuItemImage", "native": "brim::MenuItemImage", "header": "2d/MenuItemSprite.h",
        "includes": ["2d/SpriteFrame.h"],
        "methods": [
            ("setDisabledSpriteFrame", "obj:cc.SpriteFrame", "Shows this sprite frame while the item is disabled."),
            ("setNormalSpriteFrame", "obj:cc.SpriteFrame", "Shows this sprite frame normally."),
            ("setSelectedSpriteFrame", "obj:cc.SpriteFrame", "Shows this sprite frame while the item is held."),
        ],
    },
    {
        "lua": "cc.MenuItemToggle", "native": "brim::MenuItemToggle", "header": "2d/MenuItemToggle.h",
        "methods": [
            ("addSubItem", "obj:cc.MenuItem", "Adds an item to the ones the toggle cycles through."),
            ("getSelectedIndex", "-> num", "The index (from 0) of the item shown."),
            ("getSelectedItem", "-> obj:cc.MenuItem", "The item shown."),
            ("setSelectedIndex", "uint", "Shows the item of this index."),
            # Every element must be a menu item: a stray one fails the call.
            ("setSubItems", "objs!:cc.MenuItem", "Sets the items the toggle cycles through."),
        ],
    },
]
