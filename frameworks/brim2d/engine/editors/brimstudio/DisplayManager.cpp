/*
 * Keeps the list of things a bone can display and shows at most one of them. init fills the list
 * from the bone's data, and addDisplay and removeDisplay change it later. changeDisplayWithIndex
 * chooses an entry and selectDecorativeDisplay carries out the swap: it moves collider activity,
 * the bone's child armature and the retained render node from the old entry to the new.
 * _displayIndex is kept by the callers of that swap, with -1 for nothing shown. The geometry
 * queries at the end answer from the render node.
 */
#include "editors/brimstudio/DisplayManager.h"

#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "director/Director.h"
#include "editors/brimstudio/Armature.h"
#include "editors/brimstudio/ArmatureDatas.h"
#include "editors/brimstudio/ArmatureGeometry.h"
#include "editors/brimstudio/Bone.h"
#include "editors/brimstudio/BoneDisplayFactory.h"
#include "editors/brimstudio/ColliderDetector.h"
#include "editors/brimstudio/DecorativeDisplay.h"
#include "editors/brimstudio/Skin.h"
#include "foundation/Log.h"
#include "renderer/Renderer.h"

namespace brim {
namespace brimstudio {

namespace {

template <typename Record>
Record* newRecord()
{
    auto* record = new Record();
    // The pool holds the record until the entry it is meant for takes it.
    record->autorelease();
    return record;
}

} // namespace

DisplayManager* DisplayManager::create(Bone* bone)
{
    auto* manager = new DisplayManager();
    // The manager is not yet in the autorelease pool here, so a failed init is undone with a plain
    // delete.
    if (!manager->init(bone)) {
        delete manager;
        return nullptr;
    }
    manager->autorelease();
    return manager;
}

DisplayManager::~DisplayManager()
{
    // Dropping the entries leaves the shown node alive, since the manager holds its own reference
    // to it and gives that up below.
    _decoDisplayList.clear();
    if (_displayRenderNode) {
        _displayRenderNode->removeFromParentAndCleanup(true);
        _displayRenderNode->release();
        _displayRenderNode = nullptr;
    }
}

bool DisplayManager::init(Bone* bone)
{
    // Every display hangs off its bone: without one there is nothing to manage.
    if (!bone) {
        log("DisplayManager: init without a bone; no manager is made");
        return false;
    }
    // Set before the list is built, because buildDisplayList passes _bone to the factory for each
    // entry. The bone is not retained here.
    _bone = bone;
    buildDisplayList(bone->getBoneData());
    return true;
}

void DisplayManager::buildDisplayList(BoneData* boneData)
{
    _decoDisplayList.clear();
    if (!boneData) {
        return;
    }
    for (DisplayData* displayData : boneData->_displays) {
        DecorativeDisplay* entry = DecorativeDisplay::create();
        entry->setDisplayData(displayData);
        BoneDisplayFactory::createDisplay(_bone, entry);
        _decoDisplayList.pushBack(entry);
    }
}

DecorativeDisplay* DisplayManager::entryFor(int index)
{
    if (holdsIndex(index)) {
        return _decoDisplayList.at(size_t(index));
    }
    // An index the list does not hold appends instead: with 3 entries, both -1 and 7 give a new
    // entry at index 3.
    DecorativeDisplay* entry = DecorativeDisplay::create();
    _decoDisplayList.pushBack(entry);
    return entry;
}

void DisplayManager::showAgainIfSelected(int index)
{
    if (index == _displayIndex) {
        // Without this, changeDisplayWithIndex would find the index unchanged and return early,
        // leaving the replaced node on show.
        _displayIndex = -1;
        changeDisplayWithIndex(index, false);
    }
}

void DisplayManager::addDisplay(DisplayData* displayData, int index)
{
    // A manager made without a bone (a script's "new" before init) has nowhere to show a display.
    if (!displayData || !_bone) {
        return;
    }
    DecorativeDisplay* entry = entryFor(index);
    BoneDisplayFactory::addDisplay(_bone, entry, displayData);
    showAgainIfSelected(index);
}

void DisplayManager::addDisplay(Node* display, int index)
{
    if (!display || !_bone) {
        return;
    }
    // Shown inside itself, an armature would update itself without end.
    if (auto* armature = dynamic_cast<Armature*>(display); armature && _bone->liesWithin(armature)) {
        log("Armature: \"%s\" holds bone \"%s\" and is not shown in it", armature->getName().c_str(),
            _bone->getName().c_str());
        return;
    }
    DecorativeDisplay* entry = entryFor(index);
    DisplayData* displayData = nullptr;
    if (auto* skin = dynamic_cast<Skin*>(display)) {
        skin->setBone(_bone);
        auto* spriteData = newRecord<SpriteDisplayData>();
        BoneDisplayFactory::attachTextureData(_bone, entry, skin->getDisplayName(), skin);
        // The skin keeps the placement of the entry it replaces, else the nearest earlier one's.
        const SpriteDisplayData* placement = dynamic_cast<SpriteDisplayData*>(entry->getDisplayData());
        // A newly appended entry is the last one, so the search starts just before it: with 4
        // entries it runs from 2 down to 0, and with 1 it starts at -1 and does not run. The index
        // is signed for that reason.
        for (ssize_t earlier = ssize_t(_decoDisplayList.size()) - 2; !placement && earlier >= 0; --earlier) {
            placement = dynamic_cast<SpriteDisplayData*>(_decoDisplayList.at(size_t(earlier))->getDisplayData());
        }
        if (placement) {
            skin->setSkinTransformData(placement->_skinTransform);
            // The record gets its own copy of the placement, so a later skin that takes its
            // placement from this entry finds the same one.
            spriteData->_skinTransform.copy(&placement->_skinTransform);
        } else {
            skin->setSkinTransformData(BaseData());
        }
        displayData = spriteData;
    } else if (auto* particles = dynamic_cast<ParticleSystemQuad*>(display)) {
        displayData = newRecord<ParticleDisplayData>();
        particles->removeFromParentAndCleanup(true);
        if (Armature* armature = _bone->getArmature()) {
            // Only the parent link is set here; forgetArmature clears it again when that armature
            // is given up.
            particles->setParent(armature);
        }
    } else if (auto* armature = dynamic_cast<Armature*>(display)) {
        auto* armatureData = newRecord<ArmatureDisplayData>();
        // Lets changeDisplayWithName find this entry under the armature's name.
        armatureData->_displayName = armature->getName();
        armature->setParentBone(_bone);
        displayData = armatureData;
    } else {
        displayData = newRecord<DisplayData>();
    }
    entry->setDisplay(display);
    entry->setDisplayData(displayData);
    // Comes after the entry has both node and record, because the swap reads the node to show and
    // the display type from them.
    showAgainIfSelected(index);
}

void DisplayManager::removeDisplay(int index)
{
    if (!holdsIndex(index)) {
        logNoEntry(index);
        return;
    }
    if (index == _displayIndex) {
        // Must come before the erase: the swap still switches off the collider of the entry being
        // removed, which the erase may destroy.
        selectDecorativeDisplay(nullptr);
        _displayIndex = -1;
    }
    _decoDisplayList.erase(size_t(index));
}

void DisplayManager::changeDisplayWithIndex(int index, bool force)
{
    // Stored before the checks, so the flag changes even when the display does not. With 2
    // entries, index 5 is logged and the current display stays, index -1 hides it, and the current
    // index returns early.
    _forceChangeDisplay = force;
    if (index >= 0 && !holdsIndex(index)) {
        logNoEntry(index);
        return;
    }
    if (index == _displayIndex) {
        return;
    }
    _displayIndex = index;
    if (index < 0) {
        if (_displayRenderNode) {
            _displayRenderNode->removeFromParentAndCleanup(true);
            selectDecorativeDisplay(nullptr);
        }
        return;
    }
    selectDecorativeDisplay(_decoDisplayList.at(size_t(index)));
}

void DisplayManager::changeDisplayWithName(const std::string& name, bool force)
{
    // The first entry with the name wins; entries without a record are passed over, and an unknown
    // name changes nothing.
    for (size_t index = 0; index < _decoDisplayList.size(); ++index) {
        const DisplayData* data = _decoDisplayList.at(index)->getDisplayData();
        if (data && data->_displayName == name) {
            changeDisplayWithIndex(int(index), force);
            return;
        }
    }
}

void DisplayManager::selectDecorativeDisplay(DecorativeDisplay* display)
{
    // The old detector goes off before the new one goes on, so selecting the same entry again
    // leaves its detector active.
    if (_currentDecoDisplay && _currentDecoDisplay->getColliderDetector()) {
        _currentDecoDisplay->getColliderDetector()->setActive(false);
    }
    _currentDecoDisplay = display;
    if (display && display->getColliderDetector()) {
        display->getColliderDetector()->setActive(true);
    }

    Node* node = display ? display->getDisplay() : nullptr;
    if (_displayRenderNode) {
        if (dynamic_cast<Armature*>(_displayRenderNode)) {
            // The old link is cleared before a new armature is set further down; in the opposite
            // order this would wipe the new one.
            _bone->setChildArmature(nullptr);
        }
        _displayRenderNode->removeFromParentAndCleanup(true);
        // The armature draws it, not its parent: a draw handler that swaps
        // it may come after the visit that queued its commands.
        Director::getInstance()->getRenderer()->holdUntilRendered(_displayRenderNode);
        // May be the last reference, for example when addDisplay has just replaced the entry's
        // node, so the renderer's hold has to be taken first.
        _displayRenderNode->release();
    }
    _displayRenderNode = node;
    if (!node) {
        _displayType = kDisplayNone;
        return;
    }
    if (auto* armature = dynamic_cast<Armature*>(node)) {
        _bone->setChildArmature(armature);
        armature->setParentBone(_bone);
    } else if (auto* particles = dynamic_cast<ParticleSystemQuad*>(node)) {
        // Restarts the particles each time the system is shown.
        particles->resetSystem();
    }
    // The node takes over the bone's present colour and opacity here, whatever it had before it
    // was selected.
    node->setColor(_bone->getDisplayedColor());
    node->setOpacity(_bone->getDisplayedOpacity());
    // The manager's own reference, apart from the entry's. It is released by the next swap or the
    // destructor, so the shown node survives a change of its entry.
    node->retain();
    node->setVisible(_visible);
    // Taken from the entry's record, not from the node's class; an entry without a record counts
    // as kDisplayNone even while its node is shown.
    _displayType = display->getDisplayData() ? display->getDisplayData()->_displayType : kDisplayNone;
}

void DisplayManager::logNoEntry(int index) const
{
    log("DisplayManager: bone \"%s\" has no display %d", _bone ? _bone->getName().c_str() : "", index);
}

void DisplayManager::forgetArmature(const Node* armature)
{
    for (DecorativeDisplay* entry : _decoDisplayList) {
        Node* display = entry->getDisplay();
        if (!display) {
            continue;
        }
        // The armature is only compared by address, not used. A display whose parent is some other
        // node keeps that link, while a skin is told to forget its armature in either case.
        if (display->getParent() == armature) {
            display->setParent(nullptr);
        }
        if (auto* skin = dynamic_cast<Skin*>(display)) {
            skin->forgetArmature();
        }
    }
}

DecorativeDisplay* DisplayManager::getDecorativeDisplayAt(int index) const
{
    return holdsIndex(index) ? _decoDisplayList.at(size_t(index)) : nullptr;
}

// With no node shown the call has no effect, and _visible keeps its value too. Otherwise the flag
// also applies to nodes selected later.
void DisplayManager::setVisible(bool visible)
{
    if (!_displayRenderNode) {
        return;
    }
    _visible = visible;
    _displayRenderNode->setVisible(visible);
}

bool DisplayManager::containPoint(const Vec2& point) const
{
    if (!_visible || _displayIndex < 0 || !_currentDecoDisplay || !_displayRenderNode) {
        return false;
    }
    const DisplayData* data = _currentDecoDisplay->getDisplayData();
    if (!data || data->_displayType != kDisplaySprite) {
        return false;
    }
    // A skin is the sprite itself; a node given as a sprite display may hold it as child 0.
    const Node* tagged = _displayRenderNode->getChildByTag(0);
    // A node that is no sprite gives null here and counts as not hit. The point's position within
    // the sprite, filled in by the test, is not passed on.
    const auto* sprite = dynamic_cast<const Sprite*>(tagged ? tagged : _displayRenderNode);
    Vec2 inSprite;
    return sprite && isSpriteContainPoint(sprite, point, inSprite);
}

Vec2 DisplayManager::getAnchorPoint() const
{
    // With nothing shown, this and the three queries below answer with zero values, so callers
    // need no check of their own.
    return _displayRenderNode ? _displayRenderNode->getAnchorPoint() : Vec2::ZERO;
}

Vec2 DisplayManager::getAnchorPointInPoints() const
{
    return _displayRenderNode ? _displayRenderNode->getAnchorPointInPoints() : Vec2::ZERO;
}

Rect DisplayManager::getBoundingBox() const
{
    return _displayRenderNode ? _displayRenderNode->getBoundingBox() : Rect::ZERO;
}

Size DisplayManager::getContentSize() const
{
    return _displayRenderNode ? _displayRenderNode->getContentSize() : Size::ZERO;
}

}  // namespace brimstudio
}  // namespace brim
