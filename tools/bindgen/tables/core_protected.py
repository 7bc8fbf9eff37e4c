"""The protected node, the widgets' base with a second child list (method
notation as in core_director.py)."""

GROUP = "protected"

CLASSES = [
    {
        "lua": "cc.ProtectedNode", "native": "brim::ProtectedNode", "header": "ui/ProtectedNode.h",
        "methods": [
            ("addProtectedChild", "obj!:cc.Node | obj!:cc.Node int | obj!:cc.Node int int",
             "Adds a protected child, optionally with its z order and tag: it is drawn and runs like a child but no "
             "child query sees it; a child that has a parent is refused."),
            ("create", "static -> obj:cc.ProtectedNode",
             "Makes a node with a second child list, the protected children, as the widgets keep their own "
             "renderers in."),
            ("disableCascadeColor", "",
             "Stops passing the colour down and shows every child of both lists in its own colour again."),
            ("getProtectedChildByTag", "int -> obj:cc.Node", "The first protected child of this tag, or nil."),
            ("removeAllProtectedChildren", "", "Removes every protected child, stopping their actions and schedules."),
            ("removeAllProtectedChildrenWithCleanup", "bool",
             "Removes every protected child, stopping their actions and schedules when true."),
            ("removeProtectedChild", "obj:cc.Node | obj:cc.Node bool",
             "Removes a protected child, stopping its actions and schedules unless false is given; another node is "
             "left alone."),
            ("removeProtectedChildByTag", "int | int bool",
             "Removes the protected child of this tag, stopping its actions and schedules unless false is given."),
            ("reorderProtectedChild", "obj!:cc.Node int",
             "Gives a protected child a new z order; it goes after its siblings of equal z order."),
            ("sortAllProtectedChildren", "",
             "Sorts the protected children by z order, then order of arrival, when they need it."),
        ],
    },
]
