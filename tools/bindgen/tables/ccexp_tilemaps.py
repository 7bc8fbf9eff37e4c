"""The experimental tile map and layer of the module "ccexp" (method
notation as in core_director.py)."""

GROUP = "ccexp_tilemaps"

CLASSES = [
    {
        "lua": "ccexp.TMXTiledMap", "native": "brim::experimental::TMXTiledMap",
        "header": "2d/FastTMXTiledMap.h", "includes": ["2d/FastTMXLayer.h", "2d/TMXObjectGroup.h"],
        "methods": [
            ("create", "static str -> obj:ccexp.TMXTiledMap", "Loads a Tiled map file (.tmx) whose tile layers are fast layers drawing from one vertex buffer each; nil when it cannot be read."),
            ("createWithXML", "static str str -> obj:ccexp.TMXTiledMap", "Loads a map from its XML text, its images found from the folder given."),
            ("getLayer", "str -> obj:ccexp.TMXLayer", "The fast tile layer of this name, or nil."),
            ("getMapOrientation", "-> num", "The map's orientation (0 orthogonal, 1 hexagonal, 2 isometric)."),
            ("getMapSize", "-> size", "The map's size in tiles."),
            ("getObjectGroup", "str -> obj:cc.TMXObjectGroup", "The object group of this name, or nil."),
            ("getObjectGroups", "-> objs", "Every object group of the map."),
            ("getProperties", "-> vmap", "The map's properties, all values strings."),
            ("getPropertiesForGID", "int -> value", "The properties of the tile of this gid as a table, nil for none."),
            ("getProperty", "str -> value", "One property of the map, as a string (nil for none)."),
            ("getTileSize", "-> size", "The size of a tile, in points."),
            ("setMapOrientation", "int", "Sets the map's orientation (0 orthogonal, 1 hexagonal, 2 isometric)."),
            ("setMapSize", "size", "Sets the map's size in tiles."),
            ("setObjectGroups", "objs!:cc.TMXObjectGroup", "Replaces the object groups."),
            ("setProperties", "vmap", "Replaces the map's properties."),
            ("setTileSize", "size", "Sets the size of a tile, in points."),
        ],
    },
    {
        "lua": "ccexp.TMXLayer", "native": "brim::experimental::TMXLayer",
        "header": "2d/FastTMXLayer.h", "includes": ["2d/Sprite.h", "2d/TMXXMLParser.h"],
        "methods": [
            ("new", "new", "Makes an empty layer (create or a map is the usual way)."),
            ("create", "static obj!:cc.TMXTilesetInfo obj!:cc.TMXLayerInfo obj!:cc.TMXMapInfo -> obj:ccexp.TMXLayer",
             "Makes a layer from a tileset, the layer's data (whose cells it takes over) and the map's data; nil when the layer data has no cells."),
            ("getLayerName", "-> str", "The layer's name in the map."),
            ("getLayerOrientation", "-> num", "The layer's orientation (0 orthogonal, 1 hexagonal, 2 isometric)."),
            ("getLayerSize", "-> size", "The layer's size in tiles."),
            ("getMapTileSize", "-> size", "The size of the map's tiles, in points."),
            ("getPositionAt", "vec2 -> vec2", "The lower left corner of the tile at these tile coordinates (x right, y down from the top), in the layer's points."),
            ("getProperties", "-> vmap", "The layer's properties, all values strings."),
            ("getProperty", "str -> value", "One property of the layer, as a string (nil for none)."),
            ("getTileAt", "vec2 -> obj:cc.Sprite", "The sprite standing for the tile at these tile coordinates, made on the first call (to move or hide it), or nil for an empty cell."),
            ("getTileSet", "-> obj:cc.TMXTilesetInfo", "The tileset the layer draws from."),
            ("removeTileAt", "vec2", "Empties the cell at these tile coordinates and removes its sprite."),
            ("setLayerName", "str", "Sets the layer's name."),
            ("setLayerOrientation", "int", "Sets the layer's orientation (0 orthogonal, 1 hexagonal, 2 isometric)."),
            ("setLayerSize", "size", "Sets the layer's size in tiles."),
            ("setMapTileSize", "size", "Sets the size of the map's tiles, in points."),
            ("setProperties", "vmap", "Replaces the layer's properties."),
            ("setTileGID", "uint vec2 enum:brim::TMXTileFlags | uint vec2", "Puts the tile of this gid at these tile coordinates, gid 0 emptying the cell (with flip flags, see {tile flags})."),
            ("setTileSet", "obj:cc.TMXTilesetInfo", "Sets the tileset the layer draws from; the tiles are cut from it at the next draw."),
            ("setupTileSprite", "obj!:cc.Sprite vec2 uint", "Places a sprite on the tile at these tile coordinates, with the layer's opacity, and turns and mirrors it by the flip bits of the gid given."),
            ("setupTiles", "", "Reads the layer's properties once it is made; its first draw then builds the tiles."),
        ],
    },
]
