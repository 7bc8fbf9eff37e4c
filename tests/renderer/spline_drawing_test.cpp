/*
 * Draws splines through the renderer and checks the vertex count and whether ink is found near
 * chosen pixels. Drawing goes through drawInCommand, which wraps it in a custom command and
 * renders at once, so the results can be read as soon as it returns.
 */
#include "gl_test_context.h"

#include "2d/DrawPrimitives.h"
#include "2d/MatrixStackForwarders.h"
#include "2d/actions/SplineActions.h"
#include "foundation/AutoreleasePool.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLStateCache.h"

#include <functional>

namespace brim {
namespace {

class SplineDrawingTest : public testing::GLTestContext {
protected:
    void SetUp() override
    {
        GL::invalidateStateCache();
        GLTestContext::SetUp();
        DrawPrimitives::drawColor4F(1, 1, 1, 1);
        renderer()->clearDrawStats();
    }

    // The command is a local queued by address, which works because render() runs it before this
    // function returns. For the same reason the callbacks may capture the test's locals by
    // reference.
    void drawInCommand(const std::function<void()>& drawing)
    {
        CustomCommand command;
        command.init(0);
        command.func = drawing;
        renderer()->addCommand(&command);
        renderer()->render();
    }

    // Lines land on a pixel next to the exact point, depending on the rasteriser.
    static bool inkAround(int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // Lines are white on a cleared black screen, so the red channel alone tells ink
                // from background.
                if (pixelAt(x + dx, y + dy)[0] > 128) {
                    return true;
                }
            }
        }
        return false;
    }

    // Lives as long as the test object, so what is autoreleased during a test stays valid until
    // the test is over.
    AutoreleasePool pool;
};

PointArray* squarePoints()
{
    PointArray* points = PointArray::create(4);
    // The corners of a square, given counter-clockwise from the bottom left. The path is open:
    // nothing joins (8, 56) back to (8, 8).
    for (const Vec2& point : {Vec2(8, 8), Vec2(56, 8), Vec2(56, 56), Vec2(8, 56)}) {
        points->addControlPoint(point);
    }
    return points;
}

TEST_F(SplineDrawingTest, ACardinalSplineInksItsPointsAndNothingElse)
{
    PointArray* points = squarePoints();
    drawInCommand([&] { DrawPrimitives::drawCardinalSpline(points, 0, 10); });
    // Ten segments need eleven vertices, one more than their number because both ends count.
    EXPECT_EQ(renderer()->getDrawnVertices(), 11);
    for (const auto& [x, y] : {std::pair{8, 8}, {56, 56}, {8, 56}}) {
        EXPECT_TRUE(inkAround(x, y)) << x << "," << y;
    }
    // The centre, two places outside the square, and a point 12 pixels above the bottom edge that
    // a curve sagging inwards would touch.
    for (const auto& [x, y] : {std::pair{32, 32}, {62, 2}, {2, 62}, {32, 20}}) {
        EXPECT_FALSE(inkAround(x, y)) << x << "," << y;
    }
}

TEST_F(SplineDrawingTest, TheOlderNamesDrawTheSameAndAnEmptyArrayDrawsNothing)
{
    PointArray* points = squarePoints();
    drawInCommand([&] {
        ccDrawCatmullRom(PointArray::create(0), 10);
        ccDrawCardinalSpline(PointArray::create(0), 0.5f, 10);
        // A null array is accepted like an empty one and adds no batch.
        DrawPrimitives::drawCatmullRom(nullptr, 10);
    });
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
    EXPECT_FALSE(inkAround(8, 8));

    drawInCommand([&] { ccDrawCatmullRom(points, 10); });
    EXPECT_EQ(renderer()->getDrawnVertices(), 11);
    EXPECT_TRUE(inkAround(56, 56));
    EXPECT_FALSE(inkAround(32, 32));
}

}  // namespace
}  // namespace brim
