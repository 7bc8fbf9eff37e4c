/*
 * Turns keyed timelines into a pose at a given time and gathers the events passed between two
 * times. Animation::apply maps the running time into the animation and hands it to each timeline,
 * which finds its key, eases towards the next where values can be blended, and writes to a bone, a
 * slot or the draw order. Before its first key a timeline leaves the skeleton untouched. Bones get
 * local values only, so world transforms must be updated afterwards.
 */
#include "Animation.h"

#include <algorithm>
#include <cmath>

#include "Skeleton.h"

namespace spine {
namespace runtime {

namespace {

/** The key at or before time in keys sorted by time; -1 before the first. */
template <typename Key>
int keyIndexAt(const std::vector<Key>& keys, float time)
{
    // upper_bound finds the first key later than time, and the one before it applies. With keys at
    // 0, 0.5 and 1, time 0.5 gives index 1; of keys sharing a time, the last wins.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float at, const Key& key) { return at < key.time; });
    return int(after - keys.begin()) - 1;
}

/** An angle difference brought into [-180, 180). */
float wrappedDegrees(float degrees)
{
    // For example 270 becomes -90, -190 becomes 170, and 180 itself becomes -180.
    return degrees - 360.0f * std::floor((degrees + 180.0f) / 360.0f);
}

// Alpha 0 keeps the current value and 1 replaces it; from 10 towards 20 at 0.25 gives 12.5.
float mixed(float current, float target, float alpha)
{
    return current + (target - current) * alpha;
}

// The curve's ends are fixed at 0 and 1, so the first term vanishes and the last is s cubed.
// Controls 0.25 and 0.75 at s = 0.5 give 0.5.
float bezierCoordinate(float s, float control1, float control2)
{
    const float rest = 1.0f - s;
    return 3.0f * rest * rest * s * control1 + 3.0f * rest * s * s * control2 + s * s * s;
}

} // namespace

// Maps the fraction of time between two keys to the share of the next key's value. Stepped returns
// 0, which holds the earlier key until the next is reached.
float Curve::apply(float t) const
{
    switch (kind) {
    case kStepped:
        return 0.0f;
    case kLinear:
        return t;
    case kBezier:
        break;
    }
    // x(s) rises from 0 to 1 since both control x lie in 0..1: find s by
    // halving, then read y there.
    float low = 0.0f;
    float high = 1.0f;
    // 24 halvings narrow s to about 0.00000006, close to what a float can resolve near 1.
    for (int step = 0; step < 24; ++step) {
        const float middle = (low + high) / 2.0f;
        if (bezierCoordinate(middle, cx1, cx2) < t) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return bezierCoordinate((low + high) / 2.0f, cy1, cy2);
}

// Returns false before the first key, leaving values unset, so callers must not read them then.
// From the last key on, its values hold.
template <int N>
bool CurveTimeline<N>::valuesAt(float time, std::array<float, N>& values) const
{
    const int index = keyIndexAt(keys, time);
    if (index < 0) {
        return false;
    }
    const Key& key = keys[size_t(index)];
    if (size_t(index) + 1 >= keys.size()) {
        values = key.values;
        return true;
    }
    const Key& next = keys[size_t(index) + 1];
    const float span = next.time - key.time;
    // Keys at 1 and 3 with values 10 and 20 give a fraction of 0.25 at time 1.5, so a linear curve
    // yields 12.5. The test on span keeps a zero gap from dividing by zero.
    const float share = key.curve.apply(span > 0.0f ? (time - key.time) / span : 1.0f);
    for (int value = 0; value < N; ++value) {
        values[size_t(value)] = key.values[size_t(value)] + (next.values[size_t(value)] - key.values[size_t(value)]) * share;
    }
    return true;
}

// The template's body is defined only here, so each size in use needs an instantiation; a timeline
// with another N would fail to link without its own line.
template class CurveTimeline<1>;
template class CurveTimeline<2>;
template class CurveTimeline<4>;

void RotateTimeline::apply(Skeleton& skeleton, float time, float alpha) const
{
    const int index = keyIndexAt(keys, time);
    if (index < 0) {
        return;
    }
    // Angles turn the short way between keys.
    const Key& key = keys[size_t(index)];
    float angle = key.values[0];
    if (size_t(index) + 1 < keys.size()) {
        const Key& next = keys[size_t(index) + 1];
        const float span = next.time - key.time;
        const float share = key.curve.apply(span > 0.0f ? (time - key.time) / span : 1.0f);
        // From 170 to -170 the plain difference is -340, wrapped to 20, so the linear halfway
        // point is 180 and not 0.
        angle += wrappedDegrees(next.values[0] - key.values[0]) * share;
    }
    Bone& bone = skeleton.bones[size_t(boneIndex)];
    const float target = bone.data->rotation + angle;
    // Blending also takes the short way, and the result is not brought back into one turn: from
    // 350 to a target of 0 at alpha 1 the bone ends at 360.
    bone.rotation += wrappedDegrees(target - bone.rotation) * alpha;
}

void TranslateTimeline::apply(Skeleton& skeleton, float time, float alpha) const
{
    std::array<float, 2> values;
    if (!valuesAt(time, values)) {
        return;
    }
    Bone& bone = skeleton.bones[size_t(boneIndex)];
    // Keys are offsets from the setup position, so a key of 0 blends the bone back to where the
    // data puts it.
    bone.x = mixed(bone.x, bone.data->x + values[0], alpha);
    bone.y = mixed(bone.y, bone.data->y + values[1], alpha);
}

void ScaleTimeline::apply(Skeleton& skeleton, float time, float alpha) const
{
    std::array<float, 2> values;
    if (!valuesAt(time, values)) {
        return;
    }
    Bone& bone = skeleton.bones[size_t(boneIndex)];
    // Keys are factors on the setup scale: a setup of 2 and a key of 1.5 aim at 3.
    bone.scaleX = mixed(bone.scaleX, bone.data->scaleX * values[0], alpha);
    bone.scaleY = mixed(bone.scaleY, bone.data->scaleY * values[1], alpha);
}

void ColorTimeline::apply(Skeleton& skeleton, float time, float alpha) const
{
    std::array<float, 4> values;
    if (!valuesAt(time, values)) {
        return;
    }
    Slot& slot = skeleton.slots[size_t(slotIndex)];
    // Unlike the bone timelines, colour keys are absolute and replace the setup colour.
    slot.r = mixed(slot.r, values[0], alpha);
    slot.g = mixed(slot.g, values[1], alpha);
    slot.b = mixed(slot.b, values[2], alpha);
    slot.a = mixed(slot.a, values[3], alpha);
}

// An attachment cannot be blended, so alpha is ignored and the key applies in full even during a
// mix. An empty name clears the slot.
void AttachmentTimeline::apply(Skeleton& skeleton, float time, float) const
{
    const int index = keyIndexAt(keys, time);
    if (index < 0) {
        return;
    }
    const std::string& attachmentName = keys[size_t(index)].attachmentName;
    skeleton.slots[size_t(slotIndex)].attachment =
        attachmentName.empty() ? nullptr : skeleton.getAttachment(slotIndex, attachmentName);
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float time, float) const
{
    const int index = keyIndexAt(keys, time);
    if (index < 0) {
        return;
    }
    const std::vector<int>& order = keys[size_t(index)].drawOrder;
    for (size_t position = 0; position < skeleton.drawOrder.size(); ++position) {
        // Each entry names the slot for that position, so {2, 0, 1} puts slot 2 first; an empty
        // order restores slot index order. A non-empty one must cover every position.
        const size_t slotIndex = order.empty() ? position : size_t(order[position]);
        skeleton.drawOrder[position] = &skeleton.slots[slotIndex];
    }
}

// A looped time of 2.5 over a duration of 1 gives 0.5, and an exact multiple gives 0. Without
// looping, time stops at the duration and the last pose holds.
float Animation::animationTime(float time, bool loop) const
{
    if (loop && duration > 0.0f) {
        return std::fmod(time, duration);
    }
    return std::min(time, duration);
}

void Animation::apply(Skeleton& skeleton, float time, bool loop, float alpha) const
{
    const float at = animationTime(time, loop);
    for (const auto& timeline : timelines) {
        // Timelines run in stored order, so where two write the same value the later one blends
        // over the earlier.
        timeline->apply(skeleton, at, alpha);
    }
}

// Appends the events in the span after lastTime up to and including time. A negative lastTime
// marks a fresh start, which also takes in a key at 0. The pointers refer to the animation's own
// events, so they are valid only while those stay in place.
void Animation::collectEvents(float lastTime, float time, bool loop, std::vector<const Event*>& fired) const
{
    if (!eventTimeline || time <= lastTime) {
        return;
    }
    const auto collect = [&](float after, float upTo, bool fromStart) {
        for (const Event& event : eventTimeline->events) {
            if ((fromStart ? event.time >= after : event.time > after) && event.time <= upTo) {
                fired.push_back(&event);
            }
        }
    };
    if (!loop || duration <= 0.0f) {
        // Once lastTime is at or past the duration the range is empty, so a finished animation
        // fires nothing more.
        collect(lastTime, std::min(time, duration), lastTime < 0.0f);
        return;
    }
    // Each key once per pass over it: the rest of the old loop, then the new one from its start.
    const bool fresh = lastTime < 0.0f;
    const float lastLoop = fresh ? 0.0f : std::floor(lastTime / duration);
    const float from = fresh ? 0.0f : lastTime - lastLoop * duration;
    // With duration 2, going from 1.5 to 4.5 gives from 1.5, loops 2 and to 0.5: the rest of the
    // first pass, one whole pass, then the start of the third.
    const float loops = std::floor(time / duration) - lastLoop;
    const float to = std::fmod(time, duration);
    if (loops <= 0.0f) {
        collect(from, to, fresh);
        return;
    }
    collect(from, duration, fresh);
    // A long frame may pass whole loops: each gives every key once more.
    for (float loop = 1.0f; loop < std::min(loops, kMaxLoopsPerUpdate); ++loop) {
        // The cap bounds the work after a very long frame; passes beyond it give no events.
        collect(0.0f, duration, true);
    }
    // Landing exactly on a loop's end makes to 0, which fires a key at 0 now. The next call starts
    // just after 0, so that key is not repeated.
    collect(0.0f, to, true);
}

} // namespace runtime
} // namespace spine
