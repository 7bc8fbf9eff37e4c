/*
 * Builds a skeleton of bones from a named data record, animates it and draws the bones' displays.
 * Bones are kept in three places that must stay in step: a dictionary by name, a list of top
 * bones, from which updates start, and the node's children, which drawing, hit tests and the
 * bounding box walk. In an update the player runs first, then the bones, so a draw shows the pose
 * last computed. The data record and the player are retained, while the parent bone is a plain
 * pointer.
 */
#include "editors/brimstudio/Armature.h"

#include <algorithm>
#include <set>
#include <vector>

#include "2d/DrawPrimitives.h"
#include "director/Director.h"
#include "editors/brimstudio/ArmatureAnimation.h"
#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/ArmatureDatas.h"
#include "editors/brimstudio/Bone.h"
#include "editors/brimstudio/ColliderDetector.h"
#include "editors/brimstudio/DisplayManager.h"
#include "editors/brimstudio/Skin.h"
#include "editors/brimstudio/Tween.h"
#include "foundation/Log.h"
#include "foundation/Macros.h"
#include "foundation/ScriptSupport.h"
#include "foundation/math/AffineTransform.h"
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
    // A failed init leaves only the creating reference and nothing in the autorelease pool, so the
    // armature is deleted directly. The destructor therefore has to cope with missing bones and
    // null data.
    if (!armature->init(name, parentBone)) {
        delete armature;
        return nullptr;
    }
    armature->autorelease();
    return armature;
}

Armature::~Armature()
{
    // Bones go first, so setAnimation finds an empty dictionary. It then makes the player forget
    // this armature before releasing it, since the player may be held elsewhere.
    releaseBones();
    setAnimation(nullptr);
    BRIM_SAFE_RELEASE_NULL(_armatureData);
}

void Armature::releaseBones()
{
    // Bones held elsewhere outlive their armature: they must not point at it.
    for (const auto& entry : _boneDic) {
        if (DisplayManager* displays = entry.second->getDisplayManager()) {
            displays->forgetArmature(this);
        }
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
    // Clears what an earlier init built, so that an armature can be initialised again under
    // another name.
    removeAllChildren();
    releaseBones();
    setAnimation(ArmatureAnimation::create(this));
    _blendFunc = {770, 771};
    setName(name);
    if (name.empty()) {
        setUpEmptyRecords();
    } else {
        setArmatureData(ArmatureDataManager::getInstance()->getArmatureData(name));
        if (!_armatureData) {
            log("Armature: no armature data named \"%s\"; load its export first", name.c_str());
            return false;
        }
        // Has to precede buildBones, which takes the first pose from the animation data.
        _animation->setAnimationData(ArmatureDataManager::getInstance()->getAnimationData(name));
        buildBones();
        // A step of zero time applies the initial pose to the bones, so that updateOffsetPoint
        // measures displays already in place.
        update(0.0f);
        updateOffsetPoint();
    }
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor"));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void Armature::setArmatureData(ArmatureData* data)
{
    // Held: the data manager may drop its records (destroyInstance,
    // removeArmatureData) while this armature still draws and animates.
    assignRetained(_armatureData, data);
}

void Armature::setUpEmptyRecords()
{
    // Replaces the empty name set by init, so that the armature and both of its records carry the
    // same name.
    setName(kNewArmatureName);
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    auto* armatureData = new ArmatureData();
    armatureData->_name = kNewArmatureName;
    manager->addArmatureData(kNewArmatureName, armatureData, "");
    setArmatureData(armatureData);
    // The armature holds its own reference by now, so giving up the creating one leaves the record
    // alive.
    armatureData->release();
    auto* animationData = new AnimationData();
    animationData->_name = kNewArmatureName;
    manager->addAnimationData(kNewArmatureName, animationData, "");
    _animation->setAnimationData(animationData);
    animationData->release();
}

void Armature::buildBones()
{
    // The initial pose is frame 0 of the first movement; without one the bones stay hidden.
    const AnimationData* animationData = _animation->getAnimationData();
    const MovementData* firstMovement = animationData && !animationData->_movementNames.empty()
                                            ? animationData->getMovement(animationData->_movementNames.front())
                                            : nullptr;
    std::set<std::string> refused;
    for (const auto& entry : _armatureData->_bones) {
        // Builds missing ancestors as well, so the order of the records does not matter. A bone
        // already built for a descendant is just returned, and its first pose is still applied
        // here on its own turn.
        Bone* bone = buildBone(entry.first, refused);
        if (!bone) {
            // A bone without a name is not built (the name is its key); a
            // bone too deep to walk was refused with its own line.
            if (entry.first.empty()) {
                log("Armature: \"%s\": a bone without a name is left out", getName().c_str());
            }
            continue;
        }
        const MovementBoneData* track = firstMovement ? firstMovement->getMovementBoneData(bone->getName()) : nullptr;
        // A bone with no track, or an empty one, keeps display index -1 from buildBone and stays
        // hidden.
        if (track && !track->_frames.empty()) {
            const FrameData* first = track->getFrameData(0);
            bone->getTweenData()->copy(first);
            bone->changeDisplayWithIndex(first->_displayIndex, false);
        }
    }
}

std::string Armature::parentBoneName(const std::string& name) const
{
    const BoneData* data = _armatureData->getBoneData(name);
    // A parent name the data does not hold leaves the bone at the top.
    return data && _armatureData->getBoneData(data->_parentName) ? data->_parentName : "";
}

Bone* Armature::buildBone(const std::string& name, std::set<std::string>& refused)
{
    // The ancestors not built yet, nearest first. Walked in a loop, not by
    // recursion: a file's chain of bones can be as long as it likes, and a
    // bone that is its own ancestor must end the walk.
    std::vector<std::string> chain;
    std::set<std::string> seen;
    // Stops at the top, at a bone already built or at a refused one. For a hand below an arm below
    // a body, none of them built, the chain is hand, arm, body, and the second loop builds body,
    // arm, hand.
    for (std::string current = name; !current.empty() && !_boneDic.at(current) && !refused.count(current);
         current = parentBoneName(current)) {
        // If A and B name each other as parent, a walk from A collects A and B and stops on
        // meeting A again. B is then built first, finds no A yet and goes to the top, and A is
        // placed below it.
        if (!seen.insert(current).second) {
            log("Armature: \"%s\": bone \"%s\" is its own ancestor; it is placed at the top", getName().c_str(),
                current.c_str());
            break;
        }
        chain.push_back(current);
    }
    // Farthest first, so each parent exists before its child; where the
    // cycle closed, the parent is not built yet and the bone goes to the top.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Bone* bone = Bone::create(*it);
        addBone(bone, parentBoneName(*it));
        // addBone returns nothing, so its refusal shows only as a missing dictionary entry. The
        // set is shared by all the calls from buildBones, which keeps a refused bone from being
        // tried again for each descendant.
        if (!_boneDic.at(*it)) {
            // Too deep below its top bone: the bones below it start at the top.
            refused.insert(*it);
            continue;
        }
        bone->setBoneData(_armatureData->getBoneData(*it));
        bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
    }
    // Null for an empty name and for a refused bone.
    return _boneDic.at(name);
}

void Armature::addBone(Bone* bone, const std::string& parentName)
{
    if (!bone) {
        return;
    }
    if (!bone->getDisplayManager()) {
        log("Armature: bone \"%s\" was never initialised and is not added", bone->getName().c_str());
        return;
    }
    // An unknown parent name gives null, just like an empty one, and the bone goes to the top.
    Bone* parent = parentName.empty() ? nullptr : _boneDic.at(parentName);
    // Checked before anything is changed, so a refused bone is in none of the collections.
    if (parent && refusesAsParent(bone, parent)) {
        return;
    }
    if (parent) {
        parent->addChildBone(bone);
    } else if (!_topBoneList.contains(bone)) {
        _topBoneList.pushBack(bone);
    }
    bone->setArmature(this);
    _boneDic.insert(bone->getName(), bone);
    // Bones of every depth become direct children of the armature; the hierarchy exists only in
    // the bones' own links. That is why a single loop over the children is enough for drawing and
    // for the bounding box.
    addChild(bone, bone->getLocalZOrder());
}

bool Armature::refusesAsParent(const Bone* bone, const Bone* parent) const
{
    // Hanging a bone below itself or its own descendant would close a cycle, and walks over the
    // hierarchy would not end. The depth limit is asked only when that is ruled out.
    if (!bone->subtreeHolds(parent)) {
        return parent->refusesDeepChildBone(bone);
    }
    log("Armature \"%s\": bone \"%s\" is \"%s\" or one of its descendants and is not made its parent",
        getName().c_str(), parent->getName().c_str(), bone->getName().c_str());
    return true;
}

Bone* Armature::getBone(const std::string& name) const
{
    return _boneDic.at(name);
}

void Armature::changeBoneParent(Bone* bone, const std::string& parentName)
{
    if (!bone) {
        return;
    }
    Bone* parent = parentName.empty() ? nullptr : _boneDic.at(parentName);
    // Refused before the old link is cut, so the bone keeps its present parent.
    if (parent && refusesAsParent(bone, parent)) {
        return;
    }
    if (Bone* oldParent = bone->getParentBone()) {
        oldParent->detachChildBone(bone);
    }
    if (parentName.empty()) {
        return;
    }
    if (parent) {
        parent->addChildBone(bone);
        // Updates start from the top list, so a bone that now hangs below a parent has to leave
        // it.
        _topBoneList.eraseObject(bone, true);
    } else if (!_topBoneList.contains(bone)) {
        _topBoneList.pushBack(bone);
    }
}

void Armature::removeBone(Bone* bone, bool recursion)
{
    if (!bone) {
        return;
    }
    // The removals below can drop the last references to the bone, whose name is still needed for
    // the dictionary.
    bone->retain();
    bone->setArmature(nullptr);
    bone->removeFromParent(recursion);
    _topBoneList.eraseObject(bone, true);
    _boneDic.erase(bone->getName());
    removeChild(bone, true);
    bone->release();
}

void Armature::setParentBone(Bone* parentBone)
{
    _parentBone = parentBone;
    // Repeats the call addBone made for each bone, now with the new parent bone in place.
    for (const auto& entry : _boneDic) {
        entry.second->setArmature(this);
    }
}

void Armature::setAnimation(ArmatureAnimation* animation)
{
    if (animation == _animation) {
        return;
    }
    // The old player is told to forget its armature only if that is still this one; it may have
    // been bound to another since.
    if (_animation && _animation->getArmature() == this) {
        _animation->forgetArmature();
    }
    assignRetained(_animation, animation);
    // The tweens report their frame events to whichever player the armature has now.
    for (const auto& entry : _boneDic) {
        entry.second->getTween()->setAnimation(animation);
    }
}

void Armature::onEnter()
{
    // When the script engine reports the event as handled, neither Node::onEnter nor
    // scheduleUpdate runs here.
    if (_scriptType == kScriptTypeJavascript && ScriptEngineManager::sendNodeEventExtended(this, kNodeOnEnter)) {
        return;
    }
    Node::onEnter();
    scheduleUpdate();
}

void Armature::onExit()
{
    Node::onExit();
    unscheduleUpdate();
}

void Armature::update(float delta)
{
    // The player goes first, so the bones work with this frame's tween values and not with those
    // of the frame before.
    if (_animation) {
        _animation->update(delta);
    }
    // A callback may have detached bones: walk a snapshot.
    const Vector<Bone*> topBones = _topBoneList;
    for (Bone* bone : topBones) {
        bone->update(delta);
    }
    // Reset only after the bones have run, so a change noted since the last update is still
    // visible to them.
    _armatureTransformDirty = false;
}

const Mat4& Armature::getNodeToParentTransform() const
{
    // Noted before the base class builds the matrix, so the change stays on record until the next
    // update clears it.
    if (_transformDirty) {
        _armatureTransformDirty = true;
    }
    return Node::getNodeToParentTransform();
}

void Armature::setAnchorPoint(const Vec2& point)
{
    if (point == _anchorPoint) {
        return;
    }
    _anchorPoint = point;
    _plainAnchorPointInPoints = Vec2(_contentSize.width * point.x, _contentSize.height * point.y);
    // The offset is subtracted because the content starts at the bounding box's corner and not at
    // the armature's origin.
    _anchorPointInPoints = _plainAnchorPointInPoints - _offsetPoint;
    _transformDirty = _inverseDirty = true;
}

Rect Armature::getBoundingBox() const
{
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (Node* child : _children) {
        auto* bone = dynamic_cast<Bone*>(child);
        if (!bone) {
            continue;
        }
        const Rect box = bone->getDisplayManager()->getBoundingBox();
        // A zero box marks a bone with nothing to show; merging it would stretch the result to the
        // origin.
        if (box.equals(Rect::ZERO)) {
            continue;
        }
        // The first box sets the limits outright. Starting from the zeros above, a single box from
        // 10 to 20 would come out as 0 to 20.
        minX = any ? std::min(minX, box.getMinX()) : box.getMinX();
        minY = any ? std::min(minY, box.getMinY()) : box.getMinY();
        maxX = any ? std::max(maxX, box.getMaxX()) : box.getMaxX();
        maxY = any ? std::max(maxY, box.getMaxY()) : box.getMaxY();
        any = true;
    }
    // The limits are in the armature's space and the result is in its parent's. With no boxes it
    // is an empty rectangle at the armature's origin, transformed.
    return RectApplyTransform(Rect(minX, minY, maxX - minX, maxY - minY), getNodeToParentTransform());
}

void Armature::updateOffsetPoint()
{
    const Rect box = getBoundingBox();
    setContentSize(box.size);
    // For a box from (-30, -10) to (70, 40) the size is 100 by 50, the offset (30, 10) and the
    // anchor (0.3, 0.2). setAnchorPoint turns that into (30, 10) minus the offset, so the anchor
    // falls on the armature's own origin. The content size has to be set before, as the anchor is
    // computed from it.
    _offsetPoint = Vec2(-box.origin.x, -box.origin.y);
    // A box without width or height would divide by zero; the anchor then stays as it was.
    if (box.size.width != 0 && box.size.height != 0) {
        setAnchorPoint(Vec2(_offsetPoint.x / box.size.width, _offsetPoint.y / box.size.height));
    }
}

Bone* Armature::getBoneAtPoint(float x, float y) const
{
    // Children are drawn front to back of the list, so the reverse walk finds the bone drawn on
    // top first.
    for (auto child = _children.rbegin(); child != _children.rend(); ++child) {
        auto* bone = dynamic_cast<Bone*>(*child);
        if (bone && bone->getDisplayManager()->containPoint(x, y)) {
            return bone;
        }
    }
    return nullptr;
}

void Armature::drawContour()
{
    // The dictionary holds bones of every depth, so the outlines need no walk through the
    // hierarchy.
    for (const auto& entry : _boneDic) {
        const ColliderDetector* detector = entry.second->getColliderDetector();
        if (!detector) {
            continue;
        }
        for (ColliderBody* body : detector->getColliderBodyList()) {
            const std::vector<Vec2>& points = body->getCalculatedVertexList();
            DrawPrimitives::drawPoly(points.data(), unsigned(points.size()), true);
        }
    }
}

void Armature::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) {
        return;
    }
    // Puts the children in drawing order before draw walks them; getBoneAtPoint relies on the same
    // order.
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
            // Children that are not bones are visited as ordinary nodes, at their place in the
            // drawing order.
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
    // The declared type and the actual class must both match; if either differs, the display falls
    // through to the plain visit at the end.
    auto* skin = bone->getDisplayRenderNodeType() == kDisplaySprite ? dynamic_cast<Skin*>(display) : nullptr;
    auto* nested = bone->getDisplayRenderNodeType() == kDisplayArmature ? dynamic_cast<Armature*>(display) : nullptr;
    if (skin) {
        // Brings the skin to its bone's current place before it is drawn. The blend function is
        // taken from the bone on every draw, so one set on the skin itself does not last.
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
