#pragma once

#include <cstdint>

namespace brim {

/** A 4D vector of four floats; also a homogeneous point (w = 1) or direction (w = 0). */
class Vec4 {
 public:
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vec4() = default;
  constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
  /** Reads the four components from the first four floats of the array. */
  explicit Vec4(const float* array);
  /** The vector from p1 to p2. */
  Vec4(const Vec4& p1, const Vec4& p2);

  /** The colour 0xRRGGBBAA as (r, g, b, a) / 255. */
  static Vec4 fromColor(uint32_t color);

  void set(float xx, float yy, float zz, float ww);
  void set(const float* array);
  void set(const Vec4& v);
  void set(const Vec4& p1, const Vec4& p2);

  Vec4 operator+(const Vec4& v) const { return Vec4(x + v.x, y + v.y, z + v.z, w + v.w); }
  Vec4 operator-(const Vec4& v) const { return Vec4(x - v.x, y - v.y, z - v.z, w - v.w); }
  Vec4 operator-() const { return Vec4(-x, -y, -z, -w); }
  Vec4 operator*(float s) const { return Vec4(x * s, y * s, z * s, w * s); }
  Vec4 operator/(float s) const { return Vec4(x / s, y / s, z / s, w / s); }
  Vec4& operator+=(const Vec4& v);
  Vec4& operator-=(const Vec4& v);
  Vec4& operator*=(float s);
  /** Exact comparison. */
  bool operator==(const Vec4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
  bool operator!=(const Vec4& v) const { return !(*this == v); }

  void add(const Vec4& v);
  void subtract(const Vec4& v);
  void scale(float s);
  void negate();
  static void add(const Vec4& p, const Vec4& q, Vec4* dst);
  static void subtract(const Vec4& p, const Vec4& q, Vec4* dst);

  float dot(const Vec4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
  static float dot(const Vec4& p, const Vec4& q) { return p.dot(q); }
  /** The angle between p and q read as quaternions. */
  static float angle(const Vec4& p, const Vec4& q);

  float length() const;
  float lengthSquared() const { return x * x + y * y + z * z + w * w; }
  float distance(const Vec4& v) const;
  float distanceSquared(const Vec4& v) const;
  /** Scales to unit length; a vector of length 1 or of (near) zero length is kept as is. */
  void normalize();
  Vec4 getNormalized() const;

  bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }
  bool isOne() const { return x == 1.0f && y == 1.0f && z == 1.0f && w == 1.0f; }

  void clamp(const Vec4& min, const Vec4& max);
  static void clamp(const Vec4& v, const Vec4& min, const Vec4& max, Vec4* dst);
  /** Moves this towards target by elapsedTime / (elapsedTime + responseTime) of the way. */
  void smooth(const Vec4& target, float elapsedTime, float responseTime);

  static const Vec4 ZERO;
  static const Vec4 ONE;
  static const Vec4 UNIT_X;
  static const Vec4 UNIT_Y;
  static const Vec4 UNIT_Z;
  static const Vec4 UNIT_W;
};

inline Vec4 operator*(float s, const Vec4& v) { return v * s; }

}  // namespace brim
