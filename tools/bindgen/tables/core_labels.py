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
            ("create", "static -> obj:cc.Label"),
            ("createWithBMFont", "static str str -> obj:cc.Label"
                                 " | str str %s -> obj:cc.Label"
                                 " | str str %s int -> obj:cc.Label"
                                 " | str str %s int vec2 -> obj:cc.Label" % (H, H, H)),
            # The texture form first: a file name never passes as a texture.
            ("createWithCharMap", "static str -> obj:cc.Label"
                                  " | obj!:cc.Texture2D int int int -> obj:cc.Label"
                                  " | str int int int -> obj:cc.Label"),
            ("createWithSystemFont", "static str str float -> obj:cc.Label"
                                     " | str str float size -> obj:cc.Label"
                                     " | str str float size %s -> obj:cc.Label"
                                     " | str str float size %s %s -> obj:cc.Label" % (H, H, V)),
            ("disableEffect", ""),
            ("enableGlow", "c4b"),
            ("enableOutline", "c4b | c4b int"),
            ("enableShadow", " | c4b | c4b size | c4b size int"),
            ("getAdditionalKerning", "-> num"),
            ("getBMFontFilePath", "-> str"),
            ("getDimensions", "-> size"),
            ("getFontAtlas", "-> obj:cc.FontAtlas"),
            ("getHeight", "-> num"),
            ("getHorizontalAlignment", "-> num"),
            ("getLetter", "int -> obj:cc.Sprite"),
            ("getLineHeight", "-> num"),
            ("getMaxLineWidth", "-> num"),
            ("getString", "-> str"),
            ("getStringLength", "-> num"),
            ("getStringNumLines", "-> num"),
            ("getSystemFontName", "-> str"),
            ("getSystemFontSize", "-> num"),
            ("getTextAlignment", "-> num"),
            ("getTextColor", "-> c4b"),
            ("getTTFConfig", "-> ttf"),
            ("getVerticalAlignment", "-> num"),
            ("getWidth", "-> num"),
            ("isClipMarginEnabled", "-> bool"),
            ("setAdditionalKerning", "float"),
            ("setAlignment", "%s | %s %s" % (H, H, V)),
            ("setBMFontFilePath", "str -> bool | str vec2 -> bool"),
            ("setCharMap", "str -> bool | obj!:cc.Texture2D int int int -> bool | str int int int -> bool"),
            ("setClipMarginEnabled", "bool"),
            ("setDimensions", "uint uint"),
            ("setHeight", "uint"),
            ("setHorizontalAlignment", H),
            ("setLineBreakWithoutSpace", "bool"),
            ("setLineHeight", "float"),
            ("setMaxLineWidth", "uint"),
            ("setString", "str"),
            ("setSystemFontName", "str"),
            ("setSystemFontSize", "float"),
            ("setTextColor", "c4b"),
            ("setTTFConfig", "ttf -> bool"),
            ("setVerticalAlignment", V),
            ("setWidth", "uint"),
            ("updateContent", ""),
        ],
    },
    {
        "lua": "cc.LabelAtlas", "native": "brim::LabelAtlas", "header": "2d/labels/LabelAtlas.h",
        "includes": ["renderer/Texture2D.h"],
        "methods": [
            ("_create", "static @create -> obj:cc.LabelAtlas"
                        " | @create str str -> obj:cc.LabelAtlas"
                        " | @create str str int int int -> obj:cc.LabelAtlas"),
            ("getString", "-> str"),
            ("initWithString", "str str -> bool | str str int int int -> bool"
                               " | str obj!:cc.Texture2D int int int -> bool"),
            ("setString", "str"),
            ("updateAtlasValues", ""),
        ],
    },
    {
        "lua": "cc.Menu", "native": "brim::Menu", "header": "2d/Menu.h",
        "methods": [
            ("alignItemsHorizontally", ""),
            ("alignItemsHorizontallyWithPadding", "float"),
            ("alignItemsVertically", ""),
            ("alignItemsVerticallyWithPadding", "float"),
            ("isEnabled", "-> bool"),
            ("setEnabled", "bool"),
        ],
    },
    {
        "lua": "cc.MenuItem", "native": "brim::MenuItem", "header": "2d/MenuItem.h",
        "methods": [
            ("activate", ""),
            ("isEnabled", "-> bool"),
            ("isSelected", "-> bool"),
            ("rect", "-> rect"),
            ("selected", ""),
            ("setEnabled", "bool"),
            ("unselected", ""),
        ],
    },
    {
        "lua": "cc.MenuItemLabel", "native": "brim::MenuItemLabel", "header": "2d/MenuItemLabel.h",
        "methods": [
            ("getDisabledColor", "-> c3b"),
            ("getLabel", "-> obj:cc.Node"),
            ("setDisabledColor", "c3b"),
            ("setLabel", "obj:cc.Node"),
            ("setString", "str"),
        ],
    },
    {
        "lua": "cc.MenuItemAtlasFont", "native": "brim::MenuItemAtlasFont", "header": "2d/MenuItemLabel.h",
        "methods": [],
    },
    {
        "lua": "cc.MenuItemFont", "native": "brim::MenuItemFont", "header": "2d/MenuItemLabel.h",
        "methods": [
            ("getFontName", "static -> str"),
            ("getFontNameObj", "-> str"),
            ("getFontSize", "static -> num"),
            ("getFontSizeObj", "-> num"),
            ("setFontName", "static str"),
            ("setFontNameObj", "str"),
            ("setFontSize", "static int"),
            ("setFontSizeObj", "int"),
        ],
    },
    {
        "lua": "cc.MenuItemSprite", "native": "brim::MenuItemSprite", "header": "2d/MenuItemSprite.h",
        "methods": [
            ("getDisabledImage", "-> obj:cc.Node"),
            ("getNormalImage", "-> obj:cc.Node"),
            ("getSelectedImage", "-> obj:cc.Node"),
            ("selected", ""),
            ("setDisabledImage", "obj:cc.Node"),
            ("setEnabled", "bool"),
            ("setNormalImage", "obj:cc.Node"),
            ("setSelectedImage", "obj:cc.Node"),
            ("unselected", ""),
        ],
    },
    {
        "lua": "cc.MenuItemImage", "native": "brim::MenuItemImage", "header": "2d/MenuItemSprite.h",
        "includes": ["2d/SpriteFrame.h"],
        "methods": [
            ("setDisabledSpriteFrame", "obj:cc.SpriteFrame"),
            ("setNormalSpriteFrame", "obj:cc.SpriteFrame"),
            ("setSelectedSpriteFrame", "obj:cc.SpriteFrame"),
        ],
    },
    {
        "lua": "cc.MenuItemToggle", "native": "brim::MenuItemToggle", "header": "2d/MenuItemToggle.h",
        "methods": [
            ("addSubItem", "obj:cc.MenuItem"),
            ("getSelectedIndex", "-> num"),
            ("getSelectedItem", "-> obj:cc.MenuItem"),
            ("setSelectedIndex", "uint"),
            # Every element must be a menu item: a stray one fails the call.
            ("setSubItems", "objs!:cc.MenuItem"),
        ],
    },
]
