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
            ("create", "static -> obj:CCArray", {"sentence": "Makes an empty array with room for 7 objects before it grows."}),
            ("createWithObject", "static obj:cc.Ref -> obj:CCArray", {"sentence": "Makes an array holding the one object."}),
            ("createWithArray", "static obj:CCArray -> obj:CCArray", {"sentence": "Makes an array of clones of the other array's objects, leaving out those that cannot be cloned."}),
            # A capacity only says where the array starts: it is kept to one
            # that any machine can allocate.
            ("createWithCapacity", "static @brim::manual::arrayWithCapacity uint -> obj:CCArray", {"sentence": "Makes an empty array with room for the number of objects given before it grows."}),
            ("createWithContentsOfFile", "static str -> obj:CCArray", {"sentence": "Makes an array of the values of a plist array file, each a CCString of its text; empty, with a log line, when there is no such file."}),
            ("count", "-> int", {"sentence": "The number of objects in the array."}),
            ("capacity", "-> int", {"sentence": "How many objects the array holds before its storage grows."}),
            ("indexOfObject", "obj:cc.Ref -> uint", {"sentence": "The index (from 0) of the first place holding that very object; 4294967295 when it is not in the array."}),
            ("objectAtIndex", "uint -> obj:cc.Ref", {"when": IN_RANGE, "sentence": "The object at the index, counted from 0; nil when the index is outside the array."}),
            ("lastObject", "@getLastObject -> obj:cc.Ref", {"sentence": "The last object, or nil when the array is empty."}),
            ("randomObject", "-> obj:cc.Ref", {"sentence": "An object picked at random from the array, or nil when it is empty."}),
            ("isEqualToArray", "obj:CCArray -> bool", {"sentence": "Whether the other array holds the very same objects at every index of this one (it may hold more after them)."}),
            ("containsObject", "obj:cc.Ref -> bool", {"sentence": "Whether the array holds that very object (the same object, not an equal one)."}),
            ("addObject", "obj:cc.Ref", {"sentence": "Appends the object at the end; the array keeps a reference to it."}),
            ("addObjectsFromArray", "obj:CCArray", {"sentence": "Appends every object of the other array, in its order."}),
            ("insertObject", "obj:cc.Ref uint", {"when": "a1 <= unsigned(self->count())", "sentence": "Inserts the object at the index (from 0 up to the count), moving the later objects back by one."}),
            ("removeLastObject", "[bool=true]", {"sentence": "Removes the last object, releasing it unless the flag is false; nothing when the array is empty."}),
            ("removeObject", "obj:cc.Ref [bool=true]", {"sentence": "Removes the first place holding the object, keeping the others' order, and releases it unless the flag is false."}),
            ("removeObjectAtIndex", "uint [bool=true]", {"when": IN_RANGE, "sentence": "Removes the object at the index, moving the later ones forward, and releases it unless the flag is false."}),
            ("removeObjectsInArray", "obj:CCArray", {"sentence": "Removes the first place of each object of the other array."}),
            ("removeAllObjects", "", {"sentence": "Empties the array, releasing every object; its capacity stays."}),
            ("fastRemoveObject", "obj:cc.Ref", {"sentence": "Removes the object's first place by moving the last object into it, so the order changes."}),
            ("fastRemoveObjectAtIndex", "uint", {"when": IN_RANGE, "sentence": "Removes the object at the index by moving the last object into its place, so the order changes."}),
            ("exchangeObject", "obj:cc.Ref obj:cc.Ref", {"sentence": "Swaps the places of the two objects; nothing when either is not in the array."}),
            ("exchangeObjectAtIndex", "uint uint",
             {"when": IN_RANGE + " && a1 < unsigned(self->count())", "sentence": "Swaps the objects at the two indexes (from 0); nothing when either is outside the array."}),
            ("reverseObjects", "", {"sentence": "Reverses the order of the objects."}),
            ("reduceMemoryFootprint", "", {"sentence": "Shrinks the capacity to the count (to 1 when the array is empty)."}),
            ("replaceObjectAtIndex", "uint obj:cc.Ref [bool=true]", {"when": IN_RANGE, "sentence": "Puts the object at the index in place of the one there, which is released whatever the flag says."}),
        ],
    },
    {
        "lua": "CCString", "base": "cc.Ref", "native": "brim::__String",
        "header": "deprecated/DeprecatedString.h",
        "methods": [
            ("create", "static str -> obj:CCString", {"sentence": "Makes a string object holding the text."}),
            # The length is kept within the Lua string's own bytes.
            ("createWithData", "static @brim::manual::stringWithData bytes uint -> obj:CCString", {"sentence": "Makes a string object of the bytes, up to the length given or the first zero byte."}),
            ("createWithContentsOfFile", "static str -> obj:CCString", {"sentence": "Makes a string object holding the whole file's text; empty when the file cannot be read."}),
            ("intValue", "-> int", {"sentence": "The integer read from the start of the text (as C's atoi does), 0 when none reads."}),
            ("uintValue", "-> uint", {"sentence": "The integer read from the start of the text as an unsigned 32-bit number (\"-1\" gives 4294967295)."}),
            ("floatValue", "-> float", {"sentence": "The decimal number read from the start of the text, to at most seven decimals; 0 when none reads."}),
            ("doubleValue", "-> double", {"sentence": "The decimal number read from the start of the text, to at most seven decimals; 0 when none reads."}),
            ("boolValue", "-> bool", {"sentence": "False for the texts \"\", \"0\" and \"false\" only, true for any other (\"False\" and \"00\" too)."}),
            ("getCString", "-> str", {"sentence": "The text, as a Lua string."}),
            ("length", "-> int", {"sentence": "The text's length in bytes."}),
            ("compare", "str -> int", {"sentence": "Compares the text with the one given as C's strcmp does: negative, 0 or positive when it sorts before, the same or after."}),
            ("isEqual", "obj:cc.Ref -> bool", {"sentence": "Whether the other object is a CCString with the same text."}),
        ],
    },
]

FUNCTIONS = [
    ("kmGLPushMatrix", ""),
    ("kmGLPopMatrix", ""),
    ("kmGLTranslatef", "float float float"),
]
