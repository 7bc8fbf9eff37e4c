// The mesh effects, read back vertex by vertex from the node's Grid3D at
// chosen progress values and compared with their formulas. The window is
// 64 x 64, so a 4 x 4 grid has cells of 16 points.

#include "grid_action_test_context.h"

#include <cfloat>
#include <vector>

#include "2d/actions/Grid3DActions.h"
#include <cstdlib>

namespace brim {
namespace testing {
namespace {

const Size kFour(4, 4);

class MeshEffectTest : public GridActionTest {
protected:
    // Reads the current vertices, not the originals, so it shows what the last update of the
    // effect wrote.
    Vec3 vertex(int i, int j) const { return mesh()->getVertex(Vec2(i, j)); }
    // The default step is 64 / 4 = 16 points. Tests on a grid of one cell pass 64.
    static Vec3 flatAt(int i, int j, float step = 16.0f) { return Vec3(i * step, j * step, 0); }
};

TEST_F(MeshEffectTest, EachEffectMovesEveryVertexByItsFormula)
{
    const float pi = 3.1415927f;
    // The expected position is worked out from the flat vertex, which also fixes that an effect
    // starts from the original vertices and does not add to its own last result.
    struct Case {
        const char* name;
        std::function<Grid3DAction*()> effect;
        float time;
        std::function<Vec3(Vec3, int, int)> expected;  // from the flat vertex and its grid position
    };
    const Case cases[] = {
        {"Waves3D", [] { return Waves3D::create(1, kFour, 1, 10); }, 0.25f,
         [](Vec3 v, int, int) {
             // At this time the phase is a quarter turn, so vertex (0, 0) rises the full 10 and
             // vertex (1, 0), at x = 16, rises 10 sin(pi / 2 + 0.16), about 9.87.
             v.z += sinOf(phase(0.25f, 1) + (v.x + v.y) * 0.01f) * 10.0f;
             return v;
         }},
        {"Ripple3D", [] { return Ripple3D::create(1, kFour, Vec2(32, 32), 20, 2, 5); }, 0.3f,
         [](Vec3 v, int, int) {
             const float r = (Vec2(32, 32) - Vec2(v.x, v.y)).length();
             // Only the centre vertex and its four direct neighbours are within 20 points; the
             // diagonal ones are about 22.6 away and stay. A neighbour at 16 points gets the rate
             // (4 / 20) squared = 0.04, so it moves by at most 0.2.
             if (r < 20) {
                 const float rate = float(std::pow(double((20 - r) / 20), 2.0));
                 v.z += sinOf(phase(0.3f, 2) + (20 - r) * 0.1f) * 5.0f * rate;
             }
             return v;
         }},
        {"Liquid", [] { return Liquid::create(1, kFour, 2, 6); }, 0.4f,
         [](Vec3 v, int i, int j) {
             if (i == 0 || j == 0 || i == 4 || j == 4) return v;  // the border stays
             // Each axis reads only its own coordinate here, so the order of the two lines does
             // not matter, unlike in Waves below.
             v.x += sinOf(phase(0.4f, 2) + v.x * 0.01f) * 6.0f;
             v.y += sinOf(phase(0.4f, 2) + v.y * 0.01f) * 6.0f;
             return v;
         }},
        {"Waves in both directions", [] { return Waves::create(1, kFour, 1, 8, true, true); }, 0.1f,
         [](Vec3 v, int, int) {
             // x has to be moved before y: the wave in y reads the x already shifted, and swapping
             // the lines would give other positions.
             v.x += sinOf(phase(0.1f, 1) + v.y * 0.01f) * 8.0f;
             v.y += sinOf(phase(0.1f, 1) + v.x * 0.01f) * 8.0f;  // the moved x
             return v;
         }},
        {"Waves in neither direction", [] { return Waves::create(1, kFour, 1, 8, false, false); }, 0.1f,
         [](Vec3 v, int, int) { return v; }},
        {"Twirl", [] { return Twirl::create(1, kFour, Vec2(20, 30), 1, 4); }, 0.3f,
         [pi](Vec3 v, int i, int j) {
             // The distance is counted in cells from the middle of the grid, (2, 2), while the
             // turn itself is about the point (20, 30). The two centres are independent.
             const float r = Vec2(i - 2.0f, j - 2.0f).length();
             // The angle grows with the distance. Vertex (4, 2) has r = 2 and turns by 2 cos(1.1
             // pi) * 0.4, about -0.76 radians.
             const float a = r * float(std::cos(double(1.5707964f + 0.3f * pi * 2.0f))) * 0.4f;
             // A plain rotation about (20, 30), clockwise for a positive angle, so each vertex
             // keeps its distance from that point.
             const float dx = sinOf(a) * (v.y - 30) + float(std::cos(double(a))) * (v.x - 20);
             const float dy = float(std::cos(double(a))) * (v.y - 30) - sinOf(a) * (v.x - 20);
             return Vec3(20 + dx, 30 + dy, v.z);
         }},
        {"Lens3D of radius 0", [] { return Lens3D::create(1, kFour, Vec2(32, 32), 0); }, 0.5f,
         [](Vec3 v, int, int) { return v; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAt(c.effect(), c.time);
        eachVertex(kFour, [&](int i, int j) {
            EXPECT_TRUE(near(vertex(i, j), c.expected(flatAt(i, j), i, j), 1e-3f)) << i << ", " << j;
        });
    }
}

TEST_F(MeshEffectTest, TheNamedVerticesOfTheEffectsSitWhereTheirFormulasPutThem)
{
    startAt(Waves3D::create(1, kFour, 1, 10), 0.25f);
    EXPECT_NEAR(vertex(0, 0).z, 10.0f, 1e-5f) << "10 sin(pi / 2)";

    // The turning point (5, 7) is far from the grid's middle, yet vertex (2, 2) stays exactly in
    // place because its distance in cells, and with it its angle, is 0.
    startAt(Twirl::create(1, kFour, Vec2(5, 7), 2, 9), 0.3f);
    EXPECT_EQ(vertex(2, 2), flatAt(2, 2)) << "the middle of an even grid does not turn";

    startAt(Ripple3D::create(1, kFour, Vec2(32, 32), 20, 1, 5), 0.2f);
    // At the centre the distance is 0, so the falloff is 1 and the amplitude of 5 applies in full.
    // The 2 is (20 - 0) * 0.1.
    EXPECT_NEAR(vertex(2, 2).z, sinOf(phase(0.2f, 1) + 2.0f) * 5.0f, 1e-5f) << "the vertex at the centre";

    // All four points of a single cell are border points, which Liquid leaves alone, so nothing
    // moves whatever the amplitude.
    startAt(Liquid::create(1, Size(1, 1), 3, 50), 0.3f);
    eachVertex(Size(1, 1), [&](int i, int j) { EXPECT_EQ(vertex(i, j), flatAt(i, j, 64)); });
}

TEST_F(MeshEffectTest, TheLensIsComputedOnceAndAgainOnlyAfterAMove)
{
    Lens3D* lens = startAt(Lens3D::create(1, kFour, Vec2(32, 32), 24), 0.0f);
    const float raised = vertex(1, 2).z;
    EXPECT_GT(raised, 0.0f);
    EXPECT_EQ(vertex(2, 2).z, 0.0f) << "the vertex at the centre has no direction to rise in";

    // The -5 is a marker. If the lens were computed again it would write a positive height over
    // it, so finding -5 afterwards proves that the update left the mesh alone.
    mesh()->setVertex(Vec2(1, 2), Vec3(16, 32, -5));
    lens->setPosition(Vec2(32 + FLT_EPSILON / 2, 32));
    lens->update(0.5f);
    EXPECT_EQ(vertex(1, 2).z, -5.0f) << "a move below FLT_EPSILON is no move";

    // Vertex (1, 2) is now 17 points from the centre instead of 16, still within the radius of 24
    // but at another height than before.
    lens->setPosition(Vec2(33, 32));
    lens->update(0.5f);
    EXPECT_GT(vertex(1, 2).z, 0.0f);
    EXPECT_NE(vertex(1, 2).z, raised);

    lens->setConcave(true);
    lens->update(0.7f);
    EXPECT_GT(vertex(1, 2).z, 0.0f) << "settings other than the position wait for the next move";
}

TEST_F(MeshEffectTest, ALensStartedASecondTimeLeavesItsFreshGridFlat)
{
    Lens3D* lens = startAt(Lens3D::create(1, kFour, Vec2(32, 32), 24), 0.0f);
    // Taking the grid away makes the second start build a new, flat one.
    node->setGrid(nullptr);
    // The lens was already computed for this position in the first run, and starting again does
    // not undo that. Without a move of the lens the new grid is left flat.
    startAt(lens, 0.5f);
    eachVertex(kFour, [&](int i, int j) { EXPECT_EQ(vertex(i, j), flatAt(i, j)); });
}

TEST_F(MeshEffectTest, TheFlipsMirrorThePictureByTheEndAndTakeOnlyOneCell)
{
    startAt(FlipX3D::create(1), 0.0f);
    eachVertex(Size(1, 1), [&](int i, int j) { EXPECT_TRUE(near(vertex(i, j), flatAt(i, j, 64))); });

    startAt(FlipX3D::create(1), 1.0f);
    for (int j = 0; j <= 1; ++j) {
        EXPECT_NEAR(vertex(0, j).x, 64.0f, 1e-3f);
        EXPECT_NEAR(vertex(1, j).x, 0.0f, 1e-3f);
        EXPECT_EQ(vertex(0, j).y, j * 64.0f);
    }
    startAt(FlipY3D::create(1), 1.0f);
    for (int i = 0; i <= 1; ++i) {
        EXPECT_NEAR(vertex(i, 0).y, 64.0f, 1e-3f);
        EXPECT_NEAR(vertex(i, 1).y, 0.0f, 1e-3f);
        EXPECT_EQ(vertex(i, 0).x, i * 64.0f);
    }
    startAt(FlipX3D::create(1), 0.5f);
    // The left edge comes forward by 64 * 0.25 = 16 while the right edge goes back by 16, so the
    // picture is tilted and not lifted as a whole.
    EXPECT_EQ(vertex(0, 0).z, float(std::fabs(std::floor(64.0 * 0.25)))) << "lifted at half way";
    EXPECT_EQ(vertex(1, 0).z, -16.0f);

    // The cast gives both elements one type, which the braced list needs. The flips move the
    // corners of a single cell, so a 2 x 1 grid is refused for either axis.
    for (FlipX3D* flip : {FlipX3D::create(1), static_cast<FlipX3D*>(FlipY3D::create(1))}) {
        EXPECT_FALSE(flip->initWithSize(Size(2, 1), 1));
        EXPECT_TRUE(flip->initWithSize(Size(1, 1), 1));
    }
}

TEST_F(MeshEffectTest, ASecondFlipOnTheReusedMirroredGridTurnsThePictureBack)
{
    for (bool aboutX : {false, true}) {
        SCOPED_TRACE(aboutX ? "FlipY3D" : "FlipX3D");
        // Without this the second round would begin on the grid the first round had left behind.
        node->setGrid(nullptr);
        const auto flip = [aboutX]() -> FlipX3D* {
            return aboutX ? static_cast<FlipX3D*>(FlipY3D::create(1)) : FlipX3D::create(1);
        };
        startAt(flip(), 1.0f);
        // Makes the mirrored vertices the originals for the next flip, so a corner goes from 0 to
        // 64 and back to 0. Without it the second flip would begin from the flat grid and end
        // mirrored once more.
        start(ReuseGrid::create(1));
        startAt(flip(), 1.0f);
        eachVertex(Size(1, 1), [&](int i, int j) {
            const Vec3 v = vertex(i, j);
            EXPECT_NEAR(v.x, i * 64.0f, 1e-3f) << i << ", " << j;
            EXPECT_NEAR(v.y, j * 64.0f, 1e-3f) << i << ", " << j;
        });
    }
}

TEST_F(MeshEffectTest, ThePageTurnKeepsItsVerticesFiniteAndInFrontThroughToTheEnd)
{
    const Size size(8, 6);
    for (float t : {0.0f, 0.1f, 0.25f, 0.6f, 0.99f, 1.0f}) {
        SCOPED_TRACE(t);
        startAt(PageTurn3D::create(1, size), t);
        eachVertex(size, [&](int i, int j) {
            const Vec3 v = vertex(i, j);
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << i << ", " << j;
            EXPECT_GE(v.z, 0.5f);
            // At the start the page is flat but already lies at z = 0.5, the lowest depth allowed
            // at any time. The rows are 64 / 6 points high, about 10.67.
            if (t == 0.0f) {
                EXPECT_TRUE(near(v, Vec3(i * 8.0f, j * 64.0f / 6, 0.5f), 1e-2f)) << i << ", " << j;
            }
            if (i == 0) {
                EXPECT_NEAR(v.x, 0.0f, 1e-4f) << "the page pivots about x = 0";
            }
        });
    }
}

TEST_F(MeshEffectTest, TheShakerDrawsTwoOffsetsPerVertexWithoutZAndThreeWithIt)
{
    const int range = 3;
    for (bool shakeZ : {false, true}) {
        SCOPED_TRACE(shakeZ);
        std::srand(99);
        startAt(Shaky3D::create(1, kFour, range, shakeZ), 0.5f);
        // Takes the number that follows the effect's own draws, to be compared below with the one
        // that follows the test's draws.
        const int after = std::rand();

        // The same seed replays the same numbers. This works only while eachVertex visits the
        // vertices in the effect's order and draws x, then y, then z for each.
        std::srand(99);
        eachVertex(kFour, [&](int i, int j) {
            Vec3 expected = flatAt(i, j);
            // With a range of 3 this is a remainder of 0 to 5 less 3, so offsets run from -3 to 2
            // and never reach +3.
            expected.x += float(std::rand() % (range * 2) - range);
            expected.y += float(std::rand() % (range * 2) - range);
            if (shakeZ) expected.z += float(std::rand() % (range * 2) - range);
            EXPECT_EQ(vertex(i, j), expected) << i << ", " << j;
        });
        // Without z the 25 vertices use 50 numbers, with it 75. One draw more or less would shift
        // the sequence and show here.
        EXPECT_EQ(std::rand(), after) << "no other draws";
    }
}

TEST_F(MeshEffectTest, AShakerOfRangeZeroLeavesTheGridFlat)
{
    // The formula of the test above would take a remainder by 0 * 2 = 0, which is undefined in
    // C++, so a range of 0 has to be handled before any number is drawn.
    startAt(Shaky3D::create(1, kFour, 0, true), 0.5f);
    eachVertex(kFour, [&](int i, int j) { EXPECT_EQ(vertex(i, j), flatAt(i, j)); });
}

TEST_F(MeshEffectTest, ClonesCarryTheSettingsButNotTheAmplitudeRate)
{
    Waves3D* waves = Waves3D::create(2, kFour, 1, 10);
    waves->setAmplitudeRate(0.5f);
    Waves3D* copy = waves->clone();
    EXPECT_EQ(copy->getDuration(), 2.0f);
    EXPECT_EQ(copy->getAmplitude(), 10.0f);
    EXPECT_EQ(copy->getAmplitudeRate(), 1.0f);
    // The copy reaches the full height of 10 although the rate of the original was halved before
    // cloning.
    startAt(copy, 0.25f);
    EXPECT_NEAR(vertex(0, 0).z, 10.0f, 1e-5f);

    Lens3D* lens = Lens3D::create(1, kFour, Vec2(32, 32), 24);
    lens->setConcave(true);
    startAt(lens->clone(), 0.0f);
    EXPECT_GT(vertex(1, 2).z, 0.0f) << "a cloned lens is convex again";
}

}  // namespace
}  // namespace testing
}  // namespace brim
