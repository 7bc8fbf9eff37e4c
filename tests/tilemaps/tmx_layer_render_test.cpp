/*
 * Draws TMX layers through the renderer, reads the frame back with glReadPixels and compares it
 * with colours computed from the cell values alone. Small layers fill the frame exactly and test
 * flips and edits. The 40 x 40 layers are larger than the window and also count submitted
 * vertices, which tells whether tiles out of view were left out. A check needs drawFrame first,
 * because tile sprites write their changed quads during the visit.
 */
#include "tmx_layer_fixture.h"

#include "2d/Sprite.h"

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
    // Cell 6, just asked for, is gid 3 with all three flips; cell 15 is gid 4 with the vertical
    // flip alone, since (15 + 3) % 8 = 2. Their sprites must reproduce those flips on the next
    // draw.
    layer->getTileAt(Vec2(3, 3));
    drawFrame(layer);
    expectFrameShows(cells);
}

// A layer far larger than the window, scrolled: the window shows the right
// cells, and only the cells it shows are submitted.
class ScrolledLayer : public TMXLayerRender {
protected:
    static constexpr int kSide = 40;

    // Gids run from 1 to 4, so no cell is empty. Neighbours differ by one step along a row and by
    // two down a column, so a window cut one cell off shows wrong colours: cellAt(3, 1) is 5 % 4 +
    // 1 = 2, cellAt(4, 1) is 3.
    static uint32_t cellAt(int column, int row) { return uint32_t((column + 2 * row) % 4 + 1); }

    static Cells cells()
    {
        Cells all;
        for (int row = 0; row < kSide; ++row) {
            for (int column = 0; column < kSide; ++column) {
                all.push_back(cellAt(column, row));
            }
        }
        return all;
    }

    // Cells along one axis whose tiles overlap the window's [0, size) with the layer shifted by `shift`.
    static int cellsInView(float shift, int size)
    {
        // Both comparisons are strict, so a tile that merely touches the window's edge is not
        // counted. For a size of 64, a shift of 0 gives tiles 0 to 3, and a shift of -24 gives
        // tiles 1 to 5.
        int count = 0;
        for (int i = 0; i < kSide; ++i) {
            count += float(i * kTile) + shift < float(size) && float((i + 1) * kTile) + shift > 0 ? 1 : 0;
        }
        return count;
    }

    // The centre of every 8-pixel square of the window against the cell quarter under it.
    static void expectWindowShows(const Vec2& shift)
    {
        std::vector<uint8_t> frame(std::size_t(kWidth * kHeight * 4));
        glFinish();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        for (int y = kTile / 4; y < kHeight; y += kTile / 2) {
            for (int x = kTile / 4; x < kWidth; x += kTile / 2) {
                // The shift must not be positive: a negative layer coordinate would break the
                // division and remainder below. It must also be a multiple of 8, so that each
                // sampled square lies within one tile quarter.
                const int layerX = x - int(shift.x);
                const int layerY = y - int(shift.y);
                const int column = layerX / kTile;
                // Pixel rows count up from the bottom and map rows down from the top, so layerY 0
                // to 15 is row 39. The quarter's y is turned over for the same reason.
                const int row = kSide - 1 - layerY / kTile;
                const Colour want = expectedQuarter(cellAt(column, row), (layerX % kTile) / (kTile / 2),
                                                    1 - (layerY % kTile) / (kTile / 2));
                const uint8_t* got = &frame[std::size_t((y * kWidth + x) * 4)];
                EXPECT_TRUE(testing::colourNear({got[0], got[1], got[2], got[3]}, want))
                    << "window (" << x << ", " << y << ") cell (" << column << ", " << row << ") shifted by "
                    << shift.x << ", " << shift.y;
            }
        }
    }
};

TEST_F(ScrolledLayer, TheWindowShowsTheCellsUnderItAndOnlyThoseAreSubmitted)
{
    TMXLayer* layer = makeLayer("orthogonal", kSide, kSide, cells());
    ASSERT_NE(layer, nullptr);
    // -(640 - 64) = -576, the shift that brings the layer's last column or top row to the window's
    // far edge.
    const float far = -float(kSide * kTile - kWidth);
    for (const Vec2& shift : {Vec2(0, 0), Vec2(-96, -200), Vec2(-8, -24), Vec2(far, far), Vec2(far + 8, 0)}) {
        layer->setPosition(shift);
        drawFrame(layer);
        // Two triangles make six vertices per tile. Unshifted, 4 x 4 tiles give 96; shifted by
        // (-8, -24), partly visible tiles raise it to 5 x 5, or 150.
        const int visible = cellsInView(shift.x, kWidth) * cellsInView(shift.y, kHeight);
        EXPECT_EQ(renderer()->getDrawnVertices(), visible * 6) << "shifted by " << shift.x << ", " << shift.y;
        EXPECT_EQ(renderer()->getDrawnBatches(), 1) << "the rows in view go in one draw";
        expectWindowShows(shift);
    }
}

TEST_F(ScrolledLayer, LayersTheWindowCannotBeCutFromSubmitEveryTile)
{
    // In these cases the window does not correspond to a plain block of rows and columns, so all
    // 1600 tiles are expected, which is 9600 vertices.
    const struct {
        const char* what;
        const char* orientation;
        const char* properties;
        Vec3 turn;
    } cases[] = {
        {"isometric", "isometric", "", Vec3()},
        {"lifted by vertex Z", "orthogonal", R"(<property name="cc_vertexz" value="5"/>)", Vec3()},
        {"tilted out of the window's plane", "orthogonal", "", Vec3(20, 0, 0)},
    };
    for (const auto& c : cases) {
        TMXLayer* layer = makeLayer(c.orientation, kSide, kSide, cells(), Size(kTile, kTile), 1, c.properties);
        ASSERT_NE(layer, nullptr) << c.what;
        layer->setRotation3D(c.turn);
        drawFrame(layer);
        EXPECT_EQ(renderer()->getDrawnVertices(), kSide * kSide * 6) << c.what;
    }
}

TEST_F(ScrolledLayer, FarAndTinyLayersAreCutSafely)
{
    TMXLayer* layer = makeLayer("orthogonal", kSide, kSide, cells());
    ASSERT_NE(layer, nullptr);
    // A shift of 1e12 is about 6e10 tiles, more than a 32-bit int holds, so cell bounds must be
    // limited before they are converted. At scale 1e-6 the whole layer is under a thousandth of a
    // pixel wide yet still counts as visible, while scale 0 has no inverse transform and draws
    // nothing.
    const struct {
        const char* what;
        Vec2 shift;
        float scale;
        int tiles;
    } cases[] = {
        {"far to the right and above", Vec2(1e12f, 1e12f), 1, 0},
        {"far to the left and below", Vec2(-1e12f, -1e12f), 1, 0},
        {"shrunk to almost nothing: all of it is in view", Vec2(0, 0), 1e-6f, kSide * kSide},
        {"shrunk to nothing", Vec2(0, 0), 0, 0},
    };
    for (const auto& c : cases) {
        layer->setPosition(c.shift);
        layer->setScale(c.scale);
        drawFrame(layer);
        EXPECT_EQ(renderer()->getDrawnVertices(), c.tiles * 6) << c.what;
    }
}

TEST_F(ScrolledLayer, ATileSpriteMovedIntoViewFromACellOutsideItIsDrawn)
{
    TMXLayer* layer = makeLayer("orthogonal", kSide, kSide, cells());
    ASSERT_NE(layer, nullptr);
    Sprite* far = layer->getTileAt(Vec2(kSide - 1, 0));  // the top right cell, far out of view
    ASSERT_NE(far, nullptr);
    far->setPosition(Vec2(kTile, kTile));
    drawFrame(layer);
    // The 16 cells under the window plus the moved sprite, whose own cell is far outside the rows
    // in view.
    EXPECT_EQ(renderer()->getDrawnVertices(), (4 * 4 + 1) * 6);

    std::vector<uint8_t> frame(std::size_t(kWidth * kHeight * 4));
    glFinish();
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    // Pixel (20, 20) is in the lower left quarter of the sprite, which now covers 16 to 32 on both
    // axes. It must show gid 4 from the sprite and not gid 2 from cell (1, 38) beneath.
    const uint8_t* got = &frame[std::size_t(((kTile + kTile / 4) * kWidth + kTile + kTile / 4) * 4)];
    EXPECT_TRUE(testing::colourNear({got[0], got[1], got[2], got[3]}, expectedQuarter(cellAt(kSide - 1, 0), 0, 1)));
}

TEST_F(TMXLayerRender, EditsShowInTheNextFrame)
{
    Cells cells = everyTileWithEveryFlag();
    TMXLayer* layer = makeLayer("orthogonal", kCells, kCells, cells);
    ASSERT_NE(layer, nullptr);
    layer->getTileAt(Vec2(2, 1));
    // A frame is drawn before the edits so that anything kept from it would show up as a stale
    // tile in the second one.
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
        // The local copy follows each edit, so the final comparison covers untouched cells as well
        // as changed ones.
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
