#pragma once

namespace brim {

class Mat4;
class Vec3;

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
  /** The rotation part of the matrix. */
  explicit Quaternion(const Mat4& m);
  /** The rotation of angle radians about the axis. */
  Quaternion(const Vec3& axis, float angle);

  void set(float xx, float yy, float zz, float ww);
  void set(const Quaternion& q);
  void set(const Mat4& m);
  void set(const Vec3& axis, float angle);
  void setIdentity();

  /** x, y and z are 0 and w is 1, compared exactly. */
  bool isIdentity() const;
  bool isZero() const;

  static void createFromRotationMatrix(const Mat4& m, Quaternion* dst);
  /** angle in radians; the axis need not be of unit length. */
  static void createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst);

  void conjugate();
  Quaternion getConjugated() const;
  /** Scales to unit length; a unit or (near) zero quaternion is left as it is. */
  void normalize();
  Quaternion getNormalized() const;
  /** False, with the value unchanged, for a (near) zero quaternion. */
  bool inverse();
  Quaternion getInversed() const;

  /** this = this * q. */
  void multiply(const Quaternion& q);
  /** dst = q1 * q2 (Hamilton product); dst may alias an operand. */
  static void multiply(const Quaternion& q1, const Quaternion& q2, Quaternion* dst);
  /** The angle in radians; the unit axis goes to axis. */
  float toAxisAngle(Vec3* axis) const;

  /** Component-wise, not normalised; t = 0 and t = 1 give the ends exactly. */
  static void lerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);
  /**
   * The fast spherical interpolation: a polynomial approximation that takes
   * the shorter arc and corrects small length errors of its inputs. Animated
   * poses depend on its exact arithmetic.
   */
  static void slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);
  /** The exact spherical interpolation, without folding onto the shorter arc. */
  static void slerpForSquad(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);
  static void squad(const Quaternion& q1, const Quaternion& q2, const Quaternion& s1,
                    const Quaternion& s2, float t, Quaternion* dst);

  Quaternion operator*(const Quaternion& q) const;
  Quaternion& operator*=(const Quaternion& q);

  /** Exact comparison. */
  bool operator==(const Quaternion& q) const {
    return x == q.x && y == q.y && z == q.z && w == q.w;
  }
  bool operator!=(const Quaternion& q) const { return !(*this == q); }

  static const Quaternion& identity();
  static const Quaternion& zero();
};

}  // namespace brim
