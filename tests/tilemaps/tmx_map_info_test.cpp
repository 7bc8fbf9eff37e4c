/*
 * Checks how TMXMapInfo turns map documents into records of layers, tilesets, objects and
 * properties, and what it does with documents it cannot read in full. Most tests build a small
 * document, parse it with createWithXML, and compare the records with values worked out by hand.
 * Where the message must name a file, the document is first written to a temporary folder and read
 * with create. Tests that look at messages set up a LogCapture before parsing and take its lines
 * afterwards, so the lines belong to that parse alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "../support/LogCapture.h"
#include "2d/TMXObjectGroup.h"
#include "2d/TMXXMLParser.h"
#include "tmx_test_data.h"

namespace brim {
namespace {

using testing::Cells;

// A layer's cells as a vector (empty when it has none).
Cells cellsOf(const TMXLayerInfo* layer)
{
    // The count is tested as well as the pointer, because a count below zero would put the end of
    // the range before its start.
    const int count = layer->getCellCount();
    return layer->_tiles && count > 0 ? Cells(layer->_tiles, layer->_tiles + count) : Cells();
}

// Puts the data into the element unchanged, so it can be base64 text or a row of tile elements.
// The default size of 3 x 2 makes six cells, or 24 bytes once decoded.
std::string layerWithData(const std::string& dataAttributes, const std::string& data,
                          const std::string& size = R"(width="3" height="2")")
{
    return R"(<layer name="ground" )" + size + "><data " + dataAttributes + ">" + data + "</data></layer>";
}

// Looks for the text anywhere in a line, so the tests depend on the file name in a message and not
// on its full wording.
bool anyLineHas(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// --- the map record ----------------------------------------------------------------------

TEST(TMXMapInfo, OrientationNamesGiveTheirNumbersAndAnythingElseIsOrthogonal)
{
    // An unsupported name such as staggered and a missing attribute both have to end as
    // orthogonal, so code that uses the number meets only the three known values here.
    const struct {
        const char* attribute;
        int expected;
    } cases[] = {
        {R"(orientation="orthogonal")", kTMXOrientationOrtho},
        {R"(orientation="hexagonal")", 1},
        {R"(orientation="isometric")", 2},
        {R"(orientation="staggered")", kTMXOrientationOrtho},
        {"", kTMXOrientationOrtho},
    };
    for (const auto& c : cases) {
        // Width and height differ in both the map and its tiles, so swapped sides would show up.
        const std::string xml = std::string("<map ") + c.attribute + R"( width="4" height="3" tilewidth="16" tileheight="8"/>)";
        TMXMapInfo* info = TMXMapInfo::createWithXML(xml, "");
        ASSERT_NE(info, nullptr) << c.attribute;
        EXPECT_EQ(info->getOrientation(), c.expected) << c.attribute;
        EXPECT_EQ(info->getMapSize(), Size(4, 3));
        EXPECT_EQ(info->getTileSize(), Size(16, 8));
    }
}

TEST(TMXMapInfo, LayersAreVisibleUnlessMarkedAndOpacityDefaultsToOpaque)
{
    // Opacity is scaled to 0..255 and cut, not rounded: 0.5 x 255 = 127.5 gives 127. A value that
    // is no number gives 0 and not the default of 255, which stands only for a missing attribute.
    const struct {
        const char* attributes;
        bool visible;
        int opacity;
    } cases[] = {
        {"", true, 255},
        {R"(visible="0")", false, 255},
        {R"(visible="1")", true, 255},
        {R"(opacity="0.5")", true, 127},
        {R"(opacity="0")", true, 0},
        {R"(opacity="nan")", true, 0},
    };
    for (const auto& c : cases) {
        const std::string body = std::string(R"(<layer name="l" width="1" height="1" x="2" y="3" )") + c.attributes + "/>";
        TMXMapInfo* info = TMXMapInfo::createWithXML(testing::tmxMap(body), "");
        ASSERT_EQ(info->getLayers().size(), 1u) << c.attributes;
        const TMXLayerInfo* layer = info->getLayers().at(0);
        EXPECT_EQ(layer->_visible, c.visible) << c.attributes;
        EXPECT_EQ(int(layer->_opacity), c.opacity) << c.attributes;
        // The x and y attributes of a layer count tiles, so 2 and 3 arrive without scaling.
        EXPECT_EQ(layer->_offset, Vec2(2, 3));
    }
}

// Tiled 1.8 writes offsets in pixels, long strings as the property's text
// and the rotation of objects: each lands where the records keep it.
TEST(TMXMapInfo, WhatTiledWritesIsReadWhereTheRecordsKeepIt)
{
    // The map is 4 x 2 tiles of 16 x 8 pixels, so it is 16 pixels high. The line breaks inside the
    // raw strings are part of the property values and must survive parsing.
    const std::string map = R"(<map version="1.8" orientation="orthogonal" width="4" height="2" tilewidth="16" )"
                            R"(tileheight="8"><properties><property name="story">first line
second line</property><property name="plain" value="v"/></properties>)"
                            R"(<layer id="1" name="l" width="4" height="2" offsetx="32" offsety="-8"/>)"
                            R"(<objectgroup id="2" name="o" offsetx="5" offsety="3">)"
                            R"(<object id="1" x="10" y="4" width="2" height="2" rotation="45"><properties>)"
                            R"(<property name="note">a
b</property></properties></object></objectgroup></map>)";
    testing::LogCapture logs;
    TMXMapInfo* info = TMXMapInfo::createWithXML(map, "");
    ASSERT_NE(info, nullptr);
    // Nothing in this document may cause a message, so the features used here count as read and
    // not as skipped.
    EXPECT_EQ(logs.take(), std::vector<std::string>{});
    EXPECT_EQ(info->getProperties().at("story").asString(), "first line\nsecond line");
    EXPECT_EQ(info->getProperties().at("plain").asString(), "v");
    ASSERT_EQ(info->getLayers().size(), 1u);
    EXPECT_EQ(info->getLayers().at(0)->_offset, Vec2(2, -1)) << "32 and -8 pixels in 16 x 8 tiles";
    ASSERT_EQ(info->getObjectGroups().size(), 1u);
    TMXObjectGroup* group = info->getObjectGroups().at(0);
    // The group's offsetx and offsety stay in pixels, unlike the layer's, which are turned into
    // tiles above.
    EXPECT_EQ(group->getPositionOffset(), Vec2(5, 3));
    const ValueMap& object = group->getObjects().at(0).asValueMap();
    // The group offset is already added to its objects: 10 + 5 = 15.
    EXPECT_FLOAT_EQ(object.at("x").asFloat(), 15.0f);
    // Height is measured from the map's bottom to the object's lower edge: 16 high, less 4 for the
    // object's y, 3 for the group's offset and 2 for the object's height, leaves 7.
    EXPECT_FLOAT_EQ(object.at("y").asFloat(), 16.0f - 4 - 3 - 2);
    EXPECT_FLOAT_EQ(object.at("rotation").asFloat(), 45.0f);
    EXPECT_EQ(object.at("note").asString(), "a\nb");

    // An isometric layer moved half a tile right and half a tile down is
    // one tile along the map's x axis.
    TMXMapInfo* iso = TMXMapInfo::createWithXML(
        R"(<map orientation="isometric" width="2" height="2" tilewidth="32" tileheight="16">)"
        R"(<layer name="l" width="2" height="2" offsetx="16" offsety="8"/></map>)",
        "");
    ASSERT_NE(iso, nullptr);
    // In tile sides the offset is 16 / 32 = 0.5 across and 8 / 16 = 0.5 down. The sum gives x = 1
    // and the difference gives y = 0.
    EXPECT_EQ(iso->getLayers().at(0)->_offset, Vec2(1, 0));
}

// What the reader does not read is named once per map, in one line, whatever
// the count of places that use it; a map without any gets no such line.
TEST(TMXMapInfo, FeaturesTheReaderDoesNotReadAreNamedInOneLine)
{
    // The texts in "named" must all appear in the one line a map causes. An empty list means the
    // map must cause no such line.
    struct Case {
        std::string map;
        std::vector<std::string> named;
    };
    // The element is left open on purpose: each case adds its own children and the closing tag.
    const std::string tileset = R"(<tileset firstgid="1" name="t" tilewidth="8" tileheight="8">)";
    // The third map uses tileoffset in two tilesets and still expects one line. In the hexagonal
    // rotation case the gid 268435457 is 0x10000001, which is tile 1 with bit 28 set. Hexagonal
    // maps staggered on odd columns and isometric maps with tile properties are read, so the last
    // two cases expect silence.
    const std::vector<Case> cases = {
        {R"(<map orientation="staggered" width="3" height="2" tilewidth="8" tileheight="8"></map>)",
         {"staggered orientation"}},
        {R"(<map orientation="hexagonal" staggeraxis="y" width="3" height="2" tilewidth="8" tileheight="8"></map>)",
         {"a hexagonal map staggered on y"}},
        {R"(<map orientation="orthogonal" width="3" height="2" tilewidth="8" tileheight="8">)" + tileset +
             R"(<tileoffset x="1" y="2"/><image source="a.png" trans="ff00ff"/></tileset>)" + tileset +
             R"(<tileoffset x="3" y="4"/><tile id="0"><image source="b.png"/></tile></tileset></map>)",
         {"tileoffset", "the tileset colour key \"trans\"", "image-collection tilesets"}},
        {R"(<map orientation="orthogonal" width="3" height="2" tilewidth="8" tileheight="8">)"
         R"(<objectgroup name="o"><object id="1" template="door.tx"/></objectgroup>)"
         R"(<layer name="l" width="3" height="2"><data encoding="base64" compression="zstd">AAAA</data></layer>)"
         R"(<layer name="c" width="3" height="2"><data encoding="csv"><chunk x="0" y="0" width="3" height="2">)"
         R"(1,1,1,1,1,1</chunk></data></layer></map>)",
         {"object templates", "zstd compression", "infinite maps' chunks"}},
        {R"(<map orientation="hexagonal" width="1" height="1" tilewidth="8" tileheight="8">)" + tileset +
             R"(</tileset><layer name="l" width="1" height="1"><data><tile gid="268435457"/></data></layer></map>)",
         {"the hexagonal rotation flag"}},
        {R"(<map orientation="hexagonal" staggeraxis="x" staggerindex="even" width="1" height="1" tilewidth="8" )"
         R"(tileheight="8"><layer name="l" width="1" height="1" offsetx="4" tintcolor="#ff0000"/>)"
         R"(<imagelayer name="sky" offsetx="3"><image source="sky.png"/></imagelayer></map>)",
         {"a hexagonal map staggered on even columns", "tile layer offsets on a hexagonal map", "layer tint colours",
          "image layers"}},
        {R"(<map orientation="orthogonal" width="1" height="1" tilewidth="8" tileheight="8">)" + tileset +
             R"(<tile id="0"><animation><frame tileid="0" duration="100"/></animation></tile></tileset>)"
             R"(<group name="g" opacity="0.5"><layer name="l" width="1" height="1" parallaxx="0.5"/></group>)"
             R"(<objectgroup name="o"><object id="1" x="0" y="0" width="4" height="4"><ellipse/></object>)"
             R"(<object id="2" x="0" y="0" width="4" height="4"><text>Hi</text></object></objectgroup></map>)",
         {"tile animations", "the offset, opacity and visibility of group layers", "layer parallax factors",
          "ellipse objects", "text objects"}},
        {R"(<map orientation="hexagonal" staggeraxis="x" staggerindex="odd" width="1" height="1" tilewidth="8" )"
         R"(tileheight="8"><layer name="l" width="1" height="1"/></map>)",
         {}},
        {R"(<map orientation="isometric" width="1" height="1" tilewidth="8" tileheight="8">)" + tileset +
             R"(<image source="a.png"/><tile id="0"><properties><property name="p" value="1"/></properties></tile>)"
             R"(</tileset><layer name="l" width="1" height="1"><data><tile gid="1"/></data></layer></map>)",
         {}},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the lines of one map from being counted for the next.
        testing::LogCapture logs;
        TMXMapInfo::createWithXML(c.map, "");
        std::vector<std::string> unread;
        for (const std::string& line : logs.take()) {
            // Only lines with this phrase count, so other messages about the same document do not
            // upset the total.
            if (line.find("does not read") != std::string::npos) unread.push_back(line);
        }
        if (c.named.empty()) {
            // The text after the check is built only when it fails. That is why front() is never
            // called on an empty list here.
            EXPECT_TRUE(unread.empty()) << c.map << "\n" << unread.front();
            continue;
        }
        // This has to stop the test on failure, because unread[0] is used right below.
        ASSERT_EQ(unread.size(), 1u) << c.map;
        for (const std::string& feature : c.named) {
            EXPECT_NE(unread[0].find(feature), std::string::npos) << feature << "\n" << unread[0];
        }
    }
}

// A tile side that is no number, or larger than any texture, would make
// every tile's rectangle no number: the map or tileset gets no tile size and
// one line names the file.
TEST(TMXMapInfo, ATileSizeThatIsNoSizeIsRefusedInOneLine)
{
    // The side 1e40 is beyond the range of a float and becomes infinite, while the tileset's width
    // is finite but far too large. mapRefused tells whether the map's own tile size is dropped or
    // only that of the tileset.
    const struct {
        const char* what;
        std::string map;
        bool mapRefused;
    } cases[] = {
        {"map, infinite width", testing::tmxMap("", R"(width="2" height="2" tilewidth="1e40" tileheight="32")"), true},
        {"map, nan height", testing::tmxMap("", R"(width="2" height="2" tilewidth="32" tileheight="nan")"), true},
        {"map, negative", testing::tmxMap("", R"(width="2" height="2" tilewidth="-32" tileheight="32")"), true},
        {"tileset, past a texture",
         testing::tmxMap(R"(<tileset firstgid="1" name="ground" tilewidth="66666666666632" tileheight="32"/>)"),
         false},
    };
    for (const auto& c : cases) {
        testing::LogCapture logs;
        TMXMapInfo* info = TMXMapInfo::createWithXML(c.map, "");
        ASSERT_NE(info, nullptr) << c.what;
        const std::vector<std::string> lines = logs.take();
        // Exactly one line is allowed: a bad size must not be reported again for each side or
        // tile.
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("tile size"), std::string::npos) << lines[0];
        // A map read from a string has no file name, so the message carries this text in its
        // place.
        EXPECT_NE(lines[0].find("(map text)"), std::string::npos) << lines[0];
        if (c.mapRefused) {
            EXPECT_EQ(info->getTileSize(), Size(0, 0)) << c.what;
        } else {
            ASSERT_EQ(info->getTilesets().size(), 1u);
            // With firstgid 1, gid 3 is the third tile, so its place depends on the tile size and
            // would show an infinite or undefined result.
            const Rect rect = info->getTilesets().at(0)->getRectForGID(3);
            EXPECT_TRUE(std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y)) << c.what;
            // The refused tileset must leave the map's own tile size as it was.
            EXPECT_EQ(info->getTileSize(), Size(32, 32));
        }
    }
}

TEST(TMXMapInfo, EmptyStringsAndMissingFilesGiveNoRecord)
{
    testing::LogCapture logs;
    // An empty string gives a null pointer. Text that is not empty but is no XML gives a record
    // instead, as the next test shows.
    EXPECT_EQ(TMXMapInfo::createWithXML("", ""), nullptr);
    EXPECT_EQ(TMXMapInfo::create("/nonexistent/folder/map.tmx"), nullptr);
    EXPECT_TRUE(anyLineHas(logs.take(), "map.tmx"));
}

TEST(TMXMapInfo, MalformedXmlGivesWhatCouldBeReadWithoutCrashing)
{
    // Each document breaks in another way: data cut off in the middle, a negative width, stray
    // brackets, no markup at all, and elements nested inside a property. The nested ones matter
    // because the reader is still collecting the property's text when the records around it
    // change, so a pointer kept to the outer record could be left dangling.
    const std::vector<std::string> documents = {
        R"(<map width="2" height="2" tilewidth="8" tileheight="8"><layer name="a" width="2" height="2"><data encoding="base64">AAAA)",
        R"(<map><tileset firstgid="1"><image source="a.png"/></tileset><layer width="-3" height="2"><data/></layer></map>)",
        R"(<map><<<>>></map>)",
        "not xml at all",
        // Elements inside a property written as text: the first moves the
        // group's objects, the second replaces the tile's properties.
        R"(<map><objectgroup name="o"><object id="1"><properties><property name="p"><object id="2"/><object id="3"/>)"
        R"(<object id="4"/><object id="5"/>text</property></properties></object></objectgroup></map>)",
        R"(<map><tileset firstgid="1"><tile id="0"><properties><property name="p"><tile id="0"/>text</property>)"
        R"(</properties></tile></tileset></map>)",
    };
    for (const std::string& xml : documents) {
        TMXMapInfo* info = TMXMapInfo::createWithXML(xml, "res");
        ASSERT_NE(info, nullptr) << xml;
        // Layers that were reached stay in the list, but without cells. In the first document
        // "AAAA" decodes to three bytes, while 2 x 2 cells need sixteen. Documents without layers
        // only have to give a record.
        for (const TMXLayerInfo* layer : info->getLayers()) {
            EXPECT_EQ(layer->_tiles, nullptr) << xml;
        }
    }
}

// --- tile data ----------------------------------------------------------------------------

TEST(TMXMapInfo, CellDataDecodesInEveryStoredForm)
{
    // The fourth and fifth cells carry flip bits above the tile number. 0x80000003 is 2147483651
    // in the XML form, which is too large for a signed 32-bit number, so gids must be read as
    // unsigned.
    const Cells cells = {1, 2, 0, 0x80000003u, 0x20000004u, 5};
    const std::string bytes = testing::cellBytes(cells);
    const std::string plain = testing::base64(bytes);
    // Line breaks and indentation as editors write them.
    std::string wrapped = "\n   ";
    // Pieces of five characters do not line up with base64's groups of four, so the breaks fall
    // inside groups and the decoder has to skip white space anywhere.
    for (std::size_t i = 0; i < plain.size(); i += 5) {
        wrapped += plain.substr(i, 5) + "\n   ";
    }
    // The window bits passed to deflated follow zlib: 15 writes a zlib header and 31, which is 15
    // + 16, a gzip header. Gzip data marked as zlib must still decode, so the compression
    // attribute cannot be what selects the header. Data for eight cells in a layer of six is cut
    // to the first six and not refused.
    const struct {
        const char* form;
        std::string attributes;
        std::string data;
    } cases[] = {
        {"base64", R"(encoding="base64")", plain},
        {"indented base64", R"(encoding="base64")", wrapped},
        {"gzip", R"(encoding="base64" compression="gzip")", testing::base64(testing::deflated(bytes, 31))},
        {"zlib", R"(encoding="base64" compression="zlib")", testing::base64(testing::deflated(bytes, 15))},
        {"gzip marked zlib", R"(encoding="base64" compression="zlib")", testing::base64(testing::deflated(bytes, 31))},
        {"more data than cells", R"(encoding="base64")", testing::base64(bytes + testing::cellBytes({9, 9}))},
        {"xml tiles", "",
         R"(<tile gid="1"/><tile gid="2"/><tile gid="0"/><tile gid="2147483651"/><tile gid="536870916"/><tile gid="5"/>)"},
    };
    for (const auto& c : cases) {
        TMXMapInfo* info = TMXMapInfo::createWithXML(testing::tmxMap(layerWithData(c.attributes, c.data)), "");
        ASSERT_EQ(info->getLayers().size(), 1u) << c.form;
        EXPECT_EQ(cellsOf(info->getLayers().at(0)), cells) << c.form;
    }
}

TEST(TMXMapInfo, XmlTilesBeyondTheLayerAreIgnoredAndMissingOnesAreEmpty)
{
    // The layers have four cells. A fifth tile element must not be written past the end of the
    // array, and a layer with one element keeps zeros, meaning no tile, in the other three.
    const struct {
        const char* tiles;
        Cells expected;
    } cases[] = {
        {R"(<tile gid="7"/><tile gid="8"/><tile gid="9"/><tile gid="10"/><tile gid="11"/>)", {7, 8, 9, 10}},
        {R"(<tile gid="7"/>)", {7, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        TMXMapInfo* info =
            TMXMapInfo::createWithXML(testing::tmxMap(layerWithData("", c.tiles, R"(width="2" height="2")")), "");
        EXPECT_EQ(cellsOf(info->getLayers().at(0)), c.expected) << c.tiles;
    }
}

TEST(TMXMapInfo, EachLayerIsReadInItsOwnEncoding)
{
    // The compressed layer comes first, so an encoding kept from it would make the plain tile
    // elements of the second layer unreadable.
    const std::string body = layerWithData(R"(encoding="base64" compression="zlib")",
                                           testing::base64(testing::deflated(testing::cellBytes({1, 2, 3, 4, 5, 6}), 15))) +
                             layerWithData("", R"(<tile gid="6"/><tile gid="5"/>)");
    TMXMapInfo* info = TMXMapInfo::createWithXML(testing::tmxMap(body), "");
    ASSERT_EQ(info->getLayers().size(), 2u);
    EXPECT_EQ(cellsOf(info->getLayers().at(0)), (Cells{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(cellsOf(info->getLayers().at(1)), (Cells{6, 5, 0, 0, 0, 0}));
    // The attributes belong to the whole map: the second layer's plain data must not clear the
    // base64 and zlib bits set by the first.
    EXPECT_EQ(info->getLayerAttribs(), kTMXLayerAttribNone | kTMXLayerAttribBase64 | kTMXLayerAttribZlib);
}

TEST(TMXMapInfo, CellDataThatDoesNotFillTheLayerIsRefusedWithTheFileNamed)
{
    // Five cells are 20 bytes, four short of the 24 that the default layer needs.
    const std::string fiveCells = testing::cellBytes({1, 2, 3, 4, 5});
    std::string corrupt = testing::deflated(testing::cellBytes({1, 2, 3, 4, 5, 6}), 15);
    // Changes two neighbouring bytes in the middle and leaves the start alone, so the stream still
    // looks like zlib and the damage is met only while inflating.
    corrupt[corrupt.size() / 2] ^= 0x5A;
    corrupt[corrupt.size() / 2 + 1] ^= 0xA5;
    // Unlike missing tile elements, short base64 data is refused as a whole. The sizes reach
    // different limits: 100000 x 100000 is ten billion and does not fit a 32-bit int, 20000 x
    // 15000 is 300 million and does fit, and 4097 x 4096 is one column more than a square of 4096.
    const struct {
        const char* fault;
        std::string layer;
    } cases[] = {
        {"short base64", layerWithData(R"(encoding="base64")", testing::base64(fiveCells))},
        {"short after inflating", layerWithData(R"(encoding="base64" compression="gzip")",
                                                testing::base64(testing::deflated(fiveCells, 31)))},
        {"bad padding", layerWithData(R"(encoding="base64")", "A===")},
        {"not a zlib stream", layerWithData(R"(encoding="base64" compression="zlib")", testing::base64("plain bytes"))},
        {"corrupt zlib stream", layerWithData(R"(encoding="base64" compression="zlib")", testing::base64(corrupt))},
        {"unknown encoding", layerWithData(R"(encoding="csv")", "1,2,3,4,5,6")},
        {"negative size", layerWithData(R"(encoding="base64")", testing::base64(fiveCells), R"(width="-2" height="3")")},
        {"negative size, xml", layerWithData("", R"(<tile gid="1"/>)", R"(width="-2" height="3")")},
        {"too many cells", layerWithData("", R"(<tile gid="1"/>)", R"(width="100000" height="100000")")},
        // 300 million cells from a few hundred bytes took seconds and a gigabyte.
        {"cells past the cap, xml", layerWithData("", R"(<tile gid="1"/>)", R"(width="20000" height="15000")")},
        {"cells past the cap, base64", layerWithData(R"(encoding="base64")", testing::base64(fiveCells),
                                                     R"(width="4097" height="4096")")},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        // The file has the same name in each case, and the message must contain that name.
        const std::string path = folder.write("broken.tmx", testing::tmxMap(c.layer));
        testing::LogCapture logs;
        TMXMapInfo* info = TMXMapInfo::create(path);
        ASSERT_NE(info, nullptr) << c.fault;
        // A refused layer stays in the list with its null cells, so code that walks the layers has
        // to check the pointer.
        ASSERT_EQ(info->getLayers().size(), 1u) << c.fault;
        EXPECT_EQ(info->getLayers().at(0)->_tiles, nullptr) << c.fault;
        EXPECT_TRUE(anyLineHas(logs.take(), "broken.tmx")) << c.fault;
    }
}

TEST(TMXMapInfo, InflatingStopsAtTheSizeOfTheLayer)
{
    // Sixteen megabytes of zeros in a few kilobytes: a 2 x 2 layer needs 16 bytes of it.
    const std::string bomb = testing::deflated(std::string(16 * 1024 * 1024, '\0'), 15);
    TMXMapInfo* info = TMXMapInfo::createWithXML(
        testing::tmxMap(layerWithData(R"(encoding="base64" compression="zlib")", testing::base64(bomb),
                                      R"(width="2" height="2")")),
        "");
    // Four zeros are not the same as no cells: had the layer been refused for its surplus data,
    // cellsOf would return an empty vector.
    EXPECT_EQ(cellsOf(info->getLayers().at(0)), (Cells{0, 0, 0, 0}));
}

// --- objects and properties ------------------------------------------------------------------

TEST(TMXMapInfo, ObjectsAreMeasuredFromTheMapBottomInPoints)
{
    // The second object has no width, height, name or type, which shows what the record holds for
    // attributes that are missing.
    const std::string body = R"(<objectgroup name="things">
        <object name="door" x="32" y="64" width="8" height="16"/>
        <object x="1" y="2" gid="12"/>
      </objectgroup>)";
    TMXMapInfo* info = TMXMapInfo::createWithXML(testing::tmxMap(body), "");
    ASSERT_EQ(info->getObjectGroups().size(), 1u);
    const TMXObjectGroup* group = info->getObjectGroups().at(0);
    EXPECT_EQ(group->getGroupName(), "things");
    ASSERT_EQ(group->getObjects().size(), 2u);

    const ValueMap& door = group->getObjects()[0].asValueMap();
    // The reader stores positions and sizes as floats, while names and gids stay strings, so code
    // that needs the gid as a number has to convert it.
    EXPECT_EQ(door.at("x").getType(), Value::Type::FLOAT);
    EXPECT_FLOAT_EQ(door.at("x").asFloat(), 32.0f);
    EXPECT_FLOAT_EQ(door.at("y").asFloat(), 240.0f);  // 320 - 64 - 16
    EXPECT_EQ(door.at("width").getType(), Value::Type::FLOAT);
    EXPECT_FLOAT_EQ(door.at("width").asFloat(), 8.0f);
    EXPECT_FLOAT_EQ(door.at("height").asFloat(), 16.0f);
    EXPECT_EQ(door.at("name").getType(), Value::Type::STRING);
    EXPECT_EQ(door.at("name").asString(), "door");

    const ValueMap& tile = group->getObjects()[1].asValueMap();
    EXPECT_EQ(tile.at("gid").getType(), Value::Type::STRING);
    EXPECT_EQ(tile.at("gid").asString(), "12");
    // A missing type is still stored, as an empty string, so at() finds the key.
    EXPECT_EQ(tile.at("type").asString(), "");
    // Without a height nothing more is taken off: 320 - 2 = 318.
    EXPECT_FLOAT_EQ(tile.at("y").asFloat(), 318.0f);
}

TEST(TMXMapInfo, PointListsKeepEveryPairAndTheGroupOffset)
{
    // The two spaces before "7,9" are deliberate: the text is split at each space, so an empty
    // piece appears between the second and third pair.
    const std::string body = R"(<objectgroup name="g" x="2" y="1">
        <object x="0" y="0"><polygon points="0,0 5,-3  7,9"/></object>
        <object x="10" y="10"><polyline points="1,2 3,4"/></object>
      </objectgroup>)";
    TMXMapInfo* info =
        TMXMapInfo::createWithXML(testing::tmxMap(body, R"(width="10" height="10" tilewidth="16" tileheight="8")"), "");
    const TMXObjectGroup* group = info->getObjectGroups().at(0);
    // The x and y of a group count tiles, so 2 x 16 = 32 and 1 x 8 = 8.
    EXPECT_EQ(group->getPositionOffset(), Vec2(32, 8));

    const ValueMap& polygonObject = group->getObjects()[0].asValueMap();
    EXPECT_FLOAT_EQ(polygonObject.at("x").asFloat(), 32.0f);
    // The map is 10 x 8 = 80 high, and the object's y and height are both 0, so only the group
    // offset is taken off: 72.
    EXPECT_FLOAT_EQ(polygonObject.at("y").asFloat(), 80.0f - 8.0f);
    const ValueVector& polygon = polygonObject.at("points").asValueVector();
    // Three pairs and the empty piece make four entries. Code that walks the points must expect an
    // entry without x and y.
    ASSERT_EQ(polygon.size(), 4u);
    EXPECT_EQ(polygon[1].asValueMap().at("x").asInt(), 5 + 32);
    // Points get the group offset added but are not turned to count from the map's bottom: -3 + 8
    // = 5, with y still growing downward.
    EXPECT_EQ(polygon[1].asValueMap().at("y").asInt(), -3 + 8);
    EXPECT_TRUE(polygon[2].asValueMap().empty());
    EXPECT_EQ(polygon[3].asValueMap().at("x").asInt(), 7 + 32);

    const ValueMap& polylineObject = group->getObjects()[1].asValueMap();
    // A polyline is stored under its own key, so open and closed shapes can be told apart by which
    // key is present.
    EXPECT_EQ(polylineObject.count("points"), 0u);
    EXPECT_EQ(polylineObject.at("polylinePoints").asValueVector().size(), 2u);
}

TEST(TMXMapInfo, PropertiesGoToTheirRecordWithItsRuleForRepeatedNames)
{
    // Most names are given twice with different values, so the result shows which one wins. For
    // tiles and objects it is the last, for layers and object groups the first.
    const std::string body = R"(
      <properties><property name="music" value="a.ogg"/></properties>
      <tileset firstgid="10" name="t" tilewidth="32" tileheight="32">
        <tile id="3"><properties><property name="solid" value="1"/><property name="solid" value="2"/></properties></tile>
      </tileset>
      <layer name="l" width="1" height="1">
        <properties><property name="speed" value="first"/><property name="speed" value="second"/></properties>
      </layer>
      <objectgroup name="g">
        <properties><property name="kind" value="first"/><property name="kind" value="second"/></properties>
        <object name="o" x="4" y="4">
          <properties><property name="hp" value="1"/><property name="hp" value="2"/><property name="x" value="99"/></properties>
        </object>
      </objectgroup>
      <properties><property name="after" value="dropped"/></properties>)";
    TMXMapInfo* info = TMXMapInfo::createWithXML(testing::tmxMap(body), "");
    EXPECT_EQ(info->getProperties().at("music").asString(), "a.ogg");
    // Map properties written after the other elements are not added to the map's own.
    EXPECT_EQ(info->getProperties().count("after"), 0u);
    // Tile properties are filed under the global gid: firstgid 10 plus tile id 3 gives 13.
    EXPECT_EQ(info->getTileProperties().at(13).asValueMap().at("solid").asString(), "2");
    EXPECT_EQ(info->getLayers().at(0)->getProperties().at("speed").asString(), "first");
    EXPECT_EQ(info->getObjectGroups().at(0)->getProperties().at("kind").asString(), "first");
    const ValueMap& object = info->getObjectGroups().at(0)->getObjects()[0].asValueMap();
    EXPECT_EQ(object.at("hp").asString(), "2");
    // A property may replace an attribute of the same name. The object's x was 4 and is now the
    // string "99", no longer a float.
    EXPECT_EQ(object.at("x").asString(), "99");
}

TEST(TMXMapInfo, ElementsReferringToMissingRecordsAreIgnored)
{
    // Each element here lacks the record it belongs to: an image and a tile without a tileset, an
    // object without a group, data without a layer, and a polyline without an object.
    const std::string body = R"(
      <image source="early.png"/>
      <tile id="1"><properties><property name="p" value="v"/></properties></tile>
      <object name="lost" x="1" y="1"><polygon points="1,1"/></object>
      <data encoding="base64">AAAA</data>
      <objectgroup name="g"><polyline points="1,1"/></objectgroup>)";
    testing::LogCapture logs;
    TMXMapInfo* info = TMXMapInfo::createWithXML(testing::tmxMap(body), "");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->getTilesets().empty());
    EXPECT_TRUE(info->getLayers().empty());
    EXPECT_TRUE(info->getTileProperties().empty());
    EXPECT_TRUE(info->getObjectGroups().at(0)->getObjects().empty());
    EXPECT_GE(logs.take().size(), 4u);

    // A caller that names a parent record the map does not have.
    const char* property[] = {"name", "p", "value", "v", nullptr};
    // Calls the parser's handlers directly, so the parent can be set to a kind of record that was
    // never opened. The attributes are name and value pairs ended by a null pointer.
    for (int parent : {kTMXPropertyLayer, kTMXPropertyObjectGroup, kTMXPropertyObject, kTMXPropertyTile}) {
        TMXMapInfo empty;
        empty.setParentElement(parent);
        empty.startElement(nullptr, "property", property);
        // The same list serves for tile and polygon, so these also arrive without the id and
        // points they would normally carry.
        empty.startElement(nullptr, "tile", property);
        empty.startElement(nullptr, "polygon", property);
        empty.endElement(nullptr, "data");
        // A property without its parent is dropped and must not end up among the map's properties.
        EXPECT_TRUE(empty.getProperties().empty()) << parent;
    }
}

// --- tilesets ------------------------------------------------------------------------------------

TEST(TMXMapInfo, ExternalTilesetsTakeTheFirstGidOfTheirReference)
{
    TempFolder folder;
    // The tileset file says firstgid 1, while the map's reference says 100. The reference has to
    // win, because only the map knows how its tilesets share the gid range.
    folder.write("ext.tsx", R"(<tileset name="ext" firstgid="1" tilewidth="16" tileheight="16" spacing="1" margin="2">
        <image source="ext.png"/></tileset>)");
    const std::string map = folder.write("map.tmx", testing::tmxMap(R"(
        <tileset firstgid="100" source="ext.tsx"/>
        <tileset firstgid="7" name="inline" tilewidth="32" tileheight="32"><image source="inline.png"/></tileset>)"));
    TMXMapInfo* info = TMXMapInfo::create(map);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets().size(), 2u);
    const TMXTilesetInfo* external = info->getTilesets().at(0);
    EXPECT_EQ(external->_name, "ext");
    EXPECT_EQ(external->_firstGid, 100u);
    EXPECT_EQ(external->_spacing, 1u);
    EXPECT_EQ(external->_margin, 2u);
    // The image path is joined to the folder of the files. The path of the folder already ends in
    // a separator, so the name can be added directly.
    EXPECT_EQ(external->_sourceImage, folder.path() + "ext.png");
    // The 100 from the reference applies to that tileset only; the inline one after it keeps its
    // own 7.
    EXPECT_EQ(info->getTilesets().at(1)->_firstGid, 7u);
    EXPECT_EQ(info->getTilesets().at(1)->_sourceImage, folder.path() + "inline.png");
}

TEST(TMXMapInfo, ExternalTilesetsThatReferToFilesAgainAreNotFollowed)
{
    TempFolder folder;
    // One file refers to itself as a tileset and the map refers to itself as one. Following either
    // would read the same file again without end.
    folder.write("loop.tsx", R"(<tileset firstgid="1" source="loop.tsx"/>)");
    folder.write("map.tmx", testing::tmxMap(R"(<tileset firstgid="1" source="map.tmx"/>)"));
    const std::string path = folder.write("start.tmx", testing::tmxMap(R"(<tileset firstgid="5" source="loop.tsx"/>)"));
    testing::LogCapture logs;
    // The reference is dropped, but the map itself still gives a record.
    ASSERT_NE(TMXMapInfo::create(path), nullptr);
    ASSERT_NE(TMXMapInfo::create(folder.path() + "map.tmx"), nullptr);
    EXPECT_TRUE(anyLineHas(logs.take(), "loop.tsx"));
}

TEST(TMXTilesetInfo, RectsCountColumnsFromTheImageAndIgnoreFlips)
{
    TMXTilesetInfo tileset;
    tileset._firstGid = 10;
    tileset._tileSize = Size(32, 32);
    tileset._margin = 1;
    tileset._spacing = 2;
    // One step is 32 + 2 = 34. Gid 13 has index 3, so it is in the last column at x = 1 + 3 x 34 =
    // 103. Gid 15 has index 5, which is column 1 of row 1, so both sides are 1 + 34 = 35. With
    // flip bits left in, the index would be huge, so they must be removed first.
    tileset._imageSize = Size(136, 136);  // (136 - 2 + 2) / 34 = 4 columns
    const struct {
        uint32_t gid;
        Rect expected;
    } cases[] = {
        {10, Rect(1, 1, 32, 32)},
        {13, Rect(103, 1, 32, 32)},
        {15, Rect(35, 35, 32, 32)},
        {15 | HorizontalFlip | VerticalFlip | DiagonalFlip, Rect(35, 35, 32, 32)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tileset.getRectForGID(c.gid), c.expected) << c.gid;
    }
    // An image narrower than a tile counts one column instead of dividing by zero.
    tileset._imageSize = Size(8, 200);
    // With one column, index 2 is in row 2: y = 1 + 2 x 34 = 69.
    EXPECT_EQ(tileset.getRectForGID(12), Rect(1, 69, 32, 32));
    tileset._tileSize = Size(0, 0);
    // With the spacing at zero too, a step has no length, and dividing by it must be avoided. The
    // result is an empty rectangle at the margin.
    tileset._spacing = 0;
    EXPECT_EQ(tileset.getRectForGID(12), Rect(1, 1, 0, 0));
}

}  // namespace
}  // namespace brim
