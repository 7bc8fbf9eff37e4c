/*
 * Builds, combines and interpolates rotations held as four floats. The constructors and setters
 * funnel into the two create functions; the matrix route hands the work to Mat4::getRotation. The
 * get variants and operators wrap the in-place or static versions. Interpolation comes in three
 * forms: a linear blend, a polynomial slerp that takes the shorter arc, and a trigonometric slerp
 * from which squad is built.
 */
#include "foundation/math/Quaternion.h"

#include <cmath>

#include "foundation/math/Mat4.h"
#include "foundation/math/Vec3.h"

namespace brim {

namespace {

// Below this squared length (or length) a quaternion has no direction.
constexpr float kTinyLength = 0.000001f;
constexpr float kTinySine = 0.00001f;

float dot(const Quaternion& a, const Quaternion& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// a * p + b * q, component by component.
Quaternion blend(float a, const Quaternion& p, float b, const Quaternion& q) {
  return Quaternion(a * p.x + b * q.x, a * p.y + b * q.y, a * p.z + b * q.z, a * p.w + b * q.w);
}

// The series of the fast slerp for one squared argument s and the spread
// term v: a cubic in s that approximates sin(s·θ)/(s·sin θ) near its range.
float slerpRatio(float s, float v, float p2) {
  float e = (s - 16.0f) * p2 - 0.0015873016f;
  e = e * (s - 9.0f) * v + 0.033333335f;
  e = e * (s - 4.0f) * v - 0.33333334f;
  return e * (s - 1.0f) * v + 1.0f;
}

}  // namespace

Quaternion::Quaternion(const float* array) : x(array[0]), y(array[1]), z(array[2]), w(array[3]) {}

Quaternion::Quaternion(const Mat4& m) { set(m); }

Quaternion::Quaternion(const Vec3& axis, float angle) { set(axis, angle); }

void Quaternion::set(float xx, float yy, float zz, float ww) {
  x = xx;
  y = yy;
  z = zz;
  w = ww;
}

void Quaternion::set(const Quaternion& q) { *this = q; }

void Quaternion::set(const Mat4& m) { createFromRotationMatrix(m, this); }

void Quaternion::set(const Vec3& axis, float angle) { createFromAxisAngle(axis, angle, this); }

void Quaternion::setIdentity() { set(0.0f, 0.0f, 0.0f, 1.0f); }

bool Quaternion::isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }

bool Quaternion::isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }

void Quaternion::createFromRotationMatrix(const Mat4& m, Quaternion* dst) { m.getRotation(dst); }

void Quaternion::createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst) {
  // A unit quaternion carries half the angle: a turn of pi about z becomes (0, 0, 1, 0), up to
  // rounding.
  const float half = angle * 0.5f;
  const float sinHalf = std::sin(half);
  Vec3 n(axis);
  n.normalize();
  dst->set(n.x * sinHalf, n.y * sinHalf, n.z * sinHalf, std::cos(half));
}

void Quaternion::conjugate() {
  x = -x;
  y = -y;
  z = -z;
}

Quaternion Quaternion::getConjugated() const {
  Quaternion q(*this);
  q.conjugate();
  return q;
}

void Quaternion::normalize() {
  float n = dot(*this, *this);
  // Skips the root and division, so repeated calls do not drift.
  if (n == 1.0f) return;
  n = std::sqrt(n);
  // The threshold applies to the length here, but to the squared length in inverse(): a quaternion
  // of length 0.0005 is normalised, yet inverse() refuses it.
  if (n < kTinyLength) return;
  n = 1.0f / n;
  set(x * n, y * n, z * n, w * n);
}

Quaternion Quaternion::getNormalized() const {
  Quaternion q(*this);
  q.normalize();
  return q;
}

bool Quaternion::inverse() {
  float n = dot(*this, *this);
  // At unit length the conjugate is already the inverse.
  if (n == 1.0f) {
    conjugate();
    return true;
  }
  if (n < kTinyLength) return false;
  // Conjugate over squared length: (0, 0, 0, 2) has n = 4 and becomes (0, 0, 0, 0.5).
  n = 1.0f / n;
  set(-x * n, -y * n, -z * n, w * n);
  return true;
}

Quaternion Quaternion::getInversed() const {
  Quaternion q(*this);
  // The result is ignored, so a near-zero quaternion comes back as an unchanged copy.
  q.inverse();
  return q;
}

void Quaternion::multiply(const Quaternion& q) { multiply(*this, q, this); }

void Quaternion::multiply(const Quaternion& q1, const Quaternion& q2, Quaternion* dst) {
  // Order matters: (1, 0, 0, 0) times (0, 1, 0, 0) gives z = 1, the reverse gives z = -1. All four
  // sums are finished before dst is written, because dst may be q1 or q2.
  const float px = q1.w * q2.x + q1.x * q2.w + q1.y * q2.z - q1.z * q2.y;
  const float py = q1.w * q2.y - q1.x * q2.z + q1.y * q2.w + q1.z * q2.x;
  const float pz = q1.w * q2.z + q1.x * q2.y - q1.y * q2.x + q1.z * q2.w;
  const float pw = q1.w * q2.w - q1.x * q2.x - q1.y * q2.y - q1.z * q2.z;
  dst->set(px, py, pz, pw);
}

float Quaternion::toAxisAngle(Vec3* axis) const {
  // acos needs w as the cosine of the half angle, hence the normalised copy. The angle runs from 0
  // to 2 pi; w = 0 gives pi.
  const Quaternion q = getNormalized();
  axis->set(q.x, q.y, q.z);
  axis->normalize();
  return 2.0f * std::acos(q.w);
}

void Quaternion::lerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst) {
  if (t == 0.0f) {
    *dst = q1;
  } else if (t == 1.0f) {
    *dst = q2;
  } else {
    *dst = blend(1.0f - t, q1, t, q2);
  }
}

void Quaternion::slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst) {
  if (t == 0.0f || q1 == q2) {
    *dst = q1;
    return;
  }
  if (t == 1.0f) {
    *dst = q2;
    return;
  }
  const float c = dot(q1, q2);
  // q and -q are the same rotation, so a negative dot product flips the sign of q1's weight to get
  // the shorter arc. Just above t = 0 the result is then near -q1.
  const float alpha = c >= 0.0f ? 1.0f : -1.0f;
  const float y = 1.0f + alpha * c;
  // A polynomial guess and one Newton step bring r close to 1 / sqrt(2 * y), the factor that
  // scales the sum of two unit quaternions to unit length. v is then about 1 minus the cosine of
  // half the angle between them.
  float r = 1.09f - (0.476537f - 0.0903321f * y) * y;
  r = r * (1.5f - y * r * r);
  const float v = 1.0f - y * r;

  // Interpolates between the midpoint and the nearer end. For t = 0.25, u is 0.25, so f1 = 0.5
  // weights the midpoint, f2a = 0.5 weights q1 and f2b is 0.
  const float d = t - 0.5f;
  const float u = std::fabs(d);
  float f2a = u - d;
  float f2b = u + d;
  const float u2 = 2.0f * u;
  float f1 = 1.0f - u2;

  const float p2 = 4.409171e-5f * v;
  const float ratio1 = slerpRatio(f1 * f1, v, p2);
  const float ratio2 = slerpRatio(u2 * u2, v, p2);
  f1 = f1 * ratio1 * r;
  f2a = f2a * ratio2;
  f2b = f2b * ratio2;

  const Quaternion q = blend(alpha * (f1 + f2a), q1, f1 + f2b, q2);
  // One Newton step towards unit length.
  const float k = 1.5f - 0.5f * dot(q, q);
  dst->set(q.x * k, q.y * k, q.z * k, q.w * k);
}

void Quaternion::slerpForSquad(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst) {
  const float c = dot(q1, q2);
  // Rounding can push the dot product of unit inputs past 1, outside the domain of acos and the
  // root below.
  if (std::fabs(c) >= 1.0f) {
    *dst = q1;
    return;
  }
  const float omega = std::acos(c);
  // The sine of omega, the divisor of both weights; near zero it would blow them up, so q1 is
  // returned instead.
  const float s = std::sqrt(1.0f - c * c);
  if (std::fabs(s) <= kTinySine) {
    *dst = q1;
    return;
  }
  *dst = blend(std::sin((1.0f - t) * omega) / s, q1, std::sin(t * omega) / s, q2);
}

void Quaternion::squad(const Quaternion& q1, const Quaternion& q2, const Quaternion& s1,
                       const Quaternion& s2, float t, Quaternion* dst) {
  Quaternion a, b;
  slerpForSquad(q1, q2, t, &a);
  slerpForSquad(s1, s2, t, &b);
  // The blend weight is 0 at both ends and peaks at 0.5 for t = 0.5, so s1 and s2 bend the path
  // without moving its ends.
  slerpForSquad(a, b, 2.0f * t * (1.0f - t), dst);
}

Quaternion Quaternion::operator*(const Quaternion& q) const {
  Quaternion result;
  multiply(*this, q, &result);
  return result;
}

Quaternion& Quaternion::operator*=(const Quaternion& q) {
  multiply(q);
  return *this;
}

const Quaternion& Quaternion::identity() {
  static const Quaternion value(0.0f, 0.0f, 0.0f, 1.0f);
  return value;
}

const Quaternion& Quaternion::zero() {
  static const Quaternion value(0.0f, 0.0f, 0.0f, 0.0f);
  return value;
}

}  // namespace brim
