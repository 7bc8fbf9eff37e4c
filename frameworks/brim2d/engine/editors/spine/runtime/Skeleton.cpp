/*
 * Holds a live pose of a SkeletonData: bones and slots start from the setup pose and are then
 * changed, while the data is only read. The constructor links them by pointer, and
 * updateWorldTransform() turns the bones' local values into world matrices, so it has to run again
 * after local values change. Attachments are looked up in the chosen skin first and in the default
 * skin second.
 */
#include "Skeleton.h"

#include <cmath>

#include "SkeletonData.h"

namespace spine {
namespace runtime {

void Bone::setToSetupPose()
{
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

// Combines the local rotation and scale with the parent's matrix, which must already be up to
// date. A child at x 5, y 0 under an unscaled root at (10, 0) turned 90 degrees lands at (10, 5).
void Bone::updateWorldTransform()
{
    const float cosine = std::cos(rotation * kRadiansPerDegree);
    const float sine = std::sin(rotation * kRadiansPerDegree);
    const float local00 = cosine * scaleX;
    const float local01 = -sine * scaleY;
    const float local10 = sine * scaleX;
    const float local11 = cosine * scaleY;
    if (!parent) {
        worldX = x;
        worldY = y;
        m00 = local00;
        m01 = local01;
        m10 = local10;
        m11 = local11;
        return;
    }
    worldX = parent->m00 * x + parent->m01 * y + parent->worldX;
    worldY = parent->m10 * x + parent->m11 * y + parent->worldY;
    m00 = parent->m00 * local00 + parent->m01 * local10;
    m01 = parent->m00 * local01 + parent->m01 * local11;
    m10 = parent->m10 * local00 + parent->m11 * local10;
    m11 = parent->m10 * local01 + parent->m11 * local11;
}

Skeleton::Skeleton(const SkeletonData& skeletonData) : data(&skeletonData)
{
    // Sized before any address is taken: parent, bone and drawOrder point into these vectors, so
    // resizing them later would leave the pointers dangling. The index stored in the data must
    // equal the position in its list.
    bones.resize(skeletonData.bones.size());
    for (size_t index = 0; index < bones.size(); ++index) {
        const BoneData* boneData = skeletonData.bones[index].get();
        bones[index].data = boneData;
        bones[index].parent = boneData->parent ? &bones[size_t(boneData->parent->index)] : nullptr;
    }
    slots.resize(skeletonData.slots.size());
    for (size_t index = 0; index < slots.size(); ++index) {
        const SlotData* slotData = skeletonData.slots[index].get();
        slots[index].data = slotData;
        slots[index].bone = &bones[size_t(slotData->boneData->index)];
    }
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::updateWorldTransform()
{
    // One pass in list order, so a parent has to stand before its children; otherwise a child
    // would use the parent's previous matrix.
    for (Bone& bone : bones) {
        bone.updateWorldTransform();
    }
}

void Skeleton::setToSetupPose()
{
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose()
{
    for (Bone& bone : bones) {
        bone.setToSetupPose();
    }
}

// Puts the draw order back to slot order and looks attachments up through the current skin, so the
// same setup name can give another attachment after setSkin().
void Skeleton::setSlotsToSetupPose()
{
    drawOrder.clear();
    for (Slot& slot : slots) {
        drawOrder.push_back(&slot);
        slot.r = slot.data->r;
        slot.g = slot.data->g;
        slot.b = slot.data->b;
        slot.a = slot.data->a;
        slot.attachment = slot.data->attachmentName.empty()
            ? nullptr
            : getAttachment(slot.data->index, slot.data->attachmentName);
    }
}

Bone* Skeleton::findBone(const std::string& name)
{
    for (Bone& bone : bones) {
        if (bone.data->name == name) {
            return &bone;
        }
    }
    return nullptr;
}

Slot* Skeleton::findSlot(const std::string& name)
{
    const int index = findSlotIndex(name);
    return index < 0 ? nullptr : &slots[size_t(index)];
}

int Skeleton::findSlotIndex(const std::string& name) const
{
    for (size_t index = 0; index < slots.size(); ++index) {
        if (slots[index].data->name == name) {
            return int(index);
        }
    }
    return -1;
}

// An unknown name changes nothing. With no earlier skin, slots take their setup attachment from
// the new skin where it has one; otherwise only slots showing the old skin's own attachment are
// switched. A name the new skin lacks leaves the slot as it is.
bool Skeleton::setSkin(const std::string& skinName)
{
    const Skin* newSkin = data->findSkin(skinName);
    if (!newSkin) {
        return false;
    }
    for (Slot& slot : slots) {
        const int slotIndex = slot.data->index;
        if (skin) {
            // Whatever the old skin showed in the slot, the new one shows under the same name.
            if (slot.attachment && skin->getAttachment(slotIndex, slot.attachment->name) == slot.attachment) {
                if (Attachment* replacement = newSkin->getAttachment(slotIndex, slot.attachment->name)) {
                    slot.attachment = replacement;
                }
            }
        } else if (!slot.data->attachmentName.empty()) {
            if (Attachment* setup = newSkin->getAttachment(slotIndex, slot.data->attachmentName)) {
                slot.attachment = setup;
            }
        }
    }
    // Assigned last, since the loop compares against the old skin.
    skin = newSkin;
    return true;
}

Attachment* Skeleton::getAttachment(int slotIndex, const std::string& attachmentName) const
{
    if (skin) {
        if (Attachment* attachment = skin->getAttachment(slotIndex, attachmentName)) {
            return attachment;
        }
    }
    return data->defaultSkin ? data->defaultSkin->getAttachment(slotIndex, attachmentName) : nullptr;
}

Attachment* Skeleton::getAttachment(const std::string& slotName, const std::string& attachmentName) const
{
    const int slotIndex = findSlotIndex(slotName);
    return slotIndex < 0 ? nullptr : getAttachment(slotIndex, attachmentName);
}

// An empty name clears the slot and counts as success; an unknown slot or attachment returns false
// and leaves the slot as it was.
bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName)
{
    Slot* slot = findSlot(slotName);
    if (!slot) {
        return false;
    }
    if (attachmentName.empty()) {
        slot->attachment = nullptr;
        return true;
    }
    Attachment* attachment = getAttachment(slot->data->index, attachmentName);
    if (!attachment) {
        return false;
    }
    slot->attachment = attachment;
    return true;
}

} // namespace runtime
} // namespace spine
