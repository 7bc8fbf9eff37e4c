/*
 * Turns transform records (position, two skews, two scales) into 2D matrices and back. Work in a
 * parent's space goes through matrices: both records are converted, the matrices are concatenated,
 * and the product is decomposed into the record passed in. The affine and Mat4 overloads share the
 * same linear part and the same decomposition, so both give the same record for the same
 * transform.
 */
#include "editors/brimstudio/BoneTransformMath.h"

#include <cmath>

#include "editors/brimstudio/ArmatureDatas.h"
#include "foundation/math/AffineTransform.h"
#include "foundation/math/Mat4.h"

namespace brim {
namespace brimstudio {

namespace {

// The float nearest to pi/2, as the editors computed with it.
constexpr double kHalfPiFloat = 1.5707964f;

// The image of the unit x vector is (a, b), that of the unit y vector (c, d); the decomposition
// relies on this pairing.
struct Linear {
    float a, b, c, d;
};

// sin and cos run in double on the float angle and are stored as float.
float floatSin(float angle)
{
    return float(std::sin(double(angle)));
}

float floatCos(float angle)
{
    return float(std::cos(double(angle)));
}

Linear linearPart(const BaseData* record)
{
    // Both forms give the same values, as sin(-x) is -sin(x) and cos(-x) is cos(x); this one needs
    // two trigonometric calls instead of four. An inexact match merely takes the general form.
    if (record->_skewX == -record->_skewY) {
        const float sine = floatSin(record->_skewX);
        const float cosine = floatCos(record->_skewX);
        return {record->_scaleX * cosine, -record->_scaleX * sine, record->_scaleY * sine, record->_scaleY * cosine};
    }
    return {record->_scaleX * floatCos(record->_skewY), record->_scaleX * floatSin(record->_skewY),
            record->_scaleY * floatSin(record->_skewX), record->_scaleY * floatCos(record->_skewX)};
}

// p1 and p2 are the images of the unit vectors y and x, without translation.
void writeRecord(const Vec2& p1, const Vec2& p2, const Linear& linear, float x, float y, BaseData* record)
{
    // Undoes linearPart: with c = scaleY * sin(skewX) and d = scaleY * cos(skewX), atan2(d, c) is
    // pi/2 - skewX. Angles come back within one turn, so extra full turns are lost.
    record->_skewX = float(-(std::atan2(double(p1.y), double(p1.x)) - kHalfPiFloat));
    record->_skewY = float(std::atan2(double(p2.y), double(p2.x)));
    // A root is never negative, so a mirrored axis returns as a skew: scaleX -1 with no skew gives
    // a = -1, b = 0, hence scaleX 1 and a half turn in skewY.
    record->_scaleX = float(std::sqrt(double(linear.a * linear.a + linear.b * linear.b)));
    record->_scaleY = float(std::sqrt(double(linear.c * linear.c + linear.d * linear.d)));
    record->_x = x;
    record->_y = y;
}

AffineTransform matrixOf(const BaseData* record)
{
    AffineTransform matrix;
    BoneTransformMath::baseDataToMatrix(record, matrix);
    return matrix;
}

// Works on a copy because the parent must keep its scales; its position and skews still count.
AffineTransform matrixWithoutScale(const BaseData* parent)
{
    BaseData unscaled;
    unscaled.copy(parent);
    unscaled._scaleX = 1.0f;
    unscaled._scaleY = 1.0f;
    return matrixOf(&unscaled);
}

}  // namespace

void BoneTransformMath::baseDataToMatrix(const BaseData* record, AffineTransform& matrix)
{
    const Linear linear = linearPart(record);
    matrix = AffineTransformMake(linear.a, linear.b, linear.c, linear.d, record->_x, record->_y);
}

void BoneTransformMath::baseDataToMatrix(const BaseData* record, Mat4& matrix)
{
    const Linear linear = linearPart(record);
    matrix = Mat4();
    // Column-major places: 0 and 1 hold the x axis, 4 and 5 the y axis, 12 and 13 the translation.
    // The Mat4 overload of matrixToBaseData reads the same six.
    matrix.m[0] = linear.a;
    matrix.m[1] = linear.b;
    matrix.m[4] = linear.c;
    matrix.m[5] = linear.d;
    matrix.m[12] = record->_x;
    matrix.m[13] = record->_y;
}

void BoneTransformMath::matrixToBaseData(const AffineTransform& matrix, BaseData* record)
{
    const Vec2 origin(matrix.tx, matrix.ty);
    const Vec2 p1 = PointApplyAffineTransform(Vec2(0, 1), matrix) - origin;
    const Vec2 p2 = PointApplyAffineTransform(Vec2(1, 0), matrix) - origin;
    writeRecord(p1, p2, {matrix.a, matrix.b, matrix.c, matrix.d}, matrix.tx, matrix.ty, record);
}

void BoneTransformMath::matrixToBaseData(const Mat4& matrix, BaseData* record)
{
    const Vec2 origin(matrix.m[12], matrix.m[13]);
    const Vec2 p1 = PointApplyTransform(Vec2(0, 1), matrix) - origin;
    const Vec2 p2 = PointApplyTransform(Vec2(1, 0), matrix) - origin;
    writeRecord(p1, p2, {matrix.m[0], matrix.m[1], matrix.m[4], matrix.m[5]}, matrix.m[12], matrix.m[13], record);
}

// Scales are summed, not multiplied, so source acts as a difference: scale 0.5 added to 1 gives
// 1.5, and scale 0 changes nothing.
void BoneTransformMath::addBaseData(BaseData* target, const BaseData* source)
{
    target->_x += source->_x;
    target->_y += source->_y;
    target->_skewX += source->_skewX;
    target->_skewY += source->_skewY;
    target->_scaleX += source->_scaleX;
    target->_scaleY += source->_scaleY;
}

void BoneTransformMath::subtractBaseData(BaseData* target, const BaseData* source)
{
    target->_x -= source->_x;
    target->_y -= source->_y;
    target->_skewX -= source->_skewX;
    target->_skewY -= source->_skewY;
    target->_scaleX -= source->_scaleX;
    target->_scaleY -= source->_scaleY;
}

// The parent's scales must not be 0, or its matrix has no inverse. With a parent at x 10 and scale
// 2, a record at x 14 becomes x 2, as (14 - 10) / 2.
void BoneTransformMath::relativeToParent(BaseData* record, const BaseData* parent)
{
    matrixToBaseData(AffineTransformConcat(matrixOf(record), AffineTransformInvert(matrixOf(parent))), record);
}

// In the same example x becomes 4, since only the parent's position and skews are undone.
void BoneTransformMath::relativeToParentWithoutScale(BaseData* record, const BaseData* parent)
{
    matrixToBaseData(AffineTransformConcat(matrixOf(record), AffineTransformInvert(matrixWithoutScale(parent))),
                     record);
}

// The inverse of relativeToParent: x 2 under a parent at x 10 with scale 2 gives 14, or 12 in the
// variant without scale.
void BoneTransformMath::composeWithParent(BaseData* record, const BaseData* parent)
{
    matrixToBaseData(AffineTransformConcat(matrixOf(record), matrixOf(parent)), record);
}

void BoneTransformMath::composeWithParentWithoutScale(BaseData* record, const BaseData* parent)
{
    matrixToBaseData(AffineTransformConcat(matrixOf(record), matrixWithoutScale(parent)), record);
}

}  // namespace brimstudio
}  // namespace brim
