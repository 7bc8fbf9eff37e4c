#pragma once

#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"

namespace brim {

class Quaternion;

/**
 * A 4x4 float matrix stored column-major: element m[4 * column + row]; the translation
 * is m[12], m[13], m[14]. Angles are in radians except the perspective field of view.
 * Every operation that writes to dst accepts dst aliasing an operand.
 */
class Mat4 {
 public:
  float m[16];

  /** A copy of IDENTITY. */
  constexpr Mat4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
  /** The sixteen values given row by row (m11, m12, ..., m44). */
  constexpr Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23,
                 float m24, float m31, float m32, float m33, float m34, float m41, float m42,
                 float m43, float m44)
      : m{m11, m21, m31, m41, m12, m22, m32, m42, m13, m23, m33, m43, m14, m24, m34, m44} {}
  /** Sixteen floats already in column-major order. */
  explicit Mat4(const float* mat);

  void set(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
           float m31, float m32, float m33, float m34, float m41, float m42, float m43,
           float m44);
  void set(const float* mat);
  void set(const Mat4& mat);
  void setIdentity();
  void setZero();

  static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
  static void createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                           float targetZ, float upX, float upY, float upZ, Mat4* dst);
  /** fieldOfView is in degrees; at a multiple of 180 degrees dst is left untouched. */
  static void createPerspective(float fieldOfView, float aspectRatio, float zNearPlane,
                                float zFarPlane, Mat4* dst);
  static void createOrthographic(float width, float height, float zNearPlane, float zFarPlane,
                                 Mat4* dst);
  static void createOrthographicOffCenter(float left, float right, float bottom, float top,
                                          float zNearPlane, float zFarPlane, Mat4* dst);
  static void createBillboard(const Vec3& objectPosition, const Vec3& cameraPosition,
                              const Vec3& cameraUpVector, Mat4* dst);
  static void createBillboard(const Vec3& objectPosition, const Vec3& cameraPosition,
                              const Vec3& cameraUpVector, const Vec3& cameraForwardVector,
                              Mat4* dst);
  static void createScale(const Vec3& scale, Mat4* dst);
  static void createScale(float xScale, float yScale, float zScale, Mat4* dst);
  static void createRotation(const Quaternion& quat, Mat4* dst);
  static void createRotation(const Vec3& axis, float angle, Mat4* dst);
  static void createRotationX(float angle, Mat4* dst);
  static void createRotationY(float angle, Mat4* dst);
  static void createRotationZ(float angle, Mat4* dst);
  static void createTranslation(const Vec3& translation, Mat4* dst);
  static void createTranslation(float xTranslation, float yTranslation, float zTranslation,
                                Mat4* dst);

  /** Adds scalar to every element. */
  void add(float scalar);
  void add(float scalar, Mat4* dst) const;
  void add(const Mat4& mat);
  static void add(const Mat4& m1, const Mat4& m2, Mat4* dst);
  void subtract(const Mat4& mat);
  static void subtract(const Mat4& m1, const Mat4& m2, Mat4* dst);

  /** this = this * mat. */
  void multiply(const Mat4& mat);
  /** dst = m1 * m2. */
  static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst);
  void multiply(float scalar);
  void multiply(float scalar, Mat4* dst) const;
  static void multiply(const Mat4& mat, float scalar, Mat4* dst);

  void negate();
  Mat4 getNegated() const;
  void transpose();
  Mat4 getTransposed() const;

  float determinant() const;
  /** Inverts in place; false, with the matrix unchanged, when it is (near) singular. */
  bool inverse();
  /** An inverted copy; a singular matrix comes back unchanged. */
  Mat4 getInversed() const;
  /** Bit for bit equal to IDENTITY. */
  bool isIdentity() const;

  /**
   * Splits into scale, rotation and translation; each output may be null. False when the
   * rotation was asked for but an axis has (near) zero scale.
   */
  bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
  void getScale(Vec3* scale) const;
  bool getRotation(Quaternion* rotation) const;
  void getTranslation(Vec3* translation) const;

  void getUpVector(Vec3* dst) const;
  void getDownVector(Vec3* dst) const;
  void getLeftVector(Vec3* dst) const;
  void getRightVector(Vec3* dst) const;
  void getForwardVector(Vec3* dst) const;
  void getBackVector(Vec3* dst) const;

  // Composition: this (or dst) = this * the elementary matrix.
  void rotate(const Quaternion& q);
  void rotate(const Quaternion& q, Mat4* dst) const;
  void rotate(const Vec3& axis, float angle);
  void rotate(const Vec3& axis, float angle, Mat4* dst) const;
  void rotateX(float angle);
  void rotateX(float angle, Mat4* dst) const;
  void rotateY(float angle);
  void rotateY(float angle, Mat4* dst) const;
  void rotateZ(float angle);
  void rotateZ(float angle, Mat4* dst) const;
  void scale(float value);
  void scale(float value, Mat4* dst) const;
  void scale(float xScale, float yScale, float zScale);
  void scale(float xScale, float yScale, float zScale, Mat4* dst) const;
  void scale(const Vec3& s);
  void scale(const Vec3& s, Mat4* dst) const;
  void translate(float x, float y, float z);
  void translate(float x, float y, float z, Mat4* dst) const;
  void translate(const Vec3& t);
  void translate(const Vec3& t, Mat4* dst) const;

  /** The point (w = 1) transformed, in place; no division by w. */
  void transformPoint(Vec3* point) const;
  void transformPoint(const Vec3& point, Vec3* dst) const;
  /** The direction (w = 0) transformed: translation does not apply. */
  void transformVector(Vec3* vector) const;
  void transformVector(const Vec3& vector, Vec3* dst) const;
  /** The first three rows applied to (x, y, z, w). */
  void transformVector(float x, float y, float z, float w, Vec3* dst) const;
  void transformVector(Vec4* vector) const;
  void transformVector(const Vec4& vector, Vec4* dst) const;

  Mat4 operator+(const Mat4& mat) const;
  Mat4& operator+=(const Mat4& mat);
  Mat4 operator-(const Mat4& mat) const;
  Mat4& operator-=(const Mat4& mat);
  Mat4 operator-() const { return getNegated(); }
  Mat4 operator*(const Mat4& mat) const;
  Mat4& operator*=(const Mat4& mat);
  /** All four rows applied to v. */
  Vec4 operator*(const Vec4& v) const;
  /** Exact element-wise comparison. */
  bool operator==(const Mat4& mat) const;
  bool operator!=(const Mat4& mat) const { return !(*this == mat); }

  static const Mat4 IDENTITY;
  static const Mat4 ZERO;
};

}  // namespace brim
