#pragma once

#include <string>

#include "2d/BlendProtocol.h"
#include "2d/Node.h"
#include "editors/brimstudio/Bone.h"
#include "foundation/Map.h"
#include "foundation/Vector.h"

namespace brim {
namespace brimstudio {

class ArmatureData;
class BatchNode;

/**
 * A skeleton node: owns its bones as child nodes, updates them from the top
 * bones down every frame, and draws their displays itself in one pass
 * instead of letting the scene graph visit them. Built empty or by hand for
 * now: bones from the data manager's records and the animation player come
 * with the armature animation.
 */
class Armature : public Node, public BlendProtocol {
public:
    static Armature* create();
    static Armature* create(const std::string& name);
    static Armature* create(const std::string& name, Bone* parentBone);

    ~Armature() override;

    bool init() override { return init(std::string()); }
    virtual bool init(const std::string& name);
    virtual bool init(const std::string& name, Bone* parentBone);

    /** Under the named parent when there is one, else as a top bone; also a child node. */
    virtual void addBone(Bone* bone, const std::string& parentName);
    virtual Bone* getBone(const std::string& name) const;
    const Map<std::string, Bone*>& getBoneDic() const { return _boneDic; }
    const Vector<Bone*>& getTopBoneList() const { return _topBoneList; }

    void update(float delta) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    /** A rebuilt transform marks the armature moved until the end of the next update. */
    const Mat4& getNodeToParentTransform() const override;

    virtual bool getArmatureTransformDirty() const { return _armatureTransformDirty; }
    virtual void setArmatureData(ArmatureData* data) { _armatureData = data; }
    virtual ArmatureData* getArmatureData() const { return _armatureData; }
    /** Each bone refreshes its view of the outer armature's bone. */
    virtual void setParentBone(Bone* parentBone);
    virtual Bone* getParentBone() const { return _parentBone; }
    virtual void setBatchNode(BatchNode* batchNode) { _batchNode = batchNode; }
    virtual BatchNode* getBatchNode() const { return _batchNode; }

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    BlendFunc getBlendFunc() const override { return _blendFunc; }

private:
    void drawBone(Bone* bone, Renderer* renderer, const Mat4& transform, uint32_t flags);

    ArmatureData* _armatureData = nullptr;
    BatchNode* _batchNode = nullptr;
    Bone* _parentBone = nullptr;
    mutable bool _armatureTransformDirty = true;
    Map<std::string, Bone*> _boneDic;
    Vector<Bone*> _topBoneList;
    BlendFunc _blendFunc{770, 771};
};

}  // namespace brimstudio
}  // namespace brim
