/*
 * Tests the fast tile layer, which draws its cells as quads in batches and hands single cells over
 * to sprites on request. Map records are built from generated XML and turned into layers by the
 * fixture. A test then draws a frame and reads back the indexed cells, the number of quad builds
 * or the queued commands. Visible cells are a result of drawing, so drawFrame has to run before
 * they are read. Positions and content size are compared with the classic layer, and refusals are
 * checked through captured log messages.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../director/fake_gl_view.h"
#include "../support/LogCapture.h"
#include "2d/Sprite.h"
#include "tmx_map_fixture.h"

namespace brim {
namespace {

using testing::Cells;

// A fast layer that shows the draw commands it queued in its last draw.
class ProbedLayer : public experimental::TMXLayer {
public:
    // There is one draw command per vertex z group, so the number of groups bounds how many
    // commands are read.
    std::vector<float> queuedOrders() const
    {
        std::vector<float> orders;
        for (std::size_t i = 0; i < _zGroupCounts.size(); ++i) {
            orders.push_back(_drawCommands[i].getGlobalOrder());
        }
        // Sorting makes the comparison independent of the order in which the groups were queued.
        std::sort(orders.begin(), orders.end());
        return orders;
    }
};

// The Director's window size for one scope: the layer culls against it.
class WindowSize {
public:
    explicit WindowSize(const Size& size) { resize(size); }
    // Puts the test context's own size back, so that a test which shrank the window does not
    // affect the ones after it.
    ~WindowSize() { resize(Size(testing::GLTestContext::kWidth, testing::GLTestContext::kHeight)); }
    // Copying is ruled out because the destructor of a copy would reset the window while the
    // original is still in scope.
    WindowSize(const WindowSize&) = delete;
    WindowSize& operator=(const WindowSize&) = delete;

private:
    static void resize(const Size& size)
    {
        // The view only stores the size; the Director takes it over in the update call that
        // follows. The cast requires the Director's view to be the fake one.
        static_cast<testing::FakeGLView*>(Director::getInstance()->getOpenGLView())->designSize = size;
        Director::getInstance()->updateDesignResolutionSize();
    }
};

// Builds records and layers in separate steps, so a test can alter a record or choose another
// layer class in between. The layers are autoreleased, and tests do not release them.
class FastTMXLayerTest : public testing::TMXMapTest {
protected:
    // The map record of one layer named "ground" over the 16-pixel tileset (or
    // its image cut into larger tiles).
    TMXMapInfo* record(const std::string& orientation, int width, int height, const Cells& cells,
                       Size mapTile = Size(kTile, kTile), int tilesetTile = kTile, int firstGid = 1,
                       const std::string& properties = std::string())
    {
        // The tileset comes before the layer in the map body, and firstGid decides which gids in
        // the cells belong to it.
        const std::string body = tilesetXml(firstGid, writeTileset(), tilesetTile) +
                                 layerXml("ground", width, height, cells, std::string(), properties);
        TMXMapInfo* info = TMXMapInfo::createWithXML(mapXml(orientation, width, height, body, mapTile), folder.path());
        EXPECT_NE(info, nullptr);
        return info;
    }

    // The layer set up as the fast map sets it up.
    template <class Layer = experimental::TMXLayer>
    static Layer* fastLayerOf(TMXMapInfo* info)
    {
        // Allocating and initialising by hand, instead of calling create, lets the template build
        // subclasses such as ProbedLayer.
        auto* layer = new Layer();
        EXPECT_TRUE(layer->initWithTilesetInfo(info->getTilesets().at(0), info->getLayers().at(0), info));
        layer->autorelease();
        // The tiles are set up after initialisation, once the layer knows its tileset, its cells
        // and the map.
        layer->setupTiles();
        return layer;
    }

    experimental::TMXLayer* fastLayer(const std::string& orientation, int width, int height, const Cells& cells,
                                      Size mapTile = Size(kTile, kTile), int tilesetTile = kTile)
    {
        return fastLayerOf(record(orientation, width, height, cells, mapTile, tilesetTile));
    }

    // The cell indices of the columns and rows given (both ends included) on a layer `width` wide.
    static std::vector<int> block(int width, int firstColumn, int lastColumn, int firstRow, int lastRow)
    {
        // Indices run row by row in ascending order, which is the order the visible cells are
        // compared in. For example, block(100, 0, 9, 92, 99) starts at 9200 and ends at 9909.
        std::vector<int> cells;
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                cells.push_back(column + row * width);
            }
        }
        return cells;
    }
};

TEST_F(FastTMXLayerTest, OnlyTheCellsInTheWindowAreIndexed)
{
    // With 32-pixel tiles this window holds 320 / 32 = 10 columns and 256 / 32 = 8 rows, hence the
    // 80 cells expected below.
    WindowSize window(Size(320, 256));
    auto* layer = fastLayer("orthogonal", 100, 100, Cells(100 * 100, 1), Size(32, 32), 32);
    drawFrame(layer);
    const std::vector<int> visible = layer->getVisibleCells();
    EXPECT_EQ(visible.size(), 80u);
    EXPECT_EQ(visible, block(100, 0, 9, 92, 99)) << "the bottom rows of the map lie at the window's bottom";

    // One tile to the left: the window shows columns 1 to 10, from the same quads.
    layer->setPosition(Vec2(-32, 0));
    drawFrame(layer);
    EXPECT_EQ(layer->getVisibleCells(), block(100, 1, 10, 92, 99));
    // Moving the layer changes which cells are indexed, not the quads, so the build count stays at
    // 1.
    EXPECT_EQ(layer->getQuadBuildCount(), 1);

    // Tiles twice the grid reach one cell further on each side.
    auto* bigTiles = fastLayer("orthogonal", 100, 100, Cells(100 * 100, 1), Size(32, 32), 64);
    drawFrame(bigTiles);
    // One cell more on the right gives column 10 and one more at the top gives row 91. On the left
    // and at the bottom the map ends, so the range stops at column 0 and row 99.
    EXPECT_EQ(bigTiles->getVisibleCells(), block(100, 0, 10, 91, 99));
}

TEST_F(FastTMXLayerTest, EachVertexZGroupIsOneDrawCommandAtItsZ)
{
    const struct {
        const char* property;
        std::vector<float> orders;
    } cases[] = {
        {"", {0}},
        {R"(<property name="cc_vertexz" value="5"/>)", {5}},
        // Row y of a 4-row layer is at -(4 - y).
        {R"(<property name="cc_vertexz" value="automatic"/>)", {-4, -3, -2, -1}},
    };
    for (const auto& c : cases) {
        auto* layer = fastLayerOf<ProbedLayer>(
            record("orthogonal", kCells, kCells, Cells(16, 1), Size(kTile, kTile), kTile, 1, c.property));
        drawFrame(layer);
        EXPECT_EQ(layer->queuedOrders(), c.orders) << c.property;
        // The number of batches has to match the number of groups: the automatic case needs four,
        // one for each row, and the other two need one.
        EXPECT_EQ(renderer()->getDrawnBatches(), std::ptrdiff_t(c.orders.size())) << c.property;
        // Splitting the cells into groups must not lose any of the 4 x 4 cells.
        EXPECT_EQ(layer->getVisibleCells().size(), 16u) << c.property;
    }
}

TEST_F(FastTMXLayerTest, ATileSpriteTakesItsCellOutOfTheQuads)
{
    Cells cells(16, 2);
    // The flip flag shares the cell's value with gid 3. Index 9 is column 1 of row 2, since 1 + 2
    // * 4 = 9.
    cells[9] = 3 | HorizontalFlip;
    auto* layer = fastLayer("orthogonal", kCells, kCells, cells);
    const Vec2 cell(1, 2);  // index 9

    // Asking for the tile is what creates the sprite. From then on the sprite shows the cell, and
    // the quads must leave it out or it would be drawn twice.
    Sprite* tile = layer->getTileAt(cell);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(layer->getTileAt(cell), tile) << "made once";
    EXPECT_EQ(tile->getParent(), layer);
    EXPECT_EQ(tile->getPosition(), layer->getPositionAt(cell));
    EXPECT_TRUE(tile->isFlippedX()) << "the sprite shows the cell as its quad did";
    drawFrame(layer);
    std::vector<int> visible = layer->getVisibleCells();
    EXPECT_EQ(std::count(visible.begin(), visible.end(), 9), 0);
    EXPECT_EQ(visible.size(), 15u);
    TMXTileFlags flags;
    // The gid comes back without its flag bits, which are reported separately through the second
    // argument.
    EXPECT_EQ(layer->getTileGIDAt(cell, &flags), 3u);
    EXPECT_EQ(flags, HorizontalFlip);

    // A new gid for a sprite cell goes to the sprite, which loses its mirror.
    layer->setTileGID(4, cell);
    EXPECT_EQ(layer->getTileGIDAt(cell, &flags), 4u);
    EXPECT_EQ(flags, 0u);
    EXPECT_FALSE(tile->isFlippedX());
    // Gid 4 is the fourth tile, index 3 counted from the first gid 1. It lies in the second column
    // of the second row, so its rectangle starts one tile in and one tile down.
    EXPECT_EQ(tile->getTextureRect(), Rect(kTile, kTile, kTile, kTile));

    layer->removeTileAt(cell);
    EXPECT_EQ(layer->getTileGIDAt(cell), 0u);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    // An emptied cell yields no sprite, so asking for it again does not bring the removed one
    // back.
    EXPECT_EQ(layer->getTileAt(cell), nullptr);

    // Removing a tile sprite as a child empties its cell too.
    layer->removeChild(layer->getTileAt(Vec2(0, 0)), true);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), 0u);
    drawFrame(layer);
    // Cells 9 and 0 are both empty now, which leaves 16 - 2 = 14.
    EXPECT_EQ(layer->getVisibleCells().size(), 14u);
}

TEST_F(FastTMXLayerTest, QuadsAreRebuiltOnlyWhenACellChanges)
{
    Cells cells(16, 1);
    // Index 5 is column 1 of row 1, the cell that is filled further down.
    cells[5] = 0;
    auto* layer = fastLayer("orthogonal", kCells, kCells, cells);
    drawFrame(layer);
    // A second draw with nothing changed must reuse the quads of the first.
    drawFrame(layer);
    EXPECT_EQ(layer->getQuadBuildCount(), 1);

    layer->setTileGID(1, Vec2(0, 0));  // the same gid and flags
    drawFrame(layer);
    EXPECT_EQ(layer->getQuadBuildCount(), 1);

    layer->setTileGID(2, Vec2(1, 1), DiagonalFlip);  // the empty cell
    drawFrame(layer);
    // The gid changed from 0 to 2, so the next draw rebuilds once. Filling the empty cell also
    // brings the visible count from 15 to 16.
    EXPECT_EQ(layer->getQuadBuildCount(), 2);
    EXPECT_EQ(layer->getVisibleCells().size(), 16u);
    TMXTileFlags flags;
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 1), &flags), 2u);
    EXPECT_EQ(flags, DiagonalFlip);
}

TEST_F(FastTMXLayerTest, CellsOutsideTheLayerAndForeignGidsAreRefused)
{
    // Read row by row, the cells are 5 and 6 above 0 and 2. With 5 as the first gid, the first two
    // belong to the tileset, the third is empty and the last is foreign.
    TMXMapInfo* info = record("orthogonal", 2, 2, {5, 6, 0, 2}, Size(kTile, kTile), kTile, 5);
    auto* layer = fastLayerOf(info);
    testing::LogCapture logs;
    // The points lie beyond the left, right, bottom and top edges. The last would become row 0 if
    // it were simply cut to an integer, so the fraction must not be dropped before the range is
    // checked.
    for (const Vec2& outside : {Vec2(-1, 0), Vec2(2, 0), Vec2(0, 2), Vec2(0, -0.5f)}) {
        EXPECT_EQ(layer->getTileGIDAt(outside), 0u);
        EXPECT_EQ(layer->getTileAt(outside), nullptr);
        layer->setTileGID(5, outside);
        layer->removeTileAt(outside);
        // Each of the four calls above logs one message, and taking the messages empties the
        // capture for the next point.
        EXPECT_EQ(logs.take().size(), 4u) << outside.x << "," << outside.y;
    }
    // Gid 2 lies below the tileset's first gid 5: it keeps its gid but has no quad or sprite.
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 1)), 2u);
    EXPECT_EQ(layer->getTileAt(Vec2(1, 1)), nullptr);
    // Gid 3 is also below 5, so it is refused and the empty cell keeps its 0.
    layer->setTileGID(3, Vec2(0, 1));
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 1)), 0u);
    EXPECT_EQ(logs.take().size(), 2u);
    drawFrame(layer);
    // Only the cells with gids 5 and 6 are drawn; the empty and the foreign one have no quad to
    // index.
    EXPECT_EQ(layer->getVisibleCells(), (std::vector<int>{0, 1}));
}

TEST_F(FastTMXLayerTest, ALayerWithoutTextureDrawsNothingAndSaysSoOnce)
{
    TMXMapInfo* info = record("orthogonal", 2, 2, Cells(4, 1));
    // A missing tileset does not stop creation: the layer exists, but has nothing to draw with.
    experimental::TMXLayer* layer = experimental::TMXLayer::create(nullptr, info->getLayers().at(0), info);
    ASSERT_NE(layer, nullptr);
    layer->setupTiles();
    // Capturing begins after the set-up, so the single message expected below comes from the two
    // draws alone.
    testing::LogCapture logs;
    drawFrame(layer);
    drawFrame(layer);
    EXPECT_EQ(logs.take().size(), 1u);
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
    EXPECT_EQ(layer->getTileAt(Vec2(0, 0)), nullptr);
}

TEST_F(FastTMXLayerTest, ARecordWithoutCellsMakesNoLayer)
{
    TMXMapInfo* info = record("orthogonal", 2, 2, Cells(4, 1));
    TMXLayerInfo* layerInfo = info->getLayers().at(0);
    std::free(layerInfo->_tiles);
    // The pointer is cleared after the free, both to make the record look empty and to keep the
    // freed array from being used again.
    layerInfo->_tiles = nullptr;
    testing::LogCapture logs;
    EXPECT_EQ(experimental::TMXLayer::create(info->getTilesets().at(0), layerInfo, info), nullptr);
    EXPECT_EQ(logs.take().size(), 1u);
}

TEST_F(FastTMXLayerTest, PositionsAreTheClassicOnesExceptHexagonal)
{
    for (const char* orientation : {"orthogonal", "isometric"}) {
        TMXMapInfo* info = record(orientation, 4, 3, Cells(12, 1), Size(64, 32));
        auto* fast = fastLayerOf(info);
        TMXLayer* classic = layerOf(record(orientation, 4, 3, Cells(12, 1), Size(64, 32)));
        ASSERT_NE(classic, nullptr);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Braces with explicit casts are needed because list initialisation does not allow
                // narrowing an int variable to float.
                const Vec2 cell{float(x), float(y)};
                EXPECT_EQ(fast->getPositionAt(cell), classic->getPositionAt(cell)) << orientation << " " << x << "," << y;
            }
        }
        EXPECT_EQ(fast->getContentSize(), classic->getContentSize()) << orientation;
    }
    // Hexagonal columns are h * sqrt(0.75) apart, each h / 2 lower than the one before.
    auto* hex = fastLayer("hexagonal", 4, 4, Cells(16, 1), Size(64, 64));
    // About 55.43 pixels. A column is 32 lower than the one before, so cell (2, 3) is at (4 - 3 -
    // 1) * 64 - 2 * 32 = -64, below the layer's origin.
    const float step = 64 * std::sqrt(0.75f);
    const struct {
        Vec2 cell, expected;
    } cells[] = {
        {Vec2(0, 0), Vec2(0, 192)},
        {Vec2(1, 0), Vec2(step, 160)},
        {Vec2(2, 0), Vec2(2 * step, 128)},
        {Vec2(2, 3), Vec2(2 * step, -64)},
    };
    for (const auto& c : cells) {
        const Vec2 position = hex->getPositionAt(c.cell);
        // A tolerance is used here, unlike the exact comparison above, because the step comes from
        // a rounded square root.
        EXPECT_NEAR(position.x, c.expected.x, 1e-3) << c.cell.x << "," << c.cell.y;
        EXPECT_NEAR(position.y, c.expected.y, 1e-3) << c.cell.x << "," << c.cell.y;
    }
}

TEST_F(FastTMXLayerTest, DescriptionNamesTagAndTileSize)
{
    auto* layer = fastLayer("orthogonal", 2, 2, Cells(4, 1), Size(16, 8));
    layer->setTag(3);
    // The size printed is the map's 16 x 8 grid, not the 16-pixel square tile of the tileset.
    EXPECT_EQ(layer->getDescription(), "<FastTMXLayer | tag = 3, size = 16,8>");
}

}  // namespace
}  // namespace brim
