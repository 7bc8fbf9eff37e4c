"""TMX tile maps, their layers and object groups, the records the TMX parser
fills, and the tile-map atlas (method notation as in core_director.py).
The setters of object lists take arrays whose every element must be of the
class: the engine keeps the list whole."""

GROUP = "tilemaps"

_PARSER = "2d/TMXXMLParser.h"

CLASSES = [
    {
        "lua": "cc.TMXTiledMap", "native": "brim::TMXTiledMap", "header": "2d/TMXTiledMap.h",
        "includes": ["2d/TMXLayer.h", "2d/TMXObjectGroup.h"],
        "methods": [
            ("create", "static str -> obj:cc.TMXTiledMap",
             "Loads a Tiled map file (.tmx) with its tilesets, layers and object groups; nil when it cannot be read."),
            ("createWithXML", "static str str -> obj:cc.TMXTiledMap",
             "Loads a map from its XML text, its images found from the folder given."),
            ("getLayer", "str -> obj:cc.TMXLayer", "The tile layer of this name, or nil."),
            ("getMapOrientation", "-> num", "The map's orientation (0 orthogonal, 1 hexagonal, 2 isometric)."),
            ("getMapSize", "-> size", "The map's size in tiles."),
            ("getObjectGroup", "str -> obj:cc.TMXObjectGroup", "The object group of this name, or nil."),
            ("getObjectGroups", "-> objs", "Every object group."),
            ("getProperties", "-> vmap", "The map's properties, all values strings."),
            ("getProperty", "str -> value", "One property of the map, as a string."),
            ("getTileSize", "-> size", "The size of a tile, in points."),
            ("setMapOrientation", "int", "Sets the map's orientation."),
            ("setMapSize", "size", "Sets the map's size in tiles."),
            ("setObjectGroups", "objs!:cc.TMXObjectGroup", "Replaces the object groups."),
            ("setProperties", "vmap", "Sets the map's properties."),
            ("setTileSize", "size", "Sets the size of a tile."),
        ],
    },
    {
        "lua": "cc.TMXLayer", "native": "brim::TMXLayer", "header": "2d/TMXLayer.h",
        "includes": ["2d/Sprite.h", _PARSER],
        "methods": [
            ("create", "static obj!:cc.TMXTilesetInfo obj!:cc.TMXLayerInfo obj!:cc.TMXMapInfo -> obj:cc.TMXLayer",
             "Makes a layer from a tileset, the layer's data and the map's data (a map makes its layers itself)."),
            ("getLayerName", "-> str", "The layer's name in the map."),
            ("getLayerOrientation", "-> num", "The layer's orientation (0 orthogonal, 1 hexagonal, 2 isometric)."),
            ("getLayerSize", "-> size", "The layer's size in tiles."),
            ("getMapTileSize", "-> size", "The size of the map's tiles, in points."),
            ("getPositionAt", "vec2 -> vec2",
             "The position of the tile at these tile coordinates (x right, y down from the top), in the layer's points."),
            ("getProperties", "-> vmap", "The layer's properties, all values strings."),
            ("getProperty", "str -> value", "One property of the layer, as a string."),
            ("getTileAt", "vec2 -> obj:cc.Sprite",
             "The sprite of the tile at these tile coordinates (to move or hide it), or nil for none."),
            ("getTileSet", "-> obj:cc.TMXTilesetInfo", "The tileset the layer draws from."),
            ("initWithTilesetInfo", "obj!:cc.TMXTilesetInfo obj!:cc.TMXLayerInfo obj!:cc.TMXMapInfo -> bool",
             "Sets the layer up from a tileset, the layer's data and the map's data."),
            ("new", "new", "Makes an empty layer (create or a map is the usual way)."),
            ("releaseMap", "", "Drops the layer's tile data once no tile will change."),
            ("removeTileAt", "vec2", "Removes the tile at these tile coordinates."),
            ("setLayerName", "str", "Sets the layer's name."),
            ("setLayerOrientation", "int", "Sets the layer's orientation (0 orthogonal, 1 hexagonal, 2 isometric)."),
            ("setLayerSize", "size", "Sets the layer's size in tiles."),
            ("setMapTileSize", "size", "Sets the size of the map's tiles."),
            ("setProperties", "vmap", "Sets the layer's properties."),
            ("setTileGID", "uint vec2 | uint vec2 enum:brim::TMXTileFlags",
             "Puts the tile of this gid at these tile coordinates (with flip flags, see {tile flags})."),
            ("setTileSet", "obj:cc.TMXTilesetInfo", "Sets the tileset the layer draws from."),
            ("setupTiles", "", "Builds the tiles' sprites from the layer's data."),
        ],
    },
    {
        "lua": "cc.TMXObjectGroup", "native": "brim::TMXObjectGroup", "header": "2d/TMXObjectGroup.h",
        "methods": [
            ("getGroupName", "-> str", "The object group's name in the map."),
            ("getObject", "str -> vmap", "The first object of this name, as a table, or an empty table."),
            ("getObjects", "-> vvec",
             "The group's objects, each a table of name, type, x, y, width, height (and points, gid, properties; "
             "values as the map gives them)."),
            ("getPositionOffset", "-> vec2", "The group's offset."),
            ("getProperties", "-> vmap", "The group's properties, all values strings."),
            ("getProperty", "str -> value", "One property of the group, as a string."),
            ("new", "new", "Makes an empty object group."),
            ("setGroupName", "str", "Sets the group's name."),
            ("setObjects", "vvec", "Replaces the group's objects."),
            ("setPositionOffset", "vec2", "Sets the group's offset."),
            ("setProperties", "vmap", "Sets the group's properties."),
        ],
    },
    {
        "lua": "cc.TMXMapInfo", "native": "brim::TMXMapInfo", "header": _PARSER,
        "includes": ["2d/TMXObjectGroup.h"],
        "methods": [
            ("create", "static str -> obj:cc.TMXMapInfo",
             "Reads a TMX map file into records of its map, tilesets, layers and object groups; nil when it cannot "
             "be read."),
            ("createWithXML", "static str str -> obj:cc.TMXMapInfo",
             "Reads a TMX map from a string, its tileset and image files relative to the folder given; nil when it "
             "cannot be read."),
            ("getCurrentString", "-> str", "The text of the element being read, gathered while characters are stored."),
            ("getLayerAttribs", "-> num",
             "How the map's \"data\" elements store their cells, a bit set: 1 plain, 2 base64, 4 gzip, 8 zlib."),
            ("getLayers", "-> objs", "The map's tile layers as cc.TMXLayerInfo records, in file order."),
            ("getMapSize", "-> size", "The map's size in tiles."),
            ("getObjectGroups", "-> objs", "The map's object groups as cc.TMXObjectGroup records, in file order."),
            ("getOrientation", "-> num", "The map's orientation: 0 orthogonal, 1 hexagonal, 2 isometric."),
            ("getParentElement", "-> num",
             "The record a \"property\" element being read is added to: 0 none, 1 map, 2 layer, 3 object group, 4 "
             "object, 5 tile."),
            ("getParentGID", "-> num", "The global tile id of the \"tile\" element whose properties are being read."),
            ("getProperties", "-> vmap", "The map's own properties, by name."),
            ("getTileProperties", "-> imap", "The tiles' properties, keyed by global tile id."),
            ("getTilesets", "-> objs", "The map's tilesets as cc.TMXTilesetInfo records, in file order."),
            ("getTileSize", "-> size", "The size of one map tile, in pixels."),
            ("getTMXFileName", "-> str", "The full path of the map file read (empty for a map read from a string)."),
            ("initWithTMXFile", "str -> bool", "Reads a TMX map file into the records; false when it cannot be read."),
            ("initWithXML", "str str -> bool",
             "Reads a TMX map from a string, its tileset and image files relative to the folder given; false when "
             "it cannot be read."),
            ("isStoringCharacters", "-> bool", "Whether the reader is gathering the text of the element it is in."),
            ("new", "new", "Makes an empty map record, for an init to fill."),
            ("parseXMLFile", "str -> bool",
             "Reads the TMX elements of a file into the records; false, with a log line, when it cannot be read."),
            ("parseXMLString", "str -> bool",
             "Reads the TMX elements of a string into the records; false for an empty or unreadable string."),
            ("setCurrentString", "str", "Sets the text gathered for the element being read."),
            ("setLayerAttribs", "int",
             "Sets the bit set of how the map's cells are stored: 1 plain, 2 base64, 4 gzip, 8 zlib."),
            ("setLayers", "objs!:cc.TMXLayerInfo", "Replaces the map's tile layer records."),
            ("setMapSize", "size", "Sets the map's size in tiles."),
            ("setObjectGroups", "objs!:cc.TMXObjectGroup", "Replaces the map's object group records."),
            ("setOrientation", "int", "Sets the map's orientation: 0 orthogonal, 1 hexagonal, 2 isometric."),
            ("setParentElement", "int",
             "Sets the record a \"property\" element is added to: 0 none, 1 map, 2 layer, 3 object group, 4 object, "
             "5 tile."),
            ("setParentGID", "uint", "Sets the global tile id the tile properties being read belong to."),
            ("setProperties", "vmap", "Replaces the map's own properties."),
            ("setStoringCharacters", "bool", "Sets whether the reader gathers the text of the element it is in."),
            ("setTileProperties", "imap", "Replaces the tiles' properties, keyed by global tile id."),
            ("setTilesets", "objs!:cc.TMXTilesetInfo", "Replaces the map's tileset records."),
            ("setTileSize", "size", "Sets the size of one map tile, in pixels."),
            ("setTMXFileName", "str",
             "Sets the map file's name, which the tileset and image files are found relative to."),
        ],
    },
    {
        "lua": "cc.TMXLayerInfo", "native": "brim::TMXLayerInfo", "header": _PARSER,
        "methods": [
            ("getProperties", "-> vmap", "The layer's properties, by name."),
            ("new", "new", "Makes an empty tile layer record."),
            ("setProperties", "vmap", "Replaces the layer's properties."),
        ],
    },
    {
        "lua": "cc.TMXTilesetInfo", "native": "brim::TMXTilesetInfo", "header": _PARSER,
        "methods": [
            ("getRectForGID", "uint -> rect",
             "The tile's rectangle in the tileset image, in pixels, for a global tile id (flip bits ignored)."),
            ("new", "new", "Makes an empty tileset record."),
        ],
    },
    {
        "lua": "cc.TileMapAtlas", "native": "brim::TileMapAtlas", "header": "2d/TileMapAtlas.h",
        "methods": [
            ("create", "static str str int int -> obj:cc.TileMapAtlas",
             "Makes a tile map from a tile image and a 24-bit TGA map whose pixels' red values pick each cell's "
             "tile, with tiles of a width and height in points; nil when the map cannot be read."),
            ("getTileAt", "vec2 -> c3b",
             "The map pixel of a cell (x, y in cells from the bottom row), whose red value is its tile; black, with "
             "a log line, outside the map."),
            ("initWithTileFile", "str str int int -> bool",
             "Sets the map up from a tile image, a 24-bit TGA map and the tile width and height in points; false "
             "when the map cannot be read."),
            ("new", "new", "Makes a tile map without its init: it shows nothing until initWithTileFile."),
            ("releaseMap", "",
             "Frees the TGA map picture; the cells still drawn stay, but getTileAt and setTile are refused "
             "afterwards."),
            ("setTile", "c3b vec2",
             "Shows the tile named by the colour's red value in a cell that has a tile (an empty cell stays empty)."),
        ],
    },
]
