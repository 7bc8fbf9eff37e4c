/*
 * Does the out-of-line arithmetic of a four-float vector, treating w like the other components
 * throughout. Compound operators forward to the named methods, which build a whole new vector with
 * the inline operators and then assign it, so an operand may be the vector itself. Only the angle
 * gives w a role of its own, as the scalar part of a quaternion.
 */
#include "foundation/math/Vec4.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/MathConstants.h"

namespace brim {

const Vec4 Vec4::ZERO(0.0f, 0.0f, 0.0f, 0.0f);
const Vec4 Vec4::ONE(1.0f, 1.0f, 1.0f, 1.0f);
const Vec4 Vec4::UNIT_X(1.0f, 0.0f, 0.0f, 0.0f);
const Vec4 Vec4::UNIT_Y(0.0f, 1.0f, 0.0f, 0.0f);
const Vec4 Vec4::UNIT_Z(0.0f, 0.0f, 1.0f, 0.0f);
const Vec4 Vec4::UNIT_W(0.0f, 0.0f, 0.0f, 1.0f);

Vec4::Vec4(const float* array) { set(array); }

Vec4::Vec4(const Vec4& p1, const Vec4& p2) { set(p1, p2); }

// Red sits in the top byte and alpha in the lowest, so 0xFF800040 gives (1, 0.502, 0, 0.251). A
// colour without an alpha byte would land one channel off.
Vec4 Vec4::fromColor(uint32_t color) {
  const auto channel = [color](int shift) {
    return static_cast<float>((color >> shift) & 0xFFu) / 255.0f;
  };
  return Vec4(channel(24), channel(16), channel(8), channel(0));
}

void Vec4::set(float xx, float yy, float zz, float ww) {
  x = xx;
  y = yy;
  z = zz;
  w = ww;
}

void Vec4::set(const float* array) { set(array[0], array[1], array[2], array[3]); }

void Vec4::set(const Vec4& v) { set(v.x, v.y, v.z, v.w); }

// Between two points with w = 1 the result has w = 0, a direction.
void Vec4::set(const Vec4& p1, const Vec4& p2) { *this = p2 - p1; }

Vec4& Vec4::operator+=(const Vec4& v) {
  add(v);
  return *this;
}

Vec4& Vec4::operator-=(const Vec4& v) {
  subtract(v);
  return *this;
}

Vec4& Vec4::operator*=(float s) {
  scale(s);
  return *this;
}

void Vec4::add(const Vec4& v) { *this = *this + v; }

void Vec4::subtract(const Vec4& v) { *this = *this - v; }

void Vec4::scale(float s) { *this = *this * s; }

void Vec4::negate() { *this = -*this; }

void Vec4::add(const Vec4& p, const Vec4& q, Vec4* dst) { *dst = p + q; }

void Vec4::subtract(const Vec4& p, const Vec4& q, Vec4* dst) { *dst = p - q; }

float Vec4::angle(const Vec4& p, const Vec4& q) {
  // The vector part of the quaternion product conj(p) * q.
  const float dx = p.w * q.x - p.x * q.w - p.y * q.z + p.z * q.y;
  const float dy = p.w * q.y - p.y * q.w - p.z * q.x + p.x * q.z;
  const float dz = p.w * q.z - p.z * q.w - p.x * q.y + p.y * q.x;
  // For unit quaternions this is half the rotation between them: identity against a quarter turn
  // gives pi/4. Negating one input changes the result, although it stands for the same rotation.
  return std::atan2(std::sqrt(dx * dx + dy * dy + dz * dz) + 1e-37f, p.dot(q));
}

float Vec4::length() const { return std::sqrt(lengthSquared()); }

float Vec4::distance(const Vec4& v) const { return std::sqrt(distanceSquared(v)); }

float Vec4::distanceSquared(const Vec4& v) const { return (v - *this).lengthSquared(); }

// Here w counts towards the length, so this is no homogeneous divide: (0, 0, 3, 4) becomes (0, 0,
// 0.6, 0.8).
void Vec4::normalize() {
  float n = lengthSquared();
  if (n == 1.0f) return;
  n = std::sqrt(n);
  if (n < math_detail::kTiny) return;
  scale(1.0f / n);
}

Vec4 Vec4::getNormalized() const {
  Vec4 v(*this);
  v.normalize();
  return v;
}

void Vec4::clamp(const Vec4& min, const Vec4& max) { clamp(*this, min, max, this); }

void Vec4::clamp(const Vec4& v, const Vec4& min, const Vec4& max, Vec4* dst) {
  // Every component is computed before set writes, so dst may be v or either bound.
  dst->set(std::min(std::max(v.x, min.x), max.x), std::min(std::max(v.y, min.y), max.y),
           std::min(std::max(v.z, min.z), max.z), std::min(std::max(v.w, min.w), max.w));
}

void Vec4::smooth(const Vec4& target, float elapsedTime, float responseTime) {
  // The check also keeps 0 / 0 out when both times are zero.
  if (elapsedTime > 0) *this += (target - *this) * (elapsedTime / (elapsedTime + responseTime));
}

}  // namespace brim
