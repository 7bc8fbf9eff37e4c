#pragma once

#include <string>

#include "2d/TMXTiledMapBase.h"

namespace brim {
namespace experimental {

class TMXLayer;

/**
 * A whole TMX map drawn with the fast layers: the same children, Z orders,
 * tags, content size and queries as the classic TMXTiledMap, with one
 * experimental::TMXLayer per visible tile layer. The quads of each layer are
 * built at its first draw.
 */
class TMXTiledMap : public TMXTiledMapBase {
public:
    /** Null when the file cannot be read or parsed. */
    static TMXTiledMap* create(const std::string& tmxFile);
    /** Null when the text cannot be parsed. */
    static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    TMXTiledMap() : TMXTiledMapBase("FastTMXTiledMap") {}
    ~TMXTiledMap() override = default;

    /** The first fast layer child of that name, or null; classic layers are not found. */
    TMXLayer* getLayer(const std::string& layerName) const;

protected:
    /** Null (logged) when the layer has no texture to draw with. */
    Node* createLayer(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) override;

private:
    TMXTiledMap(const TMXTiledMap&) = delete;
    TMXTiledMap& operator=(const TMXTiledMap&) = delete;
};

}  // namespace experimental
}  // namespace brim
