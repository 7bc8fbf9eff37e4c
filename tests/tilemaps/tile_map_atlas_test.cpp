/*
 * Builds tile map atlases from a red-coded TGA picture and an image of eight coloured items, then
 * compares cells, quads and log lines with values worked out by hand. The fixture writes both
 * files to the test's folder before create reads them. Red 0 leaves a cell without a quad at
 * creation; another red value picks the item of that number. Later tests cover edits, unreadable
 * files and cells out of reach.
 */
#include <string>

#include "../support/LogCapture.h"
#include "renderer/TextureAtlas.h"
#include "tile_map_atlas_fixture.h"

namespace brim {
namespace {

using TileMapAtlasCells = testing::TileMapAtlasTest;

::testing::AssertionResult sameCoords(const Tex2F& actual, const Tex2F& expected)
{
    // Exact comparison is enough here: the expected values are multiples of a quarter, which a
    // float holds without rounding.
    if (actual.u == expected.u && actual.v == expected.v) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.u << ", " << actual.v << ") instead of (" << expected.u
                                         << ", " << expected.v << ")";
}

// Row 0: 1, 0, 2; row 1: 0, 3, 0.
const testing::TileMapAtlasTest::Rows kThreeByTwo = {{1, 0, 2}, {0, 3, 0}};

TEST_F(TileMapAtlasCells, QuadsAreNumberedColumnByColumn)
{
    TileMapAtlas* atlas = makeAtlas(kThreeByTwo);
    ASSERT_NE(atlas, nullptr);
    // Column 0 gives cell (0, 0) quad 0, column 1 gives (1, 1) quad 1 and column 2 gives (2, 0)
    // quad 2. Counting row by row would swap the last two.
    const ValueMap expected = {{"0,0", Value(0)}, {"1,1", Value(1)}, {"2,0", Value(2)}};
    EXPECT_EQ(atlas->getPositionToAtlasIndex(), expected);
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 3);
    EXPECT_EQ(atlas->getContentSize(), Size(3 * kItem, 2 * kItem));

    // Quad 1 is cell (1, 1): row 1 is drawn above row 0.
    const V3F_C4B_T2F_Quad& quad = atlas->getTextureAtlas()->getQuads()[1];
    EXPECT_EQ(quad.bl.vertices, Vec3(kItem, kItem, 0));
    EXPECT_EQ(quad.tr.vertices, Vec3(2 * kItem, 2 * kItem, 0));
    EXPECT_EQ(atlas->getTileAt(Vec2(1, 1)), Color3B(3, 9, 9));
}

TEST_F(TileMapAtlasCells, TheRedValueSelectsTheItem)
{
    // Item n starts at u = (n % 4) / 4 and v = (n / 4) / 2, where n / 4 drops its remainder. Item
    // 6 therefore spans u from 2/4 to 3/4 and v from 1/2 to 1.
    const struct {
        int red;
        Tex2F topLeft, bottomRight;
    } cases[] = {
        {1, Tex2F(0.25f, 0.0f), Tex2F(0.5f, 0.5f)},
        // Item 6: the second row of the image, third column.
        {6, Tex2F(0.5f, 0.5f), Tex2F(0.75f, 1.0f)},
    };
    for (const auto& c : cases) {
        TileMapAtlas* atlas = makeAtlas({{c.red}});
        ASSERT_NE(atlas, nullptr);
        const V3F_C4B_T2F_Quad& quad = atlas->getTextureAtlas()->getQuads()[0];
        EXPECT_TRUE(sameCoords(quad.tl.texCoords, c.topLeft)) << "red " << c.red;
        EXPECT_TRUE(sameCoords(quad.br.texCoords, c.bottomRight)) << "red " << c.red;
    }
}

TEST_F(TileMapAtlasCells, SetTileChangesFilledCellsOnly)
{
    TileMapAtlas* atlas = makeAtlas(kThreeByTwo);
    ASSERT_NE(atlas, nullptr);
    atlas->setTile(Color3B(5, 0, 0), Vec2(1, 0));
    EXPECT_EQ(atlas->getTileAt(Vec2(1, 0)), Color3B(0, 9, 9)) << "an empty cell has no quad to fill";
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 3);

    // Red 0 keeps the quad and shows item 0; the node's colour is baked in.
    atlas->setOpacity(128);
    // Quad 2 goes from item 2 to item 0. The opacity is set beforehand, so the rewritten quad must
    // carry alpha 128.
    atlas->setTile(Color3B(0, 4, 4), Vec2(2, 0));
    EXPECT_EQ(atlas->getTileAt(Vec2(2, 0)), Color3B(0, 4, 4));
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 3);
    const V3F_C4B_T2F_Quad& quad = atlas->getTextureAtlas()->getQuads()[2];
    EXPECT_TRUE(sameCoords(quad.tl.texCoords, Tex2F(0, 0)));
    EXPECT_EQ(quad.bl.vertices, Vec3(2 * kItem, 0, 0));
    EXPECT_EQ(quad.tl.colors.a, 128);

    // A fractional position names the cell it lies in.
    atlas->setTile(Color3B(2, 0, 0), Vec2(1.5f, 1.25f));
    EXPECT_EQ(atlas->getTileAt(Vec2(1, 1)), Color3B(2, 0, 0));
    EXPECT_TRUE(sameCoords(atlas->getTextureAtlas()->getQuads()[1].tl.texCoords, Tex2F(0.5f, 0)));
    EXPECT_TRUE(sameCoords(atlas->getTextureAtlas()->getQuads()[0].tl.texCoords, Tex2F(0.25f, 0))) << "quad 0 untouched";
}

TEST_F(TileMapAtlasCells, MapsThatCannotBeReadFailCreate)
{
    const std::string items = writeItems();
    const std::string cases[] = {
        folder.path() + "missing.tga",
        writeFile("garbage.tga", "not a picture at all"),
        writeMap({{1, 2}}, 32),
        writeMap({{1, 2}}, 8, 3),
    };
    for (const std::string& map : cases) {
        testing::LogCapture logs;
        EXPECT_EQ(TileMapAtlas::create(items, map, kItem, kItem), nullptr) << map;
        EXPECT_FALSE(logs.take().empty()) << map;
    }
    testing::LogCapture logs;
    // The map is readable this time, so the failure has to come from the item image.
    EXPECT_EQ(TileMapAtlas::create(folder.path() + "no-items.png", writeMap({{1}}), kItem, kItem), nullptr);
    EXPECT_FALSE(logs.take().empty());
}

TEST_F(TileMapAtlasCells, AColourMappedMapIsNamedSoInOneLine)
{
    // An 18-byte header with no pixels: byte 1 announces a colour map and byte 2 holds image type
    // 1. The explicit length of 3 is needed because the literal starts with a null character,
    // which would otherwise end the string at once.
    const std::string map = writeFile("mapped.tga", std::string("\0\1\1", 3) + std::string(15, '\0'));
    const std::string items = writeItems();
    testing::LogCapture logs;
    EXPECT_EQ(TileMapAtlas::create(items, map, kItem, kItem), nullptr);
    const std::vector<std::string> lines = logs.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"" + map + "\" is a colour-mapped TGA, which is not read"), std::string::npos)
        << lines[0];
}

TEST_F(TileMapAtlasCells, CellsOutsideThePictureOrAfterReleaseAreRefused)
{
    TileMapAtlas* atlas = makeAtlas(kThreeByTwo);
    ASSERT_NE(atlas, nullptr);
    testing::LogCapture logs;
    // Column 3 and row 2 are one past the last. Row -0.5 must be refused although cutting off its
    // fraction would give row 0.
    for (const Vec2& outside : {Vec2(3, 0), Vec2(0, 2), Vec2(-1, 0), Vec2(0, -0.5f)}) {
        EXPECT_EQ(atlas->getTileAt(outside), Color3B::BLACK);
        atlas->setTile(Color3B(1, 0, 0), outside);
        EXPECT_EQ(logs.take().size(), 2u) << outside.x << "," << outside.y;
    }
    atlas->releaseMap();
    // Cell (0, 0) held red 1, so black shows that the released picture is no longer read.
    EXPECT_EQ(atlas->getTileAt(Vec2(0, 0)), Color3B::BLACK);
    atlas->setTile(Color3B(1, 0, 0), Vec2(0, 0));
    EXPECT_EQ(logs.take().size(), 2u);
}

}  // namespace
}  // namespace brim
