/*
 * Builds a map whose layers are sprite batches. The create functions pass the document to the base
 * class, which calls createLayer back for each record it can show.
 */
#include "2d/TMXTiledMap.h"

#include "2d/TMXLayer.h"

namespace brim {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile)
{
    auto* map = new TMXTiledMap();
    return autoreleasedIf(map, map->initWithTMXFile(tmxFile));
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    auto* map = new TMXTiledMap();
    return autoreleasedIf(map, map->initWithXML(tmxString, resourcePath));
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const
{
    return findLayer<TMXLayer>(layerName);
}

bool TMXTiledMap::getPropertiesForGID(int gid, Value** value)
{
    // The pointer handed out leads into _tileProperties, so it is good only while that entry
    // exists.
    auto found = _tileProperties.find(gid);
    if (found == _tileProperties.end()) {
        return false;
    }
    *value = &found->second;
    return true;
}

Node* TMXTiledMap::createLayer(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    TMXLayer* layer = TMXLayer::create(tileset, layerInfo, mapInfo);
    if (layer) {
        // Builds the quads before the base class adds the layer.
        layer->setupTiles();
    }
    return layer;
}

}  // namespace brim
