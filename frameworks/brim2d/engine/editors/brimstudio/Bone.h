#pragma once

#include <string>
#include <vector>

#include "2d/Node.h"
#include "foundation/Types.h"
#include "foundation/math/Mat4.h"

namespace brim {
namespace brimstudio {

class Armature;
class BaseData;
class BoneData;
class ColliderDetector;
class DisplayData;
class DisplayManager;
class FrameData;
class Tween;

/**
 * One joint of an armature. Every frame it composes the pose its tween wrote
 * with its own node properties and its parent bone's world pose into a
 * transform relative to the armature, and hands that to its display.
 *
 * Child bones are listed here, not as child nodes: every bone is a child
 * node of the armature, which owns and draws them.
 */
class Bone : public Node {
public:
    /** From this data version on, key frames are relative to the bone's rest pose. */
    static constexpr float kRestPoseDataVersion = 0.3f;
    /**
     * The most bones a chain may hold below its top bone: a bone updates and
     * lets go of its child bones by recursion, as a node does its children,
     * so chains keep the bound of node trees.
     */
    static constexpr int kMaxChainDepth = Node::kMaxTreeDepth;

    static Bone* create();
    static Bone* create(const std::string& name);

    Bone();
    ~Bone() override;

    bool init() override { return init(std::string()); }
    virtual bool init(const std::string& name);

    void update(float delta) override;
    void setLocalZOrder(int localZOrder) override;
    /** worldTransform, then the armature's node-to-world transform. */
    Mat4 getNodeToWorldTransform() const override;
    /** A bone's own colour and opacity never tint it: only the cascade and the key frames do. */
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    /** The display takes the displayed colour times the key frame's colour. */
    void updateColor() override;
    void updateZOrder();

    /** Refuses, with a log line, the bone itself or one of its ancestors (a
     *  bone tree never closes into a loop) and a chain longer than kMaxChainDepth. */
    void addChildBone(Bone* child);
    /** True, with a log line, when `child` below this bone would lie deeper than kMaxChainDepth. */
    bool refusesDeepChildBone(const Bone* child) const;
    /** True when bone is this bone or one of its descendants. */
    bool subtreeHolds(const Bone* bone) const;
    /** True when the bone belongs to armature, directly or through the armatures
     *  shown in each other's bones: that armature cannot be shown in it. */
    bool liesWithin(const Armature* armature) const;
    /** With recursion the child's own children leave it first, down the whole subtree. */
    void removeChildBone(Bone* child, bool recursion);
    void removeFromParent(bool recursion);
    /** Takes the child off this bone's list, keeping its display: for moving it to another parent. */
    void detachChildBone(Bone* child);
    /** Retained while listed. */
    const std::vector<Bone*>& getChildBones() const { return _childBones; }
    Bone* getParentBone() const { return _parentBone; }
    void setParentBone(Bone* parent) { _parentBone = parent; }

    void addDisplay(DisplayData* displayData, int index);
    void addDisplay(Node* display, int index);
    void removeDisplay(int index);
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);
    Node* getDisplayRenderNode() const;
    int getDisplayRenderNodeType() const;

    virtual void setTransformDirty(bool dirty) { _boneTransformDirty = dirty; }
    virtual bool isTransformDirty() const { return _boneTransformDirty; }
    virtual Mat4 getNodeToArmatureTransform() const { return _worldTransform; }
    virtual ColliderDetector* getColliderDetector() const;
    virtual void setBoneData(BoneData* boneData);
    virtual BoneData* getBoneData() const { return _boneData; }
    virtual void setArmature(Armature* armature);
    virtual Armature* getArmature() const { return _armature; }
    virtual void setChildArmature(Armature* armature);
    virtual Armature* getChildArmature() const { return _childArmature; }
    virtual DisplayManager* getDisplayManager() const { return _displayManager; }
    virtual void setIgnoreMovementBoneData(bool ignore) { _ignoreMovementBoneData = ignore; }
    virtual bool isIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }
    virtual bool getIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }
    virtual void setBlendFunc(const BlendFunc& blendFunc);
    virtual BlendFunc getBlendFunc() const { return _blendFunc; }
    virtual void setBlendDirty(bool dirty) { _blendDirty = dirty; }
    virtual bool isBlendDirty() const { return _blendDirty; }
    virtual FrameData* getTweenData() const { return _tweenData; }
    virtual BaseData* getWorldInfo() const { return _worldInfo; }
    Tween* getTween() const { return _tween; }

private:
    /** False for a bone made by a script's "new" and never initialised: it
     *  has no display manager, tween or pose records, so it shows nothing,
     *  poses nothing and joins no armature. */
    bool hasParts() const { return _displayManager != nullptr; }
    bool restPoseApplies() const { return _dataVersion >= kRestPoseDataVersion; }
    void composeWorldInfo();

    BoneData* _boneData = nullptr;
    Armature* _armature = nullptr;
    Armature* _childArmature = nullptr;
    DisplayManager* _displayManager = nullptr;
    bool _ignoreMovementBoneData = false;
    BlendFunc _blendFunc{770, 771};
    bool _blendDirty = false;
    Tween* _tween = nullptr;
    FrameData* _tweenData = nullptr;
    Bone* _parentBone = nullptr;
    bool _boneTransformDirty = true;
    Mat4 _worldTransform;
    BaseData* _worldInfo = nullptr;
    Bone* _armatureParentBone = nullptr;
    float _dataVersion = 0.0f;
    std::vector<Bone*> _childBones;
};

}  // namespace brimstudio
}  // namespace brim
