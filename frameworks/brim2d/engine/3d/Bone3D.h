#pragma once

#include <string>
#include <vector>

#include "foundation/Ref.h"
#include "foundation/Vector.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"

namespace brim {

/** One animated pose contribution, waiting to be blended into a bone. */
struct BoneBlendState {
    Vec3 localTranslate;
    Quaternion localRot;
    Vec3 localScale{1.0f, 1.0f, 1.0f};
    float weight = 1.0f;
    const void* tag = nullptr;  // the source (an Animate3D), not retained
};

/**
 * One joint of a skeleton. Animations leave blend states on it; the next
 * world-matrix update mixes them into the local transform. Children are
 * retained, the parent is not.
 */
class Bone3D : public Ref {
public:
    static Bone3D* create(const std::string& name);
    ~Bone3D() override;

    const std::string& getName() const { return _name; }
    void setInverseBindPose(const Mat4& m) { _invBindPose = m; }
    const Mat4& getInverseBindPose() const { return _invBindPose; }
    void setOriPose(const Mat4& m) { _oriPose = m; }
    /** Local back to the rest pose, here and in the whole subtree. */
    void resetPose();
    void setWorldMatDirty(bool dirty = true);
    const Mat4& getWorldMat();
    void updateWorldMat();
    const Mat4& getLocalMat() const { return _local; }

    /** Records the pose of one source; absent channels are null. A source
     *  keeps one state: a later call replaces what it gives. */
    void setAnimationValue(const float* translation, const float* rotation, const float* scale, const void* tag,
                           float weight);
    /** Writes the top three rows of world × inverse bind pose. */
    void updateJointMatrix(Vec4* rows) const;

    Bone3D* getParentBone() const { return _parent; }
    size_t getChildBoneCount() const { return _children.size(); }
    Bone3D* getChildBoneByIndex(size_t index) const { return _children.at(index); }
    void addChildBone(Bone3D* bone);
    /** Appends without the duplicate test: a skin record lists each link once. */
    void attachChild(Bone3D* bone);
    void removeChildBoneByIndex(size_t index);
    void removeChildBone(Bone3D* bone);
    void removeAllChildBone();

private:
    explicit Bone3D(const std::string& name) : _name(name) {}
    void updateLocalMat();

    std::string _name;
    Mat4 _invBindPose;
    Mat4 _oriPose;
    Bone3D* _parent = nullptr;
    Vector<Bone3D*> _children;
    bool _worldDirty = true;
    Mat4 _world;
    Mat4 _local;
    std::vector<BoneBlendState> _blendStates;
};

}  // namespace brim
