#include "editors/brimstudio/Armature.h"

#include "director/Director.h"
#include "editors/brimstudio/ArmatureDatas.h"
#include "editors/brimstudio/Bone.h"
#include "editors/brimstudio/DisplayManager.h"
#include "editors/brimstudio/Skin.h"
#include "renderer/GLProgramState.h"

namespace brim {
namespace brimstudio {

Armature* Armature::create()
{
    return create(std::string(), nullptr);
}

Armature* Armature::create(const std::string& name)
{
    return create(name, nullptr);
}

Armature* Armature::create(const std::string& name, Bone* parentBone)
{
    auto* armature = new Armature();
    armature->init(name, parentBone);
    armature->autorelease();
    return armature;
}

Armature::~Armature()
{
    // Bones held elsewhere outlive their armature: they must not point at it.
    for (const auto& entry : _boneDic) {
        entry.second->getDisplayManager()->forgetArmature(this);
        entry.second->setArmature(nullptr);
    }
    _boneDic.clear();
    _topBoneList.clear();
}

bool Armature::init(const std::string& name, Bone* parentBone)
{
    _parentBone = parentBone;
    return init(name);
}

bool Armature::init(const std::string& name)
{
    removeAllChildren();
    _boneDic.clear();
    _topBoneList.clear();
    _blendFunc = {770, 771};
    setName(name);
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor"));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void Armature::addBone(Bone* bone, const std::string& parentName)
{
    if (!bone) {
        return;
    }
    Bone* parent = parentName.empty() ? nullptr : _boneDic.at(parentName);
    if (parent) {
        parent->addChildBone(bone);
    } else if (!_topBoneList.contains(bone)) {
        _topBoneList.pushBack(bone);
    }
    bone->setArmature(this);
    _boneDic.insert(bone->getName(), bone);
    addChild(bone, bone->getLocalZOrder());
}

Bone* Armature::getBone(const std::string& name) const
{
    return _boneDic.at(name);
}

void Armature::setParentBone(Bone* parentBone)
{
    _parentBone = parentBone;
    for (const auto& entry : _boneDic) {
        entry.second->setArmature(this);
    }
}

void Armature::update(float delta)
{
    for (Bone* bone : _topBoneList) {
        bone->update(delta);
    }
    _armatureTransformDirty = false;
}

const Mat4& Armature::getNodeToParentTransform() const
{
    if (_transformDirty) {
        _armatureTransformDirty = true;
    }
    return Node::getNodeToParentTransform();
}

void Armature::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) {
        return;
    }
    sortAllChildren();
    // Bones are never visited as nodes: draw shows their displays in one pass.
    visitWithoutChildren(renderer, parentTransform, parentFlags);
    setOrderOfArrival(0);
}

void Armature::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    for (Node* child : _children) {
        if (auto* bone = dynamic_cast<Bone*>(child)) {
            drawBone(bone, renderer, transform, flags);
        } else {
            child->visit(renderer, transform, flags);
        }
    }
}

void Armature::drawBone(Bone* bone, Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Node* display = bone->getDisplayRenderNode();
    if (!display) {
        return;
    }
    auto* skin = bone->getDisplayRenderNodeType() == kDisplaySprite ? dynamic_cast<Skin*>(display) : nullptr;
    auto* nested = bone->getDisplayRenderNodeType() == kDisplayArmature ? dynamic_cast<Armature*>(display) : nullptr;
    if (skin) {
        skin->updateTransform();
        skin->setBlendFunc(bone->getBlendFunc());
        skin->draw(renderer, transform, flags);
    } else if (nested) {
        // A nested armature's bones draw in this armature's space.
        nested->draw(renderer, transform, flags);
    } else {
        display->visit(renderer, transform, flags);
    }
}

}  // namespace brimstudio
}  // namespace brim
