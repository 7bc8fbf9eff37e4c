/*
 * Places and draws the image of a bone. The placement relative to the bone is kept as a matrix,
 * combined with the bone's matrix into the node's transform, and turned into quad corners by
 * updateTransform, which draw then submits. After the bone or the placement changes, the transform
 * and then the corners have to be updated before drawing, or the quad shows the old position.
 */
#include "editors/brimstudio/Skin.h"

#include "2d/AutoreleasedIfInitialised.h"
#include "2d/SpriteFrameCache.h"
#include "director/Director.h"
#include "editors/brimstudio/Armature.h"
#include "editors/brimstudio/Bone.h"
#include "foundation/math/AffineTransform.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace brim {
namespace brimstudio {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

} // namespace

Skin* Skin::create()
{
    auto* skin = new Skin();
    return autoreleasedIfInitialised(skin, skin->init());
}

Skin* Skin::create(const std::string& imageFile)
{
    auto* skin = new Skin();
    return autoreleasedIfInitialised(skin, skin->initWithFile(imageFile));
}

Skin* Skin::createWithSpriteFrameName(const std::string& frameName)
{
    auto* skin = new Skin();
    return autoreleasedIfInitialised(skin, skin->initWithSpriteFrameName(frameName));
}

bool Skin::initWithSpriteFrameName(const std::string& frameName)
{
    _displayName = frameName;
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrame(frameName);
    // A name the cache does not know fails the initialisation, though the display name has already
    // been set.
    return frame && initWithSpriteFrame(frame);
}

bool Skin::initWithFile(const std::string& imageFile)
{
    const bool loaded = Sprite::initWithFile(imageFile);
    _displayName = imageFile;
    return loaded;
}

void Skin::setBone(Bone* bone)
{
    _bone = bone;
    // The armature is replaced only when the new bone has one. Clearing the bone keeps the earlier
    // armature until forgetArmature().
    if (Armature* armature = bone ? bone->getArmature() : nullptr) {
        _armature = armature;
    }
}

void Skin::setSkinTransformData(const BaseData& placement)
{
    _skinData.copy(&placement);
    setScaleX(placement._scaleX);
    setScaleY(placement._scaleY);
    setRotationSkewX(placement._skewX * kDegreesPerRadian);
    // The Y skew changes sign as well as unit: a stored skew of 0.5 on both axes becomes about
    // 28.6 degrees for X and -28.6 for Y.
    setRotationSkewY(-placement._skewY * kDegreesPerRadian);
    setPosition(placement._x, placement._y);
    // Taken after the setters and before the bone is applied, so it holds the placement alone and
    // can be recombined each time the bone moves.
    _skinMatrix = Node::getNodeToParentTransform();
    updateArmatureTransform();
}

void Skin::updateArmatureTransform()
{
    // A point goes through the skin's placement first and then through the bone. Swapping the
    // arguments would place the image wrongly.
    setNodeToParentTransform(_bone ? TransformConcat(_bone->getNodeToArmatureTransform(), _skinMatrix) : _skinMatrix);
}

void Skin::updateTransform()
{
    if (!_visible) {
        _quad.bl.vertices = _quad.br.vertices = _quad.tl.vertices = _quad.tr.vertices = Vec3(0, 0, 0);
        return;
    }
    const float* m = getNodeToParentTransform().m;
    // The matrix is stored by columns, with the translation in m[12] and m[13]. With no rotation
    // or scale and a translation of (10, 20), the corner (1, 2) lands at (11, 22).
    const auto place = [&](float x, float y) {
        return Vec3(m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13], _positionZ);
    };
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    _quad.bl.vertices = place(x1, y1);
    _quad.br.vertices = place(x2, y1);
    _quad.tl.vertices = place(x1, y2);
    _quad.tr.vertices = place(x2, y2);
}

void Skin::draw(Renderer* renderer, const Mat4&, uint32_t)
{
    if (!_texture) {
        return;
    }
    const Mat4 modelView = Director::getInstance()->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    // The command is a member because the renderer is given its address, which must stay valid
    // after this call.
    _skinQuadCommand.init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, &_quad, 1, modelView);
    renderer->addCommand(&_skinQuadCommand);
}

Mat4 Skin::getNodeToWorldTransform() const
{
    if (!_armature) {
        return Sprite::getNodeToWorldTransform();
    }
    return TransformConcat(_armature->getNodeToWorldTransform(), getNodeToParentTransform());
}

Mat4 Skin::getNodeToWorldTransformAR() const
{
    Mat4 transform = getNodeToParentTransform();
    // Only the translation is replaced, by the place where the anchor point lands; rotation and
    // scale stay.
    const Vec2 anchor = PointApplyTransform(_anchorPointInPoints, transform);
    transform.m[12] = anchor.x;
    transform.m[13] = anchor.y;
    return _armature ? TransformConcat(_armature->getNodeToWorldTransform(), transform) : transform;
}

}  // namespace brimstudio
}  // namespace brim
