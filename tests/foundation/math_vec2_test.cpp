/*
 * Checks the 2D vector type from its named constants and constructors up to its line and segment
 * tests, using small inputs whose answers can be worked out by hand. Results that come out exact
 * in float are compared with EXPECT_EQ, while those that pass through trigonometry or division get
 * a tolerance. Several tests preload their output variables with a marker value such as -7 or -1,
 * so a call that fails but still writes is noticed. Related cases sit in tables that one loop runs
 * through.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "foundation/math/Vec2.h"
#include "../support/Angles.h"

using brim::Vec2;

namespace {

// Compares each component by absolute difference. The default of 1e-5 leaves room for the rounding
// of sine and cosine; callers pass a smaller bound where the result should be closer.
void expectNear(const Vec2& actual, const Vec2& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

TEST(Vec2Constants, HoldTheirValues) {
  struct Case {
    const Vec2& constant;
    float x, y;
  };
  const Case cases[] = {
      {Vec2::ZERO, 0, 0},
      {Vec2::ONE, 1, 1},
      {Vec2::UNIT_X, 1, 0},
      {Vec2::UNIT_Y, 0, 1},
      {Vec2::ANCHOR_MIDDLE, 0.5f, 0.5f},
      {Vec2::ANCHOR_BOTTOM_LEFT, 0, 0},
      {Vec2::ANCHOR_TOP_LEFT, 0, 1},
      {Vec2::ANCHOR_BOTTOM_RIGHT, 1, 0},
      {Vec2::ANCHOR_TOP_RIGHT, 1, 1},
      {Vec2::ANCHOR_MIDDLE_RIGHT, 1, 0.5f},
      {Vec2::ANCHOR_MIDDLE_LEFT, 0, 0.5f},
      {Vec2::ANCHOR_MIDDLE_TOP, 0.5f, 1},
      {Vec2::ANCHOR_MIDDLE_BOTTOM, 0.5f, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.constant, Vec2(c.x, c.y));
}

TEST(Vec2, ConstructsFromArrayAndFromTwoPoints) {
  const float values[] = {3, -4};
  EXPECT_EQ(Vec2(values), Vec2(3, -4));
  // The two-point form gives the vector from the first point to the second: (4 - 1, 6 - 2) = (3,
  // 4).
  EXPECT_EQ(Vec2(Vec2(1, 2), Vec2(4, 6)), Vec2(3, 4));
  EXPECT_EQ(Vec2(), Vec2::ZERO);
}

TEST(Vec2Normalize, FollowsTheUnitAndTinyRules) {
  Vec2 zero(0, 0);
  zero.normalize();
  EXPECT_EQ(zero, Vec2::ZERO);

  // The length is 5, so the components become 3/5 and 4/5.
  Vec2 v(3, 4);
  v.normalize();
  expectNear(v, Vec2(0.6f, 0.8f), 1e-7f);

  // Squared length exactly 1: not touched, so no rounding creeps in.
  Vec2 unit(0.6f, 0.8f);
  // The byte comparison below only makes sense if this sum rounds to exactly 1 in float, so the
  // test stops here when it does not.
  ASSERT_EQ(unit.x * unit.x + unit.y * unit.y, 1.0f);
  const Vec2 before = unit;
  unit.normalize();
  // Comparing bytes catches a change in even the last bit of a component.
  EXPECT_EQ(std::memcmp(&unit, &before, sizeof(Vec2)), 0);

  // Length below 2e-37 is left as it is instead of blowing up.
  Vec2 tiny(1e-38f, 0);
  // In float, 1e-38 squared underflows to 0, so dividing by a length computed that way would give
  // infinity.
  tiny.normalize();
  EXPECT_EQ(tiny, Vec2(1e-38f, 0));
  EXPECT_EQ(Vec2(0, -5).getNormalized(), Vec2(0, -1));
}

TEST(Vec2Equals, IsStrictAtTheFloatEpsilon) {
  EXPECT_TRUE(Vec2(1, 1).equals(Vec2(1, 1)));
  EXPECT_FALSE(Vec2(0, 0).equals(Vec2(FLT_EPSILON, 0)));
  EXPECT_FALSE(Vec2(0, 0).equals(Vec2(0, -FLT_EPSILON)));
  EXPECT_TRUE(Vec2(0, 0).equals(Vec2(FLT_EPSILON / 2, -FLT_EPSILON / 2)));

  EXPECT_TRUE(Vec2(1, 1).fuzzyEquals(Vec2(1.5f, 0.5f), 0.5f));  // bounds included
  EXPECT_FALSE(Vec2(1, 1).fuzzyEquals(Vec2(1.5f, 0.4f), 0.5f));
}

TEST(Vec2, ArithmeticAndProducts) {
  Vec2 v(1, 2);
  // Scaling by a vector works per component and in place: (1 * 3, 2 * -1).
  v.scale(Vec2(3, -1));
  EXPECT_EQ(v, Vec2(3, -2));
  Vec2 dst;
  // The static form takes the second argument from the first and writes to the pointer.
  Vec2::subtract(Vec2(5, 5), Vec2(1, 2), &dst);
  EXPECT_EQ(dst, Vec2(4, 3));
  // Cross is 1 * 4 - 2 * 3 = -2 and dot is 1 * 3 + 2 * 4 = 11. Swapping the operands would flip
  // the sign of the cross product only.
  EXPECT_FLOAT_EQ(Vec2(1, 2).cross(Vec2(3, 4)), -2.0f);
  EXPECT_FLOAT_EQ(Vec2::dot(Vec2(1, 2), Vec2(3, 4)), 11.0f);
  EXPECT_FLOAT_EQ(Vec2(1, 1).distance(Vec2(4, 5)), 5.0f);
  // The perpendicular is a quarter turn counterclockwise, (x, y) to (-y, x).
  EXPECT_EQ(Vec2(1, 2).getPerp(), Vec2(-2, 1));
  EXPECT_EQ(Vec2(1, 2).getMidpoint(Vec2(3, 6)), Vec2(2, 4));
}

TEST(Vec2, ClampRaisesThenLowers) {
  Vec2 v(-5, 50);
  v.clamp(Vec2(0, 0), Vec2(10, 10));
  EXPECT_EQ(v, Vec2(0, 10));
  // With min above max the upper bound wins.
  Vec2 dst;
  // 5 is first raised to 8 and then lowered to 2. The opposite order would end at 8.
  Vec2::clamp(Vec2(5, 5), Vec2(8, 8), Vec2(2, 2), &dst);
  EXPECT_EQ(dst, Vec2(2, 2));
}

TEST(Vec2Angles, SignedUnsignedAndFromAngle) {
  // The static angle has no sign and lies between 0 and pi, so a clockwise quarter turn gives
  // +pi/2 here. The member getAngle below gives -pi/2 for the same pair, counting counterclockwise
  // as positive.
  EXPECT_NEAR(Vec2::angle(Vec2(1, 0), Vec2(0, -1)), kPi / 2, 1e-6f);
  EXPECT_NEAR(Vec2::angle(Vec2(1, 0), Vec2(-1, 0)), kPi, 1e-6f);
  EXPECT_NEAR(Vec2(1, 0).getAngle(Vec2(0, -1)), -kPi / 2, 1e-6f);
  EXPECT_NEAR(Vec2(2, 0).getAngle(Vec2(0, 5)), kPi / 2, 1e-6f);
  // Below the epsilon the angle snaps to 0.
  EXPECT_EQ(Vec2(1, 0).getAngle(Vec2(1, 1e-8f)), 0.0f);
  expectNear(Vec2::forAngle(kPi / 2), Vec2(0, 1), 1e-6f);
}

TEST(Vec2Rotation, AboutOriginPivotAndByVector) {
  Vec2 v(1, 0);
  v.rotate(Vec2::ZERO, kPi / 2);
  expectNear(v, Vec2(0, 1));

  Vec2 w(2, 1);
  // Relative to the pivot the point is (1, 0); half a turn makes it (-1, 0), and adding the pivot
  // back gives (0, 1).
  w.rotate(Vec2(1, 1), kPi);
  expectNear(w, Vec2(0, 1));

  // Rotating by a vector multiplies the two as complex numbers: (1 + 2i) * i = -2 + i.
  EXPECT_EQ(Vec2(1, 2).rotate(Vec2(0, 1)), Vec2(-2, 1));
  expectNear(Vec2(2, 1).rotateByAngle(Vec2(1, 1), kPi / 2), Vec2(1, 2));
}

TEST(Vec2, SmoothMovesOnlyForPositiveElapsedTime) {
  Vec2 v(0, 0);
  // The step covers elapsed / (elapsed + response) of the way to the target: 1 / (1 + 3) is a
  // quarter of (10, 20).
  v.smooth(Vec2(10, 20), 1.0f, 3.0f);
  expectNear(v, Vec2(2.5f, 5.0f));
  v.smooth(Vec2(100, 100), 0.0f, 1.0f);
  expectNear(v, Vec2(2.5f, 5.0f));
}

TEST(Vec2Lines, IntersectionWritesParametersOnlyWhenItSucceeds) {
  float s = -7, t = -7;
  // s runs along the first line and t along the second. Both are 0.5 here: (0, 0) + 0.5 * (2, 0)
  // and (1, -1) + 0.5 * (0, 2) meet at (1, 0).
  EXPECT_TRUE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(2, 0), Vec2(1, -1), Vec2(1, 1), &s, &t));
  EXPECT_FLOAT_EQ(s, 0.5f);
  EXPECT_FLOAT_EQ(t, 0.5f);

  s = t = -7;
  EXPECT_FALSE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1), &s, &t));
  EXPECT_EQ(s, -7);
  EXPECT_EQ(t, -7);
  // Lines beyond the segments still intersect; the out pointers are optional.
  EXPECT_TRUE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(1, 0), Vec2(5, 5), Vec2(5, 6)));
}

TEST(Vec2Lines, ClassifiesPairsOfLines) {
  struct Case {
    const char* name;
    Vec2 a, b, c, d;
    // The first three flags treat the points as infinite lines, and at most one of them is true in
    // a row. The last looks only at the stretches between the points, with the end points
    // included. A line whose two points coincide has no direction, so all four are false.
    bool intersect, overlap, parallel, segmentsIntersect;
  };
  const Case cases[] = {
      {"crossing", {0, 0}, {2, 0}, {1, -1}, {1, 1}, true, false, false, true},
      {"lines cross beyond segments", {0, 0}, {1, 0}, {5, 5}, {5, 6}, true, false, false, false},
      {"meet at an end point", {0, 0}, {1, 0}, {1, 0}, {1, 1}, true, false, false, true},
      {"same line", {0, 0}, {1, 1}, {2, 2}, {3, 3}, false, true, false, false},
      {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, false, true, false},
      {"first line undefined", {1, 1}, {1, 1}, {0, 0}, {2, 2}, false, false, false, false},
      {"second line undefined", {0, 0}, {1, 0}, {3, 3}, {3, 3}, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Vec2::isLineIntersect(c.a, c.b, c.c, c.d), c.intersect);
    EXPECT_EQ(Vec2::isLineOverlap(c.a, c.b, c.c, c.d), c.overlap);
    EXPECT_EQ(Vec2::isLineParallel(c.a, c.b, c.c, c.d), c.parallel);
    EXPECT_EQ(Vec2::isSegmentIntersect(c.a, c.b, c.c, c.d), c.segmentsIntersect);
  }
}

TEST(Vec2Lines, IntersectPointOrZero) {
  EXPECT_EQ(Vec2::getIntersectPoint(Vec2(0, 0), Vec2(2, 0), Vec2(1, -1), Vec2(1, 1)), Vec2(1, 0));
  // Parallel lines yield ZERO, which a caller cannot tell from a real crossing at the origin by
  // the value alone.
  EXPECT_EQ(Vec2::getIntersectPoint(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)), Vec2::ZERO);
}

TEST(Vec2Lines, OneDimensionOverlap) {
  struct Case {
    float a, b, c, d;
    bool overlaps;
    // The shared stretch runs from the larger of the two lower ends to the smaller of the two
    // upper ends, after each pair is put in order. For 5..1 and 2..3 that is 2..3. Ranges that
    // merely touch overlap in a stretch of length zero.
    float start, end;
  };
  const Case cases[] = {
      {0, 4, 2, 6, true, 2, 4},     // AB starts first
      {2, 6, 0, 4, true, 2, 4},     // CD starts first
      {5, 1, 2, 3, true, 2, 3},     // CD inside reversed AB
      {2, 3, 0, 10, true, 2, 3},    // AB inside CD
      {0, 1, 1, 2, true, 1, 1},     // touching ends
      {0, 1, 2, 3, false, -1, -1},  // apart
      {3, 2, 1, 0, false, -1, -1},  // apart, reversed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << ".." << c.b << " vs " << c.c << ".." << c.d);
    // Rows whose ranges are apart expect these -1 values back, which shows that a failed call
    // leaves the outputs alone.
    float s = -1, e = -1;
    EXPECT_EQ(Vec2::isOneDimensionSegmentOverlap(c.a, c.b, c.c, c.d, &s, &e), c.overlaps);
    EXPECT_EQ(s, c.start);
    EXPECT_EQ(e, c.end);
  }
}

TEST(Vec2Lines, SegmentOverlapGivesTheSharedStretch) {
  Vec2 s(-1, -1), e(-1, -1);
  EXPECT_TRUE(Vec2::isSegmentOverlap(Vec2(0, 0), Vec2(4, 4), Vec2(2, 2), Vec2(6, 6), &s, &e));
  EXPECT_EQ(s, Vec2(2, 2));
  EXPECT_EQ(e, Vec2(4, 4));
  // Same line but disjoint stretches.
  EXPECT_FALSE(Vec2::isSegmentOverlap(Vec2(0, 0), Vec2(1, 1), Vec2(2, 2), Vec2(3, 3)));
  // Parallel lines never overlap; nothing is written.
  s = e = Vec2(-1, -1);
  EXPECT_FALSE(Vec2::isSegmentOverlap(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1), &s, &e));
  EXPECT_EQ(s, Vec2(-1, -1));
}
