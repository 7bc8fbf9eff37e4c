"""The containers of the older interface, "CCArray" and "CCString", and the
matrix-stack globals that take plain numbers, in the checked form (see
checked.py): scripts of that interface expect a wrong argument to raise an
error that names the function. Registered into the global module by
register_deprecated_bindings."""

REGISTER = "register_deprecated_containers"
HEADER = "scripting/lua/manual/DeprecatedBindings.h"
SCOPE = "brim::"
INCLUDES = ["2d/MatrixStackForwarders.h"]

# Indexes reach an array whose engine side trusts its caller with them: a
# call with an index outside the array does nothing.
IN_RANGE = "a0 < unsigned(self->count())"

CLASSES = [
    {
        "lua": "CCArray", "base": "CCObject", "native": "brim::__Array",
        "header": "deprecated/DeprecatedArray.h",
        "methods": [
            ("create", "static -> obj:CCArray"),
            ("createWithObject", "static obj:cc.Ref -> obj:CCArray"),
            ("createWithArray", "static obj:CCArray -> obj:CCArray"),
            # A capacity only says where the array starts: it is kept to one
            # that any machine can allocate.
            ("createWithCapacity", "static @brim::manual::arrayWithCapacity uint -> obj:CCArray"),
            ("createWithContentsOfFile", "static str -> obj:CCArray"),
            ("count", "-> int"),
            ("capacity", "-> int"),
            ("indexOfObject", "obj:cc.Ref -> uint"),
            ("objectAtIndex", "uint -> obj:cc.Ref", {"when": IN_RANGE}),
            ("lastObject", "@getLastObject -> obj:cc.Ref"),
            ("randomObject", "-> obj:cc.Ref"),
            ("isEqualToArray", "obj:CCArray -> bool"),
            ("containsObject", "obj:cc.Ref -> bool"),
            ("addObject", "obj:cc.Ref"),
            ("addObjectsFromArray", "obj:CCArray"),
            ("insertObject", "obj:cc.Ref uint", {"when": "a1 <= unsigned(self->count())"}),
            ("removeLastObject", "[bool=true]"),
            ("removeObject", "obj:cc.Ref [bool=true]"),
            ("removeObjectAtIndex", "uint [bool=true]", {"when": IN_RANGE}),
            ("removeObjectsInArray", "obj:CCArray"),
            ("removeAllObjects", ""),
            ("fastRemoveObject", "obj:cc.Ref"),
            ("fastRemoveObjectAtIndex", "uint", {"when": IN_RANGE}),
            ("exchangeObject", "obj:cc.Ref obj:cc.Ref"),
            ("exchangeObjectAtIndex", "uint uint",
             {"when": IN_RANGE + " && a1 < unsigned(self->count())"}),
            ("reverseObjects", ""),
            ("reduceMemoryFootprint", ""),
            ("replaceObjectAtIndex", "uint obj:cc.Ref [bool=true]", {"when": IN_RANGE}),
        ],
    },
    {
        "lua": "CCString", "base": "cc.Ref", "native": "brim::__String",
        "header": "deprecated/DeprecatedString.h",
        "methods": [
            ("create", "static str -> obj:CCString"),
            # The length is kept within the Lua string's own bytes.
            ("createWithData", "static @brim::manual::stringWithData bytes uint -> obj:CCString"),
            ("createWithContentsOfFile", "static str -> obj:CCString"),
            ("intValue", "-> int"),
            ("uintValue", "-> uint"),
            ("floatValue", "-> float"),
            ("doubleValue", "-> double"),
            ("boolValue", "-> bool"),
            ("getCString", "-> str"),
            ("length", "-> int"),
            ("compare", "str -> int"),
            ("isEqual", "obj:cc.Ref -> bool"),
        ],
    },
]

FUNCTIONS = [
    ("kmGLPushMatrix", ""),
    ("kmGLPopMatrix", ""),
    ("kmGLTranslatef", "float float float"),
]
