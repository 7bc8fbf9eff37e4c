#pragma once

#include <set>
#include <string>

#include "2d/BlendProtocol.h"
#include "2d/Node.h"
#include "editors/brimstudio/Bone.h"
#include "foundation/Map.h"
#include "foundation/Vector.h"

namespace brim {
namespace brimstudio {

class ArmatureAnimation;
class ArmatureData;
class BatchNode;

/**
 * A skeleton node built by name from the data manager's records: owns its
 * bones as child nodes, lets its animation player pose them, updates them
 * from the top bones down every frame while in a running scene, and draws
 * their displays itself in one pass instead of letting the scene graph
 * visit them.
 */
class Armature : public Node, public BlendProtocol {
public:
    static Armature* create();
    static Armature* create(const std::string& name);
    /** Null, with a log line, when the data manager holds no armature of that name. */
    static Armature* create(const std::string& name, Bone* parentBone);
    /** Given to an armature made without a name; its empty records are registered under it. */
    static constexpr const char* kNewArmatureName = "new_armature";

    ~Armature() override;

    bool init() override { return init(std::string()); }
    virtual bool init(const std::string& name);
    virtual bool init(const std::string& name, Bone* parentBone);

    /** Under the named parent when there is one, else as a top bone; also a child node. */
    virtual void addBone(Bone* bone, const std::string& parentName);
    virtual Bone* getBone(const std::string& name) const;
    /** An empty parent name only detaches the bone: the armature no longer updates it. */
    virtual void changeBoneParent(Bone* bone, const std::string& parentName);
    virtual void removeBone(Bone* bone, bool recursion);
    /** The bone added last whose display holds the point (in the armature's parent space). */
    Bone* getBoneAtPoint(float x, float y) const;
    /** Content size and anchor from the displays' bounding box. */
    virtual void updateOffsetPoint();
    /** Retained; the previous player is released. */
    virtual void setAnimation(ArmatureAnimation* animation);
    virtual ArmatureAnimation* getAnimation() const { return _animation; }
    virtual void drawContour();
    virtual void setVersion(float version) { _version = version; }
    virtual float getVersion() const { return _version; }
    const Map<std::string, Bone*>& getBoneDic() const { return _boneDic; }
    const Vector<Bone*>& getTopBoneList() const { return _topBoneList; }

    void onEnter() override;
    void onExit() override;
    void setAnchorPoint(const Vec2& point) override;
    /** Without the offset: the offset only moves where the skeleton is drawn. */
    const Vec2& getAnchorPointInPoints() const override { return _plainAnchorPointInPoints; }
    Rect getBoundingBox() const override;
    void update(float delta) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    /** A rebuilt transform marks the armature moved until the end of the next update. */
    const Mat4& getNodeToParentTransform() const override;

    virtual bool getArmatureTransformDirty() const { return _armatureTransformDirty; }
    /** Retained. */
    virtual void setArmatureData(ArmatureData* data);
    virtual ArmatureData* getArmatureData() const { return _armatureData; }
    /** Each bone refreshes its view of the outer armature's bone. */
    virtual void setParentBone(Bone* parentBone);
    virtual Bone* getParentBone() const { return _parentBone; }
    virtual void setBatchNode(BatchNode* batchNode) { _batchNode = batchNode; }
    virtual BatchNode* getBatchNode() const { return _batchNode; }

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    BlendFunc getBlendFunc() const override { return _blendFunc; }

private:
    /** Null for a bone not built: without a name, or in `refused`, or refused now (then entered there). */
    Bone* buildBone(const std::string& name, std::set<std::string>& refused);
    std::string parentBoneName(const std::string& name) const;
    /** True, with a log line, when parent is the bone or one of its descendants, or too deep for it. */
    bool refusesAsParent(const Bone* bone, const Bone* parent) const;
    void buildBones();
    void setUpEmptyRecords();
    void releaseBones();
    void drawBone(Bone* bone, Renderer* renderer, const Mat4& transform, uint32_t flags);

    ArmatureData* _armatureData = nullptr;  // retained
    BatchNode* _batchNode = nullptr;
    Bone* _parentBone = nullptr;
    float _version = 0.0f;
    mutable bool _armatureTransformDirty = true;
    Map<std::string, Bone*> _boneDic;
    Vector<Bone*> _topBoneList;
    BlendFunc _blendFunc{770, 771};
    Vec2 _offsetPoint;
    Vec2 _plainAnchorPointInPoints;
    ArmatureAnimation* _animation = nullptr;
};

}  // namespace brimstudio
}  // namespace brim
