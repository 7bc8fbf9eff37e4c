/*
 * Checks the bookkeeping of a TMX layer: its gids, the sorted list of filled cells, the atlas
 * quads and the sprites made on request have to agree after each change. Most tests build a layer
 * from a small XML map, edit it through the public calls and compare gids and indices with values
 * worked out by hand. A cell's number is row * width + column, and it serves both as the entry in
 * the atlas index array and as the sprite's tag. The rest covers refusals, which must leave the
 * state alone and log a line, and layers beyond the size limits.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "2d/Sprite.h"
#include "renderer/GLProgramState.h"
#include "renderer/TextureAtlas.h"
#include "tmx_layer_fixture.h"

namespace brim {
namespace {

using testing::Cells;

// Adds one consistency check that the editing tests repeat after their changes. It suits layers
// whose tiles are unflipped and whose sprites still stand on their cells, because it compares quad
// corners with cell positions.
class TMXLayerCells : public testing::TMXLayerTest {
protected:
    // The atlas index array is ascending, has one entry per quad, and every
    // tile sprite's atlas index points at its own cell.
    static void expectInStep(TMXLayer* layer)
    {
        // Drawing comes first: a changed sprite writes its quad during the visit, so the corners
        // read below could be out of date without it.
        drawFrame(layer);
        const std::vector<int>& cells = layer->getAtlasIndexArray();
        EXPECT_TRUE(std::is_sorted(cells.begin(), cells.end()));
        // In a sorted list equal entries are neighbours, so this finds any cell that has two
        // quads.
        EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end());
        // Fatal, because the loop over the quads below is bounded by the number of cells.
        ASSERT_EQ(ssize_t(cells.size()), layer->getTextureAtlas()->getTotalQuads());
        for (Node* child : layer->getChildren()) {
            auto* sprite = static_cast<Sprite*>(child);
            ASSERT_GE(sprite->getAtlasIndex(), 0);
            ASSERT_LT(std::size_t(sprite->getAtlasIndex()), cells.size());
            // The tag is the cell number, so a sprite whose index was not moved along with its
            // quad is caught here.
            EXPECT_EQ(cells[std::size_t(sprite->getAtlasIndex())], sprite->getTag());
        }
        // Unflipped quads lie on their own cells: the lower left corner is the cell's position.
        const V3F_C4B_T2F_Quad* quads = layer->getTextureAtlas()->getQuads();
        const int width = int(layer->getLayerSize().width);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Splits the cell number back into column and row: in a layer 3 wide, cell 7 is column
            // 1, row 2.
            const Vec2 cell(float(cells[i] % width), float(cells[i] / width));
            const Vec2 corner = layer->getPositionAt(cell);
            EXPECT_FLOAT_EQ(quads[i].bl.vertices.x, corner.x) << "quad " << i;
            EXPECT_FLOAT_EQ(quads[i].bl.vertices.y, corner.y) << "quad " << i;
        }
    }
};

TEST_F(TMXLayerCells, PositionsFollowTheOrientation)
{
    // Positions are lower left corners measured up from the layer's bottom. In the 2-row
    // orthogonal layer, row 0 lies at (2 - 0 - 1) * 32 = 32. The isometric cell (0, 0) has x = 32
    // * (4 - 1) = 96 and y = 16 * (8 - 2) = 96. Hexagonal columns are three quarters of a tile
    // apart and odd ones sit half a tile lower, so column 1 is at x = 48, y = 192 - 32 = 160.
    const struct {
        const char* orientation;
        int width, height;
        Size tileSize;
        Vec2 cell, expected;
    } cases[] = {
        {"orthogonal", 2, 2, Size(32, 32), Vec2(0, 0), Vec2(0, 32)},
        {"orthogonal", 2, 2, Size(32, 32), Vec2(1, 1), Vec2(32, 0)},
        {"isometric", 4, 4, Size(64, 32), Vec2(0, 0), Vec2(96, 96)},
        {"isometric", 4, 4, Size(64, 32), Vec2(3, 3), Vec2(96, 0)},
        {"hexagonal", 4, 4, Size(64, 64), Vec2(1, 0), Vec2(48, 160)},
        {"hexagonal", 4, 4, Size(64, 64), Vec2(2, 0), Vec2(96, 192)},
        // A script's column past what an int holds: no half-tile shift, no undefined conversion.
        {"hexagonal", 4, 4, Size(64, 64), Vec2(3e9f, 0), Vec2(64.0f * 3e9f * 3 * 0.25f, 192)},
    };
    for (const auto& c : cases) {
        TMXLayer* layer = makeLayer(c.orientation, c.width, c.height, Cells(std::size_t(c.width * c.height), 1),
                                    c.tileSize);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getPositionAt(c.cell), c.expected) << c.orientation << " " << c.cell.x << "," << c.cell.y;
    }
}

TEST_F(TMXLayerCells, VertexZComesFromTheLayerProperty)
{
    const std::string automatic = R"(<property name="cc_vertexz" value="automatic"/>)";
    // With automatic depth in a 10 x 10 layer, the orthogonal cell in row 3 expects -(10 - 3) = -7
    // and the isometric cell (2, 3) expects -(20 - 5) = -15. A number in the property applies
    // whatever the row, and without the property the depth is 0.
    const struct {
        const char* orientation;
        std::string properties;
        Vec2 cell;
        float expected;
    } cases[] = {
        {"orthogonal", automatic, Vec2(4, 3), -7},
        {"isometric", automatic, Vec2(2, 3), -15},
        {"orthogonal", R"(<property name="cc_vertexz" value="5"/>)", Vec2(1, 8), 5},
        {"orthogonal", "", Vec2(1, 8), 0},
    };
    for (const auto& c : cases) {
        TMXLayer* layer = makeLayer(c.orientation, 10, 10, Cells(100, 2), Size(kTile, kTile), 1, c.properties);
        ASSERT_NE(layer, nullptr);
        const int cell = int(c.cell.y) * 10 + int(c.cell.x);
        const auto& cells = layer->getAtlasIndexArray();
        // The quad is looked up through the index array, as the layer's own order defines it, and
        // not assumed to equal the cell number.
        const std::size_t quad = std::size_t(std::find(cells.begin(), cells.end(), cell) - cells.begin());
        EXPECT_FLOAT_EQ(layer->getTextureAtlas()->getQuads()[quad].bl.vertices.z, c.expected) << c.orientation;
        // The quad was read before this call makes the sprite, so the set-up and the sprite are
        // each shown to arrive at the same depth.
        EXPECT_FLOAT_EQ(layer->getTileAt(c.cell)->getPositionZ(), c.expected) << c.orientation;
    }
    // Tiles in depth drop their transparent texels instead of blending them.
    TMXLayer* layer = makeLayer("orthogonal", 2, 2, Cells(4, 1), Size(kTile, kTile), 1, automatic);
    EXPECT_EQ(layer->getGLProgram(),
              GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColorAlphaTest")->getGLProgram());
}

TEST_F(TMXLayerCells, DiagonalFlipsTurnTheTile)
{
    // The diagonal mirror comes first, then the other flips. With diagonal and horizontal, the top
    // left corner stays put and then moves to the top right, which is a clockwise turn of 90
    // degrees. The diagonal alone is a mirror image that no turn can produce, so it becomes a
    // horizontal flip followed by a turn of 270.
    const struct {
        uint32_t flags;
        float rotation;
        bool flippedX, flippedY;
    } cases[] = {
        {0, 0, false, false},
        {HorizontalFlip, 0, true, false},
        {VerticalFlip, 0, false, true},
        {DiagonalFlip | HorizontalFlip, 90, false, false},
        {DiagonalFlip | VerticalFlip, 270, false, false},
        {DiagonalFlip | HorizontalFlip | VerticalFlip, 90, true, false},
        {DiagonalFlip, 270, true, false},
    };
    for (const auto& c : cases) {
        // The flags share the cell's integer with the gid, so reading the cell has to return a
        // bare 2 and hand the flags back separately.
        TMXLayer* layer = makeLayer("orthogonal", 2, 1, {1, 2 | c.flags});
        ASSERT_NE(layer, nullptr);
        TMXTileFlags flags;
        EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 0), &flags), 2u);
        EXPECT_EQ(uint32_t(flags), c.flags);
        Sprite* tile = layer->getTileAt(Vec2(1, 0));
        EXPECT_FLOAT_EQ(tile->getRotation(), c.rotation) << std::hex << c.flags;
        EXPECT_EQ(tile->isFlippedX(), c.flippedX) << std::hex << c.flags;
        EXPECT_EQ(tile->isFlippedY(), c.flippedY) << std::hex << c.flags;
    }
}

TEST_F(TMXLayerCells, InsertionsAndRemovalsKeepTheAtlasInCellOrder)
{
    // 3 x 3 with the middle row empty.
    TMXLayer* layer = makeLayer("orthogonal", 3, 3, {1, 2, 3, 0, 0, 0, 4, 1, 2});
    ASSERT_NE(layer, nullptr);
    layer->setupTiles();  // a second set-up must not add the quads again
    EXPECT_EQ(layer->getAtlasIndexArray(), (std::vector<int>{0, 1, 2, 6, 7, 8}));
    // Both sprites are made before the edits, one at each end of the atlas. Changes in between
    // must shift the last one's index and leave the first one's alone.
    Sprite* last = layer->getTileAt(Vec2(2, 2));
    Sprite* first = layer->getTileAt(Vec2(0, 0));
    EXPECT_EQ(last->getAtlasIndex(), 5);
    expectInStep(layer);

    layer->setTileGID(3, Vec2(1, 1));  // between the rows: later quads move up one
    // Cell 4 belongs between 2 and 6, so it takes index 3, and cell 8 moves from index 5 to 6.
    EXPECT_EQ(layer->getAtlasIndexArray(), (std::vector<int>{0, 1, 2, 4, 6, 7, 8}));
    EXPECT_EQ(last->getAtlasIndex(), 6);
    EXPECT_EQ(first->getAtlasIndex(), 0);
    expectInStep(layer);

    layer->setTileGID(0, Vec2(1, 0));  // gid 0 removes the quad
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 0)), 0u);
    EXPECT_EQ(last->getAtlasIndex(), 5);
    expectInStep(layer);

    layer->removeTileAt(Vec2(0, 0));  // a cell with a sprite: the sprite goes too
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(last->getAtlasIndex(), 4);
    expectInStep(layer);

    layer->setTileGID(4, Vec2(2, 2));  // replacing keeps the sprite and its quad
    EXPECT_EQ(layer->getTileGIDAt(Vec2(2, 2)), 4u);
    EXPECT_EQ(layer->getTileAt(Vec2(2, 2)), last);
    // Gid 4 is the tileset's fourth tile: second column, second row, hence an offset of 16 on both
    // axes.
    EXPECT_EQ(last->getTextureRect(), Rect(16, 16, 16, 16));
    layer->setTileGID(1, Vec2(0, 2));  // replacing a cell without a sprite rewrites its quad
    expectInStep(layer);
    // Cells 0 and 1 were removed and cell 4 was added; the two replacements changed no positions.
    EXPECT_EQ(layer->getAtlasIndexArray(), (std::vector<int>{2, 4, 6, 7, 8}));
}

TEST_F(TMXLayerCells, TileSpritesAreMadeOnceAndRemovingThemEmptiesTheCell)
{
    TMXLayer* layer = makeLayer("orthogonal", 2, 2, {1, 0, 3, 4});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTileAt(Vec2(1, 0)), nullptr);
    Sprite* tile = layer->getTileAt(Vec2(0, 1));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(layer->getTileAt(Vec2(0, 1)), tile);
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_EQ(tile->getTag(), 2);

    // Made before the removal so that there is a later sprite to renumber: cell 3 starts at atlas
    // index 2 and must end at 1.
    Sprite* other = layer->getTileAt(Vec2(1, 1));
    layer->removeChild(tile, true);
    // Removing the sprite as a child has the same effect as removing the tile: the gid becomes 0
    // and the quad goes, which leaves two of three.
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 1)), 0u);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2);
    expectInStep(layer);

    // Clearing the children empties their cells and leaves the others drawn.
    layer->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(other->getParent(), nullptr);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 1)), 0u);
    // Cell 0 had no sprite, so clearing the children does not reach it.
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), 1u);
    expectInStep(layer);
}

TEST_F(TMXLayerCells, RepeatingACellOrAddingChildrenChangesNothing)
{
    TMXLayer* layer = makeLayer("orthogonal", 2, 1, {1, 2 | HorizontalFlip});
    ASSERT_NE(layer, nullptr);
    Sprite* tile = layer->getTileAt(Vec2(1, 0));
    // A turn set by hand acts as a marker: if the repeated call below set the sprite up again, the
    // 45 degrees would be lost.
    tile->setRotation(45);
    layer->setTileGID(2, Vec2(1, 0), HorizontalFlip);
    EXPECT_TRUE(tile->isFlippedX());
    EXPECT_FLOAT_EQ(tile->getRotation(), 45) << "the same gid and flags must not set the sprite up again";

    // Setting new flags on a tile with a sprite places and turns the sprite again; no flags undo the turn.
    layer->setTileGID(2, Vec2(1, 0), TMXTileFlags(DiagonalFlip | HorizontalFlip));
    EXPECT_FLOAT_EQ(tile->getRotation(), 90);
    EXPECT_FALSE(tile->isFlippedX());
    layer->setTileGID(2, Vec2(1, 0));
    EXPECT_FLOAT_EQ(tile->getRotation(), 0);
    // Undoing the turn must also restore the anchor and the position, or the upright tile would be
    // drawn away from its cell.
    EXPECT_EQ(tile->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(tile->getPosition(), layer->getPositionAt(Vec2(1, 0)));

    // The sprite uses the layer's own texture, so a mismatched texture cannot be the reason for
    // the refusal. Both addChild forms, by tag and by name, are tried.
    Sprite* stranger = Sprite::createWithTexture(layer->getTexture());
    layer->addChild(stranger, 3, 7);
    layer->addChild(stranger, 3, std::string("name"));
    EXPECT_EQ(stranger->getParent(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2);
}

TEST_F(TMXLayerCells, DescriptionNamesTagAndTileSize)
{
    TMXLayer* layer = makeLayer("orthogonal", 3, 2, Cells(6, 1), Size(32, 24));
    ASSERT_NE(layer, nullptr);
    layer->setTag(12);
    // The size in the text is that of one tile, while the content size is the whole layer: 3 * 32
    // by 2 * 24.
    EXPECT_EQ(layer->getDescription(), "<TMXLayer | tag = 12, size = 32,24>");
    EXPECT_EQ(layer->getContentSize(), Size(96, 48));
    EXPECT_EQ(layer->getLayerName(), "ground");
}

TEST_F(TMXLayerCells, SetTilesReplacesEveryCellAndRebuildsTheQuads)
{
    TMXLayer* layer = makeLayer("orthogonal", 3, 2, {1, 2, 3, 4, 1, 2});
    ASSERT_NE(layer, nullptr);
    Sprite* tile = layer->getTileAt(Vec2(0, 0));
    ASSERT_NE(tile, nullptr);

    layer->setTiles({0, 3, 0, 2});  // shorter than the layer: the rest is empty
    EXPECT_EQ(tile->getParent(), nullptr) << "the sprite of the old cell goes with it";
    const uint32_t expected[] = {0, 3, 0, 2, 0, 0};
    for (int cell = 0; cell < 6; ++cell) {
        EXPECT_EQ(layer->getTileGIDAt(Vec2(float(cell % 3), float(cell / 3))), expected[cell]) << cell;
    }
    // Of the new gids only cells 1 and 3 are not zero, so two quads remain of the six.
    EXPECT_EQ(layer->getAtlasIndexArray(), (std::vector<int>{1, 3}));
    expectInStep(layer);

    layer->setTiles({1, 1, 1, 1, 1, 1, 4, 4});  // longer: the gids past the layer are dropped
    EXPECT_EQ(layer->getAtlasIndexArray().size(), 6u);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(2, 1)), 1u);
    expectInStep(layer);

    layer->releaseMap();
    testing::LogCapture logs;
    // After the release there are no cells to replace, so the call is refused with one line and
    // the following read gives 0.
    layer->setTiles({1});
    EXPECT_EQ(logs.take().size(), 1u);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), 0u);
}

TEST_F(TMXLayerCells, CellsOutsideTheLayerOrAfterReleaseAreRefused)
{
    TMXLayer* layer = makeLayer("orthogonal", 2, 2, {1, 2, 3, 4});
    ASSERT_NE(layer, nullptr);
    testing::LogCapture logs;
    // Row -0.5 would become row 0 if its fraction were simply cut off, and NAN fails every ordered
    // comparison, so a check such as x < 0 alone would let it through.
    for (const Vec2& outside : {Vec2(-1, 0), Vec2(2, 0), Vec2(0, 2), Vec2(0, -0.5f), Vec2(NAN, 0)}) {
        EXPECT_EQ(layer->getTileGIDAt(outside), 0u);
        EXPECT_EQ(layer->getTileAt(outside), nullptr);
        layer->setTileGID(1, outside);
        layer->removeTileAt(outside);
        // Each of the four calls above logs its own line, so a silent refusal would make the count
        // fall short.
        EXPECT_EQ(logs.take().size(), 4u) << outside.x << "," << outside.y;
    }
    // A layer made smaller than its cells still reads only its cells.
    layer->setLayerSize(Size(10, 10));
    // With a width of 10 this is cell 55, inside the stated size but past the four gids the layer
    // holds. The bound has to come from the cells themselves.
    EXPECT_EQ(layer->getTileGIDAt(Vec2(5, 5)), 0u);
    EXPECT_EQ(logs.take().size(), 1u);
    // The true size is put back so that the refusals below are due to the release and not to the
    // size.
    layer->setLayerSize(Size(2, 2));

    layer->releaseMap();
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), 0u);
    EXPECT_EQ(layer->getTileAt(Vec2(0, 0)), nullptr);
    layer->setTileGID(2, Vec2(0, 0));
    layer->removeTileAt(Vec2(1, 1));
    EXPECT_EQ(logs.take().size(), 4u);
}

TEST_F(TMXLayerCells, TilesOfAnotherTilesetKeepTheirGidButGetNoQuad)
{
    // The tileset's four tiles start at gid 5, so the layer can draw gids 5 to 8. Gid 3 lies below
    // that range and is kept as data without a quad.
    TMXLayer* layer = makeLayer("orthogonal", 3, 1, {3, 5, 6}, Size(kTile, kTile), 5);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getAtlasIndexArray(), (std::vector<int>{1, 2}));
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), 3u);
    EXPECT_EQ(layer->getTileAt(Vec2(0, 0)), nullptr);
    layer->setTileGID(7, Vec2(0, 0));  // now one of ours: it gets its quad
    EXPECT_EQ(layer->getAtlasIndexArray(), (std::vector<int>{0, 1, 2}));
    layer->setTileGID(2, Vec2(1, 0));  // refused: not ours
    // A refused edit leaves the old gid and its quad in place.
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 0)), 5u);
    expectInStep(layer);
}

TEST_F(TMXLayerCells, LayersWithoutTilesetImageOrCellsAreNotMade)
{
    TMXMapInfo* info = mapInfo("orthogonal", 2, 2, {1, 2, 3, 4});
    TMXTilesetInfo* tileset = info->getTilesets().at(0);
    TMXLayerInfo* record = info->getLayers().at(0);
    // Records made with new belong to the test, which releases them after the loop once no case
    // needs them.
    auto* missing = new TMXTilesetInfo();
    missing->_sourceImage = folder.path() + "no-such-image.png";
    auto* noCells = new TMXLayerInfo();
    noCells->_layerSize = Size(2, 2);
    // Each case spoils one ingredient and keeps the others valid, so the refusal can be traced to
    // it.
    const struct {
        const char* fault;
        TMXTilesetInfo* tileset;
        TMXLayerInfo* layer;
        TMXMapInfo* map;
    } cases[] = {
        {"no tileset", nullptr, record, info},
        {"no layer record", tileset, nullptr, info},
        {"no map record", tileset, record, nullptr},
        {"no-such-image.png", missing, record, info},
        {"no cells", tileset, noCells, info},
    };
    for (const auto& c : cases) {
        testing::LogCapture logs;
        EXPECT_EQ(TMXLayer::create(c.tileset, c.layer, c.map), nullptr) << c.fault;
        const std::vector<std::string> lines = logs.take();
        ASSERT_FALSE(lines.empty()) << c.fault;
        // The path must appear in the last line logged, because loading the image may log lines of
        // its own before the layer gives up.
        if (c.tileset == missing) {
            EXPECT_NE(lines.back().find("no-such-image.png"), std::string::npos);
        }
    }
    missing->release();
    noCells->release();
    EXPECT_TRUE(record->_ownsTiles) << "a refused layer leaves the cells with the record";

    // The first layer takes the cells over; a second one from the same record gets its own copy.
    TMXLayer* first = TMXLayer::create(tileset, record, info);
    ASSERT_NE(first, nullptr);
    // The flag tells the record that its cells now belong to the layer, so they have one owner at
    // a time.
    EXPECT_FALSE(record->_ownsTiles);
    TMXLayer* second = TMXLayer::create(tileset, record, info);
    ASSERT_NE(second, nullptr);
    first->setupTiles();
    second->setupTiles();
    first->setTileGID(4, Vec2(0, 0));
    // The edit to the first layer must not show through in the second, which still has gid 1 from
    // the record.
    EXPECT_EQ(second->getTileGIDAt(Vec2(0, 0)), 1u);
}

TEST_F(TMXLayerCells, LayersPastOneDrawsReachAreKeptAndTooManyTilesRefuseTheLayer)
{
    // Dividing drops less than one row, and adding two rows puts the total more than 128 tiles
    // past kMaxQuads.
    const int rows = TextureAtlas::kMaxQuads / 128 + 2;
    TMXLayer* large = makeLayer("orthogonal", 128, rows, Cells(std::size_t(128 * rows), 1));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->getTextureAtlas()->getTotalQuads(), 128 * rows);
    testing::LogCapture logs;
    // The edit goes to the last row, whose quads lie beyond what one draw covers, to show that
    // they can still be changed without a complaint.
    large->setTileGID(2, Vec2(5, float(rows - 1)));
    EXPECT_EQ(large->getTileGIDAt(Vec2(5, float(rows - 1))), 2u);
    EXPECT_EQ(logs.take().size(), 0u);

    // Counted before anything is allocated, so the refusal is cheap.
    const int refusedRows = TextureAtlas::kMaxCapacity / 1024 + 1;
    // layerOf is called directly because makeLayer would report the expected null as a failure.
    EXPECT_EQ(layerOf(mapInfo("orthogonal", 1024, refusedRows, Cells(std::size_t(1024 * refusedRows), 2u))),
              nullptr);
    EXPECT_EQ(logs.take().size(), 1u);
}

}  // namespace
}  // namespace brim
