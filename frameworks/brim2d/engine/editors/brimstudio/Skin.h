#pragma once

#include <string>

#include "2d/Sprite.h"
#include "editors/brimstudio/ArmatureDatas.h"

namespace brim {
namespace brimstudio {

class Armature;
class Bone;

/**
 * The sprite a bone shows as its image. Its transform maps image space into
 * armature space: the bone's world transform after the skin's own placement.
 * The armature draws it; it is never culled and never writes into a sprite
 * batch's atlas.
 */
class Skin : public Sprite {
public:
    static Skin* create();
    static Skin* create(const std::string& imageFile);
    static Skin* createWithSpriteFrameName(const std::string& frameName);

    bool initWithSpriteFrameName(const std::string& frameName) override;
    bool initWithFile(const std::string& imageFile) override;

    /** Corners in armature space; all at the origin while hidden. */
    void updateTransform() override;
    /** One quad command with the model-view the armature loaded. */
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    Mat4 getNodeToWorldTransform() const override;
    /** The same with the origin moved to the anchor point. */
    Mat4 getNodeToWorldTransformAR() const;

    /** The placement relative to the bone: position, scales and skews (radians). */
    virtual void setSkinTransformData(const BaseData& placement);
    virtual const BaseData& getSkinTransformData() const { return _skinData; }
    /** The node's transform becomes the bone's world transform after the placement. */
    void updateArmatureTransform();

    virtual void setBone(Bone* bone);
    virtual Bone* getBone() const { return _bone; }
    /** Its armature is going away; world transforms are then the sprite's own. */
    void forgetArmature() { _armature = nullptr; }
    virtual const std::string& getDisplayName() const { return _displayName; }

private:
    BaseData _skinData;
    Bone* _bone = nullptr;
    Armature* _armature = nullptr;
    Mat4 _skinMatrix;
    std::string _displayName;
    QuadCommand _skinQuadCommand;
};

}  // namespace brimstudio
}  // namespace brim
