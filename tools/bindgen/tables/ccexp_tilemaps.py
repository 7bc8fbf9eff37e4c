"""The experimental tile map and layer of the module "ccexp" (method
notation as in core_director.py)."""

GROUP = "ccexp_tilemaps"

CLASSES = [
    {
        "lua": "ccexp.TMXTiledMap", "native": "brim::experimental::TMXTiledMap",
        "header": "2d/FastTMXTiledMap.h", "includes": ["2d/FastTMXLayer.h", "2d/TMXObjectGroup.h"],
        "methods": [
            ("create", "static str -> obj:ccexp.TMXTiledMap"),
            ("createWithXML", "static str str -> obj:ccexp.TMXTiledMap"),
            ("getLayer", "str -> obj:ccexp.TMXLayer"),
            ("getMapOrientation", "-> num"),
            ("getMapSize", "-> size"),
            ("getObjectGroup", "str -> obj:cc.TMXObjectGroup"),
            ("getObjectGroups", "-> objs"),
            ("getProperties", "-> vmap"),
            ("getPropertiesForGID", "int -> value"),
            ("getProperty", "str -> value"),
            ("getTileSize", "-> size"),
            ("setMapOrientation", "int"),
            ("setMapSize", "size"),
            ("setObjectGroups", "objs!:cc.TMXObjectGroup"),
            ("setProperties", "vmap"),
            ("setTileSize", "size"),
        ],
    },
    {
        "lua": "ccexp.TMXLayer", "native": "brim::experimental::TMXLayer",
        "header": "2d/FastTMXLayer.h", "includes": ["2d/Sprite.h", "2d/TMXXMLParser.h"],
        "methods": [
            ("new", "new"),
            ("create", "static obj!:cc.TMXTilesetInfo obj!:cc.TMXLayerInfo obj!:cc.TMXMapInfo -> obj:ccexp.TMXLayer"),
            ("getLayerName", "-> str"),
            ("getLayerOrientation", "-> num"),
            ("getLayerSize", "-> size"),
            ("getMapTileSize", "-> size"),
            ("getPositionAt", "vec2 -> vec2"),
            ("getProperties", "-> vmap"),
            ("getProperty", "str -> value"),
            ("getTileAt", "vec2 -> obj:cc.Sprite"),
            ("getTileSet", "-> obj:cc.TMXTilesetInfo"),
            ("removeTileAt", "vec2"),
            ("setLayerName", "str"),
            ("setLayerOrientation", "int"),
            ("setLayerSize", "size"),
            ("setMapTileSize", "size"),
            ("setProperties", "vmap"),
            ("setTileGID", "uint vec2 enum:brim::TMXTileFlags | uint vec2"),
            ("setTileSet", "obj:cc.TMXTilesetInfo"),
            ("setupTileSprite", "obj!:cc.Sprite vec2 uint"),
            ("setupTiles", ""),
        ],
    },
]
