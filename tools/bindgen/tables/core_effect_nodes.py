"""Clipping nodes, render textures, motion streaks and progress timers
(method notation as in core_director.py)."""

GROUP = "effect_nodes"

CLASSES = [
    {
        "lua": "cc.RenderTexture", "native": "brim::RenderTexture", "header": "2d/RenderTexture.h",
        "includes": ["2d/Sprite.h", "platform/Image.h"],
        "methods": [
            ("begin", "",
             "Starts drawing into the texture: nodes visited until end draw into it; ignored while already begun."),
            ("beginWithClear", "float float float float | float float float float float"
                               " | float float float float float int",
             "Starts drawing into the texture after clearing it to a colour (r, g, b, a from 0 to 1), and the depth "
             "and stencil buffers too when their values are given."),
            ("clear", "float float float float",
             "Fills the texture with a colour (r, g, b, a from 0 to 1) at the next render pass."),
            ("clearDepth", "float", "Clears the depth buffer to a value (0 to 1) at the next render pass."),
            ("clearStencil", "int", "Clears the stencil buffer of the framebuffer bound now to a value, at once."),
            ("create", "static int int -> obj:cc.RenderTexture"
                       " | int int enum:brim::PixelFormat -> obj:cc.RenderTexture"
                       " | int int enum:brim::PixelFormat uint -> obj:cc.RenderTexture",
             "Makes a render texture of a width and height in pixels, in a pixel format (RGBA8888 by default) with "
             "a GL depth-stencil format (0, none, by default); nil for a size that is not positive or too large."),
            ("end", "", "Ends the drawing begin started; ignored when nothing was begun."),
            # "end" is a reserved word of Lua.
            ("endToLua", "@end", "Ends the drawing begin started, as end does (\"end\" is a reserved word of Lua)."),
            ("getClearColor", "-> c4f",
             "The colour the texture is cleared to each frame while it draws automatically, {r, g, b, a} from 0 to "
             "1."),
            ("getClearDepth", "-> num", "The value the depth buffer is cleared to."),
            ("getClearFlags", "-> num",
             "The GL buffer bits cleared each frame while it draws automatically (0 for none)."),
            ("getClearStencil", "-> num", "The value the stencil buffer is cleared to."),
            ("getSprite", "-> obj:cc.Sprite", "The sprite that shows the texture upright, the node's first child."),
            ("initWithWidthAndHeight", "int int enum:brim::PixelFormat -> bool"
                                       " | int int enum:brim::PixelFormat uint -> bool",
             "Sets the texture up at a width and height in pixels, in a pixel format and optional GL depth-stencil "
             "format; false for a size that is not positive or too large."),
            ("isAutoDraw", "-> bool",
             "Whether the node's children other than its sprite are drawn into the texture every frame."),
            ("new", "new",
             "Makes an empty render texture: it draws and captures nothing until initWithWidthAndHeight."),
            # The image belongs to the script, which releases it.
            ("newImage", "=true -> obj:cc.Image | bool -> obj:cc.Image",
             "Reads the texture's pixels now into a new cc.Image, rows top-down unless false is given; the script "
             "releases it; nil without a texture."),
            # With two arguments the format form goes first; RGBA defaults to true.
            ("saveToFile", "str =true -> bool | str enum:brim::Image::Format =true -> bool | str bool -> bool"
                           " | str enum:brim::Image::Format bool -> bool",
             "Queues a save of the texture under the writable folder, PNG (with alpha unless false) or JPEG as the "
             "name's \".png\" or \".jpg\" says; false at once for any other name."),
            ("setAutoDraw", "bool",
             "Sets whether the node's children other than its sprite are drawn into the texture every frame, after "
             "the clear flags' clear."),
            ("setClearColor", "c4f",
             "Sets the colour the texture is cleared to each frame while it draws automatically, {r, g, b, a} from "
             "0 to 1."),
            ("setClearDepth", "float", "Sets the value the depth buffer is cleared to."),
            ("setClearFlags", "uint",
             "Sets the GL buffer bits cleared each frame while it draws automatically (0 for none)."),
            ("setClearStencil", "int", "Sets the value the stencil buffer is cleared to."),
            ("setKeepMatrix", "bool",
             "Sets whether the projection is kept as it is, not fitted to the texture, while drawing into it."),
            ("setSprite", "obj:cc.Sprite", "Uses another sprite to show the texture (it is kept, not made a child)."),
            ("setVirtualViewport", "vec2 rect rect",
             "Sets where the texture starts within a full rectangle and the full viewport in pixels it stands for, "
             "which the GL viewport is fitted to while drawing into it."),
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
