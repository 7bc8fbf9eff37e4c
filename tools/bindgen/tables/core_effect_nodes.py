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
            ("create", "static -> obj:cc.ClippingNode | obj:cc.Node -> obj:cc.ClippingNode"),
            ("getAlphaThreshold", "-> num"),
            ("getStencil", "-> obj:cc.Node"),
            ("isInverted", "-> bool"),
            ("setAlphaThreshold", "float"),
            ("setInverted", "bool"),
            ("setStencil", "obj:cc.Node"),
        ],
    },
    {
        "lua": "cc.ProgressTimer", "native": "brim::ProgressTimer", "header": "2d/ProgressTimer.h",
        "includes": ["2d/Sprite.h"],
        "methods": [
            ("create", "static obj:cc.Sprite -> obj:cc.ProgressTimer"),
            ("getBarChangeRate", "-> vec2"),
            ("getMidpoint", "-> vec2"),
            ("getPercentage", "-> num"),
            ("getSprite", "-> obj:cc.Sprite"),
            ("getType", "-> num"),
            ("isReverseDirection", "-> bool"),
            ("setBarChangeRate", "vec2"),
            ("setMidpoint", "vec2"),
            ("setPercentage", "float"),
            # The engine operation drops the vertices built for the other
            # direction, which are of another size.
            ("setReverseDirection", "bool"),
            ("setSprite", "obj:cc.Sprite"),
            ("setType", "enum:brim::ProgressTimer::Type"),
        ],
    },
    {
        "lua": "cc.MotionStreak", "native": "brim::MotionStreak", "header": "2d/MotionStreak.h",
        "includes": ["renderer/Texture2D.h"],
        "methods": [
            ("create", "static float float float c3b obj:cc.Texture2D -> obj:cc.MotionStreak"
                       " | float float float c3b str -> obj:cc.MotionStreak"),
            ("getTexture", "-> obj:cc.Texture2D"),
            ("isFastMode", "-> bool"),
            ("isStartingPositionInitialized", "-> bool"),
            ("reset", ""),
            ("setFastMode", "bool"),
            ("setStartingPositionInitialized", "bool"),
            ("setTexture", "obj:cc.Texture2D"),
            ("tintWithColor", "c3b"),
        ],
    },
]
