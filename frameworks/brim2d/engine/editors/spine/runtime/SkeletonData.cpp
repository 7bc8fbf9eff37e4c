/*
 * Places an image of the atlas on a bone in two stages, and answers the lookups by name.
 * attachRegion bakes the region and the placement fields into uvs and offset; computeWorldVertices
 * then needs just offset and the bone's current world transform. A change to x, rotation, scale or
 * size therefore shows once attachRegion has run again. The lookups hand out borrowed pointers,
 * which the skin or the skeleton data keeps owning.
 */
#include "SkeletonData.h"

#include <algorithm>
#include <cmath>

#include "Animation.h"
#include "Atlas.h"
#include "NamedRecords.h"
#include "Skeleton.h"

namespace spine {
namespace runtime {

void RegionAttachment::attachRegion(const AtlasRegion& region)
{
    rendererObject = &region;
    // The region was stored a quarter turn counter-clockwise: its image's
    // bottom-left lies at the covered rectangle's bottom-right.
    if (region.rotate) {
        const float rotated[8] = {region.u2, region.v2, region.u, region.v2, region.u, region.v, region.u2, region.v};
        std::copy(rotated, rotated + 8, uvs);
    } else {
        const float plain[8] = {region.u, region.v2, region.u, region.v, region.u2, region.v, region.u2, region.v2};
        std::copy(plain, plain + 8, uvs);
    }

    // The trimmed image sits inside the original rectangle, which the
    // attachment's size covers; offsets count from its bottom-left.
    const float regionScaleX = width / float(region.originalWidth) * scaleX;
    const float regionScaleY = height / float(region.originalHeight) * scaleY;
    // With width 50, scaleX 1, originalWidth 100, offsetX 10 and a region width of 80, one image
    // pixel covers 0.5: left is -25 + 5 = -20 and right is -20 + 40 = 20.
    const float left = -width / 2.0f * scaleX + float(region.offsetX) * regionScaleX;
    const float bottom = -height / 2.0f * scaleY + float(region.offsetY) * regionScaleY;
    const float right = left + float(region.width) * regionScaleX;
    const float top = bottom + float(region.height) * regionScaleY;
    const float local[8] = {left, bottom, left, top, right, top, right, bottom};

    const float cosine = std::cos(rotation * kRadiansPerDegree);
    const float sine = std::sin(rotation * kRadiansPerDegree);
    for (int corner = 0; corner < 4; ++corner) {
        const float cornerX = local[corner * 2];
        const float cornerY = local[corner * 2 + 1];
        // Turns the corner about the attachment's own centre before moving it by x and y; the
        // other order would swing the image around the bone's origin.
        offset[corner * 2] = cornerX * cosine - cornerY * sine + x;
        offset[corner * 2 + 1] = cornerX * sine + cornerY * cosine + y;
    }
}

void RegionAttachment::computeWorldVertices(float skeletonX, float skeletonY, const Bone& bone, float vertices[8]) const
{
    // The skeleton's position is added after the bone's matrix, so it is neither turned nor
    // scaled.
    const float originX = skeletonX + bone.worldX;
    const float originY = skeletonY + bone.worldY;
    for (int corner = 0; corner < 4; ++corner) {
        const float localX = offset[corner * 2];
        const float localY = offset[corner * 2 + 1];
        vertices[corner * 2] = localX * bone.m00 + localY * bone.m01 + originX;
        vertices[corner * 2 + 1] = localX * bone.m10 + localY * bone.m11 + originY;
    }
}

Attachment* Skin::getAttachment(int slotIndex, const std::string& attachmentName) const
{
    const auto found = attachments.find({slotIndex, attachmentName});
    return found == attachments.end() ? nullptr : found->second.get();
}

// Defined here, where Animation is a complete type: the header just declares it, and destroying
// the owned animations needs its definition.
SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

const BoneData* SkeletonData::findBone(const std::string& name) const { return findByName(bones, name); }
const SlotData* SkeletonData::findSlot(const std::string& name) const { return findByName(slots, name); }
const Skin* SkeletonData::findSkin(const std::string& name) const { return findByName(skins, name); }
const EventData* SkeletonData::findEvent(const std::string& name) const { return findByName(events, name); }

const Animation* SkeletonData::findAnimation(const std::string& name) const
{
    return findByName(animations, name);
}

} // namespace runtime
} // namespace spine
