#pragma once

#include <string>

#include "2d/TMXTiledMapBase.h"

namespace brim {

class TMXLayer;

/**
 * A whole TMX map: one TMXLayer child per visible tile layer, with the
 * map's size, orientation, properties, tile properties and object groups.
 */
class TMXTiledMap : public TMXTiledMapBase {
public:
    /** Null when the file cannot be read or parsed. */
    static TMXTiledMap* create(const std::string& tmxFile);
    /** Null when the text cannot be parsed. */
    static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    TMXTiledMap() : TMXTiledMapBase("TMXTiledMap") {}
    ~TMXTiledMap() override = default;

    /** The first TMXLayer child of that name, or null. */
    TMXLayer* getLayer(const std::string& layerName) const;

    using TMXTiledMapBase::getPropertiesForGID;
    /** Points `value` at the stored properties (no copy) when the gid has some; false otherwise. */
    bool getPropertiesForGID(int gid, Value** value);

protected:
    Node* createLayer(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) override;

private:
    TMXTiledMap(const TMXTiledMap&) = delete;
    TMXTiledMap& operator=(const TMXTiledMap&) = delete;
};

}  // namespace brim
