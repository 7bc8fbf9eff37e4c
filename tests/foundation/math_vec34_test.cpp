/*
 * Checks the 3D and 4D vectors against hand-worked results for constants, products, normalizing,
 * clamping, smoothing and colour unpacking. The 4D vector is also used as a quaternion when angles
 * are measured. Exact results are compared directly and those with rounding get a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "../support/Angles.h"

using brim::Vec3;
using brim::Vec4;

TEST(Vec3Constants, HoldTheirValues) {
  EXPECT_EQ(Vec3::ZERO, Vec3(0, 0, 0));
  EXPECT_EQ(Vec3::ONE, Vec3(1, 1, 1));
  EXPECT_EQ(Vec3::UNIT_X, Vec3(1, 0, 0));
  EXPECT_EQ(Vec3::UNIT_Y, Vec3(0, 1, 0));
  EXPECT_EQ(Vec3::UNIT_Z, Vec3(0, 0, 1));
  EXPECT_EQ(Vec3(), Vec3::ZERO);
  EXPECT_EQ(Vec4::ZERO, Vec4(0, 0, 0, 0));
  EXPECT_EQ(Vec4::ONE, Vec4(1, 1, 1, 1));
  EXPECT_EQ(Vec4::UNIT_X, Vec4(1, 0, 0, 0));
  EXPECT_EQ(Vec4::UNIT_Y, Vec4(0, 1, 0, 0));
  EXPECT_EQ(Vec4::UNIT_Z, Vec4(0, 0, 1, 0));
  EXPECT_EQ(Vec4::UNIT_W, Vec4(0, 0, 0, 1));
  EXPECT_EQ(Vec4(), Vec4::ZERO);
}

TEST(Vec3, CrossProductInPlaceAndStatic) {
  Vec3 v = Vec3::UNIT_X;
  v.cross(Vec3::UNIT_Y);
  EXPECT_EQ(v, Vec3::UNIT_Z);
  Vec3 dst;
  // Worked out: (2 * 6 - 3 * 5, 3 * 4 - 1 * 6, 1 * 5 - 2 * 4) = (-3, 6, -3).
  Vec3::cross(Vec3(1, 2, 3), Vec3(4, 5, 6), &dst);
  EXPECT_EQ(dst, Vec3(-3, 6, -3));
  EXPECT_NEAR(Vec3::angle(Vec3::UNIT_X, Vec3(0, 3, 0)), kPi / 2, 1e-6f);
  EXPECT_NEAR(Vec3::angle(Vec3(1, 1, 0), Vec3(2, 2, 0)), 0.0f, 1e-6f);
}

TEST(Vec3, NormalizeFollowsTheUnitAndTinyRules) {
  Vec3 v(0, 3, 4);
  v.normalize();
  EXPECT_NEAR(v.y, 0.6f, 1e-7f);
  EXPECT_NEAR(v.z, 0.8f, 1e-7f);
  Vec3 zero;
  zero.normalize();
  EXPECT_EQ(zero, Vec3::ZERO);
  Vec3 tiny(1e-38f, 0, 0);
  EXPECT_EQ(tiny.getNormalized(), tiny);
  const Vec3 unit(0.6f, 0.8f, 0);
  Vec3 copy = unit;
  copy.normalize();
  // A vector already of unit length must come back bit for bit, without another round of division.
  EXPECT_EQ(std::memcmp(&copy, &unit, sizeof(Vec3)), 0);
}

TEST(Vec3, ArithmeticClampAndSmooth) {
  EXPECT_EQ(Vec3(Vec3(1, 1, 1), Vec3(2, 3, 4)), Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(Vec3(1, 2, 2).length(), 3.0f);
  // The differences are 1, 2 and 3, so the sum of squares is 14; no root is taken.
  EXPECT_FLOAT_EQ(Vec3(1, 1, 1).distanceSquared(Vec3(2, 3, 4)), 14.0f);
  Vec3 c(-1, 5, 0.5f);
  c.clamp(Vec3::ZERO, Vec3::ONE);
  EXPECT_EQ(c, Vec3(0, 1, 0.5f));
  Vec3 s;
  // The share of the way covered is 1 / (1 + 1), half of the target.
  s.smooth(Vec3(4, 8, 12), 1, 1);
  EXPECT_EQ(s, Vec3(2, 4, 6));
  // With a negative elapsed time the same formula would divide by -1 + 1 = 0, so the vector has to
  // stay as it is.
  s.smooth(Vec3::ZERO, -1, 1);
  EXPECT_EQ(s, Vec3(2, 4, 6));
}

TEST(Vec4, ArithmeticNormalizeAndAngle) {
  EXPECT_EQ(Vec4(1, 2, 3, 4) + Vec4(1, 1, 1, 1), Vec4(2, 3, 4, 5));
  EXPECT_FLOAT_EQ(Vec4::dot(Vec4(1, 2, 3, 4), Vec4(1, 1, 1, 1)), 10.0f);
  Vec4 v(0, 0, 3, 4);
  v.normalize();
  EXPECT_NEAR(v.w, 0.8f, 1e-7f);
  EXPECT_EQ(Vec4::ZERO.getNormalized(), Vec4::ZERO);
  // As quaternions: identity against a half-way turn about z.
  const float h = std::sin(kPi / 4);
  // The dot product of the two is cos(kPi / 4), so the angle is kPi / 4, half of the turn that
  // this quaternion describes.
  EXPECT_NEAR(Vec4::angle(Vec4(0, 0, 0, 1), Vec4(0, 0, h, std::cos(kPi / 4))), kPi / 4, 1e-6f);
  EXPECT_NEAR(Vec4::angle(Vec4::UNIT_W, Vec4::UNIT_W), 0.0f, 1e-6f);
}

TEST(VecFromColor, SplitsTheChannelBytes) {
  const Vec3 rgb = Vec3::fromColor(0xFF8000u);
  EXPECT_EQ(rgb, Vec3(1, 128 / 255.0f, 0));
  EXPECT_EQ(Vec3::fromColor(0xAB000000u), Vec3::ZERO);  // top byte ignored
  // The 4D form reads red from the top byte and alpha from the lowest, while the 3D form has blue
  // lowest. The same number therefore means different colours to the two.
  const Vec4 rgba = Vec4::fromColor(0xFF000080u);
  EXPECT_EQ(rgba, Vec4(1, 0, 0, 128 / 255.0f));
}
