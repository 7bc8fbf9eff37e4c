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
    entry("cc.GridAction", [("getGrid", "-> obj:cc.GridBase",
                             "A new grid of the action's size and kind (mesh or tiles); nil when the size is "
                             "refused.")]),
    entry("cc.Grid3DAction", [("getGrid", "-> obj:cc.GridBase",
                               "A new mesh grid (cc.Grid3D) of the action's size; nil when the size is refused.")]),
    entry("cc.TiledGrid3DAction", [("getGrid", "-> obj:cc.GridBase")]),
    effect("cc.StopGrid", ""),
    effect("cc.ReuseGrid", "int"),
    effect("cc.Waves3D", "float size uint float", AMPLITUDE),
    entry("cc.FlipX3D", [create("cc.FlipX3D", "float") + (
        "Makes an effect that turns the node's picture over about the vertical axis in that many seconds.",)]),
    entry("cc.FlipY3D", [create("cc.FlipY3D", "float") + (
        "Makes an effect that turns the node's picture over about the horizontal axis in that many seconds.",)]),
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
    entry("cc.FadeOutTRTiles", [
        create("cc.FadeOutTRTiles", "float size") + (
            "Makes an effect that shrinks and switches off a grid of tiles (columns x rows) over that many seconds, "
            "from the bottom-left corner towards the top-right.",),
        ("testFunc", "size float -> num",
         "The state of the tile at (column, row) at a progress from 0 to 1: 0 off, below 1 shrunk by that much, "
         "else whole."),
        ("transformTile", "vec2 float",
         "Shrinks the tile at (column, row) about its centre to that fraction (0 to 1) of its size."),
        ("turnOffTile", "vec2", "Hides the tile at (column, row)."),
        ("turnOnTile", "vec2", "Shows the tile at (column, row) again, at its original place."),
    ]),
    entry("cc.FadeOutBLTiles", [create("cc.FadeOutBLTiles", "float size") + (
        "As cc.FadeOutTRTiles.create, fading from the top-right corner towards the bottom-left.",)]),
    entry("cc.FadeOutUpTiles", [
        create("cc.FadeOutUpTiles", "float size") + (
            "Makes an effect that shrinks rows of tiles vertically and switches them off from the bottom up over "
            "that many seconds.",),
        ("transformTile", "vec2 float",
         "Shrinks the tile at (column, row) vertically about its centre to that fraction (0 to 1) of its height."),
    ]),
    entry("cc.FadeOutDownTiles", [create("cc.FadeOutDownTiles", "float size") + (
        "As cc.FadeOutUpTiles.create, switching the rows off from the top down.",)]),
    # Two arguments: the engine's own create, with the seed 0.
    entry("cc.TurnOffTiles", [create("cc.TurnOffTiles", "float size uint", "float size")] + TILE_SWITCHES),
    effect("cc.WavesTiles3D", "float size uint float", AMPLITUDE),
    entry("cc.JumpTiles3D", [
        create("cc.JumpTiles3D", "float size uint float") + (
            "Makes an effect of that many seconds on a grid of tiles (columns x rows) that jump that many times "
            "along the depth axis, that far in points, neighbours in opposite phase.",),
        ("getAmplitude", "-> num", "How far the tiles jump, in points."),
        ("getAmplitudeRate", "-> num", "The factor the jump height is multiplied by (1 unless an amplitude action "
                                       "changes it)."),
        ("setAmplitude", "float", "Sets how far the tiles jump, in points."),
        ("setAmplitudeRate", "float", "Sets the factor the jump height is multiplied by."),
    ]),
    effect("cc.SplitRows", "float uint"),
    effect("cc.SplitCols", "float uint"),
    entry("cc.GridBase", [
        ("afterDraw", "obj:cc.Node",
         "Stops drawing into the grid's texture, restores the projection saved by beforeDraw and draws the mesh."),
        ("beforeDraw", "", "Saves the director's projection and starts drawing into the grid's texture."),
        ("blit", "", "Draws the mesh with the grid's texture; a plain cc.GridBase has no mesh and draws nothing."),
        ("calculateVertexPoints", "",
         "Rebuilds the mesh for the grid size, undoing every deformation (nothing on a plain cc.GridBase)."),
        create("cc.GridBase", "size", "size obj:cc.Texture2D bool") + (
            "Makes a grid of columns x rows on a new texture of the window's size, or on the texture given "
            "(flipped or not); nil when the size or texture is refused.",),
        ("getGridSize", "-> size", "The grid's size: columns as width, rows as height."),
        ("getReuseGrid", "-> num",
         "How many of the next grid effects start from the current deformation instead of the flat picture."),
        ("getStep", "-> vec2", "The size of one cell, in points."),
        ("initWithSize", "size -> bool | size obj:cc.Texture2D bool -> bool",
         "Sets the grid up for that size on a new texture of the window's size, or on the texture given; "
         "false when the size or texture is refused."),
        ("isActive", "-> bool", "Whether the grid node draws its content through this grid."),
        ("isTextureFlipped", "-> bool", "Whether the texture is drawn upside down."),
        ("reuse", "", "Makes the current deformation the starting shape of the next grid effect while the reuse "
                      "count is above 0, and lowers the count."),
        ("set2DProjection", "", "Sets the viewport, projection and model-view matrices to draw the window pixel for "
                                "pixel."),
        ("setActive", "bool", "Switches drawing through the grid on or off; off restores the director's "
                              "projection, viewport and matrices."),
        ("setGridSize", "size", "Stores the columns (width) and rows (height) without rebuilding the mesh "
                                "(calculateVertexPoints does)."),
        ("setReuseGrid", "int", "Sets how many of the next grid effects start from the current deformation."),
        ("setStep", "vec2", "Sets the size of one cell, in points."),
        ("setTextureFlipped", "bool", "Draws the texture upside down or not; a change rebuilds the mesh, undoing "
                                      "every deformation."),
    ], header="2d/GridBase.h"),
    entry("cc.Grid3D", [
        create("cc.Grid3D", "size", "size obj:cc.Texture2D bool") + (
            "Makes a mesh grid of columns x rows on a new texture of the window's size, or on the texture given "
            "(flipped or not); nil when the size or texture is refused.",),
        ("new", "new", "Makes a mesh grid without a size or texture; initWithSize sets it up."),
    ], header="2d/Grid3D.h"),
    grid_object("cc.TiledGrid3D", [("new", "new")]),
]
