/*
 * Builds TMX map documents as strings and loads them through either map class. The strings from
 * tilesetXml and layerXml go into the body of mapXml, and makeMap turns the finished document into
 * a map, with the fixture's folder as the place of its images.
 */
#pragma once

#include <string>

#include "2d/FastTMXLayer.h"
#include "2d/FastTMXTiledMap.h"
#include "2d/TMXTiledMap.h"
#include "tmx_layer_fixture.h"

namespace brim {
namespace testing {

// Map documents made of tilesets and base64 layers, read as classic or as
// fast maps with their images in the test folder.
class TMXMapTest : public TMXLayerTest {
protected:
    // The attributes land inside the layer tag, and the properties must be finished property
    // elements. The number of cells is not compared with width times height, so a mismatch goes
    // into the document as it is.
    static std::string layerXml(const std::string& name, int width, int height, const Cells& cells,
                                const std::string& attributes = std::string(),
                                const std::string& properties = std::string())
    {
        return "<layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
               std::to_string(height) + "\" " + attributes + "><properties>" + properties +
               "</properties><data encoding=\"base64\">" + base64(cellBytes(cells)) + "</data></layer>";
    }

    static std::string tilesetXml(int firstGid, const std::string& image, int tileSize = kTile)
    {
        const std::string size = std::to_string(tileSize);
        return "<tileset firstgid=\"" + std::to_string(firstGid) + "\" tilewidth=\"" + size + "\" tileheight=\"" +
               size + "\"><image source=\"" + image + "\"/></tileset>";
    }

    // Tile sides are cut to whole numbers: 16.5 is written as 16.
    static std::string mapXml(const std::string& orientation, int width, int height, const std::string& body,
                              Size tileSize = Size(kTile, kTile))
    {
        return "<map orientation=\"" + orientation + "\" width=\"" + std::to_string(width) + "\" height=\"" +
               std::to_string(height) + "\" tilewidth=\"" + std::to_string(int(tileSize.width)) +
               "\" tileheight=\"" + std::to_string(int(tileSize.height)) + "\">" + body + "</map>";
    }

    template <class Map>
    Map* makeMap(const std::string& xml)
    {
        Map* map = Map::createWithXML(xml, folder.path());
        // This check does not end the test, so after a failed load the caller still gets the null
        // pointer.
        EXPECT_NE(map, nullptr);
        return map;
    }
};

// The two map kinds with their layer classes, for tests that hold for both.
struct ClassicMap {
    using Map = TMXTiledMap;
    using Layer = TMXLayer;
    static constexpr const char* kName = "TMXTiledMap";
};
struct FastMap {
    using Map = experimental::TMXTiledMap;
    using Layer = experimental::TMXLayer;
    // Both map classes are called TMXTiledMap, so this string is what tells the two kinds apart.
    static constexpr const char* kName = "FastTMXTiledMap";
};

}  // namespace testing
}  // namespace brim
