/*
 * Poses one joint and keeps it linked to its parent bone, child bones, armature and displays. An
 * update goes from parent to child: a dirty flag decides whether the pose is composed again, the
 * display is refreshed, the child bones follow, and only then is the flag cleared. The tween's
 * pose record is the input, and the world record and matrix are the output that child bones and
 * displays read. Methods that need these records first check that init has made them. Parent
 * pointers are plain, while listed child bones are retained.
 */
#include "editors/brimstudio/Bone.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "editors/brimstudio/Armature.h"
#include "editors/brimstudio/ArmatureDatas.h"
#include "editors/brimstudio/BoneDisplayFactory.h"
#include "editors/brimstudio/BoneTransformMath.h"
#include "editors/brimstudio/DecorativeDisplay.h"
#include "editors/brimstudio/DisplayManager.h"
#include "editors/brimstudio/Tween.h"
#include "foundation/Macros.h"
#include "foundation/math/AffineTransform.h"

namespace brim {
namespace brimstudio {

Bone* Bone::create()
{
    return create(std::string());
}

Bone* Bone::create(const std::string& name)
{
    auto* bone = new Bone();
    bone->init(name);
    bone->autorelease();
    return bone;
}

Bone::Bone() = default;

Bone::~Bone()
{
    // Armatures this bone showed may live on elsewhere: they must not point back at it.
    if (hasParts()) {
        // This walk needs the display manager, so it comes before the releases below.
        for (DecorativeDisplay* entry : _displayManager->getDecorativeDisplayList()) {
            auto* nested = dynamic_cast<Armature*>(entry->getDisplay());
            if (nested && nested->getParentBone() == this) {
                nested->setParentBone(nullptr);
            }
        }
    }
    for (Bone* child : _childBones) {
        child->_parentBone = nullptr;
        child->release();
    }
    // The player may list the tween until its next movement: it must not reach this bone.
    if (_tween) {
        _tween->forgetBone();
    }
    BRIM_SAFE_RELEASE_NULL(_tweenData);
    BRIM_SAFE_RELEASE_NULL(_childArmature);
    BRIM_SAFE_RELEASE_NULL(_worldInfo);
    BRIM_SAFE_RELEASE_NULL(_boneData);
    BRIM_SAFE_RELEASE_NULL(_tween);
    BRIM_SAFE_RELEASE_NULL(_displayManager);
}

// The display manager is the part hasParts() tests, so the bone counts as uninitialised until it
// is set. Each record's creation reference is dropped as soon as the member has taken its own.
bool Bone::init(const std::string& name)
{
    setName(name);
    // Each part is made anew, so a second init starts from scratch too.
    auto* tweenData = new FrameData();
    assignRetained(_tweenData, tweenData);
    tweenData->release();
    assignRetained(_tween, Tween::create(this));
    assignRetained(_displayManager, DisplayManager::create(this));
    auto* worldInfo = new BaseData();
    assignRetained(_worldInfo, worldInfo);
    worldInfo->release();
    auto* boneData = new BoneData();
    assignRetained(_boneData, boneData);
    boneData->release();
    return true;
}

void Bone::setBoneData(BoneData* boneData)
{
    if (!boneData || !hasParts()) {
        return;
    }
    // The data must be in place before the display list is built, because creating a sprite
    // display may read the rest pose back through getBoneData().
    assignRetained(_boneData, boneData);
    setName(boneData->_name);
    _localZOrder = boneData->_zOrder;
    _displayManager->buildDisplayList(boneData);
}

// The armature's data version and parent bone are read here and kept, so they reflect the armature
// as it was at this call. Without an armature, or with one that has no data, the previous data
// version stays.
void Bone::setArmature(Armature* armature)
{
    if (!hasParts()) {
        return;
    }
    _armature = armature;
    _tween->setAnimation(armature ? armature->getAnimation() : nullptr);
    if (armature) {
        if (ArmatureData* data = armature->getArmatureData()) {
            _dataVersion = data->_dataVersion;
        }
        _armatureParentBone = armature->getParentBone();
    } else {
        _armatureParentBone = nullptr;
    }
}

void Bone::setChildArmature(Armature* armature)
{
    if (_childArmature == armature) {
        return;
    }
    // An armature that contains this bone would have to be updated and drawn inside itself, so it
    // is refused before anything changes.
    if (armature && liesWithin(armature)) {
        log("Bone \"%s\": armature \"%s\" holds the bone and is not made its child armature", getName().c_str(),
            armature->getName().c_str());
        return;
    }
    if (!armature && _childArmature) {
        _childArmature->setParentBone(nullptr);
    }
    assignRetained(_childArmature, armature);
}

void Bone::setBlendFunc(const BlendFunc& blendFunc)
{
    // The dirty flag is raised only by a real change, and setting the same pair again leaves it as
    // it was.
    if (blendFunc.src != _blendFunc.src || blendFunc.dst != _blendFunc.dst) {
        _blendFunc = blendFunc;
        _blendDirty = true;
    }
}

void Bone::setLocalZOrder(int localZOrder)
{
    if (_localZOrder != localZOrder) {
        Node::setLocalZOrder(localZOrder);
    }
}

void Bone::update(float delta)
{
    if (!hasParts()) {
        return;
    }
    // The parent's flag can still be read here because a parent updates its child bones before it
    // clears its own. The same holds for the bone that shows this armature: it updates its display
    // first and clears its flag last.
    if (_parentBone) {
        _boneTransformDirty = _boneTransformDirty || _parentBone->isTransformDirty();
    }
    if (_armatureParentBone && !_boneTransformDirty) {
        _boneTransformDirty = _armatureParentBone->isTransformDirty();
    }
    if (_boneTransformDirty) {
        composeWorldInfo();
    }
    // A move of the whole armature refreshes the display and its contours, but does not by itself
    // recompose the bone's pose.
    const bool armatureMoved = _armature && _armature->getArmatureTransformDirty();
    BoneDisplayFactory::updateDisplay(this, delta, _boneTransformDirty || armatureMoved);
    for (Bone* child : _childBones) {
        child->update(delta);
    }
    // Cleared last: the child bones and a nested armature read this flag during the calls above,
    // and would keep a stale pose if it were already false.
    _boneTransformDirty = false;
}

void Bone::composeWorldInfo()
{
    if (restPoseApplies()) {
        // Key frames are relative to the rest pose: a rest scale b and a key scale k give k + b - 1.
        BoneTransformMath::addBaseData(_tweenData, _boneData);
        _tweenData->_scaleX -= 1.0f;
        _tweenData->_scaleY -= 1.0f;
    }
    _worldInfo->copy(_tweenData);
    // The node's own properties are laid over the animated pose: position and skew are added,
    // scale is multiplied. Rotation goes into the two skews with opposite signs, so a value r adds
    // r to skewX and takes r from skewY.
    _worldInfo->_x = _tweenData->_x + _position.x;
    _worldInfo->_y = _tweenData->_y + _position.y;
    _worldInfo->_scaleX = _tweenData->_scaleX * _scaleX;
    _worldInfo->_scaleY = _tweenData->_scaleY * _scaleY;
    _worldInfo->_skewX = _tweenData->_skewX + _skewX + _rotationZ_X;
    _worldInfo->_skewY = _tweenData->_skewY + _skewY - _rotationZ_Y;

    // The parent bone comes first. A top bone of a nested armature has none and hangs from the
    // bone that shows its armature instead.
    const Bone* parent = _parentBone ? _parentBone : _armatureParentBone;
    if (parent) {
        const float* parentWorld = parent->_worldTransform.m;
        const BaseData* parentInfo = parent->_worldInfo;
        // Both coordinates are saved because _x is overwritten before _y is computed. For a parent
        // at (10, 0) with scale 2 and no skew, a local (3, 4) becomes (3*2 + 10, 4*2 + 0) = (16,
        // 8).
        const float x = _worldInfo->_x;
        const float y = _worldInfo->_y;
        _worldInfo->_x = x * parentWorld[0] + y * parentWorld[4] + parentInfo->_x;
        _worldInfo->_y = x * parentWorld[1] + y * parentWorld[5] + parentInfo->_y;
        _worldInfo->_scaleX *= parentInfo->_scaleX;
        _worldInfo->_scaleY *= parentInfo->_scaleY;
        _worldInfo->_skewX += parentInfo->_skewX;
        _worldInfo->_skewY += parentInfo->_skewY;
    }
    BoneTransformMath::baseDataToMatrix(_worldInfo, _worldTransform);
    // In a nested armature the bones, whether they have a parent bone or not, also take in the
    // placement of the armature node itself.
    if (_armatureParentBone && _armature) {
        _worldTransform = TransformConcat(_worldTransform, _armature->getNodeToParentTransform());
    }
}

// Uses the matrix of the last composition, so a pose changed since then shows only after the next
// update. A bone outside an armature returns that matrix alone.
Mat4 Bone::getNodeToWorldTransform() const
{
    return _armature ? TransformConcat(_worldTransform, _armature->getNodeToWorldTransform()) : _worldTransform;
}

void Bone::updateDisplayedColor(const Color3B& parentColor)
{
    // Overwrites whatever colour was set on the bone with white, so that the base computation
    // starts from a neutral value.
    _realColor = Color3B(255, 255, 255);
    Node::updateDisplayedColor(parentColor);
}

void Bone::updateDisplayedOpacity(uint8_t parentOpacity)
{
    _realOpacity = 255;
    Node::updateDisplayedOpacity(parentOpacity);
}

void Bone::updateColor()
{
    if (!hasParts()) {
        return;
    }
    Node* display = _displayManager->getDisplayRenderNode();
    if (!display) {
        return;
    }
    // In 64 bits: a key frame's channel is whatever int the file or the tween held.
    const auto tinted = [](int displayed, int keyed) {
        // A displayed channel of 200 with a keyed 128 gives 25600 / 255, cut down to 100. A keyed
        // 255 leaves the displayed value unchanged.
        return static_cast<uint8_t>(int64_t(displayed) * keyed / 255);
    };
    display->setColor(Color3B(tinted(_displayedColor.r, _tweenData->_r), tinted(_displayedColor.g, _tweenData->_g),
                              tinted(_displayedColor.b, _tweenData->_b)));
    display->setOpacity(tinted(_displayedOpacity, _tweenData->_a));
}

void Bone::updateZOrder()
{
    if (!hasParts()) {
        return;
    }
    // From data version 0.3 on, the key's order is an offset: a key of 1 on a bone with rest order
    // 3 gives 4. With older data the key's order is used alone.
    setLocalZOrder(restPoseApplies() ? _tweenData->_zOrder + _boneData->_zOrder : _tweenData->_zOrder);
}

// The checks run before anything is changed, so a refused child keeps its parent and its reference
// count. A child that already has another parent should be detached from it first, since this
// method does not touch the other bone's list.
void Bone::addChildBone(Bone* child)
{
    if (!child || !child->hasParts()) {
        return;
    }
    if (child->subtreeHolds(this)) {
        log("Bone \"%s\": \"%s\" is the bone itself or one of its ancestors and is not made its child",
            getName().c_str(), child->getName().c_str());
        return;
    }
    if (refusesDeepChildBone(child)) {
        return;
    }
    if (_childBones.empty()) {
        _childBones.reserve(4);
    }
    // A child already listed is not retained again, so the single release on removal stays
    // balanced.
    if (std::find(_childBones.begin(), _childBones.end(), child) == _childBones.end()) {
        child->retain();
        _childBones.push_back(child);
        child->setParentBone(this);
    }
}

bool Bone::subtreeHolds(const Bone* bone) const
{
    // Walked with a stack of its own: a script can build a chain as deep as it
    // likes. A bone listed under two parents is looked at once.
    std::vector<const Bone*> pending{this};
    std::unordered_set<const Bone*> seen{this};
    while (!pending.empty()) {
        const Bone* current = pending.back();
        pending.pop_back();
        if (current == bone) {
            return true;
        }
        for (const Bone* child : current->_childBones) {
            if (seen.insert(child).second) {
                pending.push_back(child);
            }
        }
    }
    return false;
}

bool Bone::refusesDeepChildBone(const Bone* child) const
{
    constexpr int kMax = kMaxChainDepth;
    // The bones above this one, counted no further than the bound.
    int depth = 0;
    for (const Bone* above = _parentBone; above && depth <= kMax; above = above->_parentBone) {
        ++depth;
    }
    // The levels below the child, with a stack of its own and no further than the bound.
    const int room = kMax - depth - 1;
    int height = 0;
    std::vector<std::pair<const Bone*, int>> pending{{child, 0}};
    std::unordered_set<const Bone*> seen{child};
    while (!pending.empty() && height <= room) {
        auto [current, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        for (const Bone* below : current->_childBones) {
            if (seen.insert(below).second) {
                pending.emplace_back(below, level + 1);
            }
        }
    }
    if (height <= room) {
        return false;
    }
    // The walk stops at the first level past the room, so the depth logged is where it stopped and
    // may be less than the deepest bone.
    log("Bone \"%s\": \"%s\" would put a bone %d below its top bone, deeper than the %d the armature walks; "
        "nothing changes",
        getName().c_str(), child->getName().c_str(), depth + 1 + height, kMax);
    return true;
}

// Climbs from the bone to its armature, then to the bone showing that armature, and so on. For a
// bone of A, where A is shown by a bone of B, both A and B give true. A climb past the nesting
// limit also answers true, which makes setChildArmature refuse.
bool Bone::liesWithin(const Armature* armature) const
{
    // Bounded like the nesting the displays build, in case a chain was closed before.
    int depth = 0;
    for (const Bone* host = this; host && host->_armature; host = host->_armature->getParentBone()) {
        if (host->_armature == armature) {
            return true;
        }
        if (++depth > BoneDisplayFactory::kMaxArmatureNesting) {
            return true;
        }
    }
    return false;
}

void Bone::removeChildBone(Bone* child, bool recursion)
{
    const auto listed = std::find(_childBones.begin(), _childBones.end(), child);
    if (!child || listed == _childBones.end()) {
        return;
    }
    if (recursion) {
        // A copy is walked because each recursive call erases its bone from the child's own list.
        const std::vector<Bone*> grandchildren = child->_childBones;
        for (Bone* grandchild : grandchildren) {
            child->removeChildBone(grandchild, recursion);
        }
    }
    child->setParentBone(nullptr);
    // The removed bone stops showing its display, which is what sets this apart from
    // detachChildBone.
    child->getDisplayManager()->selectDecorativeDisplay(nullptr);
    _childBones.erase(std::find(_childBones.begin(), _childBones.end(), child));
    // Comes last, since it gives back the reference taken in addChildBone and may destroy the
    // child.
    child->release();
}

// Gives up the list's reference, so a caller moving the bone must hold its own until the new
// parent has taken one.
void Bone::detachChildBone(Bone* child)
{
    const auto listed = std::find(_childBones.begin(), _childBones.end(), child);
    if (listed == _childBones.end()) {
        return;
    }
    _childBones.erase(listed);
    child->setParentBone(nullptr);
    child->release();
}

void Bone::removeFromParent(bool recursion)
{
    if (_parentBone) {
        // The call may release the last reference to this bone, so nothing may use it afterwards.
        // A top bone has no parent and stays as it is.
        _parentBone->removeChildBone(this, recursion);
    }
}

void Bone::addDisplay(DisplayData* displayData, int index)
{
    if (!hasParts()) {
        return;
    }
    _displayManager->addDisplay(displayData, index);
}

void Bone::addDisplay(Node* display, int index)
{
    if (!hasParts()) {
        return;
    }
    _displayManager->addDisplay(display, index);
}

void Bone::removeDisplay(int index)
{
    if (!hasParts()) {
        return;
    }
    _displayManager->removeDisplay(index);
}

void Bone::changeDisplayWithIndex(int index, bool force)
{
    if (!hasParts()) {
        return;
    }
    _displayManager->changeDisplayWithIndex(index, force);
}

void Bone::changeDisplayWithName(const std::string& name, bool force)
{
    if (!hasParts()) {
        return;
    }
    _displayManager->changeDisplayWithName(name, force);
}

Node* Bone::getDisplayRenderNode() const
{
    return hasParts() ? _displayManager->getDisplayRenderNode() : nullptr;
}

int Bone::getDisplayRenderNodeType() const
{
    return hasParts() ? _displayManager->getDisplayRenderNodeType() : kDisplayNone;
}

// The detector belongs to the selected display, so the result changes when another display is
// selected, and is null when none is.
ColliderDetector* Bone::getColliderDetector() const
{
    const DecorativeDisplay* selected = hasParts() ? _displayManager->getSelectedDecorativeDisplay() : nullptr;
    return selected ? selected->getColliderDetector() : nullptr;
}

}  // namespace brimstudio
}  // namespace brim
