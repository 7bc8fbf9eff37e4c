/*
 * Turns a parsed TMX document into a node with one child per layer that can be shown. Both init
 * functions reset the content size, parse, and pass the result to buildWithMapInfo, which copies
 * the map-wide data and then sends each visible record through parseLayer. That picks the record's
 * tileset and leaves the making of the node to the subclass's createLayer. The queries afterwards
 * read only the copied data and the children.
 */
#include "2d/TMXTiledMapBase.h"

#include <algorithm>

#include "2d/TMXLayerRules.h"
#include "2d/TMXXMLParser.h"
#include "foundation/Log.h"

namespace brim {

TMXTilesetInfo* tmxTilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    const int cells = layerInfo->getCellCount();
    if (cells <= 0 || !layerInfo->_tiles) {
        return nullptr;
    }
    const uint32_t* tiles = layerInfo->_tiles;
    const Vector<TMXTilesetInfo*>& tilesets = mapInfo->getTilesets();
    // Searching from the back finds the highest first gid as long as the tilesets are listed in
    // ascending order. With first gids 1 and 101, cells 5 and 120 choose the second tileset, while
    // cells 5 and 40 choose the first.
    for (auto tileset = tilesets.rbegin(); tileset != tilesets.rend(); ++tileset) {
        const uint32_t firstGid = (*tileset)->_firstGid;
        const bool reached = std::any_of(tiles, tiles + cells, [firstGid](uint32_t cell) {
            // The flip flags sit in the high bits; left in, they would make a flipped tile seem to
            // reach every tileset.
            const uint32_t gid = cell & GidMask;
            return gid != 0 && gid >= firstGid;
        });
        if (reached) {
            return *tileset;
        }
    }
    return nullptr;
}

bool TMXTiledMapBase::initWithTMXFile(const std::string& tmxFile)
{
    // The size grows from zero as layers are added, so an earlier size must not remain.
    setContentSize(Size::ZERO);
    TMXMapInfo* mapInfo = TMXMapInfo::create(tmxFile);
    if (!mapInfo) {
        log("%s: cannot read the map \"%s\"", _kind, tmxFile.c_str());
        return false;
    }
    buildWithMapInfo(mapInfo);
    return true;
}

bool TMXTiledMapBase::initWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    setContentSize(Size::ZERO);
    TMXMapInfo* mapInfo = TMXMapInfo::createWithXML(tmxString, resourcePath);
    if (!mapInfo) {
        log("%s: cannot read the map text (resources in \"%s\")", _kind, resourcePath.c_str());
        return false;
    }
    buildWithMapInfo(mapInfo);
    return true;
}

void TMXTiledMapBase::buildWithMapInfo(TMXMapInfo* mapInfo)
{
    _mapSize = mapInfo->getMapSize();
    _tileSize = mapInfo->getTileSize();
    _mapOrientation = mapInfo->getOrientation();
    _objectGroups = mapInfo->getObjectGroups();
    _properties = mapInfo->getProperties();
    _tileProperties = mapInfo->getTileProperties();

    int index = 0;
    for (TMXLayerInfo* layerInfo : mapInfo->getLayers()) {
        if (!layerInfo->_visible) {
            continue;
        }
        // A failed record still uses up its index, a hidden one does not: for visible, hidden,
        // failed, visible, the two layers shown get 0 and 2.
        if (Node* layer = parseLayer(layerInfo, mapInfo)) {
            addChild(layer, index, index);
            const Size& size = layer->getContentSize();
            // Each side grows on its own: layers of 320 x 100 and 200 x 240 make a map of 320 x
            // 240.
            setContentSize(Size(std::max(_contentSize.width, size.width), std::max(_contentSize.height, size.height)));
        }
        ++index;
    }
}

Node* TMXTiledMapBase::parseLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    const char* name = layerInfo->_name.c_str();
    // A count of zero passes this test and ends at the missing tileset below.
    if (layerInfo->getCellCount() < 0 || !layerInfo->_tiles) {
        // The reader has already said why, naming the file.
        if (!layerInfo->_cellsRefused) {
            const std::string& file = mapInfo->getTMXFileName();
            log("%s %s: layer \"%s\" has no cells and is not shown", _kind,
                file.empty() ? "(map text)" : file.c_str(), name);
        }
        return nullptr;
    }
    TMXTilesetInfo* tileset = tmxTilesetForLayer(layerInfo, mapInfo);
    if (!tileset) {
        log("%s: layer \"%s\" has no tiles of any tileset and is not shown", _kind, name);
        return nullptr;
    }
    Node* layer = createLayer(tileset, layerInfo, mapInfo);
    if (!layer) {
        log("%s: layer \"%s\" cannot be drawn and is not shown", _kind, name);
    }
    return layer;
}

TMXObjectGroup* TMXTiledMapBase::getObjectGroup(const std::string& groupName) const
{
    for (TMXObjectGroup* group : _objectGroups) {
        if (group->getGroupName() == groupName) {
            return group;
        }
    }
    return nullptr;
}

Value TMXTiledMapBase::getProperty(const std::string& propertyName) const
{
    return tmxValueOrEmpty(_properties, propertyName);
}

Value TMXTiledMapBase::getPropertiesForGID(int gid) const
{
    return tmxValueOrEmpty(_tileProperties, gid);
}

std::string TMXTiledMapBase::getDescription() const
{
    return std::string("<") + _kind + " | Tag = " + std::to_string(_tag) +
           ", Layers = " + std::to_string(_children.size());
}

}  // namespace brim
