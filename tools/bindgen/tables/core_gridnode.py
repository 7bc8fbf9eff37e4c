"""Grid nodes and parallax nodes (method notation as in core_director.py)."""

GROUP = "gridnode"

CLASSES = [
    {
        "lua": "cc.NodeGrid", "native": "brim::NodeGrid", "header": "2d/NodeGrid.h",
        "includes": ["2d/GridBase.h"],
        # Both setters take nil: it removes the grid or the target.
        "methods": [
            ("create", "static -> obj:cc.NodeGrid",
             "Makes a node that draws its target and children through a grid, as the grid effects run on it."),
            ("getGrid", "-> obj:cc.GridBase", "The grid the node draws through, or nil."),
            ("setGrid", "obj:cc.GridBase", "Sets the grid the node draws through; nil removes it."),
            ("setTarget", "obj:cc.Node",
             "Sets an extra node drawn through the grid before the children; nil removes it, and the node itself or "
             "an ancestor is refused."),
        ],
    },
    {
        "lua": "cc.ParallaxNode", "native": "brim::ParallaxNode", "header": "2d/ParallaxNode.h",
        # The ratio form is the only one: the node forms of addChild add
        # nothing, so fewer than four arguments do nothing.
        "methods": [
            ("addChild", "obj!:cc.Node int vec2 vec2",
             "Adds a child at a z-order that moves by the ratio (x, y) of the node's motion, at the offset given."),
            ("create", "static -> obj:cc.ParallaxNode",
             "Makes a node whose children move at their own ratios of its motion: layered backgrounds."),
            ("removeAllChildrenWithCleanup", "bool", "Removes every child (stopping their actions when true)."),
        ],
    },
]
