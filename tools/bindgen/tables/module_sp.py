"""The module "sp": Spine skeletons for scripts (notation of module_ccui.py).
Neither class has "new" or a generated "create": scripts make animations
through the hand-written "create", as nodes that hand their animation events
to a Lua function."""

MODULE = "sp"
REGISTER = "register_spine_bindings"
HEADER = "scripting/lua/generated/LuaSpineBindings.h"
CLASS_KEY = "spineClassKey"

ORDER = [
    ("sp.Skeleton", "cc.Node"),
    ("sp.SkeletonAnimation", "sp.Skeleton"),
]

SP = "brim::manual::sp::"

ADDITIONS = {
    "register": "register_spine_manual_bindings",
    "header": "scripting/lua/manual/SpineBindings.h",
    # (C++ class, its header, the Lua class its objects are pushed as).
    "types": [("brim::LuaSkeletonAnimation", "scripting/lua/manual/LuaSkeletonAnimation.h", "sp.SkeletonAnimation")],
    "classes": [
        ("sp.SkeletonAnimation", [
            ("create", SP + "create", "static 2,3"),
            ("registerSpineEventHandler", SP + "registerSpineEventHandler", "instance 1"),
            ("unregisterSpineEventHandler", SP + "unregisterSpineEventHandler", "instance 0"),
            ("setBlendFunc", SP + "setBlendFunc", "instance 2"),
            ("setTimeScale", SP + "setTimeScale", "instance 1"),
            ("setDebugSlots", SP + "setDebugSlots", "instance 1"),
            ("setDebugBones", SP + "setDebugBones", "instance 1"),
            ("setPremultipliedAlpha", SP + "setPremultipliedAlpha", "instance 1"),
            ("addAnimation", SP + "addAnimation", "instance 3,4"),
            ("setAnimation", SP + "setAnimation", "instance 3"),
        ]),
    ],
}
