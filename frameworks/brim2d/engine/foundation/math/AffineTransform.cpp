/*
 * Implements 2D affine maps stored as six floats, and carries points, sizes and rectangles through
 * them or through a full Mat4. Transforms are plain values: the functions that build or combine
 * them return a new one and leave their inputs alone. Both rectangle functions map four corners
 * and pass them to one shared bounding-box helper, so a rotated rectangle comes back as its
 * axis-aligned enclosure. Two converters copy the six floats to and from a 4x4 float array.
 */
#include "foundation/math/AffineTransform.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "foundation/math/Mat4.h"

namespace brim {

// A default-constructed AffineTransform is all zeros and sends every point to the origin, so code
// that needs a neutral starting transform must use this value.
const AffineTransform AffineTransform::IDENTITY = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
  return AffineTransform{a, b, c, d, tx, ty};
}

AffineTransform AffineTransformMakeIdentity() { return AffineTransform::IDENTITY; }

Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t) {
  // Summed in double and rounded once, so chained node transforms drift less.
  const double x = static_cast<double>(t.c) * point.y + static_cast<double>(t.a) * point.x + t.tx;
  const double y = static_cast<double>(t.b) * point.x + static_cast<double>(t.d) * point.y + t.ty;
  return Vec2(static_cast<float>(x), static_cast<float>(y));
}

Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t) {
  // The result can be negative: a quarter turn (a 0, b 1, c -1, d 0) makes a 10 by 20 size into
  // -20 by 10.
  const double w =
      static_cast<double>(t.c) * size.height + static_cast<double>(t.a) * size.width;
  const double h =
      static_cast<double>(t.b) * size.width + static_cast<double>(t.d) * size.height;
  return Size(static_cast<float>(w), static_cast<float>(h));
}

namespace {

Rect boundsOf(std::initializer_list<Vec2> points) {
  // Seeding from the first point means the list must not be empty.
  float minX = points.begin()->x, maxX = minX;
  float minY = points.begin()->y, maxY = minY;
  for (const Vec2& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t) {
  // A negative width or height is fine here, because boundsOf sorts the mapped corners and returns
  // a size that is not negative.
  const float left = rect.getMinX(), right = rect.getMaxX();
  const float bottom = rect.getMinY(), top = rect.getMaxY();
  return boundsOf({PointApplyAffineTransform(Vec2(left, bottom), t),
                   PointApplyAffineTransform(Vec2(right, bottom), t),
                   PointApplyAffineTransform(Vec2(left, top), t),
                   PointApplyAffineTransform(Vec2(right, top), t)});
}

AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty) {
  // The offset passes through a, b, c and d before it is added: under a scale of 2, translating by
  // 3 adds 6 to tx.
  return AffineTransformMake(t.a, t.b, t.c, t.d, t.a * tx + t.tx + t.c * ty,
                             t.b * tx + t.ty + t.d * ty);
}

AffineTransform AffineTransformRotate(const AffineTransform& t, float angle) {
  // The angle is in radians. The result equals concatenating a pure rotation with t, rotation
  // first, which is why tx and ty stay as they are.
  const float s = std::sin(angle);
  const float c = std::cos(angle);
  return AffineTransformMake(t.a * c + t.c * s, t.d * s + t.b * c, t.c * c - t.a * s,
                             t.d * c - t.b * s, t.tx, t.ty);
}

AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy) {
  // Scaling happens before t, so the existing translation is not scaled.
  return AffineTransformMake(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
  // Order matters: scaling by 2 and then translating by 5 gives tx 5, while translating first
  // gives tx 10, because t1's offset goes through t2.
  return AffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                             t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                             t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                             t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2) {
  // Exact comparison, so transforms reached by different arithmetic can differ by rounding.
  return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx &&
         t1.ty == t2.ty;
}

AffineTransform AffineTransformInvert(const AffineTransform& t) {
  // With a 2, d 4, tx 6, ty 8 and no shear, k is 1/8 and the inverse has a 0.5, d 0.25, tx -3, ty
  // -2.
  const float k = 1.0f / (t.a * t.d - t.b * t.c);
  return AffineTransformMake(t.d * k, -t.b * k, -t.c * k, t.a * k, k * (t.c * t.ty - t.d * t.tx),
                             k * (t.b * t.tx - t.a * t.ty));
}

void affineTransformToGLMatrix(const AffineTransform& t, float* m) {
  // Clearing first leaves only the nonzero slots to write; the ones at 10 and 15 keep z and w
  // unchanged.
  std::fill(m, m + 16, 0.0f);
  m[0] = t.a;
  m[1] = t.b;
  m[4] = t.c;
  m[5] = t.d;
  m[10] = 1.0f;
  m[12] = t.tx;
  m[13] = t.ty;
  m[15] = 1.0f;
}

void glMatrixToAffineTransform(const float* m, AffineTransform* t) {
  *t = AffineTransformMake(m[0], m[1], m[4], m[5], m[12], m[13]);
}

Vec2 PointApplyTransform(const Vec2& point, const Mat4& m) {
  // transformPoint supplies w as 1, so the matrix's translation applies. The mapped z is dropped.
  Vec3 mapped(point.x, point.y, 0.0f);
  m.transformPoint(&mapped);
  return Vec2(mapped.x, mapped.y);
}

Rect RectApplyTransform(const Rect& rect, const Mat4& m) {
  const float left = rect.getMinX(), right = rect.getMaxX();
  const float bottom = rect.getMinY(), top = rect.getMaxY();
  return boundsOf({PointApplyTransform(Vec2(left, bottom), m),
                   PointApplyTransform(Vec2(right, bottom), m),
                   PointApplyTransform(Vec2(left, top), m),
                   PointApplyTransform(Vec2(right, top), m)});
}

Mat4 TransformConcat(const Mat4& m1, const Mat4& m2) { return m1 * m2; }

}  // namespace brim
