#pragma once

#include <cstdint>

namespace brim {

/** A 3D vector or point of three floats. */
class Vec3 {
 public:
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
  /** Reads x, y and z from the first three floats of the array. */
  explicit Vec3(const float* array);
  /** The vector from p1 to p2. */
  Vec3(const Vec3& p1, const Vec3& p2);

  /** The colour 0xRRGGBB as (r, g, b) / 255; the top byte is ignored. */
  static Vec3 fromColor(uint32_t color);

  void set(float xx, float yy, float zz);
  void set(const float* array);
  void set(const Vec3& v);
  void set(const Vec3& p1, const Vec3& p2);

  Vec3 operator+(const Vec3& v) const { return Vec3(x + v.x, y + v.y, z + v.z); }
  Vec3 operator-(const Vec3& v) const { return Vec3(x - v.x, y - v.y, z - v.z); }
  Vec3 operator-() const { return Vec3(-x, -y, -z); }
  Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
  Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
  Vec3& operator+=(const Vec3& v);
  Vec3& operator-=(const Vec3& v);
  Vec3& operator*=(float s);
  /** Exact comparison. */
  bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const Vec3& v) const { return !(*this == v); }

  void add(const Vec3& v);
  void subtract(const Vec3& v);
  void scale(float s);
  void negate();
  static void add(const Vec3& p, const Vec3& q, Vec3* dst);
  static void subtract(const Vec3& p, const Vec3& q, Vec3* dst);

  float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
  static float dot(const Vec3& p, const Vec3& q) { return p.dot(q); }
  /** In place: this becomes this x v. */
  void cross(const Vec3& v);
  static void cross(const Vec3& p, const Vec3& q, Vec3* dst);
  /** The unsigned angle between p and q. */
  static float angle(const Vec3& p, const Vec3& q);

  float length() const;
  float lengthSquared() const { return x * x + y * y + z * z; }
  float distance(const Vec3& v) const;
  float distanceSquared(const Vec3& v) const;
  /** Scales to unit length; a vector of length 1 or of (near) zero length is kept as is. */
  void normalize();
  Vec3 getNormalized() const;

  bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
  bool isOne() const { return x == 1.0f && y == 1.0f && z == 1.0f; }

  void clamp(const Vec3& min, const Vec3& max);
  static void clamp(const Vec3& v, const Vec3& min, const Vec3& max, Vec3* dst);
  /** Moves this towards target by elapsedTime / (elapsedTime + responseTime) of the way. */
  void smooth(const Vec3& target, float elapsedTime, float responseTime);

  static const Vec3 ZERO;
  static const Vec3 ONE;
  static const Vec3 UNIT_X;
  static const Vec3 UNIT_Y;
  static const Vec3 UNIT_Z;
};

inline Vec3 operator*(float s, const Vec3& v) { return v * s; }

}  // namespace brim
