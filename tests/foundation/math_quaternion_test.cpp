/*
 * Checks quaternion algebra and interpolation, mostly with turns about z, whose angles simply add,
 * so expected results can be given in degrees. A quaternion stores half-angle sines and cosines,
 * and it and its negation mean the same rotation. The ordinary slerp therefore takes the shorter
 * way round, while the variant used for squad does not, and several tests pin the sign that comes
 * out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec3.h"
#include "../support/Angles.h"

using namespace brim;

namespace {

void expectNear(const Quaternion& actual, const Quaternion& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// The axis has length 3, so callers also rely on createFromAxisAngle normalising it. 90 degrees
// gives roughly (0, 0, 0.7071, 0.7071).
Quaternion aboutZ(float degrees) {
  Quaternion q;
  Quaternion::createFromAxisAngle(Vec3(0, 0, 3), degrees * kPi / 180.0f, &q);
  return q;
}

TEST(QuaternionSlerp, FollowsTheArcBetweenTwoRotations) {
  struct Case {
    float t;
    Quaternion expected;
  };
  // Halfway to 90 is 45 degrees, and the sine and cosine of 22.5 are 0.3827 and 0.9239.
  const Case cases[] = {
      {0.5f, Quaternion(0, 0, 0.38268343f, 0.92387953f)},
      {0.25f, aboutZ(22.5f)},
      {0.75f, aboutZ(67.5f)},
      {0.1f, aboutZ(9.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    Quaternion result;
    Quaternion::slerp(Quaternion::identity(), aboutZ(90), c.t, &result);
    expectNear(result, c.expected);
  }
}

TEST(QuaternionSlerp, EndsAndEqualInputsComeBackExactly) {
  // The first input is not of unit length (its squares sum to 0.95), so getting it back exactly
  // shows that the ends are returned unnormalised.
  const Quaternion a(0.1f, 0.2f, 0.3f, 0.9f), b = aboutZ(40);
  Quaternion result;
  Quaternion::slerp(a, b, 0.0f, &result);
  EXPECT_EQ(result, a);
  Quaternion::slerp(a, b, 1.0f, &result);
  EXPECT_EQ(result, b);
  Quaternion::slerp(a, a, 0.3f, &result);
  EXPECT_EQ(result, a);
}

TEST(QuaternionSlerp, OppositeSignsFoldOntoTheShorterArc) {
  Quaternion result;
  // The dot product is -1, so one end is negated before blending; the result carries the sign of
  // the second input.
  Quaternion::slerp(Quaternion(0, 0, 0, 1), Quaternion(0, 0, 0, -1), 0.5f, &result);
  expectNear(result, Quaternion(0, 0, 0, -1));
  // The same rotation as its negation: halfway to -q45 is still 22.5 degrees.
  const Quaternion q45 = aboutZ(45);
  Quaternion::slerp(Quaternion::identity(), Quaternion(-q45.x, -q45.y, -q45.z, -q45.w), 0.5f, &result);
  const Quaternion half = aboutZ(22.5f);
  expectNear(result, Quaternion(-half.x, -half.y, -half.z, -half.w));
}

TEST(QuaternionSlerp, SlightlyLongInputsComeOutOfUnitLength) {
  Quaternion result;
  const Quaternion long90(0, 0, 0.7071068f * 1.01f, 0.7071068f * 1.01f);
  Quaternion::slerp(Quaternion::identity(), long90, 0.5f, &result);
  const float length = std::sqrt(result.x * result.x + result.y * result.y + result.z * result.z +
                                 result.w * result.w);
  EXPECT_NEAR(length, 1.0f, 1e-3f);
}

TEST(QuaternionAlgebra, NormalizeAndInverse) {
  Quaternion q(0, 0, 0, 2);
  q.normalize();
  EXPECT_EQ(q, Quaternion(0, 0, 0, 1));

  Quaternion tiny(0, 0, 0, 1e-7f);
  tiny.normalize();
  EXPECT_EQ(tiny, Quaternion(0, 0, 0, 1e-7f));

  Quaternion zero = Quaternion::zero();
  EXPECT_FALSE(zero.inverse());
  EXPECT_TRUE(zero.isZero());

  Quaternion unit = aboutZ(30);
  Quaternion inverted = unit.getInversed();
  expectNear(unit * inverted, Quaternion::identity());

  Quaternion scaled(0, 0, 0, 2);
  ASSERT_TRUE(scaled.inverse());
  // The inverse is the conjugate over the squared length: 2/4 = 0.5.
  expectNear(scaled, Quaternion(0, 0, 0, 0.5f));
  expectNear(Quaternion(1, 2, 3, 4).getConjugated(), Quaternion(-1, -2, -3, 4));
}

TEST(QuaternionAlgebra, HamiltonProductComposesRotations) {
  // i * j = k: the order of the factors shows.
  expectNear(Quaternion(1, 0, 0, 0) * Quaternion(0, 1, 0, 0), Quaternion(0, 0, 1, 0));
  expectNear(Quaternion(0, 1, 0, 0) * Quaternion(1, 0, 0, 0), Quaternion(0, 0, -1, 0));
  expectNear(aboutZ(30) * aboutZ(60), aboutZ(90));
  Quaternion aliased = aboutZ(10);
  // The destination is also both factors, so the product must be complete before it is stored.
  Quaternion::multiply(aliased, aliased, &aliased);
  expectNear(aliased, aboutZ(20));
}

TEST(QuaternionAlgebra, AxisAngleAndMatrixRoundTrip) {
  Vec3 axis;
  // Returns the angle in radians and writes a unit axis, not the length 3 the helper passed in.
  const float angle = aboutZ(50).toAxisAngle(&axis);
  EXPECT_NEAR(angle, 50 * kPi / 180, 1e-5f);
  EXPECT_NEAR(axis.z, 1.0f, 1e-6f);

  Mat4 rotation;
  Mat4::createRotation(aboutZ(70), &rotation);
  expectNear(Quaternion(rotation), aboutZ(70));
  Quaternion fromAxis(Vec3(0, 0, 1), 70 * kPi / 180);
  expectNear(fromAxis, aboutZ(70));
}

TEST(QuaternionInterpolation, LerpEndsAreExactAndTheMiddleIsNotNormalised) {
  const Quaternion q1(0.1f, 0.2f, 0.3f, 0.4f), q2(0.3f, 0.7f, 0.11f, 0.13f);
  Quaternion result;
  Quaternion::lerp(q1, q2, 1.0f, &result);
  EXPECT_EQ(result, q2);
  Quaternion::lerp(q1, q2, 0.0f, &result);
  EXPECT_EQ(result, q1);
  Quaternion::lerp(Quaternion(0, 0, 0, 1), Quaternion(0, 0, 1, 0), 0.5f, &result);
  // The midpoint has length about 0.707; a caller needing a rotation must normalise it.
  expectNear(result, Quaternion(0, 0, 0.5f, 0.5f));
}

TEST(QuaternionInterpolation, SlerpForSquadIsExactAndSquadMeetsItsEnds) {
  Quaternion result;
  Quaternion::slerpForSquad(Quaternion::identity(), aboutZ(120), 0.25f, &result);
  expectNear(result, aboutZ(30), 1e-6f);
  // No shortest-path folding: the negated end takes the long way round.
  const Quaternion far = aboutZ(120);
  Quaternion::slerpForSquad(Quaternion::identity(), Quaternion(-far.x, -far.y, -far.z, -far.w), 0.5f, &result);
  // The negated end equals a turn of -240 degrees, and half of that is -120.
  expectNear(result, aboutZ(-120));
  Quaternion::slerpForSquad(aboutZ(10), aboutZ(10), 0.5f, &result);
  // Equal inputs have an angle of 0 between them, whose sine cannot be divided by, so they must
  // not go through the general formula.
  EXPECT_EQ(result, aboutZ(10));

  Quaternion::squad(aboutZ(0), aboutZ(90), aboutZ(20), aboutZ(70), 0.0f, &result);
  // At the ends the control rotations of 20 and 70 degrees have no influence.
  expectNear(result, aboutZ(0));
  Quaternion::squad(aboutZ(0), aboutZ(90), aboutZ(20), aboutZ(70), 1.0f, &result);
  expectNear(result, aboutZ(90));
}

}  // namespace
