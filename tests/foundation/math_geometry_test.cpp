/*
 * Checks 2D sizes, rectangles and affine transforms with small numbers that can be worked out by
 * hand. Sizes and rectangles compare within an epsilon, while affine transforms compare exactly,
 * so computed transforms go through a tolerance helper. An affine transform maps x to a*x + c*y +
 * tx and y to b*x + d*y + ty; rectangles are mapped to the bounds of their corners. The last test
 * carries the same mapping over to 4x4 matrices, where the order of composition differs.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "foundation/math/AffineTransform.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "../support/Angles.h"

using namespace brim;

namespace {

void expectRect(const Rect& r, float x, float y, float w, float h, float tolerance = 1e-5f) {
  EXPECT_NEAR(r.origin.x, x, tolerance);
  EXPECT_NEAR(r.origin.y, y, tolerance);
  EXPECT_NEAR(r.size.width, w, tolerance);
  EXPECT_NEAR(r.size.height, h, tolerance);
}

void expectTransform(const AffineTransform& t, const AffineTransform& expected) {
  EXPECT_NEAR(t.a, expected.a, 1e-5f);
  EXPECT_NEAR(t.b, expected.b, 1e-5f);
  EXPECT_NEAR(t.c, expected.c, 1e-5f);
  EXPECT_NEAR(t.d, expected.d, 1e-5f);
  EXPECT_NEAR(t.tx, expected.tx, 1e-5f);
  EXPECT_NEAR(t.ty, expected.ty, 1e-5f);
}

}  // namespace

TEST(Size, ConvertsAndComparesWithinEpsilon) {
  Size s(Vec2(3, 4));
  EXPECT_EQ(s, Size(3, 4));
  s = Vec2(5, 6);
  EXPECT_EQ(s, Size(5, 6));
  EXPECT_EQ(Size(2, 4) * 0.5f, Size(1, 2));
  EXPECT_EQ(Size(2, 4) / 2.0f, Size(1, 2));
  EXPECT_EQ(Size(2, 4) - Size(1, 1), Size(1, 3));
  EXPECT_TRUE(Size(1, 1).equals(Size(1, 1 + FLT_EPSILON / 2)));
  // The comparison is strict: a difference of exactly FLT_EPSILON already counts as unequal.
  EXPECT_FALSE(Size(0, 0).equals(Size(0, FLT_EPSILON)));
  EXPECT_EQ(Size(), Size::ZERO);
}

TEST(Rect, EdgesAndMidpoints) {
  // A negative height is not normalised by the getters: the maximum y is 20 - 40 = -20, below the
  // minimum, and the middle is 20 - 20 = 0.
  const Rect r(10, 20, 30, -40);
  EXPECT_FLOAT_EQ(r.getMinX(), 10);
  EXPECT_FLOAT_EQ(r.getMidX(), 25);
  EXPECT_FLOAT_EQ(r.getMaxX(), 40);
  EXPECT_FLOAT_EQ(r.getMinY(), 20);
  EXPECT_FLOAT_EQ(r.getMidY(), 0);
  EXPECT_FLOAT_EQ(r.getMaxY(), -20);
  EXPECT_EQ(Rect(), Rect::ZERO);
}

TEST(Rect, ContainsPointEdgesIncluded) {
  const Rect r(0, 0, 10, 5);
  struct Case {
    Vec2 point;
    bool inside;
  };
  const Case cases[] = {
      {{5, 2}, true},   {{10, 2}, true},   {{0, 0}, true},    {{10, 5}, true},
      {{10.001f, 2}, false}, {{5, -0.001f}, false}, {{-1, 6}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.containsPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
  }
}

TEST(Rect, IntersectsWhenOverlappingOrTouching) {
  const Rect r(0, 0, 10, 10);
  EXPECT_TRUE(r.intersectsRect(Rect(5, 5, 10, 10)));
  EXPECT_TRUE(r.intersectsRect(Rect(10, 0, 5, 5)));  // shares an edge
  EXPECT_TRUE(r.intersectsRect(Rect(2, 2, 1, 1)));   // inside
  EXPECT_FALSE(r.intersectsRect(Rect(10.5f, 0, 5, 5)));
  EXPECT_FALSE(r.intersectsRect(Rect(0, -6, 5, 5)));
}

TEST(Rect, UnionNormalisesNegativeSizes) {
  // The first rectangle really covers -2 to 0 on both axes; joined with 1 to 2 that gives -2 to 2,
  // a size of 4.
  expectRect(Rect(0, 0, -2, -2).unionWithRect(Rect(1, 1, 1, 1)), -2, -2, 4, 4);
  expectRect(Rect(0, 0, 1, 1).unionWithRect(Rect(5, -3, 1, 1)), 0, -3, 6, 4);
}

TEST(Rect, EqualsWithinEpsilon) {
  EXPECT_TRUE(Rect(1, 2, 3, 4).equals(Rect(1, 2, 3, 4 + FLT_EPSILON)));
  EXPECT_FALSE(Rect(0, 0, 3, 4).equals(Rect(FLT_EPSILON, 0, 3, 4)));
}

TEST(AffineTransform, IdentityAndPointMapping) {
  EXPECT_TRUE(AffineTransformEqualToTransform(AffineTransform::IDENTITY,
                                              AffineTransformMake(1, 0, 0, 1, 0, 0)));
  EXPECT_TRUE(
      AffineTransformEqualToTransform(AffineTransformMakeIdentity(), AffineTransform::IDENTITY));
  // A difference of 1e-7 is below FLT_EPSILON and still counts, so this comparison has no such
  // tolerance.
  EXPECT_FALSE(AffineTransformEqualToTransform(AffineTransform::IDENTITY,
                                               AffineTransformMake(1, 0, 0, 1, 0, 1e-7f)));

  const AffineTransform t = AffineTransformMake(2, 1, -1, 3, 10, 20);
  EXPECT_EQ(PointApplyAffineTransform(Vec2(1, 2), t), Vec2(2 - 2 + 10, 1 + 6 + 20));
  // x is 2*1 - 1*2 = 0 and y is 1*1 + 3*2 = 7.
  EXPECT_EQ(SizeApplyAffineTransform(Size(1, 2), t), Size(0, 7));  // no translation
}

TEST(AffineTransform, PointMappingRoundsOnceFromDouble) {
  // In float, 16777216 + 1 - 1 loses the 1 at the first addition; summed in double it stays.
  const AffineTransform t = AffineTransformMake(1, 0, 1, 1, -16777216.0f, 0);
  EXPECT_EQ(PointApplyAffineTransform(Vec2(16777216.0f, 1), t).x, 1.0f);
}

TEST(AffineTransform, RectMapsToTheBoundsOfItsCorners) {
  const AffineTransform rotate = AffineTransformRotate(AffineTransform::IDENTITY, kPi / 2);
  // A quarter turn sends (x, y) to (-y, x), so x runs from -1 to 0 and y from 0 to 2.
  expectRect(RectApplyAffineTransform(Rect(0, 0, 2, 1), rotate), -1, 0, 1, 2);
  const AffineTransform mirror = AffineTransformMake(-1, 0, 0, 1, 5, 0);
  // x becomes 5 - x: 1 to 3 turns into 4 to 2, and the bounds must be reordered to start at 2.
  expectRect(RectApplyAffineTransform(Rect(1, 1, 2, 2), mirror), 2, 1, 2, 2);
}

TEST(AffineTransform, ComposingOperations) {
  const AffineTransform t = AffineTransformMake(2, 0, 0, 3, 1, 1);
  // Translation in the transform's own frame: scaled by it.
  expectTransform(AffineTransformTranslate(t, 1, 1), AffineTransformMake(2, 0, 0, 3, 3, 4));
  expectTransform(AffineTransformScale(t, 2, -1), AffineTransformMake(4, 0, 0, -3, 1, 1));
  expectTransform(AffineTransformRotate(AffineTransform::IDENTITY, kPi / 2),
                  AffineTransformMake(0, 1, -1, 0, 0, 0));

  // Concat applies the first, then the second.
  const AffineTransform scale = AffineTransformMake(2, 0, 0, 2, 0, 0);
  const AffineTransform move = AffineTransformMake(1, 0, 0, 1, 5, 0);
  // (1, 1) scales to (2, 2) and then moves to (7, 2); in the other order it moves to (6, 1) and
  // scales to (12, 2).
  EXPECT_EQ(PointApplyAffineTransform(Vec2(1, 1), AffineTransformConcat(scale, move)),
            Vec2(7, 2));
  EXPECT_EQ(PointApplyAffineTransform(Vec2(1, 1), AffineTransformConcat(move, scale)),
            Vec2(12, 2));
}

TEST(AffineTransform, InvertUndoesAndSingularGivesNonFinite) {
  const AffineTransform t = AffineTransformMake(2, 1, -1, 3, 10, 20);
  const AffineTransform inverse = AffineTransformInvert(t);
  const Vec2 back = PointApplyAffineTransform(PointApplyAffineTransform(Vec2(3, -7), t), inverse);
  EXPECT_NEAR(back.x, 3, 1e-4f);
  EXPECT_NEAR(back.y, -7, 1e-4f);
  expectTransform(AffineTransformConcat(t, inverse), AffineTransform::IDENTITY);

  // The determinant is 1*4 - 2*2 = 0. The inverse reports no failure; a caller has to look for
  // non-finite elements.
  const AffineTransform singular = AffineTransformInvert(AffineTransformMake(1, 2, 2, 4, 0, 0));
  EXPECT_FALSE(std::isfinite(singular.a));
}

TEST(AffineTransform, GLMatrixRoundTrip) {
  const AffineTransform t = AffineTransformMake(1, 2, 3, 4, 5, 6);
  float m[16];
  // Filling with 99 shows that the conversion writes the constant elements too and relies on no
  // earlier contents.
  for (float& v : m) v = 99;
  affineTransformToGLMatrix(t, m);
  // Columns follow one another in memory, so the translation lands in elements 12 and 13.
  const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expected[i]) << "element " << i;

  AffineTransform back;
  glMatrixToAffineTransform(m, &back);
  EXPECT_TRUE(AffineTransformEqualToTransform(back, t));
}

TEST(AffineTransform, Mat4Forms) {
  Mat4 m;
  Mat4::createTranslation(3, 4, 5, &m);
  m.scale(2);  // translate * scale: scale first
  EXPECT_EQ(PointApplyTransform(Vec2(1, 1), m), Vec2(5, 6));
  expectRect(RectApplyTransform(Rect(0, 0, 1, 2), m), 3, 4, 2, 4);

  Mat4 rotation;
  Mat4::createRotationZ(kPi / 2, &rotation);
  expectRect(RectApplyTransform(Rect(0, 0, 2, 1), rotation), -1, 0, 1, 2);

  // TransformConcat(m, rotation) applies the rotation first, the reverse of AffineTransformConcat,
  // which applies its first argument first.
  const Mat4 product = TransformConcat(m, rotation);
  EXPECT_EQ(product, m * rotation);
}
