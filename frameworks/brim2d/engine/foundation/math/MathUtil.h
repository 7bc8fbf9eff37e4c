#pragma once

namespace brim {

/**
 * Element-wise kernels over raw column-major 4x4 float matrices (16 floats).
 * Every destination may alias an input.
 */
class MathUtil {
 public:
  static void addMatrix(const float* m, float scalar, float* dst);
  static void addMatrix(const float* m1, const float* m2, float* dst);
  static void subtractMatrix(const float* m1, const float* m2, float* dst);
  static void multiplyMatrix(const float* m, float scalar, float* dst);
  /** dst = m1 * m2. */
  static void multiplyMatrix(const float* m1, const float* m2, float* dst);
  static void negateMatrix(const float* m, float* dst);
  static void transposeMatrix(const float* m, float* dst);
  /** All four rows applied to v[4]. */
  static void transformVec4(const float* m, const float* v, float* dst);
  /** The first three rows applied to (x, y, z, w), written to dst[3]. */
  static void transformVec4(const float* m, float x, float y, float z, float w, float* dst);
  /** dst[3] = p x q. */
  static void crossVec3(const float* p, const float* q, float* dst);
};

}  // namespace brim
