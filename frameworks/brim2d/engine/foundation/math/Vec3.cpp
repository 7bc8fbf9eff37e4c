/*
 * Does the out-of-line arithmetic of a three-float vector on top of the header's inline operators.
 * Compound operators forward to the named methods, which work out all new components before the
 * three-float set stores them. The in-place cross and clamp pass this as the destination of their
 * static forms, so those must cope with a destination that is also an input.
 */
#include "foundation/math/Vec3.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/MathConstants.h"
#include "foundation/math/MathUtil.h"

namespace brim {

const Vec3 Vec3::ZERO(0.0f, 0.0f, 0.0f);
const Vec3 Vec3::ONE(1.0f, 1.0f, 1.0f);
const Vec3 Vec3::UNIT_X(1.0f, 0.0f, 0.0f);
const Vec3 Vec3::UNIT_Y(0.0f, 1.0f, 0.0f);
const Vec3 Vec3::UNIT_Z(0.0f, 0.0f, 1.0f);

Vec3::Vec3(const float* array) { set(array); }

Vec3::Vec3(const Vec3& p1, const Vec3& p2) { set(p1, p2); }

// 0xFF8000 gives (1, 0.502, 0), from the bytes 255, 128 and 0.
Vec3 Vec3::fromColor(uint32_t color) {
  const auto channel = [color](int shift) {
    return static_cast<float>((color >> shift) & 0xFFu) / 255.0f;
  };
  return Vec3(channel(16), channel(8), channel(0));
}

void Vec3::set(float xx, float yy, float zz) {
  x = xx;
  y = yy;
  z = zz;
}

void Vec3::set(const float* array) { set(array[0], array[1], array[2]); }

void Vec3::set(const Vec3& v) { set(v.x, v.y, v.z); }

void Vec3::set(const Vec3& p1, const Vec3& p2) { set(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z); }

Vec3& Vec3::operator+=(const Vec3& v) {
  add(v);
  return *this;
}

Vec3& Vec3::operator-=(const Vec3& v) {
  subtract(v);
  return *this;
}

Vec3& Vec3::operator*=(float s) {
  scale(s);
  return *this;
}

void Vec3::add(const Vec3& v) { set(x + v.x, y + v.y, z + v.z); }

void Vec3::subtract(const Vec3& v) { set(x - v.x, y - v.y, z - v.z); }

void Vec3::scale(float s) { set(x * s, y * s, z * s); }

void Vec3::negate() { set(-x, -y, -z); }

void Vec3::add(const Vec3& p, const Vec3& q, Vec3* dst) { *dst = p + q; }

void Vec3::subtract(const Vec3& p, const Vec3& q, Vec3* dst) { *dst = p - q; }

void Vec3::cross(const Vec3& v) { cross(*this, v, this); }

void Vec3::cross(const Vec3& p, const Vec3& q, Vec3* dst) {
  // Only the address of x is passed, so y and z must stay directly behind it, in that order.
  MathUtil::crossVec3(&p.x, &q.x, &dst->x);
}

float Vec3::angle(const Vec3& p, const Vec3& q) {
  Vec3 c;
  cross(p, q, &c);
  // Both arguments carry the factor |p||q|, so neither vector needs unit length. The tiny term
  // keeps the first argument above zero: a zero vector yields pi/2.
  return std::atan2(c.length() + 1e-37f, p.dot(q));
}

float Vec3::length() const { return std::sqrt(lengthSquared()); }

float Vec3::distance(const Vec3& v) const { return std::sqrt(distanceSquared(v)); }

float Vec3::distanceSquared(const Vec3& v) const { return (v - *this).lengthSquared(); }

void Vec3::normalize() {
  float n = lengthSquared();
  if (n == 1.0f) return;
  n = std::sqrt(n);
  // Leaves before the division below could blow up; (0, 3, 4) has n = 5 and becomes (0, 0.6, 0.8).
  if (n < math_detail::kTiny) return;
  scale(1.0f / n);
}

Vec3 Vec3::getNormalized() const {
  Vec3 v(*this);
  v.normalize();
  return v;
}

void Vec3::clamp(const Vec3& min, const Vec3& max) { clamp(*this, min, max, this); }

void Vec3::clamp(const Vec3& v, const Vec3& min, const Vec3& max, Vec3* dst) {
  // The upper bound is applied last, so max wins where min exceeds it.
  dst->set(std::min(std::max(v.x, min.x), max.x), std::min(std::max(v.y, min.y), max.y),
           std::min(std::max(v.z, min.z), max.z));
}

void Vec3::smooth(const Vec3& target, float elapsedTime, float responseTime) {
  // With 1 elapsed and a response of 3, a quarter of the gap closes; a response of 0 lands on the
  // target.
  if (elapsedTime > 0) *this += (target - *this) * (elapsedTime / (elapsedTime + responseTime));
}

}  // namespace brim
