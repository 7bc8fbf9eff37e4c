#include "foundation/math/Quaternion.h"

namespace brim {

Quaternion::Quaternion(const float* array) : x(array[0]), y(array[1]), z(array[2]), w(array[3]) {}

void Quaternion::set(float xx, float yy, float zz, float ww) {
  x = xx;
  y = yy;
  z = zz;
  w = ww;
}

void Quaternion::set(const Quaternion& q) { *this = q; }

void Quaternion::setIdentity() { set(0.0f, 0.0f, 0.0f, 1.0f); }

bool Quaternion::isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }

bool Quaternion::isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }

const Quaternion& Quaternion::identity() {
  static const Quaternion value(0.0f, 0.0f, 0.0f, 1.0f);
  return value;
}

const Quaternion& Quaternion::zero() {
  static const Quaternion value(0.0f, 0.0f, 0.0f, 0.0f);
  return value;
}

}  // namespace brim
