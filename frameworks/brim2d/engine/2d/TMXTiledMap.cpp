#include "2d/TMXTiledMap.h"

#include "2d/TMXLayer.h"

namespace brim {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile)
{
    auto* map = new TMXTiledMap();
    if (!map->initWithTMXFile(tmxFile)) {
        map->release();
        return nullptr;
    }
    map->autorelease();
    return map;
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    auto* map = new TMXTiledMap();
    if (!map->initWithXML(tmxString, resourcePath)) {
        map->release();
        return nullptr;
    }
    map->autorelease();
    return map;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const
{
    for (Node* child : _children) {
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == layerName) {
            return layer;
        }
    }
    return nullptr;
}

bool TMXTiledMap::getPropertiesForGID(int gid, Value** value)
{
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
        layer->setupTiles();
    }
    return layer;
}

}  // namespace brim
