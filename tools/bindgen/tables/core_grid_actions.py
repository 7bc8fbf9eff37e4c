"""Grid effects, their bases and the grid objects they draw through (method
notation as in core_director.py)."""

GROUP = "grid_actions"

HEADERS = ["2d/Grid3D.h", "2d/GridBase.h", "2d/Node.h", "2d/TiledGrid3D.h", "renderer/Texture2D.h",
           "2d/actions/Actions.h"]


def entry(lua, methods, header="2d/actions/Actions.h"):
    return {"lua": lua, "native": "brim::" + lua[3:], "header": header, "includes": HEADERS,
            "methods": methods}


def create(lua, *overloads):
    return ("create", "static " + " | ".join("%s -> obj:%s" % (args, lua) if args else "-> obj:%s" % lua
                                             for args in overloads))


# Each effect's own amplitude, in place of the interval action's inert one.
AMPLITUDE = [
    ("getAmplitude", "-> num"),
    ("getAmplitudeRate", "-> num"),
    ("setAmplitude", "float"),
    ("setAmplitudeRate", "float"),
]
CENTRE = [("getPosition", "-> vec2"), ("setPosition", "vec2")]
TILE_SWITCHES = [("turnOffTile", "vec2"), ("turnOnTile", "vec2")]


def effect(lua, create_args, extra=()):
    return entry(lua, sorted([create(lua, create_args)] + list(extra)))


def grid_object(lua, extra=()):
    return entry(lua, [create(lua, "size", "size obj:cc.Texture2D bool")] + list(extra), header="2d/" + lua[3:] + ".h")


CLASSES = [
    entry("cc.GridAction", [("getGrid", "-> obj:cc.GridBase")]),
    entry("cc.Grid3DAction", [("getGrid", "-> obj:cc.GridBase")]),
    entry("cc.TiledGrid3DAction", [("getGrid", "-> obj:cc.GridBase")]),
    effect("cc.StopGrid", ""),
    effect("cc.ReuseGrid", "int"),
    effect("cc.Waves3D", "float size uint float", AMPLITUDE),
    effect("cc.FlipX3D", "float"),
    effect("cc.FlipY3D", "float"),
    effect("cc.Lens3D", "float size vec2 float",
           CENTRE + [("getLensEffect", "-> num"), ("setConcave", "bool"), ("setLensEffect", "float")]),
    effect("cc.Ripple3D", "float size vec2 float uint float", AMPLITUDE + CENTRE),
    effect("cc.Shaky3D", "float size int bool"),
    effect("cc.Liquid", "float size uint float", AMPLITUDE),
    effect("cc.Waves", "float size uint float bool bool", AMPLITUDE),
    effect("cc.Twirl", "float size vec2 uint float", AMPLITUDE + CENTRE),
    effect("cc.PageTurn3D", "float size"),
    effect("cc.ShakyTiles3D", "float size int bool"),
    effect("cc.ShatteredTiles3D", "float size int bool"),
    effect("cc.ShuffleTiles", "float size uint", [("getDelta", "size -> size")]),
    effect("cc.FadeOutTRTiles", "float size",
           [("testFunc", "size float -> num"), ("transformTile", "vec2 float")] + TILE_SWITCHES),
    effect("cc.FadeOutBLTiles", "float size"),
    effect("cc.FadeOutUpTiles", "float size", [("transformTile", "vec2 float")]),
    effect("cc.FadeOutDownTiles", "float size"),
    # Two arguments: the engine's own create, with the seed 0.
    entry("cc.TurnOffTiles", [create("cc.TurnOffTiles", "float size uint", "float size")] + TILE_SWITCHES),
    effect("cc.WavesTiles3D", "float size uint float", AMPLITUDE),
    effect("cc.JumpTiles3D", "float size uint float", AMPLITUDE),
    effect("cc.SplitRows", "float uint"),
    effect("cc.SplitCols", "float uint"),
    entry("cc.GridBase", [
        ("afterDraw", "obj:cc.Node"),
        ("beforeDraw", ""),
        ("blit", ""),
        ("calculateVertexPoints", ""),
        create("cc.GridBase", "size", "size obj:cc.Texture2D bool"),
        ("getGridSize", "-> size"),
        ("getReuseGrid", "-> num"),
        ("getStep", "-> vec2"),
        ("initWithSize", "size -> bool | size obj:cc.Texture2D bool -> bool"),
        ("isActive", "-> bool"),
        ("isTextureFlipped", "-> bool"),
        ("reuse", ""),
        ("set2DProjection", ""),
        ("setActive", "bool"),
        ("setGridSize", "size"),
        ("setReuseGrid", "int"),
        ("setStep", "vec2"),
        ("setTextureFlipped", "bool"),
    ], header="2d/GridBase.h"),
    grid_object("cc.Grid3D", [("new", "new")]),
    grid_object("cc.TiledGrid3D", [("new", "new")]),
]
