/*
 * Poses the joints of a skeleton as a tree of bones. Sources leave weighted blend states through
 * setAnimationValue; the next getWorldMat on a dirty bone mixes them into the local matrix,
 * multiplies it onto the parent's world matrix and caches the result, which updateJointMatrix
 * combines with the inverse bind pose. Storing a pose or resetting it does not raise the dirty
 * flag, so setWorldMatDirty has to run before the next update for the change to show.
 */
#include "3d/Bone3D.h"

#include <algorithm>

namespace brim {

namespace {

float dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

}  // namespace

Bone3D* Bone3D::create(const std::string& name) {
    auto* bone = new Bone3D(name);
    bone->autorelease();
    return bone;
}

Bone3D::~Bone3D() { removeAllChildBone(); }

void Bone3D::resetPose() {
    _local = _oriPose;
    for (Bone3D* child : _children) child->resetPose();
}

void Bone3D::setWorldMatDirty(bool dirty) {
    _worldDirty = dirty;
    for (Bone3D* child : _children) child->setWorldMatDirty(dirty);
}

const Mat4& Bone3D::getWorldMat() {
    if (!_worldDirty) return _world;
    updateLocalMat();
    if (_parent) {
        // The parent refreshes itself first when dirty, so a call on a leaf works up the chain
        // until it meets a clean bone or the root.
        Mat4::multiply(_parent->getWorldMat(), _local, &_world);
    } else {
        _world = _local;
    }
    _worldDirty = false;
    return _world;
}

void Bone3D::updateWorldMat() {
    getWorldMat();
    for (Bone3D* child : _children) child->updateWorldMat();
}

void Bone3D::setAnimationValue(const float* translation, const float* rotation, const float* scale,
                               const void* tag, float weight) {
    auto found = std::find_if(_blendStates.begin(), _blendStates.end(),
                              [tag](const BoneBlendState& existing) { return existing.tag == tag; });
    BoneBlendState* state = found == _blendStates.end() ? nullptr : &*found;
    if (!state) {
        _blendStates.emplace_back();
        // Taken after the append, which may move the vector's storage.
        state = &_blendStates.back();
        state->tag = tag;
    }
    // A null channel keeps what this tag gave earlier, or the state's default when it is new.
    if (translation) state->localTranslate = Vec3(translation);
    if (rotation) state->localRot = Quaternion(rotation);
    if (scale) state->localScale = Vec3(scale);
    state->weight = weight;
}

void Bone3D::updateLocalMat() {
    if (_blendStates.empty()) return;
    float total = 0.0f;
    for (const BoneBlendState& state : _blendStates) total += state.weight;
    // Weights that cancel out say nothing about the pose: keep the last one.
    if (total != 0.0f) {
        Vec3 translate, scale;
        Quaternion rotation(0.0f, 0.0f, 0.0f, 0.0f);
        if (_blendStates.size() == 1) {
            const BoneBlendState& only = _blendStates.front();
            translate = only.localTranslate;
            rotation = only.localRot;
            scale = only.localScale;
        } else {
            for (const BoneBlendState& state : _blendStates) {
                // Shares add up to one: weights 1 and 3 become 0.25 and 0.75.
                float share = state.weight / total;
                translate = translate + state.localTranslate * share;
                scale = scale + state.localScale * share;
                // Bring each rotation into the hemisphere of the sum so far:
                // q and -q are the same rotation and must add up, not cancel.
                if (!rotation.isZero() && dot(state.localRot, rotation) < 0.0f) share = -share;
                rotation = Quaternion(rotation.x + share * state.localRot.x, rotation.y + share * state.localRot.y,
                                      rotation.z + share * state.localRot.z, rotation.w + share * state.localRot.w);
            }
        }
        // A weighted sum of unit quaternions is shorter than one: used as it
        // stands it would shrink and shear the bone.
        if (!rotation.isZero()) rotation.normalize();
        Mat4::createTranslation(translate, &_local);
        _local.rotate(rotation);
        _local.scale(scale);
    }
    // States are used up even when the weights cancelled, so a source has to set its pose again to
    // count in the next update.
    _blendStates.clear();
}

void Bone3D::updateJointMatrix(Vec4* rows) const {
    Mat4 joint;
    // Uses the cached world matrix as it stands, so getWorldMat or updateWorldMat must have run
    // first.
    Mat4::multiply(_world, _invBindPose, &joint);
    for (int row = 0; row < 3; ++row) {
        // The matrix is column-major, so row 1 is elements 1, 5, 9 and 13.
        rows[row] = Vec4(joint.m[row], joint.m[4 + row], joint.m[8 + row], joint.m[12 + row]);
    }
}

void Bone3D::addChildBone(Bone3D* bone) {
    if (!bone || _children.contains(bone)) return;
    attachChild(bone);
}

void Bone3D::attachChild(Bone3D* bone) {
    bone->_parent = this;
    _children.pushBack(bone);
}

void Bone3D::removeChildBoneByIndex(size_t index) {
    if (index >= _children.size()) return;
    // Cleared before the erase, which drops the list's reference and may destroy the child.
    _children.at(index)->_parent = nullptr;
    _children.erase(index);
}

void Bone3D::removeChildBone(Bone3D* bone) {
    const ssize_t index = _children.getIndex(bone);
    if (index >= 0) removeChildBoneByIndex(size_t(index));
}

void Bone3D::removeAllChildBone() {
    for (Bone3D* child : _children) child->_parent = nullptr;
    _children.clear();
}

}  // namespace brim
