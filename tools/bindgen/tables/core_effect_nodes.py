"""Clipping nodes, render textures, motion streaks and progress timers
(method notation as in core_director.py)."""

GROUP = "effect_nodes"

CLASSES = [
    {
        "lua": "cc.RenderTexture", "native": "brim::RenderTexture", "header": "2d/RenderTexture.h",
        "includes": ["2d/Sprite.h", "platform/Image.h"],
        "methods": [
            ("begin", ""),
            ("beginWithClear", "float float float float | float float float float float"
                               " | float float float float float int"),
            ("clear", "float float float float"),
            ("clearDepth", "float"),
            ("clearStencil", "int"),
            ("create", "static int int -> obj:cc.RenderTexture"
                       " | int int enum:brim::PixelFormat -> obj:cc.RenderTexture"
                       " | int int enum:brim::PixelFormat uint -> obj:cc.RenderTexture"),
            ("end", ""),
            # "end" is a reserved word of Lua.
            ("endToLua", "@end"),
            ("getClearColor", "-> c4f"),
            ("getClearDepth", "-> num"),
            ("getClearFlags", "-> num"),
            ("getClearStencil", "-> num"),
            ("getSprite", "-> obj:cc.Sprite"),
            ("initWithWidthAndHeight", "int int enum:brim::PixelFormat -> bool"
                                       " | int int enum:brim::PixelFormat uint -> bool"),
            ("isAutoDraw", "-> bool"),
            ("new", "new"),
            # The image belongs to the script, which releases it.
            ("newImage", "=true -> obj:cc.Image | bool -> obj:cc.Image"),
            # With two arguments the format form goes first; RGBA defaults to true.
            ("saveToFile", "str =true -> bool | str enum:brim::Image::Format =true -> bool | str bool -> bool"
                           " | str enum:brim::Image::Format bool -> bool"),
            ("setAutoDraw", "bool"),
            ("setClearColor", "c4f"),
            ("setClearDepth", "float"),
            ("setClearFlags", "uint"),
            ("setClearStencil", "int"),
            ("setKeepMatrix", "bool"),
            ("setSprite", "obj:cc.Sprite"),
            ("setVirtualViewport", "vec2 rect rect"),
        ],
    },
    {
        "lua": "cc.ClippingNode", "native": "brim::ClippingNode", "header": "2d/ClippingNode.h",
        "methods": [
            ("create", "static -> obj:cc.ClippingNode | obj:cc.Node -> obj:cc.ClippingNode",
             "Makes a node whose children show only where the stencil node (given or set later) draws."),
            ("getAlphaThreshold", "-> num", "The opacity (0-1) a stencil pixel must pass to let the children show."),
            ("getStencil", "-> obj:cc.Node", "The node whose drawing shapes the visible area."),
            ("isInverted", "-> bool", "Whether the children show outside the stencil instead of inside it."),
            ("setAlphaThreshold", "float",
             "Sets the opacity (0-1) a stencil pixel must pass; 1 counts every drawn pixel."),
            ("setInverted", "bool", "Shows the children outside the stencil (true) or inside it."),
            ("setStencil", "obj:cc.Node", "Sets the node whose drawing shapes the visible area."),
        ],
    },
    {
        "lua": "cc.ProgressTimer", "native": "brim::ProgressTimer", "header": "2d/ProgressTimer.h",
        "includes": ["2d/Sprite.h"],
        "methods": [
            ("create", "static obj:cc.Sprite -> obj:cc.ProgressTimer",
             "Makes a node that shows part of a sprite, as a health bar or a cooldown dial."),
            ("getBarChangeRate", "-> vec2",
             "How much each axis of a bar follows the percentage (1 fully, 0 not at all)."),
            ("getMidpoint", "-> vec2",
             "Where a bar grows from, or a dial turns around, in the sprite (0-1 each axis)."),
            ("getPercentage", "-> num", "How much of the sprite shows, 0 to 100."),
            ("getSprite", "-> obj:cc.Sprite", "The sprite shown."),
            ("getType", "-> num", "Whether it is a dial or a bar, see {progress timer types}."),
            ("isReverseDirection", "-> bool",
             "Whether a dial turns counter-clockwise (a bar: shows the outside of its box)."),
            ("setBarChangeRate", "vec2", "Sets how much each axis of a bar follows the percentage."),
            ("setMidpoint", "vec2", "Sets where a bar grows from or a dial turns around (0-1 each axis, clamped)."),
            ("setPercentage", "float", "Sets how much of the sprite shows, 0 to 100."),
            # The engine operation drops the vertices built for the other
            # direction, which are of another size.
            ("setReverseDirection", "bool", "Turns a dial counter-clockwise (true), or a bar inside out."),
            ("setSprite", "obj:cc.Sprite", "Sets the sprite shown; the node takes its size."),
            ("setType", "enum:brim::ProgressTimer::Type", "Makes it a dial or a bar, see {progress timer types}."),
        ],
    },
    {
        "lua": "cc.MotionStreak", "native": "brim::MotionStreak", "header": "2d/MotionStreak.h",
        "includes": ["renderer/Texture2D.h"],
        "methods": [
            ("create", "static float float float c3b obj:cc.Texture2D -> obj:cc.MotionStreak"
                       " | float float float c3b str -> obj:cc.MotionStreak",
             "A trail behind a moving node: fade seconds, minimum segment, width, colour, texture (or file)."),
            ("getTexture", "-> obj:cc.Texture2D", "The texture the trail is drawn with."),
            ("isFastMode", "-> bool", "Whether points are added with less checking, for speed."),
            ("isStartingPositionInitialized", "-> bool", "Whether the trail's first point has been set."),
            ("reset", "", "Removes the whole trail drawn so far."),
            ("setFastMode", "bool", "Adds points with less checking (true), for speed."),
            ("setStartingPositionInitialized", "bool", "Sets whether the trail's first point is set."),
            ("setTexture", "obj:cc.Texture2D", "Sets the texture the trail is drawn with."),
            ("tintWithColor", "c3b", "Sets the trail's colour."),
        ],
    },
]
