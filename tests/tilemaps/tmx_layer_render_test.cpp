#include <string>
#include <utility>
#include <vector>

#include "tmx_layer_fixture.h"

namespace brim {
namespace {

using testing::Cells;

// A 4 x 4 layer of 16-pixel tiles fills the 64 x 64 frame.
class TMXLayerRender : public testing::TMXLayerTest {
protected:
    static constexpr int kCells = 4;

    // What a cell shows in its display quarter (qx, qy), counted from the
    // tile's top left, by the file format's own rule: the tile is mirrored
    // across its diagonal first, then left to right, then top to bottom.
    static Colour expectedQuarter(uint32_t cell, int qx, int qy)
    {
        if ((cell & GidMask) == 0) {
            return {0, 0, 0, 255};
        }
        int x = qx;
        int y = qy;
        if (cell & VerticalFlip) {
            y = 1 - y;
        }
        if (cell & HorizontalFlip) {
            x = 1 - x;
        }
        if (cell & DiagonalFlip) {
            std::swap(x, y);
        }
        return quarterColour(int((cell & GidMask) - 1), x, y);
    }

    // Compares the centre of every quarter of every cell with what the cells say.
    static void expectFrameShows(const Cells& cells)
    {
        std::vector<uint8_t> frame(std::size_t(kWidth * kHeight * 4));
        glFinish();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        for (int row = 0; row < kCells; ++row) {
            for (int column = 0; column < kCells; ++column) {
                const uint32_t cell = cells[std::size_t(row * kCells + column)];
                for (int q = 0; q < 4; ++q) {
                    const int qx = q % 2;
                    const int qy = q / 2;
                    const int x = column * kTile + qx * kTile / 2 + kTile / 4;
                    const int y = (kCells - 1 - row) * kTile + (1 - qy) * kTile / 2 + kTile / 4;
                    const uint8_t* got = &frame[std::size_t((y * kWidth + x) * 4)];
                    EXPECT_TRUE(testing::colourNear({got[0], got[1], got[2], got[3]}, expectedQuarter(cell, qx, qy)))
                        << "cell (" << column << ", " << row << ") value 0x" << std::hex << cell << " quarter " << qx
                        << "," << qy;
                }
            }
        }
    }
};

const uint32_t kFlagCombinations[8] = {
    0,
    HorizontalFlip,
    VerticalFlip,
    HorizontalFlip | VerticalFlip,
    DiagonalFlip,
    DiagonalFlip | HorizontalFlip,
    DiagonalFlip | VerticalFlip,
    DiagonalFlip | HorizontalFlip | VerticalFlip,
};

Cells everyTileWithEveryFlag()
{
    Cells cells;
    for (int i = 0; i < 16; ++i) {
        cells.push_back(uint32_t(i % 4 + 1) | kFlagCombinations[(i + i / 4) % 8]);
    }
    cells[5] = 0;  // one empty cell
    return cells;
}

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
