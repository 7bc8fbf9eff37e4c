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
        ("getColor", "-> c4b",
         "The record's colour and opacity, the low bytes of its channels (white, opaque by default)."),
        ("setColor", "c4b", "Sets the record's colour and opacity."),
    ], "Makes a transform record at (0, 0), unskewed, at scale 1, opaque white."),
    record("BoneData", [
        ("addDisplayData", "obj!:ccs.DisplayData", "Appends a display the bone can show to its list."),
        ("getDisplayData", "int -> obj:ccs.DisplayData",
         "The display at an index of the list, from 0; nil outside it."),
        ("init", "-> bool", "Does nothing and answers true."),
    ], "Makes a bone record with no name, no parent, no displays and the rest transform at (0, 0), scale 1."),
    record("FrameData", [
        ("copy", "cobj!:ccs.BaseData",
         "Copies another record's pose (and, from a key frame, its timing); the frame index and names stay."),
    ], "Makes a key frame record at index 0 lasting 1 frame, tweened, showing display 0."),
    record("ArmatureData", [
        ("addBoneData", "obj!:ccs.BoneData", "Adds a bone under its name, replacing a bone of the same name."),
        ("getBoneData", "str -> obj:ccs.BoneData", "The bone of that name, or nil."),
        ("init", "-> bool", "Does nothing and answers true."),
    ], "Makes an armature record with no name and no bones."),
    record("MovementBoneData", [
        ("addFrameData", "obj!:ccs.FrameData", "Appends a key frame to the bone's track."),
        ("getFrameData", "int -> obj:ccs.FrameData", "The key frame at an index of the track, from 0; nil outside it."),
        ("init", "-> bool", "Does nothing and answers true."),
    ], "Makes an empty track of no bone, with no delay, at scale 1."),
    record("MovementData", [
        ("addMovementBoneData", "obj!:ccs.MovementBoneData",
         "Adds a bone's track to the movement, replacing a track of the same bone."),
        ("getMovementBoneData", "str -> obj:ccs.MovementBoneData", "The track of the bone of that name, or nil."),
    ], "Makes an empty movement with no name, which loops, at scale 1."),
    record("AnimationData", [
        ("addMovement", "obj!:ccs.MovementData", "Adds a movement under its name, replacing one of the same name."),
        ("getMovement", "str -> obj:ccs.MovementData", "The movement of that name, or nil."),
        ("getMovementCount", "-> num", "How many movements are stored."),
    ], "Makes an empty animation record with no name and no movements."),
    record("DisplayData", [
        ("changeDisplayToTexture", "static str -> str",
         "The display name without its extension: everything from the last \".\" on goes."),
        ("copy", "obj!:ccs.DisplayData", "Copies another display's kind and name."),
    ], "Makes a display record of kind 3 (none) with no name."),
    record("SpriteDisplayData", [
        ("copy", "obj!:ccs.DisplayData",
         "Copies another display's name and type, and its image's placement when it is a sprite display too."),
    ], "Makes a sprite display with no image name, placed on its bone at no offset."),
    record("ArmatureDisplayData", [], "Makes a display record for a nested armature, with no armature name."),
    record("ParticleDisplayData", [], "Makes a particle display with no plist path."),
    record("ContourData", [
        ("addVertex", "vec2", "Appends a vertex, in points, to the collision polygon."),
        ("init", "-> bool", "Does nothing and answers true."),
    ], "Makes an empty collision polygon."),
    record("TextureData", [
        ("addContourData", "obj!:ccs.ContourData", "Appends a contour (an outline of a collision body) to the image."),
        ("getContourData", "int -> obj:ccs.ContourData", "The contour at that index, from 0, or nil outside the list."),
        ("init", "-> bool", "Leaves the record as it is; true."),
    ], "Makes an empty image record: no name, a size of 0 by 0, its pivot in the middle and no contours."),
]
