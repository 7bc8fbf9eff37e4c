/*
 * Builds the node a bone shows from a display record, and keeps that node in step with the bone.
 * Creation picks a skin, a nested armature or a particle system by the record's type and stores it
 * in the display entry. On each bone update, updateDisplay passes the pose on in the way that kind
 * of node needs and then moves the collision contours. A display that cannot be made leaves the
 * bone showing nothing for that entry, and the update then returns early.
 */
#include "editors/brimstudio/BoneDisplayFactory.h"

#include "2d/ParticleSystemQuad.h"
#include "editors/brimstudio/Armature.h"
#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/ArmatureDatas.h"
#include "editors/brimstudio/Bone.h"
#include "editors/brimstudio/BoneTransformMath.h"
#include "editors/brimstudio/ColliderDetector.h"
#include "editors/brimstudio/DecorativeDisplay.h"
#include "editors/brimstudio/DisplayManager.h"
#include "editors/brimstudio/Skin.h"
#include "foundation/Log.h"
#include "foundation/math/AffineTransform.h"

namespace brim {
namespace brimstudio {

namespace {

/** A copy of data in a record of its own kind, made the entry's record. */
template <typename Record>
void giveEntryCopy(DecorativeDisplay* entry, const DisplayData* data)
{
    // The entry gets a record of its own, so later changes to it do not reach the source data. The
    // reference from new is dropped once the entry has the record.
    auto* record = new Record();
    record->copy(data);
    entry->setDisplayData(record);
    record->release();
}

float armatureDataVersion(const Bone* bone)
{
    const Armature* armature = bone->getArmature();
    const ArmatureData* data = armature ? armature->getArmatureData() : nullptr;
    // Without an armature or its data this is 0, which lies below the rest-pose version and so
    // selects the older behaviour.
    return data ? data->_dataVersion : 0.0f;
}

} // namespace

// The copy has to come first, because the create functions read the name and transform from the
// entry and not from data. A type not listed here leaves the entry as it was.
void BoneDisplayFactory::addDisplay(Bone* bone, DecorativeDisplay* entry, DisplayData* data)
{
    switch (data->_displayType) {
    case kDisplaySprite:
        giveEntryCopy<SpriteDisplayData>(entry, data);
        createSpriteDisplay(bone, entry);
        break;
    case kDisplayArmature:
        giveEntryCopy<ArmatureDisplayData>(entry, data);
        createArmatureDisplay(bone, entry);
        break;
    case kDisplayParticle:
        giveEntryCopy<ParticleDisplayData>(entry, data);
        createParticleDisplay(bone, entry);
        break;
    default:
        break;
    }
}

// For an entry that already holds its record, which must not be null: the node is built from it
// without another copy.
void BoneDisplayFactory::createDisplay(Bone* bone, DecorativeDisplay* entry)
{
    switch (entry->getDisplayData()->_displayType) {
    case kDisplaySprite:
        createSpriteDisplay(bone, entry);
        break;
    case kDisplayArmature:
        createArmatureDisplay(bone, entry);
        break;
    case kDisplayParticle:
        createParticleDisplay(bone, entry);
        break;
    default:
        break;
    }
}

void BoneDisplayFactory::createSpriteDisplay(Bone* bone, DecorativeDisplay* entry)
{
    const auto* spriteData = dynamic_cast<const SpriteDisplayData*>(entry->getDisplayData());
    const std::string& displayName = entry->getDisplayData()->_displayName;
    // Whatever the exported extension, the sheet holds the image under ".png".
    const std::string textureName = DisplayData::changeDisplayToTexture(displayName);
    Skin* skin = textureName.empty() ? Skin::create() : Skin::createWithSpriteFrameName(textureName + ".png");
    // Stored even when the skin could not be made, so the entry does not go on showing an earlier
    // display.
    entry->setDisplay(skin);
    if (!skin) {
        return;
    }
    skin->setBone(bone);
    attachTextureData(bone, entry, displayName, skin);
    if (!bone->getArmature()) {
        return;
    }
    // Newer data carries a transform for each skin, and a record of another kind falls back to a
    // default one. Older data has no such transform in use, so the skin is placed by the bone's
    // rest pose.
    if (armatureDataVersion(bone) >= Bone::kRestPoseDataVersion) {
        skin->setSkinTransformData(spriteData ? spriteData->_skinTransform : BaseData());
    } else {
        skin->setSkinTransformData(*bone->getBoneData());
    }
}

void BoneDisplayFactory::attachTextureData(Bone* bone, DecorativeDisplay* entry, const std::string& displayName,
                                           Skin* skin)
{
    const std::string textureName = DisplayData::changeDisplayToTexture(displayName);
    TextureData* texture = ArmatureDataManager::getInstance()->getTextureData(textureName);
    // An image without texture data keeps the skin's default anchor and gets no collider.
    if (!texture) {
        return;
    }
    skin->setAnchorPoint(Vec2(texture->_pivotX, texture->_pivotY));
    // A detector is made only for an image that has contours, so a bone showing any other image
    // has none to update.
    if (!texture->_contours.empty()) {
        ColliderDetector* detector = ColliderDetector::create(bone);
        detector->addContourList(texture->_contours);
        entry->setColliderDetector(detector);
    }
}

void BoneDisplayFactory::createArmatureDisplay(Bone* bone, DecorativeDisplay* entry)
{
    // Each nested armature builds its own displays while it is created, so an
    // armature shown inside itself, however indirectly, would never end.
    const std::string& name = entry->getDisplayData()->_displayName;
    int depth = 0;
    // Climbs through the showing bones and compares each armature's name with the one to be
    // created. If the limit were 3, a bone whose armature is nested inside one other could still
    // show a new armature, while one with three armatures above it could not.
    for (const Bone* host = bone; host && host->getArmature(); host = host->getArmature()->getParentBone()) {
        const Armature* armature = host->getArmature();
        if (armature->getName() == name) {
            log("Armature: \"%s\" shows itself in bone \"%s\"; that display is left empty", name.c_str(),
                bone->getName().c_str());
            return;
        }
        if (++depth >= kMaxArmatureNesting) {
            log("Armature: \"%s\" in bone \"%s\" nests armatures deeper than %d; that display is left empty",
                name.c_str(), bone->getName().c_str(), kMaxArmatureNesting);
            return;
        }
    }
    // The bone is handed over at creation so that the nested armature's own displays can climb
    // through it in this same check.
    entry->setDisplay(Armature::create(name, bone));
}

void BoneDisplayFactory::createParticleDisplay(Bone* bone, DecorativeDisplay* entry)
{
    // A file that cannot be loaded leaves the entry without a display: the bone shows nothing there.
    ParticleSystemQuad* system = ParticleSystemQuad::create(entry->getDisplayData()->_displayName);
    if (!system) {
        return;
    }
    system->removeFromParentAndCleanup(true);
    if (Armature* armature = bone->getArmature()) {
        // Only the parent pointer is set. The system is not added to the armature's children, and
        // its time comes from updateParticleDisplay.
        system->setParent(armature);
    }
    entry->setDisplay(system);
}

void BoneDisplayFactory::updateDisplay(Bone* bone, float delta, bool dirty)
{
    Node* display = bone->getDisplayRenderNode();
    if (!display) {
        return;
    }
    switch (bone->getDisplayRenderNodeType()) {
    case kDisplaySprite:
        // A skin has no time of its own, so an unmoved bone leaves it and its contours alone.
        // Nested armatures and particle systems must advance even when the bone is still.
        if (!dirty) {
            return;
        }
        if (auto* skin = dynamic_cast<Skin*>(display)) {
            skin->updateArmatureTransform();
        }
        break;
    case kDisplayArmature:
        if (auto* armature = dynamic_cast<Armature*>(display)) {
            updateArmatureDisplay(bone, armature, delta);
        }
        break;
    case kDisplayParticle:
        if (auto* system = dynamic_cast<ParticleSystemQuad*>(display)) {
            updateParticleDisplay(bone, system, delta);
        }
        break;
    // Any other node is placed by an additional transform, which leaves its own position, scale
    // and rotation untouched.
    default: {
        const Mat4 transform = bone->getNodeToArmatureTransform();
        display->setAdditionalTransform(&transform);
        break;
    }
    }
    if (dirty) {
        updateContours(bone);
    }
}

void BoneDisplayFactory::updateArmatureDisplay(Bone*, Armature* armature, float delta)
{
    armature->sortAllChildren();
    armature->update(delta);
}

void BoneDisplayFactory::updateParticleDisplay(Bone* bone, ParticleSystemQuad* system, float delta)
{
    BaseData pose;
    // The bone's matrix is split back into a pose, of which only position and scale are handed to
    // the system. They are set before the update so that this step already runs at the new place.
    BoneTransformMath::matrixToBaseData(bone->getNodeToArmatureTransform(), &pose);
    system->setPosition(pose._x, pose._y);
    system->setScaleX(pose._scaleX);
    system->setScaleY(pose._scaleY);
    system->update(delta);
}

void BoneDisplayFactory::updateContours(Bone* bone)
{
    ColliderDetector* detector = bone->getColliderDetector();
    if (!detector) {
        return;
    }
    // Contours are drawn around the image's pivot, which the display's anchor marks.
    Node* display = bone->getDisplayRenderNode();
    // The display must exist here, which updateDisplay has checked. The translation is replaced by
    // the anchor's transformed position: with an anchor at (5, 5) and a plain shift by (100, 50),
    // the contours are placed around (105, 55). Scale and rotation in the matrix stay as they are.
    Mat4 placement = display->getNodeToParentTransform();
    const Vec2 pivot = PointApplyTransform(display->getAnchorPointInPoints(), placement);
    placement.m[12] = pivot.x;
    placement.m[13] = pivot.y;
    const Armature* armature = bone->getArmature();
    detector->updateTransform(armature ? TransformConcat(armature->getNodeToParentTransform(), placement) : placement);
}

}  // namespace brimstudio
}  // namespace brim
