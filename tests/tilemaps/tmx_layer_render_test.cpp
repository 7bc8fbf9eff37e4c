#include "tmx_layer_fixture.h"

namespace brim {
namespace {

using testing::Cells;
using testing::everyTileWithEveryFlag;

using TMXLayerRender = testing::TMXLayerTest;

TEST_F(TMXLayerRender, EveryCellShowsItsTileWithItsFlips)
{
    const Cells cells = everyTileWithEveryFlag();
    TMXLayer* layer = makeLayer("orthogonal", kCells, kCells, cells);
    ASSERT_NE(layer, nullptr);
    drawFrame(layer);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1) << "one layer, one draw";
    expectFrameShows(cells);

    // Asking for a cell's sprite does not change what the cell shows.
    layer->getTileAt(Vec2(2, 1));
    layer->getTileAt(Vec2(3, 3));
    drawFrame(layer);
    expectFrameShows(cells);
}

TEST_F(TMXLayerRender, EditsShowInTheNextFrame)
{
    Cells cells = everyTileWithEveryFlag();
    TMXLayer* layer = makeLayer("orthogonal", kCells, kCells, cells);
    ASSERT_NE(layer, nullptr);
    layer->getTileAt(Vec2(2, 1));
    drawFrame(layer);

    const struct {
        Vec2 cell;
        uint32_t gid;
        uint32_t flags;
    } edits[] = {
        {Vec2(2, 1), 4, DiagonalFlip},                  // a cell with a sprite
        {Vec2(0, 0), 3, HorizontalFlip | VerticalFlip},  // a cell without one
        {Vec2(1, 1), 2, DiagonalFlip | HorizontalFlip},  // the empty cell
        {Vec2(3, 0), 1, 0},
    };
    for (const auto& edit : edits) {
        layer->setTileGID(edit.gid, edit.cell, TMXTileFlags(edit.flags));
        cells[std::size_t(edit.cell.y * kCells + edit.cell.x)] = edit.gid | edit.flags;
    }
    layer->removeTileAt(Vec2(0, 3));
    cells[12] = 0;
    layer->setTileGID(0, Vec2(3, 2));
    cells[11] = 0;
    drawFrame(layer);
    expectFrameShows(cells);
}

}  // namespace
}  // namespace brim
