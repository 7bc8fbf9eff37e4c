#pragma once

namespace brim {

/** A rotation as a quaternion of four floats; w is the scalar part. */
class Quaternion {
 public:
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  /** The identity rotation (0, 0, 0, 1). */
  constexpr Quaternion() = default;
  constexpr Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
  /** Reads x, y, z and w from the first four floats of the array. */
  explicit Quaternion(const float* array);

  void set(float xx, float yy, float zz, float ww);
  void set(const Quaternion& q);
  void setIdentity();

  /** x, y and z are 0 and w is 1, compared exactly. */
  bool isIdentity() const;
  bool isZero() const;

  /** Exact comparison. */
  bool operator==(const Quaternion& q) const {
    return x == q.x && y == q.y && z == q.z && w == q.w;
  }
  bool operator!=(const Quaternion& q) const { return !(*this == q); }

  static const Quaternion& identity();
  static const Quaternion& zero();
};

}  // namespace brim
