"""The protected node, the widgets' base with a second child list (method
notation as in core_director.py)."""

GROUP = "protected"

CLASSES = [
    {
        "lua": "cc.ProtectedNode", "native": "brim::ProtectedNode", "header": "ui/ProtectedNode.h",
        "methods": [
            ("addProtectedChild", "obj!:cc.Node | obj!:cc.Node int | obj!:cc.Node int int"),
            ("create", "static -> obj:cc.ProtectedNode"),
            ("disableCascadeColor", ""),
            ("getProtectedChildByTag", "int -> obj:cc.Node"),
            ("removeAllProtectedChildren", ""),
            ("removeAllProtectedChildrenWithCleanup", "bool"),
            ("removeProtectedChild", "obj:cc.Node | obj:cc.Node bool"),
            ("removeProtectedChildByTag", "int | int bool"),
            ("reorderProtectedChild", "obj!:cc.Node int"),
            ("sortAllProtectedChildren", ""),
        ],
    },
]
