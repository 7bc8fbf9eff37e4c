/*
 * Builds tile maps from small TMX documents put together in the tests and checks the node tree
 * that results, the queries on it and what is logged when something is refused. TMXMapBuild is a
 * typed suite: its tests run once per entry in MapKinds and reach the map and layer types through
 * Kind. The usual path joins tileset, layer and object XML into a body, wraps it with mapXml,
 * hands it to makeMap and then questions the map. Tests that need the classic map's own calls, or
 * both maps side by side, are plain cases on TMXTiledMapOnly.
 */
#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "tmx_map_fixture.h"

namespace brim {
namespace {

using testing::Cells;

// What holds for the classic and the fast map alike.
template <class Kind>
class TMXMapBuild : public testing::TMXMapTest {
protected:
    using Map = typename Kind::Map;
    using Layer = typename Kind::Layer;

    // Puts a tileset with first gid 1 ahead of the body, so the layers in the body can use gids
    // from 1 on and must not bring another tileset with that first gid.
    Map* build(const std::string& body, int width = 4, int height = 4)
    {
        return makeMap<Map>(mapXml("orthogonal", width, height, tilesetXml(1, writeTileset()) + body));
    }

    // The index counts children of the map, not layers of the file, and the cast is unchecked: the
    // child there has to be a layer.
    static Layer* layerAt(Map* map, std::size_t index) { return static_cast<Layer*>(map->getChildren().at(index)); }
};

using MapKinds = ::testing::Types<testing::ClassicMap, testing::FastMap>;
// The fixture is a template, so the test bodies below have to reach its members through this-> and
// its types through TestFixture or TypeParam; plain names would not be looked up in the dependent
// base.
TYPED_TEST_SUITE(TMXMapBuild, MapKinds);

TYPED_TEST(TMXMapBuild, VisibleLayersAreChildrenIndexedAmongTheVisibleOnes)
{
    // Layers of different sizes in a 10 x 10 map: the content size is the
    // larger layer's, each side taken separately.
    auto* map = this->build(this->layerXml("wide", 4, 2, Cells(8, 1)) +
                                this->layerXml("hidden", 4, 4, Cells(16, 2), R"(visible="0")") +
                                this->layerXml("tall", 2, 3, Cells(6, 3)),
                            10, 10);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getChildrenCount(), 2u);
    // The hidden layer uses up no index: "tall" is third in the document but gets z order and tag
    // 1.
    const char* names[] = {"wide", "tall"};
    for (int index = 0; index < 2; ++index) {
        auto* layer = this->layerAt(map, std::size_t(index));
        EXPECT_EQ(layer->getLayerName(), names[index]);
        EXPECT_EQ(layer->getLocalZOrder(), index);
        EXPECT_EQ(layer->getTag(), index);
        EXPECT_EQ(map->getLayer(names[index]), layer);
    }
    // A layer that is not visible gets no node, so looking it up by name finds nothing.
    EXPECT_EQ(map->getLayer("hidden"), nullptr);
    // The larger width is 4 cells and the larger height 3 cells; with 16 x 16 tiles that makes 64
    // x 48, while the map size stays at the declared 10 x 10.
    EXPECT_EQ(map->getContentSize(), Size(64, 48));
    EXPECT_EQ(map->getMapSize(), Size(10, 10));
}

TYPED_TEST(TMXMapBuild, ALayerDrawsFromTheHighestTilesetItsTilesReach)
{
    // Both tilesets share one image, so only the gids can decide between them. Gid 6 in "mixed"
    // lies at or above the second first gid, 5, and picks that tileset although gid 1 is there
    // too; 2 and 4 in "first only" stay below 5.
    const std::string image = this->writeTileset();
    auto* map = this->template makeMap<typename TestFixture::Map>(this->mapXml(
        "orthogonal", 2, 1,
        this->tilesetXml(1, image) + this->tilesetXml(5, image) + this->layerXml("mixed", 2, 1, {1, 6}) +
            this->layerXml("first only", 2, 1, {2, 4})));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getLayer("mixed")->getTileSet()->_firstGid, 5u);
    EXPECT_EQ(map->getLayer("first only")->getTileSet()->_firstGid, 1u);
}

TYPED_TEST(TMXMapBuild, LayersThatCannotBeBuiltAreSkippedButKeepTheirIndex)
{
    // Three layers fail for different reasons: all cells are 0, the cells are CSV, and gid 10
    // belongs to a tileset whose image file does not exist. They sit at indices 0, 2 and 4 in the
    // document, between the good layers, so a shifted count would show in the tags checked below.
    const std::string body = this->tilesetXml(1, this->writeTileset()) + this->tilesetXml(10, "missing.png") +
                             this->layerXml("no tiles", 2, 2, Cells(4, 0)) + this->layerXml("a", 2, 2, Cells(4, 1)) +
                             R"(<layer name="no cells" width="2" height="2"><data encoding="csv">1,1,1,1</data></layer>)" +
                             this->layerXml("b", 2, 2, Cells(4, 2)) + this->layerXml("no image", 2, 2, {10, 0, 0, 0}) +
                             this->layerXml("c", 2, 2, Cells(4, 3));
    // The capture has to exist before the map is made, because the messages about skipped layers
    // come while it is being built.
    testing::LogCapture logs;
    auto* map = this->template makeMap<typename TestFixture::Map>(this->mapXml("orthogonal", 2, 2, body));
    ASSERT_NE(map, nullptr);
    const std::vector<std::string> lines = logs.take();

    ASSERT_EQ(map->getChildrenCount(), 3u);
    const struct {
        const char* name;
        int index;
    } built[] = {{"a", 1}, {"b", 3}, {"c", 5}};
    for (const auto& layer : built) {
        ASSERT_NE(map->getLayer(layer.name), nullptr) << layer.name;
        EXPECT_EQ(map->getLayer(layer.name)->getTag(), layer.index) << layer.name;
        EXPECT_EQ(map->getLayer(layer.name)->getLocalZOrder(), layer.index) << layer.name;
    }
    // The quotation marks are part of the text searched for, so a log line counts only if it
    // quotes the layer's name.
    for (const char* skipped : {"\"no tiles\"", "\"no cells\"", "\"no image\""}) {
        bool named = false;
        for (const std::string& line : lines) {
            named = named || line.find(skipped) != std::string::npos;
        }
        EXPECT_TRUE(named) << "no log line names the layer " << skipped;
    }
}

// Cells Tiled stores in a form the reader does not take are refused in one
// line that names the map file and the reason; the map says nothing more.
TYPED_TEST(TMXMapBuild, CellsInAFormNotReadAreRefusedInOneLineNamingTheFile)
{
    // The tileset is good in all three cases, which leaves the form of the cells as the one reason
    // for a refusal.
    const std::string tileset = this->tilesetXml(1, this->writeTileset());
    const struct {
        const char* file;
        std::string map;
        const char* reason;
    } cases[] = {
        {"csv.tmx", this->mapXml("orthogonal", 2, 1, tileset + R"(<layer name="g" width="2" height="1">)"
                                                               R"(<data encoding="csv">1,1</data></layer>)"),
         "CSV layer data (layer \"g\")"},
        {"zstd.tmx", this->mapXml("orthogonal", 2, 1, tileset + R"(<layer name="g" width="2" height="1">)"
                                                                R"(<data encoding="base64" compression="zstd">)"
                                                                R"(KLUv/SAIQQAAAQAAAAEAAAA=</data></layer>)"),
         "zstd compression (layer \"g\")"},
        {"infinite.tmx",
         R"(<map version="1.8" orientation="orthogonal" width="2" height="1" tilewidth="8" tileheight="8" )"
         R"(infinite="1">)" + tileset + R"(<layer id="1" name="g" width="2" height="1"><data encoding="base64">)"
         R"(<chunk x="0" y="0" width="16" height="16">AQAAAAEAAAA=</chunk></data></layer></map>)",
         "is an infinite map (chunks), which is not read"},
    };
    for (const auto& c : cases) {
        // These maps go through a real file and create(), not through an XML string, because the
        // message is expected to carry the path.
        const std::string path = this->folder.write(c.file, c.map);
        // Starting the capture after the file is written and taking the lines right after create()
        // keeps the count below to what loading logged.
        testing::LogCapture logs;
        auto* map = TypeParam::Map::create(path);
        const std::vector<std::string> lines = logs.take();
        // A refused layer does not make the whole map fail: the map exists, just without children.
        ASSERT_NE(map, nullptr) << c.file;
        EXPECT_EQ(map->getChildrenCount(), 0u) << c.file;
        // This has to be an ASSERT, since the lines after it read lines[0].
        ASSERT_EQ(lines.size(), 1u) << c.file << "\n" << (lines.empty() ? "" : lines[0] + lines.back());
        // Finding the text at position 0 means that the line starts with it; the reason may stand
        // anywhere in the line.
        EXPECT_EQ(lines[0].find("TMX " + path + ": "), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    }
}

TYPED_TEST(TMXMapBuild, QueriesFindObjectsPropertiesAndTileProperties)
{
    // Map properties come before the tilesets, as in the files editors
    // write: after a tile's properties, the next ones would be the tile's.
    const std::string body =
        R"(<properties><property name="music" value="theme"/></properties>)"
        R"(<tileset firstgid="1" tilewidth="16" tileheight="16"><image source=")" +
        this->writeTileset() +
        R"("/><tile id="0"><properties><property name="kind" value="grass"/></properties></tile></tileset>)" +
        this->layerXml("ground", 4, 4, Cells(16, 1)) +
        R"(<objectgroup name="things">
             <object name="door" x="16" y="0"/>
             <object x="32" y="0"/>
             <object name="door" x="48" y="0"/>
           </objectgroup>)";
    auto* map = this->template makeMap<typename TestFixture::Map>(this->mapXml("orthogonal", 4, 4, body));
    ASSERT_NE(map, nullptr);

    TMXObjectGroup* group = map->getObjectGroup("things");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(map->getObjectGroup("nothing"), nullptr);
    EXPECT_EQ(group->getObject("door")["x"].asFloat(), 16.0f) << "the first match in document order";
    EXPECT_EQ(group->getObject("")["x"].asFloat(), 32.0f) << "an empty name finds the object without one";
    // An object that is not found comes back as an empty value map, whereas an unknown group above
    // is a null pointer.
    EXPECT_TRUE(group->getObject("window").empty());

    EXPECT_EQ(map->getProperty("music").asString(), "theme");
    EXPECT_TRUE(map->getProperty("missing").isNull());
    const Value tile = map->getPropertiesForGID(1);
    ASSERT_EQ(tile.getType(), Value::Type::MAP) << "tile id 0 of the first gid 1 tileset is gid 1";
    EXPECT_EQ(tile.asValueMap().at("kind").asString(), "grass");
    // Gid 2 would be tile id 1, which has no properties in the document, so the answer is a null
    // Value and not an empty map.
    EXPECT_TRUE(map->getPropertiesForGID(2).isNull());
}

TYPED_TEST(TMXMapBuild, DescriptionCountsEveryChild)
{
    auto* map = this->build(this->layerXml("a", 4, 4, Cells(16, 1)) + this->layerXml("b", 4, 4, Cells(16, 2)));
    ASSERT_NE(map, nullptr);
    // The tag is set to a known number because the description prints it.
    map->setTag(7);
    // A plain node is counted as well: two layers and this node give "Layers = 3".
    map->addChild(Node::create());
    EXPECT_EQ(map->getDescription(), std::string("<") + TypeParam::kName + " | Tag = 7, Layers = 3");
}

TYPED_TEST(TMXMapBuild, MapsThatCannotBeReadAreNotMade)
{
    testing::LogCapture logs;
    // Both an empty document and a path without a file give a null map. The one capture spans the
    // two calls, so the check at the end asks for at least one message from them together.
    EXPECT_EQ(TestFixture::Map::createWithXML("", this->folder.path()), nullptr);
    EXPECT_EQ(TestFixture::Map::create(this->folder.path() + "missing.tmx"), nullptr);
    EXPECT_FALSE(logs.take().empty());
}

using TMXTiledMapOnly = testing::TMXMapTest;

TEST_F(TMXTiledMapOnly, TilePropertiesCanBeReadInPlace)
{
    // With first gid 3, tile id 1 has gid 4, the gid used by the layer's single cell. The tile
    // stands before the image here, so its properties must not depend on the image having been
    // read.
    const std::string tileset =
        R"(<tileset firstgid="3" tilewidth="16" tileheight="16"><tile id="1"><properties>)"
        R"(<property name="solid" value="1"/></properties></tile><image source=")" +
        writeTileset() + R"("/></tileset>)";
    auto* map = makeMap<TMXTiledMap>(mapXml("orthogonal", 1, 1, tileset + layerXml("l", 1, 1, {4})));
    ASSERT_NE(map, nullptr);
    Value* stored = nullptr;
    // This overload returns whether the gid has properties and points stored at the map's own
    // value, so the write below changes the map and the other overload then reads "0".
    ASSERT_TRUE(map->getPropertiesForGID(4, &stored));
    ASSERT_NE(stored, nullptr);
    stored->asValueMap()["solid"] = Value("0");
    EXPECT_EQ(map->getPropertiesForGID(4).asValueMap().at("solid").asString(), "0") << "no copy was handed out";
    Value* untouched = nullptr;
    // Gid 3 is tile id 0, which has no properties: the call returns false and leaves the pointer
    // as it was.
    EXPECT_FALSE(map->getPropertiesForGID(3, &untouched));
    EXPECT_EQ(untouched, nullptr);
}

// The same file as a classic and as a fast map.
TEST_F(TMXTiledMapOnly, ClassicAndFastMapsAgree)
{
    for (const char* orientation : {"orthogonal", "isometric"}) {
        // The hidden layer checks that both kinds leave out the same one, and "b", smaller than
        // the map and offset by 1, 2 cells, checks that layer offsets are turned into the same
        // positions in both orientations.
        const std::string xml = mapXml(orientation, 4, 4,
                                       tilesetXml(1, writeTileset()) + layerXml("a", 4, 4, Cells(16, 1)) +
                                           layerXml("off", 4, 4, Cells(16, 0), R"(visible="0")") +
                                           layerXml("b", 3, 2, Cells(6, 2), R"(x="1" y="2")"),
                                       Size(16, 8));
        auto* classic = makeMap<TMXTiledMap>(xml);
        auto* fast = makeMap<experimental::TMXTiledMap>(xml);
        ASSERT_NE(classic, nullptr);
        ASSERT_NE(fast, nullptr);
        // The loop below uses one index for the children of both maps, so it must not run if the
        // counts differ.
        ASSERT_EQ(classic->getChildrenCount(), fast->getChildrenCount()) << orientation;
        EXPECT_EQ(classic->getContentSize(), fast->getContentSize()) << orientation;
        for (std::size_t i = 0; i < classic->getChildrenCount(); ++i) {
            auto* a = static_cast<TMXLayer*>(classic->getChildren().at(i));
            auto* b = static_cast<experimental::TMXLayer*>(fast->getChildren().at(i));
            EXPECT_EQ(a->getLocalZOrder(), b->getLocalZOrder());
            EXPECT_EQ(a->getTag(), b->getTag());
            EXPECT_EQ(a->getPosition(), b->getPosition()) << orientation << " layer " << i;
            // The classic layer's size sets the range; both layers are then asked for the same
            // cells.
            for (int y = 0; y < int(a->getLayerSize().height); ++y) {
                for (int x = 0; x < int(a->getLayerSize().width); ++x) {
                    const Vec2 cell{float(x), float(y)};
                    EXPECT_EQ(a->getPositionAt(cell), b->getPositionAt(cell))
                        << orientation << " layer " << i << " cell " << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace brim
