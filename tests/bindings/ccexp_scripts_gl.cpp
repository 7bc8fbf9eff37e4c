// The module "ccexp" from Lua: the experimental map and layer taking over
// the short names, the two-result "getTileGIDAt", the property queries, and
// bare layers of both kinds.

#include <cstdint>
#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "../support/LogCapture.h"
#include "EngineScriptFixture.h"
#include "platform/Image.h"
#include "renderer/TextureCache.h"
#include "scripting/lua/LuaTypeNames.h"

namespace {

// A 2 x 2 map: a plain tile, a horizontally flipped one, one with
// properties, and an empty cell.
const char kMapScript[] = R"(
    local tmx = [[<?xml version="1.0"?>
<map version="1.0" orientation="orthogonal" width="2" height="2" tilewidth="8" tileheight="8">
 <properties><property name="level" value="one"/></properties>
 <tileset firstgid="1" name="cells" tilewidth="8" tileheight="8">
  <image source="cells.png" width="16" height="8"/>
  <tile id="1"><properties><property name="kind" value="water"/></properties></tile>
 </tileset>
 <layer name="ground" width="2" height="2">
  <data><tile gid="1"/><tile gid="2147483650"/><tile gid="2"/><tile gid="0"/></data>
 </layer>
</map>]]
    map = ccexp.TMXTiledMap:createWithXML(tmx, folder)
    classic = cc.TMXTiledMap:createWithXML(tmx, folder)
    layer = map:getLayer("ground")
    function count(...) return select("#", ...) end
)";

// Each test starts from the same Lua globals, which SetUp makes by running kMapScript: map and
// layer from ccexp, classic from cc over the same TMX text, and count, which tells how many values
// a call returned. With count a test can tell a call that returns nothing from one that returns a
// single nil.
class ExperimentalTileScripts : public bindtest::EngineScripts {
protected:
    void SetUp() override {
        EngineScripts::SetUp();
        // path() ends with a separator, as its use elsewhere with a bare file name shows. The last
        // character is cut off here because the map gets the folder as its resource path and the
        // image name below brings its own slash.
        folderPath = folder.path().substr(0, folder.path().size() - 1);
        // 16 x 8 pixels of 4 bytes make 512 bytes, all 255. With 8 x 8 tiles the image holds two
        // of them side by side, which become gids 1 and 2.
        std::vector<uint8_t> pixels(16 * 8 * 4, 255);
        brim::Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 16, 8, 8, false));
        ASSERT_TRUE(image.saveToFile(folderPath + "/cells.png", false));
        // run() answers an empty string when the script went through and a message otherwise, so a
        // failed assert in Lua shows its text here. The newline after the folder assignment
        // separates it from the script that uses it.
        ASSERT_EQ("", run("folder = '" + folderPath + "'\n" + kMapScript));
    }

    // The texture of cells.png sits in the director's cache, which outlasts a single test, so it
    // is dropped before the base fixture takes down the rest.
    void TearDown() override {
        brim::Director::getInstance()->getTextureCache()->removeAllTextures();
        EngineScripts::TearDown();
    }

    TempFolder folder;
    std::string folderPath;
};

// The short name TMXLayer now leads to the ccexp class, yet objects made through cc must still
// report their cc names. The classic map checks that the takeover does not relabel them.
TEST_F(ExperimentalTileScripts, ShortNamesNameTheExperimentalClassesAndObjectsKeepTheirOwn) {
    EXPECT_EQ("ccexp.TMXLayer", brim::luaTypeNameByShortName["TMXLayer"]);
    EXPECT_EQ("ccexp.TMXTiledMap", brim::luaTypeNameByShortName["TMXTiledMap"]);
    EXPECT_EQ("", run(R"(
        assert(tolua.type(map) == "ccexp.TMXTiledMap", tolua.type(map))
        assert(tolua.type(layer) == "ccexp.TMXLayer", tolua.type(layer))
        assert(map:getLayer("water") == nil)
        assert(tolua.type(classic) == "cc.TMXTiledMap")
        assert(tolua.type(classic:getLayer("ground")) == "cc.TMXLayer")
        assert(tolua.type(ccexp.TMXLayer:new()) == "ccexp.TMXLayer")
    )"));
}

// The second cell's gid 2147483650 is 0x80000002: tile 2 with the horizontal flip bit 0x80000000.
// Left without a flags argument, the call gives 2 and 0 even for that cell; with a number there,
// it gives the bit as well. Cells are listed row by row, so the third one is x 0, y 1. Wrong
// arguments must give no results at all, which count tells from a nil.
TEST_F(ExperimentalTileScripts, GetTileGidAtAnswersTheGidAndTheFlags) {
    EXPECT_EQ("", run(R"(
        local cases = {
            -- coordinate, flags argument (nil: left out), gid, flags
            {{x = 0, y = 0}, nil, 1, 0},
            {{x = 1, y = 0}, nil, 2, 0},
            {{x = 1, y = 0}, 0, 2, 0x80000000},
            {{x = 0, y = 1}, 0, 2, 0},
            {{x = 1, y = 1}, nil, 0, 0},
        }
        for i, case in ipairs(cases) do
            local gid, flags
            if case[2] then gid, flags = layer:getTileGIDAt(case[1], case[2])
            else gid, flags = layer:getTileGIDAt(case[1]) end
            assert(gid == case[3] and flags == case[4], i .. ": " .. tostring(gid) .. " " .. tostring(flags))
        end
        assert(count(layer:getTileGIDAt()) == 0)
        assert(count(layer:getTileGIDAt({x = 0, y = 0}, "1")) == 0)
        assert(count(layer:getTileGIDAt(5)) == 0)
        assert(count(layer:getTileGIDAt({x = 0, y = 0}, 0, 0)) == 0)
    )"));
}

// Tile id 1 with firstgid 1 is gid 2, hence the "water" lookup by 2. An absent property gives one
// nil, not an empty result list. Setting a layer's own tileset again must leave the reference
// count where it was: letting go of the old one before holding the new one could destroy the very
// object being set.
TEST_F(ExperimentalTileScripts, AbsentPropertiesAreNilAndTheOwnTilesetSurvivesBeingSetAgain) {
    EXPECT_EQ("", run(R"(
        assert(map:getProperty("level") == "one")
        assert(count(map:getProperty("missing")) == 1 and map:getProperty("missing") == nil)
        assert(map:getPropertiesForGID(2).kind == "water")
        assert(count(map:getPropertiesForGID(99)) == 1 and map:getPropertiesForGID(99) == nil)
        assert(layer:getProperty("missing") == nil)

        local tileset = layer:getTileSet()
        local references = tileset:getReferenceCount()
        layer:setTileSet(tileset)
        collectgarbage()
        assert(layer:getTileSet() == tileset and tileset:getReferenceCount() == references)
        layer:setTileGID(1, {x = 1, y = 1})
        assert(layer:getTileGIDAt({x = 1, y = 1}) == 1)
    )"));
}

// A layer made with new() has no cells, tileset, texture or atlas: each
// call that needs one of them is refused with one line, even after a
// tileset is given to it.
TEST_F(ExperimentalTileScripts, BareLayersRefuseWhatNeedsTheirTiles) {
    // Each row holds a Lua expression that makes the layer, the call on it, and a piece of the log
    // line expected. The two classes refuse in different words: the cc layer says it holds no
    // cells, the ccexp layer that the coordinate is outside the layer.
    const struct {
        const char* layer;
        const char* call;
        const char* line;
    } cases[] = {
        {"cc.TMXLayer:new()", "setupTiles()", "has no tiles to set up"},
        {"withTileset(cc.TMXLayer:new())", "setupTiles()", "has no tiles to set up"},
        {"cc.TMXLayer:new()", "getTileAt({x = 0, y = 0})", "holds no cells"},
        {"cc.TMXLayer:new()", "setTileGID(1, {x = 0, y = 0})", "holds no cells"},
        {"cc.TMXLayer:new()", "removeTileAt({x = 0, y = 0})", "holds no cells"},
        {"ccexp.TMXLayer:new()", "getTileAt({x = 0, y = 0})", "outside the layer"},
        {"ccexp.TMXLayer:new()", "setTileGID(1, {x = 0, y = 0})", "outside the layer"},
        {"ccexp.TMXLayer:new()", "removeTileAt({x = 0, y = 0})", "outside the layer"},
        {"withTileset(ccexp.TMXLayer:new())", "visit()", "no tileset texture"},
    };
    // Defined as a global first, because the rows name it inside their layer expression. It
    // borrows the tileset of the map's layer, so the bare layer has a tileset but still no tiles.
    ASSERT_EQ("", run("function withTileset(bare) bare:setTileSet(layer:getTileSet()) return bare end"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + ":" + c.call);
        const std::string made = std::string("local bare = ") + c.layer + "\n";
        // A new capture for each row, begun before the call, so that the count of lines below
        // belongs to that row alone.
        brim::testing::LogCapture log;
        // A refusal is a log line, not a Lua error: the script itself must finish.
        EXPECT_EQ("", run(made + "bare:" + c.call));
        const std::vector<std::string> lines = log.take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    }
    // The calls that ask for a gid or draw give plain answers on a bare layer: gid 0 for the cell,
    // and a visit that simply returns.
    EXPECT_EQ("", run(R"(
        local bare = cc.TMXLayer:new()
        bare:setupTiles()
        assert(bare:getTileAt({x = 0, y = 0}) == nil and bare:getTileGIDAt({x = 0, y = 0}) == 0)
        bare:visit()
    )"));
}

}  // namespace
