#pragma once

#include <string>
#include <vector>

namespace spine {
namespace runtime {

struct Attachment;
struct BoneData;
struct SlotData;
struct Skin;
struct SkeletonData;

/** A bone's pose, relative to its parent, and its world transform. */
struct Bone {
    const BoneData* data = nullptr;
    Bone* parent = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    /** Where the bone's origin lies, and its 2 × 2 matrix, in the skeleton's space. */
    float worldX = 0.0f;
    float worldY = 0.0f;
    float m00 = 1.0f;
    float m01 = 0.0f;
    float m10 = 0.0f;
    float m11 = 1.0f;

    void setToSetupPose();
    /** Needs the parent's world transform to be current. */
    void updateWorldTransform();
};

struct Slot {
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    Attachment* attachment = nullptr;
};

/** One posed instance of skeleton data, which it does not own. */
class Skeleton {
public:
    explicit Skeleton(const SkeletonData& skeletonData);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    /** Setup colours, setup attachments and the setup drawing order. */
    void setSlotsToSetupPose();

    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);
    int findSlotIndex(const std::string& name) const;

    /**
     * Switches to the named skin: attachments of the old skin are swapped for
     * the new skin's of the same name; without an old skin the setup
     * attachments the new skin has are shown. False when there is no such skin.
     */
    bool setSkin(const std::string& skinName);
    /** The current skin's attachment, else the default skin's; null when neither has it. */
    Attachment* getAttachment(int slotIndex, const std::string& attachmentName) const;
    Attachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;
    /** An empty attachment name clears the slot. False for an unknown slot or attachment. */
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    void update(float delta) { time += delta; }

    const SkeletonData* data;
    /** In data order: the root first. */
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::vector<Slot*> drawOrder;
    const Skin* skin = nullptr;
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float time = 0.0f;
};

} // namespace runtime
} // namespace spine
