// The grids' capture texture, their mesh layouts, the flip, the reuse count,
// the projection switches and the refusal of sizes and positions outside
// the grid.

#include "grid_test_context.h"

#include <cmath>
#include <limits>
#include <string>

#include "../support/LogCapture.h"
#include "2d/Grid3D.h"
#include "2d/TiledGrid3D.h"

namespace brim {
namespace testing {
namespace {

using GridTest = GridTestContext;

// With a 100 x 60 window the texture is 128 x 64, the cells of the 2 x 3 grid are 50 x 20 points,
// and the texture coordinates end at 100 / 128 and 60 / 64 instead of 1. The 64 x 64 row checks
// that a size already a power of two is not doubled.
TEST_F(GridTest, TheCaptureTextureIsTheWindowRoundedUpToPowersOfTwo)
{
    const struct {
        Size window;
        int wide;
        int high;
    } cases[] = {
        {Size(64, 64), 64, 64},
        {Size(100, 60), 128, 64},
        {Size(65, 33), 128, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window.width << " x " << c.window.height);
        // This must stand before the grid is created, because the expected texture and step follow
        // the window's size at that moment. Its destructor puts the old size back at the end of
        // each round, even when an ASSERT leaves the test early.
        WindowSize window(c.window);
        Grid3D* grid = Grid3D::create(Size(2, 3));
        ASSERT_NE(grid, nullptr);
        Texture2D* texture = grid->getTexture();
        EXPECT_EQ(texture->getPixelsWide(), c.wide);
        EXPECT_EQ(texture->getPixelsHigh(), c.high);
        EXPECT_EQ(texture->getContentSizeInPixels().width, c.window.width);
        EXPECT_EQ(texture->getContentSizeInPixels().height, c.window.height);
        EXPECT_EQ(texture->getReferenceCount(), 1u) << "the grid holds the only reference";
        // The mesh covers the window, and so only part of the texture.
        EXPECT_EQ(grid->getStep(), Vec2(c.window.width / 2, c.window.height / 3));
        EXPECT_EQ(grid->getVertex(Vec2(2, 3)), Vec3(c.window.width, c.window.height, 0));
        const std::vector<float>& texCoords = grid->getTexCoordinates();
        // The last point is (2, 3), number 2 * 4 + 3 = 11, so its u and v are floats 22 and 23 of
        // 24.
        const std::size_t last = texCoords.size() - 2;
        EXPECT_FLOAT_EQ(texCoords[last], c.window.width / float(c.wide));
        EXPECT_FLOAT_EQ(texCoords[last + 1], c.window.height / float(c.high));
        EXPECT_FALSE(grid->isActive());
        EXPECT_FALSE(grid->isTextureFlipped());
    }
}

TEST_F(GridTest, AOneByOneMeshHasFourPointsAndTwoTriangles)
{
    Grid3D* grid = Grid3D::create(Size(1, 1));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getVertices().size(), 4u * 3);
    EXPECT_EQ(grid->getTexCoordinates().size(), 4u * 2);
    // The points are numbered up each column: 0 is (0, 0), 1 is (0, 1), 2 is (1, 0) and 3 is (1,
    // 1). The triangles are therefore bottom left, bottom right, top left and bottom right, top
    // right, top left, both counter-clockwise.
    EXPECT_EQ(grid->getIndices(), (std::vector<uint16_t>{0, 2, 1, 2, 3, 1}));
    EXPECT_EQ(grid->getVertices(), grid->getOriginalVertices());
}

TEST_F(GridTest, MeshPointXYIsElementXTimesRowsPlusOnePlusY)
{
    Grid3D* grid = Grid3D::create(Size(2, 3));
    ASSERT_NE(grid, nullptr);
    const Vec2 step = grid->getStep();
    const std::vector<float>& vertices = grid->getVertices();
    for (int x = 0; x <= 2; ++x) {
        for (int y = 0; y <= 3; ++y) {
            // The 4 is rows + 1, since three rows of cells have four points in a column, and the 3
            // is the floats per point. Point (2, 1) is number 9 and starts at float 27.
            const std::size_t element = std::size_t(x * 4 + y) * 3;
            const Vec3 stored(vertices[element], vertices[element + 1], vertices[element + 2]);
            EXPECT_EQ(stored, Vec3(x * step.x, y * step.y, 0)) << x << ", " << y;
            EXPECT_EQ(grid->getVertex(Vec2(float(x), float(y))), stored);
        }
    }
    // (0, 1) is point 1 and (1, 0) point rows + 1.
    EXPECT_EQ(grid->getVertex(Vec2(0, 1)), Vec3(vertices[3], vertices[4], vertices[5]));
    // One column further is four points of three floats, hence float 12.
    EXPECT_EQ(grid->getVertex(Vec2(1, 0)), Vec3(vertices[12], vertices[13], vertices[14]));
}

// Unlike mesh points, the corners are not shared: each tile stores four of its own, which is what
// lets one tile move without dragging its neighbours.
TEST_F(GridTest, TilesHoldTheirCornersBottomLeftBottomRightTopLeftTopRight)
{
    TiledGrid3D* grid = TiledGrid3D::create(Size(2, 3));
    ASSERT_NE(grid, nullptr);
    const Vec2 s = grid->getStep();
    const Quad3 tile = grid->getTile(Vec2(1, 2));
    EXPECT_EQ(tile.bl, Vec3(s.x, 2 * s.y, 0));
    EXPECT_EQ(tile.br, Vec3(2 * s.x, 2 * s.y, 0));
    EXPECT_EQ(tile.tl, Vec3(s.x, 3 * s.y, 0));
    EXPECT_EQ(tile.tr, Vec3(2 * s.x, 3 * s.y, 0));
    // Tile (1, 2) is tile number 1 * rows + 2, twelve floats each.
    EXPECT_EQ(grid->getVertices()[5 * 12], s.x);
    EXPECT_EQ(grid->getVertices()[5 * 12 + 1], 2 * s.y);
    const std::vector<uint16_t>& indices = grid->getIndices();
    ASSERT_EQ(indices.size(), 6u * 6);
    // Indices 6 to 11 belong to tile 1, whose corners are vertices 4 to 7. The triangles are
    // bottom left, bottom right, top left and bottom right, top left, top right, so the two wind
    // in opposite directions.
    EXPECT_EQ(std::vector<uint16_t>(indices.begin() + 6, indices.begin() + 12),
              (std::vector<uint16_t>{4, 5, 6, 5, 6, 7}));
}

TEST_F(GridTest, FlippedTextureCoordinatesCountFromTheTopOfThePicture)
{
    WindowSize window(Size(100, 60));
    Grid3D* mesh = Grid3D::create(Size(2, 3));
    TiledGrid3D* tiles = TiledGrid3D::create(Size(2, 3));
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(tiles, nullptr);
    // The flip is set after creation, so the coordinates checked below come from the rebuild in
    // the setter and not from the first build.
    mesh->setTextureFlipped(true);
    tiles->setTextureFlipped(true);
    // v = (imageH - y) / high with the picture 60 high in a 64 high texture.
    const std::vector<float>& meshCoords = mesh->getTexCoordinates();
    EXPECT_FLOAT_EQ(meshCoords[1], 60.0f / 64);      // point (0, 0)
    EXPECT_FLOAT_EQ(meshCoords[3 * 2 + 1], 0.0f);    // point (0, 3), y = 60
    EXPECT_FLOAT_EQ(meshCoords[1 * 2 + 1], 40.0f / 64);  // point (0, 1), y = 20
    const std::vector<float>& tileCoords = tiles->getTexCoordinates();
    // A tile's coordinates follow its corners as u, v pairs: bottom left at 0, bottom right at 2,
    // top left at 4, top right at 6. Index 5 is thus the v of the top left corner at y = 20, (60 -
    // 20) / 64.
    EXPECT_FLOAT_EQ(tileCoords[1], 60.0f / 64);  // tile (0, 0) bottom
    EXPECT_FLOAT_EQ(tileCoords[5], 40.0f / 64);  // tile (0, 0) top
    EXPECT_FLOAT_EQ(tileCoords[2], 50.0f / 128);  // u is never flipped
}

TEST_F(GridTest, SettingTheFlipRebuildsTheMeshOnlyWhenItChanges)
{
    Grid3D* mesh = Grid3D::create(Size(2, 2));
    TiledGrid3D* tiles = TiledGrid3D::create(Size(2, 2));
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(tiles, nullptr);
    const Vec3 moved(1, 2, 3);
    Quad3 movedTile;
    movedTile.tr = moved;
    mesh->setVertex(Vec2(1, 1), moved);
    tiles->setTile(Vec2(1, 1), movedTile);

    // Both grids start unflipped, so this changes nothing and must keep the moved vertex and tile.
    mesh->setTextureFlipped(false);
    tiles->setTextureFlipped(false);
    EXPECT_EQ(mesh->getVertex(Vec2(1, 1)), moved);
    EXPECT_EQ(tiles->getTile(Vec2(1, 1)).tr, moved);

    // A real change rebuilds the whole mesh, not just the texture coordinates, so vertices moved
    // earlier are lost. Whoever flips a grid has to do it before deforming it.
    mesh->setTextureFlipped(true);
    tiles->setTextureFlipped(true);
    EXPECT_EQ(mesh->getVertices(), mesh->getOriginalVertices());
    // The cells are 64 / 2 = 32 points, which puts mesh point (1, 1) at 32, while the top right
    // corner of tile (1, 1) is two cells out, at 64.
    EXPECT_EQ(mesh->getVertex(Vec2(1, 1)), Vec3(32, 32, 0));
    EXPECT_EQ(tiles->getTile(Vec2(1, 1)).tr, Vec3(64, 64, 0));
}

TEST_F(GridTest, ReuseTakesTheCurrentVerticesAsOriginalsOnlyWhileCounted)
{
    Grid3D* mesh = Grid3D::create(Size(2, 2));
    TiledGrid3D* tiles = TiledGrid3D::create(Size(2, 2));
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(tiles, nullptr);
    Quad3 movedTile;
    movedTile.bl = Vec3(5, 5, 5);
    mesh->setVertex(Vec2(1, 1), Vec3(5, 5, 5));
    tiles->setTile(Vec2(0, 1), movedTile);

    mesh->reuse();
    tiles->reuse();
    EXPECT_EQ(mesh->getOriginalVertex(Vec2(1, 1)), Vec3(32, 32, 0)) << "a count of 0 reuses nothing";
    EXPECT_EQ(tiles->getOriginalTile(Vec2(0, 1)).bl, Vec3(0, 32, 0));

    // The counts differ on purpose: one reuse takes the mesh from 2 to 1 and the tiles from 1 to
    // 0, so the next reuse of the tiles is the first with nothing left to count.
    mesh->setReuseGrid(2);
    tiles->setReuseGrid(1);
    mesh->reuse();
    tiles->reuse();
    EXPECT_EQ(mesh->getOriginalVertex(Vec2(1, 1)), Vec3(5, 5, 5));
    EXPECT_EQ(tiles->getOriginalTile(Vec2(0, 1)).bl, Vec3(5, 5, 5));
    EXPECT_EQ(mesh->getReuseGrid(), 1);
    EXPECT_EQ(tiles->getReuseGrid(), 0);
    // The current tile is overwritten with zeros, so that another copy into the originals would
    // show as a change from (5, 5, 5).
    tiles->setTile(Vec2(0, 1), Quad3());
    tiles->reuse();
    EXPECT_EQ(tiles->getOriginalTile(Vec2(0, 1)).bl, Vec3(5, 5, 5)) << "counted down to 0";
}

TEST_F(GridTest, SwitchingOffReappliesTheDirectorsProjection)
{
    Grid3D* grid = Grid3D::create(Size(2, 2));
    ASSERT_NE(grid, nullptr);
    Director* director = Director::getInstance();
    // The matrix is copied, not referenced, and before the grid touches the projection, or the
    // last check would compare the stack with itself.
    const Mat4 directors = director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);

    grid->setActive(true);
    grid->set2DProjection();
    Mat4 capture;
    // The capture projection maps window points one to one, from 0 to the window's size, with
    // depth -1 to 1.
    Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1, 1, &capture);
    EXPECT_EQ(director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION), capture);
    EXPECT_TRUE(grid->isActive());

    // Nothing else is called between here and the check, so switching off alone has to bring the
    // projection back.
    grid->setActive(false);
    EXPECT_FALSE(grid->isActive());
    EXPECT_EQ(director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION), directors);
}

TEST_F(GridTest, SizesThatAreNotWholeAndNotNegativeAreRefused)
{
    // Every ordered comparison with NaN is false, so a test such as width < 0 would let it
    // through. It needs a check that fails for NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const Size refused[] = {Size(-1, 2), Size(2, -3), Size(1.5f, 2), Size(2, 0.25f),
                            Size(nan, 2), Size(2, infinity)};
    LogCapture log;
    for (const Size& size : refused) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        EXPECT_EQ(Grid3D::create(size), nullptr);
        EXPECT_EQ(TiledGrid3D::create(size), nullptr);
        EXPECT_EQ(GridBase::create(size), nullptr);
        // Each of the three refused creations logs one line. Taking the lines also empties the
        // log, so every round counts only its own.
        EXPECT_EQ(log.take().size(), 3u);
    }

    // Every vertex of a mesh must be reachable by a 16-bit index.
    EXPECT_NE(Grid3D::create(Size(255, 255)), nullptr);
    // A mesh of 255 x 255 cells has 256 * 256 = 65536 points, numbered up to 65535, the largest
    // 16-bit value. One more column makes 257 * 256 = 65792.
    EXPECT_EQ(Grid3D::create(Size(256, 255)), nullptr);
    EXPECT_NE(TiledGrid3D::create(Size(128, 128)), nullptr);
    // Tiles run out sooner because each has four vertices: 128 * 128 * 4 = 65536 just fits, and
    // 129 * 128 * 4 = 66048 does not.
    EXPECT_EQ(TiledGrid3D::create(Size(129, 128)), nullptr);
    EXPECT_EQ(log.take().size(), 2u);

    // No cells at all is allowed: an empty mesh.
    Grid3D* empty = Grid3D::create(Size(0, 3));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getIndices().empty());
    // The step is the picture's width divided by 0 columns, which in floating point gives infinity
    // and no error. Code that uses the step of an empty grid has to expect that.
    EXPECT_TRUE(std::isinf(empty->getStep().x));
    TiledGrid3D* emptyTiles = TiledGrid3D::create(Size(4, 0));
    ASSERT_NE(emptyTiles, nullptr);
    EXPECT_TRUE(emptyTiles->getVertices().empty());
    // The counters are cleared so that the zero below speaks for these two blits alone.
    renderer()->clearDrawStats();
    empty->blit();
    emptyTiles->blit();
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
}

TEST_F(GridTest, ATextureIsNeededForTheThreeArgumentForm)
{
    LogCapture log;
    // Built with new instead of create so that the result of initWithSize can be checked. The
    // object is then in no autorelease pool and is released by hand.
    auto* grid = new Grid3D();
    EXPECT_FALSE(grid->initWithSize(Size(2, 2), nullptr, false));
    grid->release();
    EXPECT_EQ(TiledGrid3D::create(Size(2, 2), nullptr, true), nullptr);
    EXPECT_EQ(log.take().size(), 2u);

    Texture2D* own = texture(32, 16, solid(32, 16, rgba(kRed)));
    Grid3D* onOwn = Grid3D::create(Size(4, 2), own, true);
    ASSERT_NE(onOwn, nullptr);
    EXPECT_EQ(onOwn->getTexture(), own);
    // One reference is the test's own from texture(), the other the grid's. The release at the end
    // gives back only the test's.
    EXPECT_EQ(own->getReferenceCount(), 2u);
    // The step comes from the texture, 32 / 4 and 16 / 2. The 64 point window would have given 16
    // and 32.
    EXPECT_EQ(onOwn->getStep(), Vec2(8, 8));
    EXPECT_TRUE(onOwn->isTextureFlipped());
    own->release();
}

TEST_F(GridTest, PositionsOutsideTheGridAreRefusedWithoutTouchingTheMesh)
{
    Grid3D* mesh = Grid3D::create(Size(2, 3));
    TiledGrid3D* tiles = TiledGrid3D::create(Size(2, 3));
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(tiles, nullptr);
    // These are copies. References to the grid's vectors would follow any change, and the
    // comparison at the end could never fail.
    const std::vector<float> meshBefore = mesh->getVertices();
    const std::vector<float> tilesBefore = tiles->getVertices();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Quad3 tile;
    tile.bl = Vec3(9, 9, 9);

    // The positions cover different ways to slip past a check: -0.5 becomes 0 when cut to an
    // integer, and NaN or 1e9 can make the conversion or the index arithmetic go wrong. The bounds
    // must therefore be tested before the conversion.
    LogCapture log;
    // Points run to columns and rows inclusive, tiles stop one short.
    for (const Vec2& outside : {Vec2(3, 0), Vec2(0, 4), Vec2(-1, 0), Vec2(0, -0.5f), Vec2(nan, 0), Vec2(1e9f, 1e9f)}) {
        SCOPED_TRACE(::testing::Message() << outside.x << ", " << outside.y);
        EXPECT_EQ(mesh->getVertex(outside), Vec3());
        EXPECT_EQ(mesh->getOriginalVertex(outside), Vec3());
        mesh->setVertex(outside, Vec3(9, 9, 9));
        EXPECT_EQ(log.take().size(), 3u);
    }
    // (2, 0) and (0, 3) are good points of a 2 x 3 mesh but no tiles, since tiles are numbered 0
    // to 1 and 0 to 2.
    for (const Vec2& outside : {Vec2(2, 0), Vec2(0, 3), Vec2(-1, 0), Vec2(0, nan), Vec2(1e9f, 0)}) {
        SCOPED_TRACE(::testing::Message() << outside.x << ", " << outside.y);
        EXPECT_EQ(tiles->getTile(outside).tr, Vec3());
        EXPECT_EQ(tiles->getOriginalTile(outside).bl, Vec3());
        tiles->setTile(outside, tile);
        EXPECT_EQ(log.take().size(), 3u);
    }
    EXPECT_EQ(mesh->getVertices(), meshBefore);
    EXPECT_EQ(tiles->getVertices(), tilesBefore);

    // The far corners are inside.
    EXPECT_EQ(mesh->getVertex(Vec2(2, 3)), Vec3(64, 64, 0));
    EXPECT_EQ(tiles->getTile(Vec2(1, 2)).tr, Vec3(64, 64, 0));
    EXPECT_TRUE(log.take().empty());
}

TEST_F(GridTest, AGridSizeChangedLaterNeitherOverrunsTheMeshNorBuildsAWrongOne)
{
    Grid3D* grid = Grid3D::create(Size(2, 2));
    ASSERT_NE(grid, nullptr);
    // This changes only the number. The mesh stays as built until something rebuilds it, so
    // lookups and drawing must go by the mesh and not by the grid size.
    grid->setGridSize(Size(8, 8));
    EXPECT_EQ(grid->getGridSize(), Size(8, 8));
    LogCapture log;
    EXPECT_EQ(grid->getVertex(Vec2(5, 5)), Vec3()) << "the mesh is still 2 x 2";
    renderer()->clearDrawStats();
    grid->blit();
    // That is 24 vertices. Going by the new size would ask for 8 * 8 * 6 = 384 and read past the
    // indices.
    EXPECT_EQ(renderer()->getDrawnVertices(), 2 * 2 * 6) << "draws the cells it has";

    // The flip on the next line is what forces the rebuild, and the rebuild has to cope with a
    // size that create would have refused.
    grid->setGridSize(Size(-2, 1.5f));
    grid->setTextureFlipped(true);
    EXPECT_TRUE(grid->getIndices().empty()) << "a size the grid cannot take builds no cells";
    // The two lines are for the lookup outside the mesh and for the refused size.
    EXPECT_EQ(log.take().size(), 2u);
}

}  // namespace
}  // namespace testing
}  // namespace brim
