// Arbitrary text as a skeleton JSON file over a fixed atlas: refused with an
// error text, or data that a skeleton and an animation state can pose,
// play (every animation, looped, with events) and draw without leaving it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editors/spine/runtime/Animation.h"
#include "editors/spine/runtime/AnimationState.h"
#include "editors/spine/runtime/Atlas.h"
#include "editors/spine/runtime/Skeleton.h"
#include "editors/spine/runtime/SkeletonData.h"
#include "editors/spine/runtime/SkeletonJson.h"

using namespace spine::runtime;

namespace {

// One page of 64 by 64 with two regions, a and b, the only names an input can find. Region b is
// rotated, to reach that path as well, and it fits the page whichever way its 32 by 8 is laid: 16
// + 32 = 48.
const char* const kAtlas = "\npage.png\nsize: 64,64\na\n  xy: 0, 0\n  size: 16, 16\nb\n  rotate: true\n  xy: 16, 0\n"
                           "  size: 32, 8\n";

void play(const SkeletonData& data)
{
    Skeleton skeleton(data);
    // Every skin is put on in turn, and the last one stays on for the drawing below.
    for (const auto& skin : data.skins) {
        skeleton.setSkin(skin->name);
    }
    AnimationStateData stateData(data);
    AnimationState state(stateData);
    int notifications = 0;
    state.listener = [&](AnimationState&, int, EventType, const Event* event, int) {
        // Only event notifications carry an event, so the pointer is tested first. Taking the
        // length of the name makes the listener really read the event's data.
        notifications += event ? int(event->data->name.size()) : 1;
    };
    int track = 0;
    for (const auto& animation : data.animations) {
        // Three tracks are shared out in turn, and even positions loop. Animation 0 loops on track
        // 0, animation 1 plays once on track 1, and animation 3 comes back to track 0, unlooped.
        state.setAnimation(track % 3, animation.get(), track % 2 == 0);
        state.addAnimation(track % 3, animation.get(), false, 0.0f);
        ++track;
    }
    // The steps cover no time passing, a short frame and jumps long enough to pass keys or whole
    // loops. The order inside matters: update moves the time, apply poses the bones, and the world
    // transforms must follow before vertices are computed from them.
    for (const float step : {0.0f, 0.1f, 0.7f, 2.5f}) {
        state.update(step);
        state.apply(skeleton);
        skeleton.updateWorldTransform();
        for (Slot* slot : skeleton.drawOrder) {
            // The type has to be checked before the cast, as other attachments are not a
            // RegionAttachment. The eight floats are x and y for four corners.
            if (slot->attachment && slot->attachment->type == AttachmentType::kRegion) {
                float vertices[8];
                static_cast<const RegionAttachment*>(slot->attachment)->computeWorldVertices(0, 0, *slot->bone, vertices);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    // Parsed once and kept for the whole run, because the text is constant and the reader takes a
    // bare pointer to it.
    static const auto atlas = Atlas::parse(kAtlas, "", "fuzz.atlas", error);
    if (!atlas) {
        std::abort();
    }
    SkeletonJson reader(atlas.get());
    reader.scale = 0.5f;
    const auto skeletonData = reader.readSkeletonData(std::string(reinterpret_cast<const char*>(data), size));
    if (!skeletonData) {
        // A refusal without an error text is treated as a failure of the reader, so it aborts and
        // the input is kept as a finding.
        if (reader.error().empty()) {
            std::abort();
        }
        return 0;
    }
    play(*skeletonData);
    return 0;
}
