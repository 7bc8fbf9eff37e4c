#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "2d/RenderTexture.h"
#include "platform/Image.h"
#include "tile_map_atlas_fixture.h"
#include "tmx_map_fixture.h"

namespace brim {
namespace {

using testing::Cells;

class TMXMapRender : public testing::TMXMapTest {
protected:
    using Frame = std::vector<std::array<int, 4>>;

    static Frame readFrame()
    {
        std::vector<uint8_t> bytes(std::size_t(kWidth * kHeight * 4));
        glFinish();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        Frame frame;
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            frame.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
        }
        return frame;
    }
};

// Two layers, the upper one with holes, so the order of layers and of
// overlapping iso tiles shows too.
TEST_F(TMXMapRender, ClassicAndFastMapsDrawTheSamePixels)
{
    Cells ground(16);
    for (std::size_t i = 0; i < ground.size(); ++i) {
        ground[i] = uint32_t(i % 4 + 1);
    }
    ground[6] = 0;
    Cells top(16, 0);
    top[1] = 4;
    top[10] = 2;
    const struct {
        const char* orientation;
        Size tileSize;
    } cases[] = {{"orthogonal", Size(16, 16)}, {"isometric", Size(16, 8)}};
    for (const auto& c : cases) {
        const std::string xml = mapXml(
            c.orientation, 4, 4,
            tilesetXml(1, writeTileset()) + layerXml("ground", 4, 4, ground) + layerXml("top", 4, 4, top),
            c.tileSize);
        drawFrame(makeMap<TMXTiledMap>(xml));
        const Frame classic = readFrame();
        drawFrame(makeMap<experimental::TMXTiledMap>(xml));
        const Frame fast = readFrame();

        auto at = [&classic](int x, int y) { return classic[std::size_t(y * kWidth + x)]; };
        int compared = 0;
        int lit = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!testing::isInteriorPixel(x, y, kWidth, at)) {
                    continue;  // edges depend on the rasteriser's rounding
                }
                ++compared;
                lit += at(x, y) != std::array<int, 4>{0, 0, 0, 255};
                ASSERT_TRUE(testing::colourNear(fast[std::size_t(y * kWidth + x)], at(x, y)))
                    << c.orientation << " at (" << x << ", " << y << ")";
            }
        }
        EXPECT_GT(compared, kWidth * kHeight / 4) << c.orientation;
        EXPECT_GT(lit, kWidth * kHeight / 8) << c.orientation << ": the maps drew something";
    }
}

// Both maps cull to the view of what they are drawn into: a render texture
// twice the window's size shows a tile in every cell, not only in the
// window-sized corner.
TEST_F(TMXMapRender, MapsDrawnIntoALargerRenderTextureShowEveryCell)
{
    constexpr int kSide = 2 * kWidth / kTile;  // cells along a side of the texture
    const std::string xml = mapXml("orthogonal", kSide, kSide,
                                   tilesetXml(1, writeTileset()) + layerXml("ground", kSide, kSide, Cells(kSide * kSide, 1)));
    for (Node* map : {static_cast<Node*>(makeMap<TMXTiledMap>(xml)),
                      static_cast<Node*>(makeMap<experimental::TMXTiledMap>(xml))}) {
        ASSERT_NE(map, nullptr);
        RenderTexture* target = RenderTexture::create(2 * kWidth, 2 * kHeight);
        renderer()->clean();
        target->beginWithClear(0, 0, 0, 1);
        map->visit(renderer(), Mat4::IDENTITY, 0);
        target->end();
        renderer()->render();
        Image* image = target->newImage(false);
        ASSERT_NE(image, nullptr);
        int blank = 0;
        for (int row = 0; row < kSide; ++row) {
            for (int column = 0; column < kSide; ++column) {
                const unsigned char* p =
                    image->getData() + (std::size_t(row * kTile + kTile / 4) * image->getWidth() + column * kTile + kTile / 4) * 4;
                blank += p[0] == 0 && p[1] == 0 && p[2] == 0;
            }
        }
        image->release();
        EXPECT_EQ(blank, 0) << map->getDescription() << ": cells without their tile";
    }
}

TEST_F(TMXMapRender, FlippedFastCellsShowTheirTilesMirrored)
{
    const Cells cells = testing::everyTileWithEveryFlag();
    auto* map = makeMap<experimental::TMXTiledMap>(
        mapXml("orthogonal", kCells, kCells, tilesetXml(1, writeTileset()) + layerXml("flips", kCells, kCells, cells)));
    ASSERT_NE(map, nullptr);
    auto* layer = map->getLayer("flips");
    // First drawn with only the right half in the window, then scrolled
    // back: the second frame indexes the other cells from the same quads.
    map->setPosition(Vec2(-2 * kTile, 0));
    drawFrame(map);
    map->setPosition(Vec2::ZERO);
    drawFrame(map);
    EXPECT_EQ(layer->getQuadBuildCount(), 1);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1) << "one layer, one draw";
    expectFrameShows(cells);

    // Cells shown by their sprites look the same.
    layer->getTileAt(Vec2(2, 1));
    layer->getTileAt(Vec2(1, 3));
    layer->getTileAt(Vec2(3, 0));
    drawFrame(map);
    expectFrameShows(cells);
}

using TileMapAtlasRender = testing::TileMapAtlasTest;

TEST_F(TileMapAtlasRender, EachCellShowsItsItem)
{
    const Rows rows = {{1, 0, 2}, {0, 3, 7}, {6, 0, 0}};
    TileMapAtlas* atlas = makeAtlas(rows);
    ASSERT_NE(atlas, nullptr);
    clearScreen();
    renderer()->clean();
    atlas->visit(renderer(), Mat4::IDENTITY, 0);
    renderer()->render();
    // Row 0 of the picture is the bottom row on screen.
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            const int red = rows[std::size_t(y)][std::size_t(x)];
            const testing::Rgba c = red ? itemColour(red) : testing::Rgba{0, 0, 0, 255};
            EXPECT_TRUE(testing::colourNear(pixelAt(x * kItem + kItem / 2, y * kItem + kItem / 2), {c[0], c[1], c[2], c[3]}))
                << "cell (" << x << ", " << y << ") red " << red;
        }
    }
}

}  // namespace
}  // namespace brim
