#pragma once

#include <string>

#include "2d/Node.h"
#include "2d/TMXObjectGroup.h"
#include "foundation/Value.h"
#include "foundation/Vector.h"

namespace brim {

class TMXLayerInfo;
class TMXMapInfo;
class TMXTilesetInfo;

/**
 * What the two map nodes (the classic map of sprite-batch layers and the
 * fast map) share: they read a TMX document the same way, add one layer
 * child per visible layer record with local Z order and tag equal to the
 * record's index among the visible layers, and keep the map-wide data that
 * scripts query. They differ only in the layer class they make.
 *
 * A visible layer that cannot be built (no tiles, so no tileset; no cell
 * array; no loadable tileset image) is skipped with a log line but still
 * counts for the index, so the other layers keep their tags and Z orders.
 */
class TMXTiledMapBase : public Node {
public:
    ~TMXTiledMapBase() override = default;

    /** "<Kind | Tag = %d, Layers = %d" (no closing bracket), counting every child, not only layers. */
    std::string getDescription() const override;

    /** False when the file cannot be read or parsed. */
    bool initWithTMXFile(const std::string& tmxFile);
    /** Relative image paths resolve against `resourcePath`. False when the text cannot be parsed. */
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);

    /** The first group of that name, or null. */
    TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
    /** A copy of the map property, or an empty Value. */
    Value getProperty(const std::string& propertyName) const;
    /** A copy of the gid's tile properties (a Value holding a ValueMap), or an empty Value. */
    Value getPropertiesForGID(int gid) const;

    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& mapSize) { _mapSize = mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& tileSize) { _tileSize = tileSize; }
    int getMapOrientation() const { return _mapOrientation; }
    void setMapOrientation(int orientation) { _mapOrientation = orientation; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }
    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

protected:
    /** `kind` names the map in its description and log lines. */
    explicit TMXTiledMapBase(const char* kind) : _kind(kind) {}

    /** The map autoreleased when it was initialised, else released: what the create functions return. */
    template <class Map>
    static Map* autoreleasedIf(Map* map, bool initialised)
    {
        if (!initialised) {
            map->release();
            return nullptr;
        }
        map->autorelease();
        return map;
    }

    /** The first child of the layer class with that layer name, or null. */
    template <class Layer>
    Layer* findLayer(const std::string& layerName) const
    {
        for (Node* child : _children) {
            auto* layer = dynamic_cast<Layer*>(child);
            if (layer && layer->getLayerName() == layerName) {
                return layer;
            }
        }
        return nullptr;
    }

    /** The layer built from a record with cells and a tileset, or null (logged) when it cannot be drawn. */
    virtual Node* createLayer(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) = 0;

    Size _mapSize;
    Size _tileSize;
    int _mapOrientation = 0;
    Vector<TMXObjectGroup*> _objectGroups;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;

private:
    void buildWithMapInfo(TMXMapInfo* mapInfo);
    /** The layer node for a visible record, or null (logged) when the record cannot be shown. */
    Node* parseLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    const char* _kind;
};

/**
 * The tileset with the highest first gid that one of the layer's tiles
 * reaches: a layer draws from one tileset only. Null without tilesets or
 * tiles.
 */
TMXTilesetInfo* tmxTilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

}  // namespace brim
