#pragma once

#include "foundation/math/Geometry.h"

namespace brim {

class Mat4;

/** A 2D affine map: (x, y) to (a*x + c*y + tx, b*x + d*y + ty). */
struct AffineTransform {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  float d = 0.0f;
  float tx = 0.0f;
  float ty = 0.0f;

  static const AffineTransform IDENTITY;
};

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty);
AffineTransform AffineTransformMakeIdentity();

Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
/** Scales and rotates the size; no translation. */
Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t);
/** The bounding box of the four transformed corners. */
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t);

/** Translation in the transform's own frame. */
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty);
AffineTransform AffineTransformRotate(const AffineTransform& t, float angle);
AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy);
/** t1 applied first, then t2. */
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2);
/** Non-finite values for a singular transform. */
AffineTransform AffineTransformInvert(const AffineTransform& t);

/** Writes t as a column-major 4x4 matrix into the 16 floats of m. */
void affineTransformToGLMatrix(const AffineTransform& t, float* m);
/** Reads a, b, c, d, tx, ty from a column-major 4x4 matrix. */
void glMatrixToAffineTransform(const float* m, AffineTransform* t);

/** The point (x, y, 0) through m; its x and y. */
Vec2 PointApplyTransform(const Vec2& point, const Mat4& m);
/** The bounding box of the four corners mapped through m. */
Rect RectApplyTransform(const Rect& rect, const Mat4& m);
/** m1 * m2. */
Mat4 TransformConcat(const Mat4& m1, const Mat4& m2);

}  // namespace brim
