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
    entry("cc.TiledGrid3DAction", [("getGrid", "-> obj:cc.GridBase",
                                    "A new grid of separate tiles (cc.TiledGrid3D) of the action's size; nil when "
                                    "the size is refused.")]),
    entry("cc.StopGrid", [
        create("cc.StopGrid", "") + (
            "Makes an instant action that switches the node's active grid off, so that it draws plainly again.",),
    ]),
    entry("cc.ReuseGrid", [
        create("cc.ReuseGrid", "int") + (
            "Makes an instant action that lets that many of the next grid effects start from the node's current "
            "deformation instead of the flat picture.",),
    ]),
    entry("cc.Waves3D", [
        create("cc.Waves3D", "float size uint float") + (
            "Makes an effect of that many seconds on a grid (columns x rows) that runs that many waves along the "
            "depth axis, that high in points.",),
        ("getAmplitude", "-> num", "How high the waves go, in points."),
        ("getAmplitudeRate", "-> num", "The factor the amplitude is multiplied by (1 unless an amplitude "
                                       "action changes it)."),
        ("setAmplitude", "float", "Sets how high the waves go, in points."),
        ("setAmplitudeRate", "float", "Sets the factor the amplitude is multiplied by."),
    ]),
    entry("cc.FlipX3D", [create("cc.FlipX3D", "float") + (
        "Makes an effect that turns the node's picture over about the vertical axis in that many seconds.",)]),
    entry("cc.FlipY3D", [create("cc.FlipY3D", "float") + (
        "Makes an effect that turns the node's picture over about the horizontal axis in that many seconds.",)]),
    entry("cc.Lens3D", [
        create("cc.Lens3D", "float size vec2 float") + (
            "Makes an effect of that many seconds on a grid (columns x rows) that shows a lens at a point, of a "
            "radius in points.",),
        ("getLensEffect", "-> num", "How strongly the lens bends the picture (0.7 by default)."),
        ("getPosition", "-> vec2", "The lens's centre, in points in the node's picture."),
        ("setConcave", "bool", "Makes the lens push the picture in (concave) or out."),
        ("setLensEffect", "float", "Sets how strongly the lens bends the picture."),
        ("setPosition", "vec2", "Moves the lens's centre, in points in the node's picture."),
    ]),
    entry("cc.Ripple3D", [
        create("cc.Ripple3D", "float size vec2 float uint float") + (
            "Makes an effect of that many seconds on a grid (columns x rows) of ripples spreading from a point "
            "over a radius in points, that many waves, that high in points.",),
        ("getAmplitude", "-> num", "How high the ripples go, in points."),
        ("getAmplitudeRate", "-> num", "The factor the amplitude is multiplied by (1 unless an amplitude "
                                       "action changes it)."),
        ("getPosition", "-> vec2", "The point the ripples spread from, in points in the node's picture."),
        ("setAmplitude", "float", "Sets how high the ripples go, in points."),
        ("setAmplitudeRate", "float", "Sets the factor the amplitude is multiplied by."),
        ("setPosition", "vec2", "Moves the point the ripples spread from, in points in the node's picture."),
    ]),
    entry("cc.Shaky3D", [
        create("cc.Shaky3D", "float size int bool") + (
            "Makes an effect of that many seconds on a grid (columns x rows) that moves every vertex by random "
            "whole offsets within the range each frame, along the depth axis too when true.",),
    ]),
    entry("cc.Liquid", [
        create("cc.Liquid", "float size uint float") + (
            "Makes an effect of that many seconds on a grid (columns x rows) that wobbles the inner vertices in "
            "that many waves, that far in points; the border stays.",),
        ("getAmplitude", "-> num", "How far the vertices wobble, in points."),
        ("getAmplitudeRate", "-> num", "The factor the amplitude is multiplied by (1 unless an amplitude "
                                       "action changes it)."),
        ("setAmplitude", "float", "Sets how far the vertices wobble, in points."),
        ("setAmplitudeRate", "float", "Sets the factor the amplitude is multiplied by."),
    ]),
    entry("cc.Waves", [
        create("cc.Waves", "float size uint float bool bool") + (
            "Makes an effect of that many seconds on a grid (columns x rows) of that many waves in the plane, "
            "that high in points, horizontal ones moving y and vertical ones moving x as the two flags say.",),
        ("getAmplitude", "-> num", "How far the waves move the vertices, in points."),
        ("getAmplitudeRate", "-> num", "The factor the amplitude is multiplied by (1 unless an amplitude "
                                       "action changes it)."),
        ("setAmplitude", "float", "Sets how far the waves move the vertices, in points."),
        ("setAmplitudeRate", "float", "Sets the factor the amplitude is multiplied by."),
    ]),
    entry("cc.Twirl", [
        create("cc.Twirl", "float size vec2 uint float") + (
            "Makes an effect of that many seconds on a grid (columns x rows) that turns the vertices about a "
            "point that many times, each by an angle growing with its distance from the grid's middle and the "
            "amplitude.",),
        ("getAmplitude", "-> num", "How strongly the vertices turn."),
        ("getAmplitudeRate", "-> num", "The factor the amplitude is multiplied by (1 unless an amplitude "
                                       "action changes it)."),
        ("getPosition", "-> vec2", "The point the vertices turn about, in points in the node's picture."),
        ("setAmplitude", "float", "Sets how strongly the vertices turn."),
        ("setAmplitudeRate", "float", "Sets the factor the amplitude is multiplied by."),
        ("setPosition", "vec2", "Moves the point the vertices turn about, in points in the node's picture."),
    ]),
    entry("cc.PageTurn3D", [
        create("cc.PageTurn3D", "float size") + (
            "Makes an effect of that many seconds on a grid (columns x rows) that curls the picture over like a "
            "turning page.",),
    ]),
    entry("cc.ShakyTiles3D", [
        create("cc.ShakyTiles3D", "float size int bool") + (
            "Makes an effect of that many seconds on a grid of tiles (columns x rows) that moves every tile "
            "corner by random whole offsets within the range each frame, along the depth axis too when true.",),
    ]),
    entry("cc.ShatteredTiles3D", [
        create("cc.ShatteredTiles3D", "float size int bool") + (
            "Makes an effect of that many seconds on a grid of tiles (columns x rows) that shakes the tile "
            "corners by random whole offsets within the range once, in its first frame, and leaves them so.",),
    ]),
    entry("cc.ShuffleTiles", [
        create("cc.ShuffleTiles", "float size uint") + (
            "Makes an effect of that many seconds on a grid of tiles (columns x rows) that slides every tile to "
            "another cell, in an order drawn from the seed (4294967295 for none) at each start.",),
        ("getDelta", "size -> size",
         "How many cells the tile at (column, row) travels to its target cell; zero outside the grid."),
    ]),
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
    entry("cc.TurnOffTiles", [
        create("cc.TurnOffTiles", "float size uint", "float size") + (
            "Makes an effect of that many seconds on a grid of tiles (columns x rows) that switches the tiles "
            "off one by one, in an order drawn from the seed (0 without one) at each start.",),
        ("turnOffTile", "vec2", "Hides the tile at (column, row)."),
        ("turnOnTile", "vec2", "Shows the tile at (column, row) again."),
    ]),
    entry("cc.WavesTiles3D", [
        create("cc.WavesTiles3D", "float size uint float") + (
            "Makes an effect of that many seconds on a grid of tiles (columns x rows) that runs that many waves "
            "along the depth axis, that high in points, keeping every tile flat.",),
        ("getAmplitude", "-> num", "How high the waves go, in points."),
        ("getAmplitudeRate", "-> num", "The factor the amplitude is multiplied by (1 unless an amplitude "
                                       "action changes it)."),
        ("setAmplitude", "float", "Sets how high the waves go, in points."),
        ("setAmplitudeRate", "float", "Sets the factor the amplitude is multiplied by."),
    ]),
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
    entry("cc.SplitRows", [
        create("cc.SplitRows", "float uint") + (
            "Makes an effect of that many seconds that cuts the picture into that many rows and slides them out "
            "of the window, even ones to the left and odd ones to the right.",),
    ]),
    entry("cc.SplitCols", [
        create("cc.SplitCols", "float uint") + (
            "Makes an effect of that many seconds that cuts the picture into that many columns and slides them "
            "out of the window, even ones downwards and odd ones upwards.",),
    ]),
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
    entry("cc.TiledGrid3D", [
        create("cc.TiledGrid3D", "size", "size obj:cc.Texture2D bool") + (
            "Makes a grid of separate tiles, columns x rows, on a new texture of the window's size, or on the "
            "texture given (flipped or not); nil when the size or texture is refused.",),
        ("new", "new", "Makes a grid of separate tiles without a size or texture; initWithSize sets it up."),
    ], header="2d/TiledGrid3D.h"),
]
