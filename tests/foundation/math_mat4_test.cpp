/*
 * Checks the 4x4 matrix against hand-computed values and a plain reference product. The
 * constructor takes elements row by row but stores them column by column, so m[4*col + row] is the
 * element at that row and column, and many expected values depend on this. Composing calls
 * multiply on the right, so the call made last acts on a point first. Inversion and decomposition
 * return false when they fail, and the tests check what is left in the destination. The last tests
 * cover the raw kernels and basic quaternion states.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "foundation/math/Mat4.h"
#include "foundation/math/MathUtil.h"
#include "foundation/math/Quaternion.h"
#include "../support/Angles.h"

using namespace brim;

namespace {

void expectMatNear(const Mat4& actual, const Mat4& expected, float tolerance = 1e-5f) {
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "m[" << i << "]";
  }
}

void expectVecNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A matrix without structure, so that element mix-ups show.
const Mat4 kSample(2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53);

// Sums straight from the definition into a separate result, which must start at zero; it shares no
// code with the multiply under test and reads its inputs without changing them.
Mat4 naiveProduct(const Mat4& a, const Mat4& b) {
  Mat4 r = Mat4::ZERO;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      for (int k = 0; k < 4; ++k) r.m[4 * col + row] += a.m[4 * k + row] * b.m[4 * col + k];
  return r;
}

}  // namespace

TEST(Mat4Construction, RowMajorArgumentsStoreColumnMajor) {
  const Mat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  EXPECT_EQ(m.m[0], 1);
  // The fifth argument is row 1, column 0, so it is stored second.
  EXPECT_EQ(m.m[1], 5);
  EXPECT_EQ(m.m[4], 2);
  EXPECT_EQ(m.m[12], 4);
  EXPECT_EQ(m.m[15], 16);

  // The array constructor takes memory order, so the same matrix is listed by columns here.
  const float columns[16] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
  EXPECT_EQ(Mat4(columns), m);
  Mat4 s;
  s.set(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  EXPECT_EQ(s, m);
}

TEST(Mat4Construction, DefaultIsIdentityAndConstantsHold) {
  EXPECT_TRUE(Mat4().isIdentity());
  for (int i = 0; i < 16; ++i) {
    // The diagonal sits at 0, 5, 10 and 15, the multiples of 5.
    EXPECT_EQ(Mat4::IDENTITY.m[i], (i % 5 == 0) ? 1.0f : 0.0f);
    EXPECT_EQ(Mat4::ZERO.m[i], 0.0f);
  }
  Mat4 m = kSample;
  m.setIdentity();
  EXPECT_TRUE(m.isIdentity());
  m.setZero();
  EXPECT_EQ(m, Mat4::ZERO);
  // isIdentity is bit for bit: -0 is not 0.
  Mat4 negativeZero;
  negativeZero.m[1] = -0.0f;
  EXPECT_FALSE(negativeZero.isIdentity());
}

TEST(Mat4Multiply, MatchesTheColumnMajorProductEvenInPlace) {
  Mat4 other;
  Mat4::createRotationZ(0.3f, &other);
  other.translate(1, 2, 3);
  const Mat4 expected = naiveProduct(kSample, other);

  Mat4 separate;
  Mat4::multiply(kSample, other, &separate);
  EXPECT_EQ(separate, expected);

  Mat4 left = kSample;
  // The destination is also an input here and in the next two cases; writing elements before the
  // rest are read would spoil later sums.
  Mat4::multiply(left, other, &left);
  EXPECT_EQ(left, expected);

  Mat4 right = other;
  Mat4::multiply(kSample, right, &right);
  EXPECT_EQ(right, expected);

  Mat4 self = kSample;
  Mat4::multiply(self, self, &self);
  EXPECT_EQ(self, naiveProduct(kSample, kSample));

  Mat4 inPlace = kSample;
  inPlace *= other;
  EXPECT_EQ(inPlace, expected);
  EXPECT_EQ(kSample * other, expected);
}

TEST(Mat4Arithmetic, ElementWiseOperations) {
  Mat4 m = kSample;
  m.add(1.0f);
  EXPECT_EQ(m.m[0], 3);
  EXPECT_EQ(m.m[15], 54);
  EXPECT_EQ(kSample + Mat4::IDENTITY - Mat4::IDENTITY, kSample);
  Mat4 scaled;
  kSample.multiply(2.0f, &scaled);
  EXPECT_EQ(scaled, kSample + kSample);
  EXPECT_EQ(-kSample + kSample, Mat4::ZERO);

  const Mat4 t = kSample.getTransposed();
  EXPECT_EQ(t.m[1], kSample.m[4]);
  EXPECT_EQ(t.m[12], kSample.m[3]);
  EXPECT_EQ(t.getTransposed(), kSample);
}

TEST(Mat4Determinant, KnownValues) {
  Mat4 scale;
  Mat4::createScale(2, 3, 4, &scale);
  EXPECT_FLOAT_EQ(scale.determinant(), 24.0f);
  EXPECT_FLOAT_EQ(Mat4::IDENTITY.determinant(), 1.0f);
  // The upper block gives 1*4 - 2*3 = -2, and times 5 and 1 that is -10.
  const Mat4 m(1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1);
  EXPECT_FLOAT_EQ(m.determinant(), -10.0f);
}

TEST(Mat4Inverse, InvertsTranslationAndGeneralMatrices) {
  Mat4 t;
  Mat4::createTranslation(1, 2, 3, &t);
  ASSERT_TRUE(t.inverse());
  Mat4 expected;
  Mat4::createTranslation(-1, -2, -3, &expected);
  EXPECT_EQ(t, expected);

  Mat4 general;
  Mat4::createRotation(Vec3(1, 2, 3), 0.7f, &general);
  general.scale(2, 0.5f, 3);
  general.translate(4, -5, 6);
  expectMatNear(general * general.getInversed(), Mat4::IDENTITY);
}

TEST(Mat4Inverse, RefusesSingularAndTinyDeterminants) {
  struct Case {
    const char* name;
    Mat4 matrix;
  };
  Mat4 tiny;
  Mat4::createScale(1e-13f, 1e-13f, 1e-13f, &tiny);  // det 1e-39, below 2e-37
  const Case cases[] = {
      {"zero column", Mat4(0, 2, 3, 4, 0, 6, 7, 8, 0, 10, 11, 12, 0, 14, 15, 16)},
      {"equal rows", Mat4(1, 2, 3, 4, 1, 2, 3, 4, 9, 1, 1, 2, 0, 0, 0, 1)},
      {"tiny determinant", tiny},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mat4 m = c.matrix;
    EXPECT_FALSE(m.inverse());
    // A refused inverse must leave the bytes untouched. getInversed then returns the matrix
    // unchanged, which gives no sign of failure, so a caller who needs to know has to use
    // inverse().
    EXPECT_EQ(std::memcmp(m.m, c.matrix.m, sizeof(m.m)), 0);
    EXPECT_EQ(c.matrix.getInversed(), c.matrix);
  }
  // Just above the threshold still inverts.
  Mat4 small;
  Mat4::createScale(1e-12f, 1e-12f, 1e-12f, &small);  // det 1e-36
  EXPECT_TRUE(small.inverse());
}

TEST(Mat4Creators, ElementaryMatrices) {
  Mat4 m;
  Mat4::createScale(Vec3(2, 3, 4), &m);
  EXPECT_EQ(m, Mat4(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1));
  const float c = std::cos(0.5f), s = std::sin(0.5f);
  Mat4::createRotationX(0.5f, &m);
  EXPECT_EQ(m, Mat4(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1));
  Mat4::createRotationY(0.5f, &m);
  EXPECT_EQ(m, Mat4(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1));
  Mat4::createRotationZ(0.5f, &m);
  EXPECT_EQ(m, Mat4(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
}

TEST(Mat4Creators, AxisAngleAndQuaternionAgree) {
  Mat4 axisAngle;
  Mat4::createRotation(Vec3(0, 0, 5), kPi / 2, &axisAngle);  // axis normalised first
  Mat4 expected;
  Mat4::createRotationZ(kPi / 2, &expected);
  expectMatNear(axisAngle, expected);

  // A quaternion holds the sine and cosine of half the angle, so 0.35 here matches the 0.7 turn
  // below.
  const float h = std::sin(0.35f);
  Mat4 fromQuat;
  Mat4::createRotation(Quaternion(0, h, 0, std::cos(0.35f)), &fromQuat);
  Mat4::createRotationY(0.7f, &expected);
  expectMatNear(fromQuat, expected);

  // A near-zero axis is used unchanged rather than normalised into noise.
  Mat4 degenerate;
  Mat4::createRotation(Vec3(0, 0, 1e-7f), kPi, &degenerate);
  EXPECT_NEAR(degenerate.m[0], -1.0f, 1e-6f);
}

TEST(Mat4Creators, PerspectiveLeavesDstAtThePole) {
  // The angle is in degrees. Half of 0 or 360 has tangent 0, and half of 180 has no finite
  // tangent, so there is no usable focal factor and the matrix keeps its old contents.
  for (float fov : {0.0f, 180.0f, 360.0f}) {
    SCOPED_TRACE(fov);
    Mat4 m = kSample;
    Mat4::createPerspective(fov, 1.5f, 1, 100, &m);
    EXPECT_EQ(m, kSample);
  }
  Mat4 p;
  // At 90 degrees the tangent of half the angle is 1, so m[5] is 1 and the aspect of 2 halves
  // m[0]. With near 1 and far 3, m[10] is -(3 + 1)/(3 - 1) = -2 and m[14] is -2*3*1/(3 - 1) = -3.
  Mat4::createPerspective(90, 2, 1, 3, &p);
  Mat4 expected = Mat4::ZERO;
  expected.m[0] = 0.5f;
  expected.m[5] = 1;
  expected.m[10] = -2;
  expected.m[11] = -1;
  expected.m[14] = -3;
  expectMatNear(p, expected, 1e-6f);
}

TEST(Mat4Creators, OrthographicMapsTheBoxToClipSpace) {
  Mat4 m;
  Mat4::createOrthographicOffCenter(0, 100, 0, 50, -1, 1, &m);
  Vec3 corner(100, 50, 0);
  m.transformPoint(&corner);
  expectVecNear(corner, Vec3(1, 1, 0));
  Vec3 origin;
  m.transformPoint(Vec3(0, 0, 0), &origin);
  expectVecNear(origin, Vec3(-1, -1, 0));

  Mat4 centred;
  Mat4::createOrthographic(100, 50, -1, 1, &centred);
  Vec3 p;
  centred.transformPoint(Vec3(50, -25, 0), &p);
  expectVecNear(p, Vec3(1, -1, 0));
}

TEST(Mat4Creators, LookAtPutsTheTargetOnTheNegativeZAxis) {
  Mat4 view;
  // The up vector has length 2 and the result is still a pure translation, so its length must not
  // leak into the view axes.
  Mat4::createLookAt(Vec3(0, 0, 10), Vec3(0, 0, 0), Vec3(0, 2, 0), &view);
  Mat4 expected;
  Mat4::createTranslation(0, 0, -10, &expected);
  expectMatNear(view, expected);

  Mat4::createLookAt(5, 0, 0, 0, 0, 0, 0, 1, 0, &view);
  Vec3 target;
  view.transformPoint(Vec3(0, 0, 0), &target);
  // The target is 5 units from the eye, straight ahead, hence -5 on z.
  expectVecNear(target, Vec3(0, 0, -5));
}

TEST(Mat4Creators, BillboardTurnsByTheTransposedLookAt) {
  const Vec3 object(1, 2, 3);
  Mat4 m;
  Mat4::createBillboard(object, Vec3(1, 2, 13), Vec3(0, 1, 0), &m);
  // The look-at from the object towards a camera on +z is a half turn about y; the
  // position goes to m[3], m[7], m[11].
  expectMatNear(m, Mat4(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 1, 2, 3, 1));

  // Camera on the object and no forward vector: only the position is set.
  Mat4::createBillboard(object, object, Vec3(0, 1, 0), &m);
  EXPECT_EQ(m, Mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1));

  // Camera on the object with a forward vector: the back axis becomes that vector.
  Mat4::createBillboard(object, object, Vec3(0, 1, 0), Vec3(1, 0, 0), &m);
  Vec3 back;
  m.getBackVector(&back);
  expectVecNear(back, Vec3(1, 0, 0));
}

TEST(Mat4Transform, PointsTakeTranslationVectorsDoNot) {
  Mat4 m;
  Mat4::createTranslation(10, 20, 30, &m);
  m.scale(2);
  Vec3 point;
  m.transformPoint(Vec3(1, 1, 1), &point);
  EXPECT_EQ(point, Vec3(12, 22, 32));
  Vec3 vector(1, 1, 1);
  m.transformVector(&vector);
  EXPECT_EQ(vector, Vec3(2, 2, 2));
  Vec3 partial;
  // The fourth argument scales the translation: 1*2 + 10*0.5 = 7 on x, and likewise 12 and 17. A
  // value of 0 gives a pure direction, 1 a point.
  m.transformVector(1, 1, 1, 0.5f, &partial);
  EXPECT_EQ(partial, Vec3(7, 12, 17));

  Vec4 v4(1, 1, 1, 1);
  m.transformVector(&v4);
  EXPECT_EQ(v4, Vec4(12, 22, 32, 1));
  EXPECT_EQ(kSample * Vec4::UNIT_Y, Vec4(3, 13, 29, 43));
}

TEST(Mat4Compose, MultipliesOnTheRight) {
  Mat4 m;
  Mat4::createTranslation(5, 0, 0, &m);
  Mat4 rotated;
  // Writing to a separate destination leaves m as the bare translation, which the copies below
  // start from.
  m.rotateZ(kPi / 2, &rotated);
  Vec3 p;
  rotated.transformPoint(Vec3(1, 0, 0), &p);  // rotate first, then translate
  expectVecNear(p, Vec3(5, 1, 0));

  Mat4 viaAxis = m;
  viaAxis.rotate(Vec3(0, 0, 1), kPi / 2);
  expectMatNear(viaAxis, rotated);
  Mat4 viaQuat = m;
  viaQuat.rotate(Quaternion(0, 0, std::sin(kPi / 4), std::cos(kPi / 4)));
  expectMatNear(viaQuat, rotated);
}

// Right, up and back are the first three columns with the bottom row left out; left, down and
// forward are their negations.
TEST(Mat4Axes, ReadFromTheColumns) {
  Vec3 v;
  kSample.getRightVector(&v);
  EXPECT_EQ(v, Vec3(2, 11, 23));
  kSample.getLeftVector(&v);
  EXPECT_EQ(v, Vec3(-2, -11, -23));
  kSample.getUpVector(&v);
  EXPECT_EQ(v, Vec3(3, 13, 29));
  kSample.getDownVector(&v);
  EXPECT_EQ(v, Vec3(-3, -13, -29));
  kSample.getBackVector(&v);
  EXPECT_EQ(v, Vec3(5, 17, 31));
  kSample.getForwardVector(&v);
  EXPECT_EQ(v, Vec3(-5, -17, -31));
}

TEST(Mat4Decompose, RecoversScaleRotationAndTranslation) {
  Mat4 scale;
  Mat4::createScale(2, 3, -4, &scale);
  Vec3 s;
  scale.getScale(&s);
  // The column lengths are 2, 3 and 4; the minus on z keeps the mirroring, which lengths alone
  // would lose.
  EXPECT_EQ(s, Vec3(2, 3, -4));

  // Rotations about each axis, including half turns that take the other branches.
  struct Case {
    Vec3 axis;
    float angle;
  };
  const Case cases[] = {
      {{0, 0, 1}, 0.5f}, {{1, 0, 0}, 3.1f}, {{0, 1, 0}, 3.1f}, {{0, 0, 1}, 3.1f}, {{1, 2, 3}, 1.0f},
  };
  // At 3.1 radians, close to pi, the quaternion's w is nearly 0, so recovering the rotation must
  // not depend on dividing by it.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.axis.x << c.axis.y << c.axis.z << " " << c.angle);
    Mat4 m;
    Mat4::createTranslation(7, 8, 9, &m);
    m.rotate(c.axis, c.angle);
    m.scale(2, 3, 4);
    Vec3 scaleOut, translation;
    Quaternion rotation;
    ASSERT_TRUE(m.decompose(&scaleOut, &rotation, &translation));
    expectVecNear(scaleOut, Vec3(2, 3, 4), 1e-4f);
    // Rotating and scaling on the right leave the fourth column alone, so the translation comes
    // back exactly.
    EXPECT_EQ(translation, Vec3(7, 8, 9));
    // A quaternion and its negation are the same rotation, so the matrices are compared, not the
    // quaternions.
    Mat4 rebuilt;
    Mat4::createRotation(rotation, &rebuilt);
    Mat4 expected;
    Mat4::createRotation(c.axis, c.angle, &expected);
    expectMatNear(rebuilt, expected, 1e-4f);
  }
}

TEST(Mat4Decompose, ZeroColumnGivesScaleButNoRotation) {
  Mat4 m(0, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1);
  Vec3 s(-1, -1, -1);
  Quaternion q(9, 9, 9, 9);
  // The x column is zero and cannot be divided by its length, so no rotation can be found. The
  // scale is still written, while the quaternion keeps its 9s.
  EXPECT_FALSE(m.decompose(&s, &q, nullptr));
  EXPECT_EQ(s, Vec3(0, 1, 1));
  EXPECT_EQ(q, Quaternion(9, 9, 9, 9));
  EXPECT_FALSE(m.getRotation(&q));
  // Without a rotation to compute the same matrix decomposes fine.
  Vec3 t;
  EXPECT_TRUE(m.decompose(&s, nullptr, &t));
  EXPECT_EQ(t, Vec3(1, 2, 3));
}

TEST(MathUtil, KernelsAcceptAliasedDestinations) {
  float m[16];
  std::memcpy(m, kSample.m, sizeof(m));
  MathUtil::transposeMatrix(m, m);
  EXPECT_EQ(Mat4(m), kSample.getTransposed());

  float v[4] = {1, 2, 3, 4};
  MathUtil::transformVec4(Mat4::IDENTITY.m, v, v);
  EXPECT_EQ(Vec4(v), Vec4(1, 2, 3, 4));
  float p[3] = {1, 0, 0};
  const float q[3] = {0, 1, 0};
  // x cross y is z. Storing the first result component, 0, into p[0] too early would turn the
  // last, 1*1 - 0*0, into 0.
  MathUtil::crossVec3(p, q, p);
  EXPECT_EQ(Vec3(p), Vec3(0, 0, 1));
}

TEST(Quaternion, IdentityAndZero) {
  EXPECT_TRUE(Quaternion().isIdentity());
  EXPECT_TRUE(Quaternion::identity().isIdentity());
  EXPECT_TRUE(Quaternion::zero().isZero());
  // Turns the same way as the identity, but isIdentity looks at the components.
  EXPECT_FALSE(Quaternion(0, 0, 0, -1).isIdentity());
  Quaternion q(1, 2, 3, 4);
  q.setIdentity();
  EXPECT_EQ(q, Quaternion::identity());
}
