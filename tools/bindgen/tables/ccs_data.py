"""The armature data records of the module "ccs": transforms and key frames,
bone, armature, movement and animation data, the display data kinds,
contours and texture data (method notation as in core_director.py).

The records' add and copy operations read their argument without a null
check, so they take it as "obj!": nil gives no results and changes
nothing; the source of a frame's copy is only read ("cobj!")."""

GROUP = "ccs_data"

NS = "brim::brimstudio::"
HEADER = "editors/brimstudio/ArmatureDatas.h"


def record(name, methods):
    """A record class: its "create" and "new", and its own methods."""
    lua = "ccs." + name
    listed = methods + [("create", "static -> obj:%s" % lua), ("new", "new")]
    return {"lua": lua, "native": NS + name, "header": HEADER, "methods": sorted(listed)}


CLASSES = [
    record("BaseData", [
        ("getColor", "-> c4b", "The record's colour and opacity, the low bytes of its channels (white, opaque by default)."),
        ("setColor", "c4b", "Sets the record's colour and opacity."),
    ]),
    record("BoneData", [
        ("addDisplayData", "obj!:ccs.DisplayData", "Appends a display the bone can show to its list."),
        ("getDisplayData", "int -> obj:ccs.DisplayData", "The display at an index of the list, from 0; nil outside it."),
        ("init", "-> bool", "Does nothing and answers true."),
    ]),
    record("FrameData", [
        ("copy", "cobj!:ccs.BaseData", "Copies another record's pose (and, from a key frame, its timing); the frame index and names stay."),
    ]),
    record("ArmatureData", [
        ("addBoneData", "obj!:ccs.BoneData", "Adds a bone under its name, replacing a bone of the same name."),
        ("getBoneData", "str -> obj:ccs.BoneData", "The bone of that name, or nil."),
        ("init", "-> bool", "Does nothing and answers true."),
    ]),
    record("MovementBoneData", [
        ("addFrameData", "obj!:ccs.FrameData", "Appends a key frame to the bone's track."),
        ("getFrameData", "int -> obj:ccs.FrameData", "The key frame at an index of the track, from 0; nil outside it."),
        ("init", "-> bool", "Does nothing and answers true."),
    ]),
    record("MovementData", [
        ("addMovementBoneData", "obj!:ccs.MovementBoneData", "Adds a bone's track to the movement, replacing a track of the same bone."),
        ("getMovementBoneData", "str -> obj:ccs.MovementBoneData", "The track of the bone of that name, or nil."),
    ]),
    record("AnimationData", [
        ("addMovement", "obj!:ccs.MovementData", "Adds a movement under its name, replacing one of the same name."),
        ("getMovement", "str -> obj:ccs.MovementData", "The movement of that name, or nil."),
        ("getMovementCount", "-> num", "How many movements are stored."),
    ]),
    record("DisplayData", [
        ("changeDisplayToTexture", "static str -> str", "The display name without its extension: everything from the last \".\" on goes."),
        ("copy", "obj!:ccs.DisplayData", "Copies another display's kind and name."),
    ]),
    record("SpriteDisplayData", [
        ("copy", "obj!:ccs.DisplayData"),
    ]),
    record("ArmatureDisplayData", []),
    record("ParticleDisplayData", []),
    record("ContourData", [
        ("addVertex", "vec2", "Appends a vertex, in points, to the collision polygon."),
        ("init", "-> bool", "Does nothing and answers true."),
    ]),
    record("TextureData", [
        ("addContourData", "obj!:ccs.ContourData"),
        ("getContourData", "int -> obj:ccs.ContourData"),
        ("init", "-> bool"),
    ]),
]
