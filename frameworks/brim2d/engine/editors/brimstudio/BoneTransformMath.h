#pragma once

namespace brim {

struct AffineTransform;
class Mat4;

namespace brimstudio {

class BaseData;

/**
 * Conversions between transform records and matrices. Pure functions: every
 * scratch value lives in the call, so the background armature loader may
 * call them while the main thread does too.
 */
class BoneTransformMath {
public:
    /** Skews equal and opposite are a plain rotation and take the rotation form. */
    static void baseDataToMatrix(const BaseData* record, AffineTransform& matrix);
    static void baseDataToMatrix(const BaseData* record, Mat4& matrix);
    /** Writes position, skews and scales; the other fields stay. */
    static void matrixToBaseData(const AffineTransform& matrix, BaseData* record);
    static void matrixToBaseData(const Mat4& matrix, BaseData* record);

    /** Position, skews and scales of target += source's. */
    static void addBaseData(BaseData* target, const BaseData* source);
    static void subtractBaseData(BaseData* target, const BaseData* source);

    /** Re-expresses the record in the parent's space. */
    static void relativeToParent(BaseData* record, const BaseData* parent);
    static void relativeToParentWithoutScale(BaseData* record, const BaseData* parent);
    /** Re-expresses a record given in the parent's space in the parent's own space. */
    static void composeWithParent(BaseData* record, const BaseData* parent);
    static void composeWithParentWithoutScale(BaseData* record, const BaseData* parent);
};

}  // namespace brimstudio
}  // namespace brim
