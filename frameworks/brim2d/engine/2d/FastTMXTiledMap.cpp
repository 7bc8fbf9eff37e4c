/*
 * Builds a TMX map whose tile layers are fast layers. The create functions run the matching init
 * on a new map and pass the map and the result to autoreleasedIf, while createLayer turns one
 * layer record into a node, or into null when there is nothing to draw with.
 */
#include "2d/FastTMXTiledMap.h"

#include "2d/FastTMXLayer.h"
#include "foundation/Log.h"

namespace brim {
namespace experimental {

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

Node* TMXTiledMap::createLayer(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    TMXLayer* layer = TMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer) {
        return nullptr;
    }
    if (!layer->getTexture()) {
        log("FastTMXTiledMap: layer \"%s\" cannot load its tileset image \"%s\"", layerInfo->_name.c_str(),
            tileset->_sourceImage.c_str());
        return nullptr;
    }
    // Reached only with a texture, so a layer that is about to be refused never has its properties
    // read.
    layer->setupTiles();
    return layer;
}

}  // namespace experimental
}  // namespace brim
