#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace spine {
namespace runtime {

/** Bones and region attachments turn in degrees; the maths wants radians. */
constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;

struct AtlasRegion;
struct Bone;
class Animation;

// The shared, read-only result of reading a skeleton file. Skeletons and
// animation states point into it, so it outlives them.

struct BoneData {
    std::string name;
    int index = 0;
    const BoneData* parent = nullptr;
    float length = 0.0f;
    /** The setup pose, relative to the parent: degrees for the rotation. */
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

struct SlotData {
    std::string name;
    int index = 0;
    const BoneData* boneData = nullptr;
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    /** The attachment shown in the setup pose; empty for none. */
    std::string attachmentName;
    bool additiveBlending = false;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0.0f;
    std::optional<std::string> stringValue;
};

/** One firing of an event: its data and the values of its key. */
struct Event {
    const EventData* data = nullptr;
    float time = 0.0f;
    int intValue = 0;
    float floatValue = 0.0f;
    std::optional<std::string> stringValue;
};

enum class AttachmentType : int {
    kRegion = 0,
};

struct Attachment {
    explicit Attachment(AttachmentType kind) : type(kind) {}
    virtual ~Attachment() = default;

    std::string name;
    AttachmentType type;
};

/**
 * An image of the atlas placed on a bone. Corners, in the order of uvs and of
 * the world vertices: bottom-left, top-left, top-right, bottom-right.
 */
struct RegionAttachment : Attachment {
    RegionAttachment() : Attachment(AttachmentType::kRegion) {}

    /** Fixes uvs and the corner offsets from the region and the placement fields. */
    void attachRegion(const AtlasRegion& region);
    /** The four corners as x, y pairs, for a skeleton at (x, y) and the slot's bone. */
    void computeWorldVertices(float x, float y, const Bone& bone, float vertices[8]) const;

    /** The atlas region shown; its page is reached through it. */
    const AtlasRegion* rendererObject = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float width = 0.0f;
    float height = 0.0f;
    float uvs[8] = {};
    /** The corners in the bone's space. */
    float offset[8] = {};
};

/** Attachments by slot index and name. */
struct Skin {
    std::string name;
    std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> attachments;

    Attachment* getAttachment(int slotIndex, const std::string& attachmentName) const;
};

struct SkeletonData {
    SkeletonData();
    ~SkeletonData();
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    const BoneData* findBone(const std::string& name) const;
    const SlotData* findSlot(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const EventData* findEvent(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;

    /** Parents come before their children; the first bone is the root. */
    std::vector<std::unique_ptr<BoneData>> bones;
    std::vector<std::unique_ptr<SlotData>> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    const Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;
};

} // namespace runtime
} // namespace spine
