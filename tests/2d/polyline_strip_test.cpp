/*
 * Checks the geometry behind thick lines: where two lines cross, and how a row of points becomes
 * pairs of vertices on both sides of the line. Point i owns vertices 2i and 2i + 1, each half the
 * stroke width away from it. The output buffers are filled with a marker value first, so a test
 * can also tell which vertices were not written.
 */
#include "2d/PolylineStrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace brim {
namespace {

// The lines run through a, b and c, d. The field t is the expected parameter along a to b and is
// ignored when crosses is false.
struct IntersectCase {
    const char* name;
    Vec2 a, b, c, d;
    bool crosses;
    float t;
};

class LineIntersect : public ::testing::TestWithParam<IntersectCase> {};

TEST_P(LineIntersect, GivesTheParameterAlongAToBOrLeavesItAlone)
{
    const IntersectCase& c = GetParam();
    // A value no case expects, so a write on the failing path would show.
    float t = 42.0f;
    EXPECT_EQ(lineIntersect(c.a.x, c.a.y, c.b.x, c.b.y, c.c.x, c.c.y, c.d.x, c.d.y, &t), c.crosses);
    EXPECT_FLOAT_EQ(t, c.crosses ? c.t : 42.0f);
}

// The lines are endless, not segments: in BeyondB the second one stands at x = 3 while b is at x =
// 1, which still counts as a crossing, with t = 3. A line whose two points coincide has no
// direction and never crosses.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineIntersect,
    ::testing::Values(IntersectCase{"Midway", {0, 0}, {2, 0}, {1, -1}, {1, 1}, true, 0.5f},
                      IntersectCase{"BeyondB", {0, 0}, {1, 0}, {3, -1}, {3, 2}, true, 3.0f},
                      IntersectCase{"TurnedFrame", {1, 1}, {3, 3}, {3, 1}, {1, 3}, true, 0.5f},
                      IntersectCase{"AEqualsB", {1, 1}, {1, 1}, {0, 0}, {2, 2}, false, 0},
                      IntersectCase{"CEqualsD", {0, 0}, {1, 0}, {5, 5}, {5, 5}, false, 0},
                      IntersectCase{"Parallel", {0, 0}, {1, 0}, {0, 1}, {4, 1}, false, 0}),
    [](const ::testing::TestParamInfo<IntersectCase>& info) { return info.param.name; });

const Vec2 kUntouched(-999, -999);

TEST(LineToPolygon, FewerThanTwoPointsWriteNothing)
{
    const Vec2 points[] = {Vec2(3, 4)};
    std::vector<Vec2> vertices(2, kUntouched);
    lineToPolygon(points, 4, vertices.data(), 0, 1);
    EXPECT_EQ(vertices[0], kUntouched);
    EXPECT_EQ(vertices[1], kUntouched);
}

TEST(LineToPolygon, AStraightLineKeepsItsWidthAndItsSidesUntwisted)
{
    // The middle pair comes out on the other sides first and is swapped back.
    const Vec2 points[] = {Vec2(0, 0), Vec2(10, 0), Vec2(20, 0)};
    // A stroke of 4 puts the sides at y = -2 and y = 2, and each point must list them in the same
    // order or the strip would cross over itself.
    std::vector<Vec2> vertices(6, kUntouched);
    lineToPolygon(points, 4, vertices.data(), 0, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(vertices[2 * i], Vec2(10.0f * i, -2)) << "point " << i;
        EXPECT_EQ(vertices[2 * i + 1], Vec2(10.0f * i, 2)) << "point " << i;
    }
}

TEST(LineToPolygon, ARightAngleJointLiesOnTheBisector)
{
    const Vec2 points[] = {Vec2(0, 0), Vec2(10, 0), Vec2(10, 10)};
    std::vector<Vec2> vertices(6, kUntouched);
    lineToPolygon(points, 4, vertices.data(), 0, 3);
    // The joint's vertices lie 2 from the point (10, 0) along the diagonal, about 1.414 on each
    // axis: (8.586, 1.414) and (11.414, -1.414).
    const float h = 2.0f / std::sqrt(2.0f);
    const Vec2 inner(10 - h, h);
    const Vec2 outer(10 + h, -h);
    // Either order of the two sides is accepted.
    const bool onBisector = (vertices[2].fuzzyEquals(inner, 1e-4f) && vertices[3].fuzzyEquals(outer, 1e-4f)) ||
                            (vertices[2].fuzzyEquals(outer, 1e-4f) && vertices[3].fuzzyEquals(inner, 1e-4f));
    EXPECT_TRUE(onBisector) << vertices[2].x << "," << vertices[2].y << " " << vertices[3].x << "," << vertices[3].y;
}

TEST(LineToPolygon, AnOffsetWritesOnlyItsOwnPairWhenTheLineGrows)
{
    // A bend after the first two points must not move their vertices.
    const Vec2 points[] = {Vec2(0, 0), Vec2(10, 0), Vec2(10, 10)};
    std::vector<Vec2> vertices(6, kUntouched);
    lineToPolygon(points, 4, vertices.data(), 0, 2);
    const std::vector<Vec2> built(vertices.begin(), vertices.begin() + 4);
    // Offset 2 with a count of 1 handles the third point alone, vertices 4 and 5. The last segment
    // runs straight up, so both share y = 10 and lie 4 apart in x.
    lineToPolygon(points, 4, vertices.data(), 2, 1);
    EXPECT_EQ(std::vector<Vec2>(vertices.begin(), vertices.begin() + 4), built);
    EXPECT_FLOAT_EQ(vertices[4].y, 10.0f);
    EXPECT_FLOAT_EQ(vertices[5].y, 10.0f);
    EXPECT_FLOAT_EQ(std::fabs(vertices[4].x - vertices[5].x), 4.0f);
}

}  // namespace
}  // namespace brim
