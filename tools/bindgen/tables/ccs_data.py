"""The armature data records of the module "ccs": transforms and key frames,
bone, armature, movement and animation data, the display data kinds,
contours and texture data (method notation as in core_director.py).

The records' add and copy operations read their argument without a null
check, so they take it as "obj!": nil gives no results and changes
nothing; the source of a frame's copy is only read ("cobj!")."""

GROUP = "ccs_data"

NS = "brim::brimstudio::"
HEADER = "editors/brimstudio/ArmatureDatas.h"


def record(name, methods, made=""):
    """A record class: its "create" and "new" (both with the sentence made), and its own methods."""
    lua = "ccs." + name
    listed = methods + [("create", "static -> obj:%s" % lua, made), ("new", "new", made)]
    return {"lua": lua, "native": NS + name, "header": HEADER, "methods": sorted(listed)}


CLASSES = [
    record("BaseData", [
        ("getColor", "-> c4b"),
        ("setColor", "c4b"),
    ]),
    record("BoneData", [
        ("addDisplayData", "obj!:ccs.DisplayData"),
        ("getDisplayData", "int -> obj:ccs.DisplayData"),
        ("init", "-> bool"),
    ]),
    record("FrameData", [
        ("copy", "cobj!:ccs.BaseData"),
    ]),
    record("ArmatureData", [
        ("addBoneData", "obj!:ccs.BoneData"),
        ("getBoneData", "str -> obj:ccs.BoneData"),
        ("init", "-> bool"),
    ]),
    record("MovementBoneData", [
        ("addFrameData", "obj!:ccs.FrameData"),
        ("getFrameData", "int -> obj:ccs.FrameData"),
        ("init", "-> bool"),
    ]),
    record("MovementData", [
        ("addMovementBoneData", "obj!:ccs.MovementBoneData"),
        ("getMovementBoneData", "str -> obj:ccs.MovementBoneData"),
    ]),
    record("AnimationData", [
        ("addMovement", "obj!:ccs.MovementData"),
        ("getMovement", "str -> obj:ccs.MovementData"),
        ("getMovementCount", "-> num"),
    ]),
    record("DisplayData", [
        ("changeDisplayToTexture", "static str -> str"),
        ("copy", "obj!:ccs.DisplayData"),
    ]),
    record("SpriteDisplayData", [
        ("copy", "obj!:ccs.DisplayData",
         "Copies another display's name and type, and its image's placement when it is a sprite display too."),
    ], "Makes a sprite display with no image name, placed on its bone at no offset."),
    record("ArmatureDisplayData", []),
    record("ParticleDisplayData", [], "Makes a particle display with no plist path."),
    record("ContourData", [
        ("addVertex", "vec2"),
        ("init", "-> bool"),
    ]),
    record("TextureData", [
        ("addContourData", "obj!:ccs.ContourData", "Appends a contour (an outline of a collision body) to the image."),
        ("getContourData", "int -> obj:ccs.ContourData", "The contour at that index, from 0, or nil outside the list."),
        ("init", "-> bool", "Leaves the record as it is; true."),
    ], "Makes an empty image record: no name, a size of 0 by 0, its pivot in the middle and no contours."),
]
