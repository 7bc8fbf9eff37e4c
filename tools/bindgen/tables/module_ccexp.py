"""The module "ccexp": the experimental tile map and its layer, which draws
its tiles itself (notation of module_ccui.py). Their short names take over
"TMXTiledMap" and "TMXLayer" from the classic classes of "cc"; their
run-time types differ, so each object is still pushed as its own class."""

MODULE = "ccexp"
REGISTER = "register_experimental_bindings"
HEADER = "scripting/lua/generated/LuaExperimentalBindings.h"
CLASS_KEY = "experimentalClassKey"

ORDER = [
    ("ccexp.TMXTiledMap", "cc.Node"),
    ("ccexp.TMXLayer", "cc.Node"),
]

ADDITIONS = {
    "register": "register_experimental_manual_bindings",
    "header": "scripting/lua/manual/ExperimentalBindings.h",
    "classes": [
        ("ccexp.TMXLayer", [("getTileGIDAt", "brim::manual::ccexp::getTileGIDAt", "instance 1,2")]),
    ],
}
