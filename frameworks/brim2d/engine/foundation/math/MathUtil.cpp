/*
 * Does plain arithmetic on float arrays that hold 4x4 matrices, with an element at 4 * column +
 * row. The element-wise loops read and write the same index, so dst may be exactly an input. The
 * products, the transpose and the cross product keep inputs or results in locals until nothing
 * still needed can be overwritten.
 */
#include "foundation/math/MathUtil.h"

#include <cstring>

namespace brim {

namespace {
constexpr int kElements = 16;
}

void MathUtil::addMatrix(const float* m, float scalar, float* dst) {
  for (int i = 0; i < kElements; ++i) dst[i] = m[i] + scalar;
}

void MathUtil::addMatrix(const float* m1, const float* m2, float* dst) {
  for (int i = 0; i < kElements; ++i) dst[i] = m1[i] + m2[i];
}

void MathUtil::subtractMatrix(const float* m1, const float* m2, float* dst) {
  for (int i = 0; i < kElements; ++i) dst[i] = m1[i] - m2[i];
}

void MathUtil::multiplyMatrix(const float* m, float scalar, float* dst) {
  for (int i = 0; i < kElements; ++i) dst[i] = m[i] * scalar;
}

void MathUtil::multiplyMatrix(const float* m1, const float* m2, float* dst) {
  // Built in a temporary so dst may be m1 or m2.
  float product[kElements];
  // Each column of the product is m1 applied to that column of m2. For x translations of 2 and 3,
  // product[12] = 1 * 3 + 2 * 1 = 5.
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      product[4 * column + row] =
          m1[row] * m2[4 * column] + m1[4 + row] * m2[4 * column + 1] +
          m1[8 + row] * m2[4 * column + 2] + m1[12 + row] * m2[4 * column + 3];
    }
  }
  std::memcpy(dst, product, sizeof(product));
}

void MathUtil::negateMatrix(const float* m, float* dst) {
  for (int i = 0; i < kElements; ++i) dst[i] = -m[i];
}

void MathUtil::transposeMatrix(const float* m, float* dst) {
  // Swapping in place would lose elements not yet read when dst is m.
  float transposed[kElements];
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) transposed[4 * row + column] = m[4 * column + row];
  }
  std::memcpy(dst, transposed, sizeof(transposed));
}

void MathUtil::transformVec4(const float* m, const float* v, float* dst) {
  const float x = v[0], y = v[1], z = v[2], w = v[3];
  for (int row = 0; row < 4; ++row) {
    dst[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row] * w;
  }
}

void MathUtil::transformVec4(const float* m, float x, float y, float z, float w, float* dst) {
  // Only three floats are written, so a three-float dst is enough and the fourth row of m is
  // ignored.
  float result[3];
  for (int row = 0; row < 3; ++row) {
    result[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row] * w;
  }
  std::memcpy(dst, result, sizeof(result));
}

void MathUtil::crossVec3(const float* p, const float* q, float* dst) {
  const float x = p[1] * q[2] - p[2] * q[1];
  const float y = p[2] * q[0] - p[0] * q[2];
  const float z = p[0] * q[1] - p[1] * q[0];
  dst[0] = x;
  dst[1] = y;
  dst[2] = z;
}

}  // namespace brim
