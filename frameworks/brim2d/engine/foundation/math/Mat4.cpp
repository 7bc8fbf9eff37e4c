/*
 * Builds, combines, inverts and takes apart 4x4 matrices held as 16 floats in column-major order,
 * with the translation in elements 12 to 14. The static creators fill a caller's matrix; the
 * rotate, scale and translate methods build such a matrix in a local and multiply it onto the
 * right of the current one. In-place forms forward to the overload with a destination, passing
 * this matrix as both input and output. Element-wise arithmetic and products are left to MathUtil,
 * while inversion and decomposition are worked out here.
 */
#include "foundation/math/Mat4.h"

#include <cmath>
#include <cstring>

#include "foundation/math/MathConstants.h"
#include "foundation/math/MathUtil.h"
#include "foundation/math/Quaternion.h"

namespace brim {

using math_detail::kSmall;
using math_detail::kTiny;

// Takes its value from the default constructor, so that constructor has to produce the identity
// that setIdentity and isIdentity rely on.
const Mat4 Mat4::IDENTITY;
const Mat4 Mat4::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

Mat4::Mat4(const float* mat) { set(mat); }

void Mat4::set(float m11, float m12, float m13, float m14, float m21, float m22, float m23,
               float m24, float m31, float m32, float m33, float m34, float m41, float m42,
               float m43, float m44) {
  *this = Mat4(m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44);
}

// The source must hold as many floats as m, in the same column-major order.
void Mat4::set(const float* mat) { std::memcpy(m, mat, sizeof(m)); }

void Mat4::set(const Mat4& mat) { set(mat.m); }

void Mat4::setIdentity() { *this = IDENTITY; }

void Mat4::setZero() { *this = ZERO; }

// ---- creators --------------------------------------------------------------

void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst) {
  const Vec3 upVector = up.getNormalized();
  // The z axis points from the target back to the eye, so the view looks down negative z. Eye and
  // target must differ, or there is no direction to normalize.
  Vec3 zAxis = eye - target;
  zAxis.normalize();
  Vec3 xAxis;
  // An up vector parallel to the viewing direction makes this cross product zero and leaves no
  // usable x axis. Otherwise up need not be perpendicular, since the y axis is recomputed from the
  // other two.
  Vec3::cross(upVector, zAxis, &xAxis);
  xAxis.normalize();
  Vec3 yAxis;
  Vec3::cross(zAxis, xAxis, &yAxis);
  yAxis.normalize();

  // Each axis is spread across a row (elements 0, 4 and 8 hold the x axis). That is the transpose
  // of the camera's own rotation, and for perpendicular unit axes the transpose is the inverse a
  // view matrix needs.
  float* d = dst->m;
  d[0] = xAxis.x;
  d[1] = yAxis.x;
  d[2] = zAxis.x;
  d[3] = 0.0f;
  d[4] = xAxis.y;
  d[5] = yAxis.y;
  d[6] = zAxis.y;
  d[7] = 0.0f;
  d[8] = xAxis.z;
  d[9] = yAxis.z;
  d[10] = zAxis.z;
  d[11] = 0.0f;
  // These terms move the eye to the origin. For an eye at (0, 0, 10) looking at the origin with y
  // up, element 14 is -10, so the target ends up ten units in front, at z -10.
  d[12] = -xAxis.dot(eye);
  d[13] = -yAxis.dot(eye);
  d[14] = -zAxis.dot(eye);
  d[15] = 1.0f;
}

void Mat4::createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                        float targetZ, float upX, float upY, float upZ, Mat4* dst) {
  createLookAt(Vec3(eyeX, eyeY, eyeZ), Vec3(targetX, targetY, targetZ), Vec3(upX, upY, upZ),
               dst);
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNearPlane,
                             float zFarPlane, Mat4* dst) {
  // The field of view is in degrees and is halved here, because the tangent below is taken from
  // the view's centre line to its edge.
  const float theta = fieldOfView * 0.017453292f * 0.5f;
  // tan has a pole at every multiple of a right angle: keep the old matrix there.
  if (std::fabs(std::fmod(static_cast<double>(theta), 1.5707963705062866)) < kSmall) return;
  // A field of view of 90 degrees gives an f of about 1; a narrower one gives a larger f and so
  // magnifies.
  const float f = 1.0f / std::tan(theta);
  const float k = 1.0f / (zFarPlane - zNearPlane);
  dst->setZero();
  dst->m[0] = f / aspectRatio;
  dst->m[5] = f;
  // Together with element 14 this maps the near plane to -1 and the far plane to 1 after division
  // by w. With planes at 1 and 3, elements 10 and 14 are -2 and -3: z -1 gives -1 over 1, and z -3
  // gives 3 over 3. The two planes must differ.
  dst->m[10] = -(zNearPlane + zFarPlane) * k;
  // Puts -z into w, so the later division by w shrinks distant points. Element 15 has to stay zero
  // for this.
  dst->m[11] = -1.0f;
  dst->m[14] = -2.0f * zFarPlane * zNearPlane * k;
}

void Mat4::createOrthographic(float width, float height, float zNearPlane, float zFarPlane,
                              Mat4* dst) {
  const float halfWidth = width / 2.0f;
  const float halfHeight = height / 2.0f;
  createOrthographicOffCenter(-halfWidth, halfWidth, -halfHeight, halfHeight, zNearPlane,
                              zFarPlane, dst);
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top,
                                       float zNearPlane, float zFarPlane, Mat4* dst) {
  // Opposite edges must differ, as each pair is a divisor. With left 0 and right 960, element 12
  // is -1, so x 0 maps to -1 and x 960 to 1.
  dst->setZero();
  dst->m[0] = 2.0f / (right - left);
  dst->m[5] = 2.0f / (top - bottom);
  dst->m[10] = 2.0f / (zNearPlane - zFarPlane);
  dst->m[12] = (left + right) / (left - right);
  dst->m[13] = (bottom + top) / (bottom - top);
  dst->m[14] = (zNearPlane + zFarPlane) / (zNearPlane - zFarPlane);
  dst->m[15] = 1.0f;
}

namespace {

void createBillboardHelper(const Vec3& objectPosition, const Vec3& cameraPosition,
                           const Vec3& cameraUpVector, const Vec3* cameraForwardVector,
                           Mat4* dst) {
  const Vec3 delta(objectPosition, cameraPosition);
  // Compares the squared distance, which avoids a square root; kSmall is therefore a limit on the
  // square, not on the distance.
  const bool isSufficientDelta = delta.lengthSquared() > kSmall;

  dst->setIdentity();
  dst->m[3] = objectPosition.x;
  dst->m[7] = objectPosition.y;
  dst->m[11] = objectPosition.z;

  // Without a usable direction the rotation part stays identity.
  if (!cameraForwardVector && !isSufficientDelta) return;
  // With the camera (almost) on the object, face along the forward vector instead.
  const Vec3 target = isSufficientDelta ? cameraPosition : objectPosition - *cameraForwardVector;
  Mat4 lookAt;
  Mat4::createLookAt(objectPosition, target, cameraUpVector, &lookAt);
  // Copies the 3x3 part transposed, which undoes the inversion inside createLookAt and yields the
  // object's own orientation. Its negative z axis then points at the target.
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) dst->m[4 * column + row] = lookAt.m[4 * row + column];
  }
}

}  // namespace

void Mat4::createBillboard(const Vec3& objectPosition, const Vec3& cameraPosition,
                           const Vec3& cameraUpVector, Mat4* dst) {
  // The null forward vector means there is no fallback direction when the camera sits on the
  // object.
  createBillboardHelper(objectPosition, cameraPosition, cameraUpVector, nullptr, dst);
}

void Mat4::createBillboard(const Vec3& objectPosition, const Vec3& cameraPosition,
                           const Vec3& cameraUpVector, const Vec3& cameraForwardVector,
                           Mat4* dst) {
  createBillboardHelper(objectPosition, cameraPosition, cameraUpVector, &cameraForwardVector,
                        dst);
}

void Mat4::createScale(const Vec3& scale, Mat4* dst) {
  createScale(scale.x, scale.y, scale.z, dst);
}

void Mat4::createScale(float xScale, float yScale, float zScale, Mat4* dst) {
  dst->setIdentity();
  dst->m[0] = xScale;
  dst->m[5] = yScale;
  dst->m[10] = zScale;
}

namespace {

// The rotation block goes to m[0..2], m[4..6], m[8..10]; the rest becomes identity.
void setRotationBlock(const float block[9], Mat4* dst) {
  dst->setIdentity();
  // The block is laid out three floats to a column, so block[5], column 1 and row 2, lands in
  // element 6.
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) dst->m[4 * column + row] = block[3 * column + row];
  }
}

}  // namespace

void Mat4::createRotation(const Quaternion& q, Mat4* dst) {
  // The formula assumes a unit quaternion; any other length distorts the result. With z and w both
  // the square root of one half, z * z2 and w * z2 are 1, so the first column is (0, 1, 0), a
  // quarter turn about z.
  const float x2 = q.x + q.x;
  const float y2 = q.y + q.y;
  const float z2 = q.z + q.z;
  const float block[9] = {
      1.0f - q.y * y2 - q.z * z2, q.x * y2 + q.w * z2,        q.x * z2 - q.w * y2,
      q.x * y2 - q.w * z2,        1.0f - q.x * x2 - q.z * z2, q.y * z2 + q.w * x2,
      q.x * z2 + q.w * y2,        q.y * z2 - q.w * x2,        1.0f - q.x * x2 - q.y * y2,
  };
  setRotationBlock(block, dst);
}

void Mat4::createRotation(const Vec3& axis, float angle, Mat4* dst) {
  float x = axis.x, y = axis.y, z = axis.z;
  const float n = x * x + y * y + z * z;
  // An axis that is already exactly unit length skips the square root and the divisions.
  if (n != 1.0f) {
    const float length = std::sqrt(n);
    // A (near) zero axis is used as given rather than blown up.
    if (length > kSmall) {
      x /= length;
      y /= length;
      z /= length;
    }
  }
  // Axis-angle formula with the angle in radians. For the axis (0, 0, 1) the t terms vanish except
  // in the last element, and the block matches createRotationZ.
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float t = 1.0f - c;
  const float block[9] = {
      t * x * x + c,     t * x * y + s * z, t * x * z - s * y,
      t * x * y - s * z, t * y * y + c,     t * y * z + s * x,
      t * x * z + s * y, t * y * z - s * x, t * z * z + c,
  };
  setRotationBlock(block, dst);
}

void Mat4::createRotationX(float angle, Mat4* dst) {
  // A positive angle turns the y axis towards the z axis.
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  dst->setIdentity();
  dst->m[5] = c;
  dst->m[6] = s;
  dst->m[9] = -s;
  dst->m[10] = c;
}

void Mat4::createRotationY(float angle, Mat4* dst) {
  // A positive angle turns the z axis towards the x axis, which is why the negative sine sits in
  // element 2, below the diagonal, unlike in the X and Z versions.
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  dst->setIdentity();
  dst->m[0] = c;
  dst->m[2] = -s;
  dst->m[8] = s;
  dst->m[10] = c;
}

void Mat4::createRotationZ(float angle, Mat4* dst) {
  // A positive angle turns the x axis towards the y axis: a quarter turn sends (1, 0, 0) to (0, 1,
  // 0).
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  dst->setIdentity();
  dst->m[0] = c;
  dst->m[1] = s;
  dst->m[4] = -s;
  dst->m[5] = c;
}

void Mat4::createTranslation(const Vec3& translation, Mat4* dst) {
  createTranslation(translation.x, translation.y, translation.z, dst);
}

void Mat4::createTranslation(float xTranslation, float yTranslation, float zTranslation,
                             Mat4* dst) {
  dst->setIdentity();
  dst->m[12] = xTranslation;
  dst->m[13] = yTranslation;
  dst->m[14] = zTranslation;
}

// ---- arithmetic ------------------------------------------------------------

void Mat4::add(float scalar) { add(scalar, this); }

void Mat4::add(float scalar, Mat4* dst) const { MathUtil::addMatrix(m, scalar, dst->m); }

void Mat4::add(const Mat4& mat) { add(*this, mat, this); }

void Mat4::add(const Mat4& m1, const Mat4& m2, Mat4* dst) {
  MathUtil::addMatrix(m1.m, m2.m, dst->m);
}

void Mat4::subtract(const Mat4& mat) { subtract(*this, mat, this); }

void Mat4::subtract(const Mat4& m1, const Mat4& m2, Mat4* dst) {
  MathUtil::subtractMatrix(m1.m, m2.m, dst->m);
}

// The argument is the right-hand factor. Input and output are the same array here, so
// MathUtil::multiplyMatrix must not overwrite elements it still has to read.
void Mat4::multiply(const Mat4& mat) { multiply(*this, mat, this); }

void Mat4::multiply(const Mat4& m1, const Mat4& m2, Mat4* dst) {
  MathUtil::multiplyMatrix(m1.m, m2.m, dst->m);
}

void Mat4::multiply(float scalar) { multiply(*this, scalar, this); }

void Mat4::multiply(float scalar, Mat4* dst) const { multiply(*this, scalar, dst); }

void Mat4::multiply(const Mat4& mat, float scalar, Mat4* dst) {
  MathUtil::multiplyMatrix(mat.m, scalar, dst->m);
}

void Mat4::negate() { MathUtil::negateMatrix(m, m); }

Mat4 Mat4::getNegated() const {
  Mat4 result(*this);
  result.negate();
  return result;
}

// Source and destination are the same array, so the MathUtil routine has to cope with swapping in
// place.
void Mat4::transpose() { MathUtil::transposeMatrix(m, m); }

Mat4 Mat4::getTransposed() const {
  Mat4 result(*this);
  result.transpose();
  return result;
}

namespace {

// The 2x2 minors of the top two rows (a) and bottom two rows (b), shared by the
// determinant and the adjugate.
struct Minors {
  // The digits 0 to 5 stand for the element pairs 01, 02, 03, 12, 13 and 23 within each group of
  // four, so a3 combines elements 1 and 2 of the first two groups.
  float a0, a1, a2, a3, a4, a5;
  float b0, b1, b2, b3, b4, b5;
};

Minors minorsOf(const float* m) {
  Minors n;
  n.a0 = m[0] * m[5] - m[1] * m[4];
  n.a1 = m[0] * m[6] - m[2] * m[4];
  n.a2 = m[0] * m[7] - m[3] * m[4];
  n.a3 = m[1] * m[6] - m[2] * m[5];
  n.a4 = m[1] * m[7] - m[3] * m[5];
  n.a5 = m[2] * m[7] - m[3] * m[6];
  n.b0 = m[8] * m[13] - m[9] * m[12];
  n.b1 = m[8] * m[14] - m[10] * m[12];
  n.b2 = m[8] * m[15] - m[11] * m[12];
  n.b3 = m[9] * m[14] - m[10] * m[13];
  n.b4 = m[9] * m[15] - m[11] * m[13];
  n.b5 = m[10] * m[15] - m[11] * m[14];
  return n;
}

float determinantOf(const Minors& n) {
  // Each minor of the first half is paired with the one using the other two positions, with
  // alternating signs from the expansion. For a diagonal of 2, 3, 4, 5 only a0 * b5 survives: 6 *
  // 20 = 120.
  return n.a0 * n.b5 - n.a1 * n.b4 + n.a2 * n.b3 + n.a3 * n.b2 - n.a4 * n.b1 + n.a5 * n.b0;
}

}  // namespace

float Mat4::determinant() const { return determinantOf(minorsOf(m)); }

bool Mat4::inverse() {
  const Minors n = minorsOf(m);
  const float det = determinantOf(n);
  // On failure the matrix is left untouched. The limit is absolute: a uniform scale of 0.01
  // already brings the determinant down to 0.000001.
  if (std::fabs(det) <= kTiny) return false;

  // Collected in a separate array because later entries still read the original elements of m.
  float adjugate[16];
  adjugate[0] = m[5] * n.b5 - m[6] * n.b4 + m[7] * n.b3;
  adjugate[1] = -m[1] * n.b5 + m[2] * n.b4 - m[3] * n.b3;
  adjugate[2] = m[13] * n.a5 - m[14] * n.a4 + m[15] * n.a3;
  adjugate[3] = -m[9] * n.a5 + m[10] * n.a4 - m[11] * n.a3;
  adjugate[4] = -m[4] * n.b5 + m[6] * n.b2 - m[7] * n.b1;
  adjugate[5] = m[0] * n.b5 - m[2] * n.b2 + m[3] * n.b1;
  adjugate[6] = -m[12] * n.a5 + m[14] * n.a2 - m[15] * n.a1;
  adjugate[7] = m[8] * n.a5 - m[10] * n.a2 + m[11] * n.a1;
  adjugate[8] = m[4] * n.b4 - m[5] * n.b2 + m[7] * n.b0;
  adjugate[9] = -m[0] * n.b4 + m[1] * n.b2 - m[3] * n.b0;
  adjugate[10] = m[12] * n.a4 - m[13] * n.a2 + m[15] * n.a0;
  adjugate[11] = -m[8] * n.a4 + m[9] * n.a2 - m[11] * n.a0;
  adjugate[12] = -m[4] * n.b3 + m[5] * n.b1 - m[6] * n.b0;
  adjugate[13] = m[0] * n.b3 - m[1] * n.b1 + m[2] * n.b0;
  adjugate[14] = -m[12] * n.a3 + m[13] * n.a1 - m[14] * n.a0;
  adjugate[15] = m[8] * n.a3 - m[9] * n.a1 + m[10] * n.a0;
  MathUtil::multiplyMatrix(adjugate, 1.0f / det, m);
  return true;
}

Mat4 Mat4::getInversed() const {
  Mat4 result(*this);
  // The success flag is not passed on: a singular matrix comes back as an unchanged copy. Call
  // inverse directly when that case must be detected.
  result.inverse();
  return result;
}

// Compares bytes, so a negative zero in any element makes this false even though operator== would
// treat it as equal to zero.
bool Mat4::isIdentity() const { return std::memcmp(m, IDENTITY.m, sizeof(m)) == 0; }

// ---- decomposition ---------------------------------------------------------

bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const {
  // Each output pointer may be null, and the work for it is then skipped. Translation is read
  // straight from its elements and cannot fail.
  if (translation) translation->set(m[12], m[13], m[14]);
  if (!scale && !rotation) return true;

  // The first three columns are the images of the unit axes, so their lengths are the scale
  // factors.
  Vec3 xAxis(m[0], m[1], m[2]);
  const float scaleX = xAxis.length();
  Vec3 yAxis(m[4], m[5], m[6]);
  const float scaleY = yAxis.length();
  Vec3 zAxis(m[8], m[9], m[10]);
  float scaleZ = zAxis.length();
  // A mirrored matrix is read as a negative z scale.
  if (determinant() < 0) scaleZ = -scaleZ;
  // Written before the check below, so the scale is filled in even when the method returns false.
  if (scale) scale->set(scaleX, scaleY, scaleZ);
  if (!rotation) return true;

  // A flattened axis has no direction to recover; the rotation is left as the caller passed it.
  if (scaleX < kTiny || scaleY < kTiny || std::fabs(scaleZ) < kTiny) return false;

  xAxis.scale(1.0f / scaleX);
  yAxis.scale(1.0f / scaleY);
  // Dividing by the negative scale of a mirrored matrix flips this axis back, leaving a proper
  // rotation. A mirror in x, diagonal (-1, 1, 1), thus reads as scale (1, 1, -1) with a half turn
  // about y.
  zAxis.scale(1.0f / scaleZ);

  const float X = xAxis.x;
  const float Y = yAxis.y;
  const float Z = zAxis.z;
  // For a pure rotation this sum is four times w squared. The w branch is taken whenever it
  // exceeds kSmall; x, y and z compete only when w is close to zero.
  const float trace = X + Y + Z + 1.0f;
  // Pick the largest of w, x, y, z to divide by, for stability.
  if (trace > kSmall) {
    // Here s is 1 / (4w). For the identity the trace is 4, so s is 0.25, w is 1 and the
    // differences give zero for x, y and z.
    const float s = 0.5f / std::sqrt(trace);
    rotation->w = 0.25f / s;
    rotation->x = (yAxis.z - zAxis.y) * s;
    rotation->y = (zAxis.x - xAxis.z) * s;
    rotation->z = (xAxis.y - yAxis.x) * s;
  } else if (X > Y && X > Z) {
    // The root covers four times x squared. A half turn about x has the diagonal 1, -1, -1, so s
    // is 0.25, x is 1 and w is 0.
    const float s = 0.5f / std::sqrt(1.0f + X - Y - Z);
    rotation->w = (yAxis.z - zAxis.y) * s;
    rotation->x = 0.25f / s;
    rotation->y = (yAxis.x + xAxis.y) * s;
    rotation->z = (zAxis.x + xAxis.z) * s;
  } else if (Y > Z) {
    // Reached also when X ties with Y, which is harmless because either is then large enough to
    // divide by.
    const float s = 0.5f / std::sqrt(1.0f + Y - X - Z);
    rotation->w = (zAxis.x - xAxis.z) * s;
    rotation->x = (yAxis.x + xAxis.y) * s;
    rotation->y = 0.25f / s;
    rotation->z = (zAxis.y + yAxis.z) * s;
  } else {
    const float s = 0.5f / std::sqrt(1.0f + Z - X - Y);
    rotation->w = (xAxis.y - yAxis.x) * s;
    rotation->x = (zAxis.x + xAxis.z) * s;
    rotation->y = (zAxis.y + yAxis.z) * s;
    rotation->z = 0.25f / s;
  }
  return true;
}

void Mat4::getScale(Vec3* scale) const { decompose(scale, nullptr, nullptr); }

bool Mat4::getRotation(Quaternion* rotation) const {
  // False means an axis was too short to normalize.
  return decompose(nullptr, rotation, nullptr);
}

void Mat4::getTranslation(Vec3* translation) const { decompose(nullptr, nullptr, translation); }

// The direction getters return matrix columns as stored, so a scaled matrix gives vectors that are
// not unit length.
void Mat4::getUpVector(Vec3* dst) const { dst->set(m[4], m[5], m[6]); }

void Mat4::getDownVector(Vec3* dst) const { dst->set(-m[4], -m[5], -m[6]); }

void Mat4::getLeftVector(Vec3* dst) const { dst->set(-m[0], -m[1], -m[2]); }

void Mat4::getRightVector(Vec3* dst) const { dst->set(m[0], m[1], m[2]); }

// Forward is negative z, the same convention as the viewing direction in createLookAt.
void Mat4::getForwardVector(Vec3* dst) const { dst->set(-m[8], -m[9], -m[10]); }

void Mat4::getBackVector(Vec3* dst) const { dst->set(m[8], m[9], m[10]); }

// ---- composition -----------------------------------------------------------

void Mat4::rotate(const Quaternion& q) { rotate(q, this); }

void Mat4::rotate(const Quaternion& q, Mat4* dst) const {
  Mat4 r;
  createRotation(q, &r);
  // The destination may be this matrix, as in the overload above; the rotation sits in its own
  // local, so only the left factor is shared with the output.
  multiply(*this, r, dst);
}

void Mat4::rotate(const Vec3& axis, float angle) { rotate(axis, angle, this); }

void Mat4::rotate(const Vec3& axis, float angle, Mat4* dst) const {
  Mat4 r;
  createRotation(axis, angle, &r);
  multiply(*this, r, dst);
}

void Mat4::rotateX(float angle) { rotateX(angle, this); }

void Mat4::rotateX(float angle, Mat4* dst) const {
  Mat4 r;
  createRotationX(angle, &r);
  multiply(*this, r, dst);
}

void Mat4::rotateY(float angle) { rotateY(angle, this); }

void Mat4::rotateY(float angle, Mat4* dst) const {
  Mat4 r;
  createRotationY(angle, &r);
  multiply(*this, r, dst);
}

void Mat4::rotateZ(float angle) { rotateZ(angle, this); }

void Mat4::rotateZ(float angle, Mat4* dst) const {
  Mat4 r;
  createRotationZ(angle, &r);
  multiply(*this, r, dst);
}

void Mat4::scale(float value) { scale(value, value, value, this); }

void Mat4::scale(float value, Mat4* dst) const { scale(value, value, value, dst); }

void Mat4::scale(float xScale, float yScale, float zScale) {
  scale(xScale, yScale, zScale, this);
}

void Mat4::scale(float xScale, float yScale, float zScale, Mat4* dst) const {
  Mat4 s;
  createScale(xScale, yScale, zScale, &s);
  multiply(*this, s, dst);
}

void Mat4::scale(const Vec3& s) { scale(s.x, s.y, s.z, this); }

void Mat4::scale(const Vec3& s, Mat4* dst) const { scale(s.x, s.y, s.z, dst); }

void Mat4::translate(float x, float y, float z) { translate(x, y, z, this); }

void Mat4::translate(float x, float y, float z, Mat4* dst) const {
  Mat4 t;
  createTranslation(x, y, z, &t);
  multiply(*this, t, dst);
}

void Mat4::translate(const Vec3& t) { translate(t.x, t.y, t.z, this); }

void Mat4::translate(const Vec3& t, Mat4* dst) const { translate(t.x, t.y, t.z, dst); }

// ---- vectors ---------------------------------------------------------------

void Mat4::transformPoint(Vec3* point) const {
  // A w of 1 lets the translation take part: moving by (5, 0, 0) takes (1, 2, 3) to (6, 2, 3). The
  // coordinates are passed by value, so writing back into the same point is fine.
  transformVector(point->x, point->y, point->z, 1.0f, point);
}

void Mat4::transformPoint(const Vec3& point, Vec3* dst) const {
  transformVector(point.x, point.y, point.z, 1.0f, dst);
}

void Mat4::transformVector(Vec3* vector) const {
  // A w of 0 cancels the translation, as directions and offsets require.
  transformVector(vector->x, vector->y, vector->z, 0.0f, vector);
}

void Mat4::transformVector(const Vec3& vector, Vec3* dst) const {
  transformVector(vector.x, vector.y, vector.z, 0.0f, dst);
}

void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const {
  // Only x, y and z are kept. There is no division by w, so a perspective matrix needs the Vec4
  // version to obtain the w to divide by.
  float result[3];
  MathUtil::transformVec4(m, x, y, z, w, result);
  dst->set(result);
}

void Mat4::transformVector(Vec4* vector) const { transformVector(*vector, vector); }

void Mat4::transformVector(const Vec4& vector, Vec4* dst) const {
  // Working on local copies lets the vector and the destination be the same object, which the
  // in-place overload relies on.
  const float v[4] = {vector.x, vector.y, vector.z, vector.w};
  float result[4];
  MathUtil::transformVec4(m, v, result);
  dst->set(result);
}

// ---- operators -------------------------------------------------------------

Mat4 Mat4::operator+(const Mat4& mat) const {
  Mat4 result;
  add(*this, mat, &result);
  return result;
}

Mat4& Mat4::operator+=(const Mat4& mat) {
  add(mat);
  return *this;
}

Mat4 Mat4::operator-(const Mat4& mat) const {
  Mat4 result;
  subtract(*this, mat, &result);
  return result;
}

Mat4& Mat4::operator-=(const Mat4& mat) {
  subtract(mat);
  return *this;
}

Mat4 Mat4::operator*(const Mat4& mat) const {
  Mat4 result;
  multiply(*this, mat, &result);
  return result;
}

Mat4& Mat4::operator*=(const Mat4& mat) {
  // Multiplies on the right, so a *= b equals a = a * b.
  multiply(mat);
  return *this;
}

Vec4 Mat4::operator*(const Vec4& v) const {
  Vec4 result;
  transformVector(v, &result);
  return result;
}

bool Mat4::operator==(const Mat4& mat) const {
  for (int i = 0; i < 16; ++i) {
    // Compares by value: zero equals negative zero, and a matrix containing NaN is unequal even to
    // itself.
    if (m[i] != mat.m[i]) return false;
  }
  return true;
}

}  // namespace brim
