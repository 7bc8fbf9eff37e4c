/*
 * Draws layers, draw nodes, primitives and splines into a GL test context, then checks vertex
 * counts and reads pixels back to see where the colours landed. Nodes queue their commands through
 * drawFrame and primitives run inside drawInCommand; both helpers render the queue before they
 * return. The draw colour, GL state cache and matrix stacks outlive a single test, so tests rely
 * on SetUp or on their own clean-up. The last two tests use no GL fixture and check layer
 * switching and matrix modes through plain state.
 */
#include "gl_test_context.h"

#include "../support/LogCapture.h"

#include "2d/DrawNode.h"
#include "2d/DrawPrimitives.h"
#include "2d/LayerColor.h"
#include "2d/MatrixStackForwarders.h"
#include "2d/actions/SplineActions.h"
#include "foundation/AutoreleasePool.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLStateCache.h"

namespace brim {
namespace {

using testing::colourNear;

class DrawingTest : public testing::GLTestContext {
protected:
    void SetUp() override
    {
        // Dropped before the fixture sets up, so that state cached during an earlier test cannot
        // suppress a GL call this one needs.
        GL::invalidateStateCache();
        GLTestContext::SetUp();
        // White also gives inkAround the red channel it looks for.
        DrawPrimitives::drawColor4F(1, 1, 1, 1);
    }

    // Queues the node's commands as a frame's visit would and draws them.
    void drawFrame(Node* node)
    {
        // No parent is visited, so the node's own transform serves as the model-view matrix; this
        // is how setPosition reaches the pixels.
        node->draw(renderer(), node->getNodeToParentTransform(), 0);
        renderer()->render();
    }

    // Runs immediate-mode drawing inside a command, where it belongs.
    void drawInCommand(const std::function<void()>& drawing)
    {
        // The renderer is handed a pointer to this local, so render() has to run before the
        // function returns. It also means callers can capture their locals by reference.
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
                // Only red is tested, so white or red ink on a dark background is found, while
                // green or blue would be missed.
                if (pixelAt(x + dx, y + dy)[0] > 128) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(DrawingTest, AColourLayerFillsItsRectangleAndBlendsWithItsAlpha)
{
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 128), 32, 16);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getBlendFunc(), BlendFunc(770, 771));
    EXPECT_NEAR(layer->getSquareColors()[3].a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(layer->getSquareVertices()[3], Vec2(32, 16));

    // An opaque blue background makes the blend measurable: red becomes 255 * 0.502 = 128 and blue
    // keeps 255 * 0.498 = 127.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The 32 by 16 layer now covers x 8 to 40 and y 8 to 24, which holds (20, 16) but neither (4,
    // 4) nor (20, 30).
    layer->setPosition(8, 8);
    drawFrame(layer);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
    // Half red over blue.
    EXPECT_TRUE(colourNear(pixelAt(20, 16), {128, 0, 127, 255}));
    EXPECT_TRUE(colourNear(pixelAt(4, 4), {0, 0, 255, 255})) << "outside, before its position";
    EXPECT_TRUE(colourNear(pixelAt(20, 30), {0, 0, 255, 255})) << "above its height";
}

TEST_F(DrawingTest, AGradientRunsFromTheStartColourAtTheTopToTheEndAtTheBottom)
{
    LayerGradient* gradient = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    ASSERT_NE(gradient, nullptr);
    gradient->changeWidthAndHeight(64, 64);
    // Read again after the setters further down, so this must point at the gradient's live corner
    // colours, not at a snapshot.
    const Color4F* corners = gradient->getSquareColors();
    EXPECT_NEAR(corners[2].r, 1.0f, 1e-6) << "top left is the start colour";
    EXPECT_NEAR(corners[0].b, 1.0f, 1e-6) << "bottom left is the end colour";

    drawFrame(gradient);
    // Rows count from the bottom. The centre of row 62 lies at 62.5 / 64 of the height, so red is
    // about 249 there and clears the limit of 240; row 1 mirrors this for blue.
    const auto top = pixelAt(32, 62);
    const auto bottom = pixelAt(32, 1);
    EXPECT_GT(top[0], 240);
    EXPECT_GT(bottom[2], 240);
    EXPECT_TRUE(colourNear(pixelAt(32, 32), {128, 0, 128, 255}, 6)) << "half way";

    // Without compression the extreme corners stop short of the end values.
    gradient->setCompressedInterpolation(false);
    // 0.85355 is 0.5 + sqrt(2) / 4 and 0.14645 is 0.5 - sqrt(2) / 4, so the two reds still add up
    // to 1.
    EXPECT_NEAR(corners[2].r, 0.85355f, 1e-4);
    EXPECT_NEAR(corners[0].r, 0.14645f, 1e-4);
    gradient->setVector(Vec2(0, 0));
    EXPECT_NEAR(corners[0].r, 1.0f, 1e-6) << "no direction: the flat colour";
}

TEST_F(DrawingTest, DrawNodeShapesLandWhereTheyWereDrawn)
{
    DrawNode* node = DrawNode::create();
    ASSERT_NE(node, nullptr);
    // Source times one plus destination times zero overwrites what is there, so the checks below
    // can expect plain shape colours.
    node->setBlendFunc(BlendFunc(GL_ONE, GL_ZERO));
    node->drawDot(Vec2(12, 12), 8, Color4F(1, 0, 0, 1));
    // A dot is one quad of two triangles, 6 vertices. A segment adds 18, the vertices of three
    // quads, which makes 24.
    EXPECT_EQ(node->getVertexCount(), 6);
    node->drawSegment(Vec2(30, 10), Vec2(50, 10), 3, Color4F(0, 1, 0, 1));
    EXPECT_EQ(node->getVertexCount(), 24);
    const Vec2 square[4] = {Vec2(30, 30), Vec2(30, 50), Vec2(50, 50), Vec2(50, 30)};
    // Four corners give 2 fill triangles, 6 vertices, and each of the 4 edges a border quad of 6:
    // 6 + 24 = 30.
    node->drawPolygon(square, 4, Color4F(0, 0, 1, 1), 1, Color4F(1, 1, 1, 1));
    EXPECT_EQ(node->getVertexCount(), 24 + 30);

    drawFrame(node);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
    EXPECT_EQ(renderer()->getDrawnVertices(), 54);
    EXPECT_TRUE(colourNear(pixelAt(12, 12), {255, 0, 0, 255})) << "dot centre";
    // (5, 5) is inside the dot's 16 by 16 quad but more than 9 from its centre, beyond the radius
    // of 8.
    EXPECT_TRUE(colourNear(pixelAt(5, 5), {0, 0, 0, 255})) << "the dot's square corner is cut away";
    EXPECT_TRUE(colourNear(pixelAt(40, 10), {0, 255, 0, 255})) << "segment body";
    EXPECT_TRUE(colourNear(pixelAt(52, 10), {0, 255, 0, 255})) << "round cap beyond the end";
    EXPECT_TRUE(colourNear(pixelAt(40, 40), {0, 0, 255, 255})) << "polygon fill";
    EXPECT_TRUE(colourNear(pixelAt(40, 50), {255, 255, 255, 255})) << "border on the edge";

    const int capacity = node->getCapacity();
    // Clearing drops the vertices but keeps the buffer for the next shapes. The screen is cleared
    // too, or the old dot would still show at (12, 12).
    node->clear();
    EXPECT_EQ(node->getVertexCount(), 0);
    EXPECT_EQ(node->getCapacity(), capacity);
    clearScreen();
    drawFrame(node);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1) << "an empty node still draws";
    EXPECT_TRUE(colourNear(pixelAt(12, 12), {0, 0, 0, 255}));
}

TEST_F(DrawingTest, DrawNodeCountsAndRefusals)
{
    DrawNode* node = DrawNode::create();
    const Vec2 line[2] = {Vec2(0, 0), Vec2(10, 0)};
    // The square's sum applies here as well: n - 2 fill triangles and n border quads. With n = 2
    // there is no fill, which leaves 2 * 6 = 12.
    node->drawPolygon(line, 2, Color4F(1, 1, 1, 1), 1, Color4F(1, 1, 1, 1));
    EXPECT_EQ(node->getVertexCount(), 12) << "two points: a thick line of two border quads";
    node->drawPolygon(line, 1, Color4F(1, 1, 1, 1), 1, Color4F(1, 1, 1, 1));
    node->drawPolygon(nullptr, 0, Color4F(1, 1, 1, 1), 1, Color4F(1, 1, 1, 1));
    EXPECT_EQ(node->getVertexCount(), 12) << "fewer than two points are refused";
    // Each of the segments + 1 steps adds a triangle: (10 + 1) * 3 = 33.
    node->drawQuadraticBezier(Vec2(0, 0), Vec2(5, 5), Vec2(10, 0), 10, Color4F(1, 1, 1, 1));
    EXPECT_EQ(node->getVertexCount(), 12 + 33);
    node->drawTriangle(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Color4F(1, 1, 1, 1));
    EXPECT_EQ(node->getVertexCount(), 12 + 33 + 3);

    // Growth at least doubles the room.
    for (int i = 0; i < 200; ++i) {
        node->drawSegment(Vec2(0, 0), Vec2(1, 1), 1, Color4F(1, 1, 1, 1));
    }
    EXPECT_EQ(node->getVertexCount(), 48 + 200 * 18);
    EXPECT_GE(node->getCapacity(), node->getVertexCount());
}

TEST_F(DrawingTest, PrimitivesDrawAtOnceInTheirColours)
{
    drawInCommand([] {
        DrawPrimitives::drawSolidRect(Vec2(4, 4), Vec2(20, 20), Color4F(1, 0, 0, 1));
        DrawPrimitives::drawColor4B(0, 255, 0, 255);
        // A height of 10.5 runs through the centres of pixel row 10, where the check below looks.
        DrawPrimitives::drawLine(Vec2(30, 10.5f), Vec2(60, 10.5f));
        DrawPrimitives::drawColor4F(0, 0, 1, 1);
        DrawPrimitives::drawSolidCircle(Vec2(45, 45), 10, 0, 32);
    });
    EXPECT_EQ(renderer()->getDrawnBatches(), 3);
    EXPECT_EQ(renderer()->getDrawnVertices(), 4 + 2 + 33);
    EXPECT_TRUE(colourNear(pixelAt(12, 12), {255, 0, 0, 255}));
    EXPECT_TRUE(colourNear(pixelAt(45, 10), {0, 255, 0, 255}));
    EXPECT_TRUE(colourNear(pixelAt(45, 45), {0, 0, 255, 255}));
    EXPECT_TRUE(colourNear(pixelAt(45, 30), {0, 0, 0, 255}));

    const Color4F colour = DrawPrimitives::getDrawColor();
    EXPECT_EQ(colour.b, 1.0f) << "the solid rectangle's red did not become the draw colour";
    DrawPrimitives::drawColor4B(255, 0, 0, 128);
    EXPECT_FLOAT_EQ(DrawPrimitives::getDrawColor().a, 128 / 255.0f);
}

TEST_F(DrawingTest, PrimitivesFollowTheModelViewStackAndComeBackAfterFree)
{
    // Drawing straight after this shows that whatever free() dropped is built again on demand.
    DrawPrimitives::free();
    drawInCommand([] {
        // The stack is changed inside the command because that is when the rectangle is drawn. It
        // lands on (32, 32) to (40, 40); without the translation (4, 4) would be yellow. The pop
        // restores the identity checked at the end.
        kmGLPushMatrix();
        kmGLTranslatef(32, 32, 0);
        DrawPrimitives::drawSolidRect(Vec2(0, 0), Vec2(8, 8), Color4F(1, 1, 0, 1));
        kmGLPopMatrix();
    });
    EXPECT_TRUE(colourNear(pixelAt(36, 36), {255, 255, 0, 255}));
    EXPECT_TRUE(colourNear(pixelAt(4, 4), {0, 0, 0, 255}));
    EXPECT_EQ(Director::getInstance()->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW), Mat4::IDENTITY);
}

// The points follow three sides of a square and leave the fourth open. Each caller opens an
// AutoreleasePool before asking for the array.
PointArray* squarePoints()
{
    PointArray* points = PointArray::create(4);
    for (const Vec2& point : {Vec2(8, 8), Vec2(56, 8), Vec2(56, 56), Vec2(8, 56)}) {
        points->addControlPoint(point);
    }
    return points;
}

TEST_F(DrawingTest, ACardinalSplineInksItsPointsAndNothingElse)
{
    AutoreleasePool pool;
    PointArray* points = squarePoints();
    renderer()->clearDrawStats();
    drawInCommand([&] { DrawPrimitives::drawCardinalSpline(points, 0, 10); });
    EXPECT_EQ(renderer()->getDrawnVertices(), 11);
    for (const auto& [x, y] : {std::pair{8, 8}, {56, 56}, {8, 56}}) {
        EXPECT_TRUE(inkAround(x, y)) << x << "," << y;
    }
    // The centre and (32, 20) catch a curve that cuts across the square, the other two one that
    // swings out past a corner.
    for (const auto& [x, y] : {std::pair{32, 32}, {62, 2}, {2, 62}, {32, 20}}) {
        EXPECT_FALSE(inkAround(x, y)) << x << "," << y;
    }
}

TEST_F(DrawingTest, TheOlderSplineNamesDrawTheSameAndAnEmptyArrayDrawsNothing)
{
    AutoreleasePool pool;
    PointArray* points = squarePoints();
    renderer()->clearDrawStats();
    drawInCommand([&] {
        ccDrawCatmullRom(PointArray::create(0), 10);
        ccDrawCardinalSpline(PointArray::create(0), 0.5f, 10);
        DrawPrimitives::drawCatmullRom(nullptr, 10);
    });
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
    EXPECT_FALSE(inkAround(8, 8));

    drawInCommand([&] { ccDrawCatmullRom(points, 10); });
    EXPECT_EQ(renderer()->getDrawnVertices(), 11);
    EXPECT_TRUE(inkAround(56, 56));
    EXPECT_FALSE(inkAround(32, 32));
}

// "segments + 1" wrapped at 0xFFFFFFFF and the spline wrote past its array;
// every curve refuses a count past the limit itself, with one line each.
TEST_F(DrawingTest, SegmentCountsPastTheLimitDrawNothingAndSaySo)
{
    AutoreleasePool pool;
    PointArray* points = squarePoints();
    renderer()->clearDrawStats();
    brim::testing::LogCapture log;
    // Adding 1 to the first value wraps it to 0; the second is the smallest count above the limit
    // and pins the boundary.
    for (unsigned int segments : {0xFFFFFFFFu, DrawPrimitives::kMaxSegments + 1}) {
        drawInCommand([&] {
            DrawPrimitives::drawCardinalSpline(points, 0.5f, segments);
            DrawPrimitives::drawCircle(Vec2(32, 32), 10, 0, segments, true);
            DrawPrimitives::drawSolidCircle(Vec2(32, 32), 10, 0, segments);
            DrawPrimitives::drawQuadBezier(Vec2(0, 0), Vec2(10, 10), Vec2(20, 0), segments);
            DrawPrimitives::drawCubicBezier(Vec2(0, 0), Vec2(10, 10), Vec2(20, 10), Vec2(30, 0), segments);
        });
        // Each round expects just its own five lines, one for each curve call, so take() has to
        // empty the log as well as return it.
        EXPECT_EQ(log.take().size(), 5u) << segments;
    }
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);

    // A draw node's curves too: "(segments + 1) * 3" overflowed an int.
    DrawNode* node = DrawNode::create();
    // In 32 bits (0x55555556 + 1) * 3 wraps to 5, so a size computed before the limit check would
    // look small.
    for (unsigned int segments : {0x55555556u, 0xFFFFFFFFu, DrawPrimitives::kMaxSegments + 1}) {
        node->drawQuadraticBezier(Vec2(0, 0), Vec2(5, 5), Vec2(10, 0), segments, Color4F(1, 1, 1, 1));
        node->drawCubicBezier(Vec2(0, 0), Vec2(5, 5), Vec2(5, 5), Vec2(10, 0), segments, Color4F(1, 1, 1, 1));
        EXPECT_EQ(log.take().size(), 2u) << segments;
    }
    EXPECT_EQ(node->getVertexCount(), 0);
}

TEST(LayerMultiplexTest, SwitchesShowOneLayerAndRefuseMissingEntries)
{
    Layer* a = Layer::create();
    Layer* b = Layer::create();
    // The null ends the argument list. The first layer is shown at once, and a layer has the
    // multiplex as parent only while it is the one shown.
    LayerMultiplex* multiplex = LayerMultiplex::create(a, b, nullptr);
    ASSERT_NE(multiplex, nullptr);
    EXPECT_EQ(a->getParent(), multiplex);
    EXPECT_EQ(b->getParent(), nullptr);

    multiplex->switchTo(1);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), multiplex);
    for (int refused : {-1, 2}) {
        multiplex->switchTo(refused);
        EXPECT_EQ(multiplex->getEnabledLayer(), 1u) << refused;
        EXPECT_EQ(b->getParent(), multiplex);
    }

    // The extra reference keeps this layer usable whatever the multiplex lets go, and is given
    // back below. The other layer gets none, so it is not touched after its entry is released.
    a->retain();
    multiplex->switchToAndReleaseMe(0);
    EXPECT_EQ(multiplex->getLayerAt(1), nullptr) << "the released entry is empty";
    EXPECT_EQ(a->getParent(), multiplex);
    multiplex->switchTo(1);
    EXPECT_EQ(multiplex->getEnabledLayer(), 0u) << "an emptied entry cannot be shown";
    EXPECT_EQ(a->getParent(), multiplex);
    a->release();
    EXPECT_EQ(multiplex->getDescription(), "<LayerMultiplex | Tag = -1, Layers = 1");
}

TEST(MatrixStackForwardersTest, UnknownModesChangeNothing)
{
    Mat4 untouched;
    // A translation rather than the identity, so that an output overwritten with a default matrix
    // would be noticed.
    Mat4::createTranslation(1, 2, 3, &untouched);
    Mat4 output = untouched;
    kmGLGetMatrix(0x1234, &output);
    EXPECT_EQ(output, untouched);

    kmGLMatrixMode(KM_GL_PROJECTION);
    // The unknown mode is ignored, so the next two calls still act on the projection. Loading the
    // identity first makes element 12, the x translation, exactly 4.
    kmGLMatrixMode(0x1234);
    kmGLLoadIdentity();
    kmGLTranslatef(4, 0, 0);
    kmGLGetMatrix(KM_GL_PROJECTION, &output);
    EXPECT_EQ(output.m[12], 4.0f) << "the projection stays selected";
    kmGLGetMatrix(KM_GL_MODELVIEW, &output);
    EXPECT_EQ(output.m[12], 0.0f);
    // The selected mode is shared state, so later code gets the model-view stack back.
    kmGLMatrixMode(KM_GL_MODELVIEW);
}

}  // namespace
}  // namespace brim
