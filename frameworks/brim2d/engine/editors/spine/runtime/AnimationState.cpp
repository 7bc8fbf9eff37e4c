/*
 * Plays animations on numbered tracks, crossfades between them and tells a listener what happened.
 * Setting, clearing and updating change the entries first and queue notices in _pending; deliver()
 * runs as the last step, so a listener finds the tracks settled. update() moves the clocks and
 * brings queued entries in, while apply() only reads those clocks to pose a skeleton. An entry
 * owns both the one queued behind it and the one it fades out.
 */
#include "AnimationState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Animation.h"
#include "RuntimeHooks.h"
#include "SkeletonData.h"

namespace spine {
namespace runtime {

namespace {

/** Tracks beyond this are refused: an index from a script must not size the track list. */
constexpr int kTrackLimit = 256;

bool validTrack(int trackIndex)
{
    return trackIndex >= 0 && trackIndex < kTrackLimit;
}

std::unique_ptr<TrackEntry> newEntry(const Animation* animation, bool loop)
{
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = animation;
    entry->loop = loop;
    return entry;
}

/** A loop's number as the complete notice gives it: the largest int for one past it. */
int loopNumber(float loops)
{
    // The negated comparison sends NaN to 0 as well.
    if (!(loops > 0.0f)) {
        return 0;
    }
    // The bound is 2 to the 31st, which a float holds exactly; converting a float that large to
    // int would be undefined.
    return loops < 2147483648.0f ? int(loops) : 2147483647;
}

} // namespace

bool AnimationStateData::setMix(const std::string& fromName, const std::string& toName, float duration)
{
    const Animation* from = _skeletonData->findAnimation(fromName);
    const Animation* to = _skeletonData->findAnimation(toName);
    if (!from || !to) {
        return false;
    }
    setMix(from, to, duration);
    return true;
}

void AnimationStateData::setMix(const Animation* from, const Animation* to, float duration)
{
    // Negative, NaN and infinite durations are stored as 0, which setCurrent() treats as a hard
    // cut. The key is ordered, so the way back between two animations is a separate mix.
    _mixes[{from, to}] = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
}

float AnimationStateData::getMix(const Animation* from, const Animation* to) const
{
    const auto found = _mixes.find({from, to});
    return found == _mixes.end() ? defaultMix : found->second;
}

AnimationState::AnimationState(const AnimationStateData& stateData) : _data(&stateData) {}

AnimationState::~AnimationState() = default;

// Fills the gap up to the index with empty entries. The reference lasts only until the list grows
// again.
std::unique_ptr<TrackEntry>& AnimationState::track(int trackIndex)
{
    if (size_t(trackIndex) >= _tracks.size()) {
        _tracks.resize(size_t(trackIndex) + 1);
    }
    return _tracks[size_t(trackIndex)];
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const
{
    return trackIndex >= 0 && size_t(trackIndex) < _tracks.size() ? _tracks[size_t(trackIndex)].get() : nullptr;
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const Animation* animation, bool loop)
{
    if (!animation || !validTrack(trackIndex)) {
        return nullptr;
    }
    auto entry = newEntry(animation, loop);
    TrackEntry* made = entry.get();
    setCurrent(trackIndex, std::move(entry));
    deliver();
    return made;
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const Animation* animation, bool loop, float delay)
{
    if (!animation || !validTrack(trackIndex)) {
        return nullptr;
    }
    auto entry = newEntry(animation, loop);
    TrackEntry* made = entry.get();
    TrackEntry* last = getCurrent(trackIndex);
    if (!last) {
        setCurrent(trackIndex, std::move(entry));
        deliver();
        return made;
    }
    while (last->next) {
        last = last->next.get();
    }
    // A NaN delay lands here too. With a duration of 2, a mix of 0.25 and a delay of -0.5, the
    // base is 1.75 and the new entry starts when the last one's time reaches 1.25. A delay that is
    // not finite leaves just the base.
    if (!(delay > 0.0f)) {
        const float base = last->animation->duration - _data->getMix(last->animation, animation);
        delay = std::isfinite(delay) ? base + delay : base;
    }
    made->delay = delay;
    last->next = std::move(entry);
    return made;
}

// Queues the old entry's end notice ahead of the new one's start notice. As notify() only queues,
// no listener can grow _tracks while the reference to the slot is held.
void AnimationState::setCurrent(int trackIndex, std::unique_ptr<TrackEntry> entry)
{
    std::unique_ptr<TrackEntry>& slot = track(trackIndex);
    if (slot) {
        notify(trackIndex, kEventEnd);
        slot->next.reset();
        entry->mixDuration = _data->getMix(slot->animation, entry->animation);
        // With no mix, the assignment below destroys the old entry. previous is set here only with
        // a positive mixDuration, which apply() divides by.
        if (entry->mixDuration > 0.0f) {
            // Only one entry fades out at a time: the one being left.
            slot->previous.reset();
            entry->previous = std::move(slot);
        }
    }
    slot = std::move(entry);
    notify(trackIndex, kEventStart);
}

void AnimationState::clearTrack(int trackIndex)
{
    if (!getCurrent(trackIndex)) {
        return;
    }
    notify(trackIndex, kEventEnd);
    _tracks[size_t(trackIndex)].reset();
    deliver();
}

void AnimationState::clearTracks()
{
    for (int trackIndex = 0; trackIndex < int(_tracks.size()); ++trackIndex) {
        if (_tracks[size_t(trackIndex)]) {
            notify(trackIndex, kEventEnd);
            _tracks[size_t(trackIndex)].reset();
        }
    }
    _tracks.clear();
    deliver();
}

void AnimationState::update(float delta)
{
    if (!std::isfinite(delta)) {
        return;
    }
    delta *= timeScale;
    for (int trackIndex = 0; trackIndex < int(_tracks.size()); ++trackIndex) {
        TrackEntry* entry = _tracks[size_t(trackIndex)].get();
        if (!entry) {
            continue;
        }
        const float duration = entry->animation->duration;
        // A queued entry keeps this one running past its end, since the delay is measured on this
        // entry's clock.
        if (!entry->loop && !entry->next && entry->lastTime >= duration) {
            // It has been posed at its end once: the pose stays, the entry goes.
            notify(trackIndex, kEventEnd);
            _tracks[size_t(trackIndex)].reset();
            continue;
        }
        advance(trackIndex, *entry, delta * entry->timeScale);
        if (entry->next && entry->time >= entry->next->delay) {
            // Taken out first because setCurrent() clears the old entry's queue; whatever is
            // queued behind next travels with it. The overshoot carries over: a delay of 1 passed
            // at 1.05 starts next at 0.05.
            std::unique_ptr<TrackEntry> next = std::move(entry->next);
            next->time = entry->time - next->delay;
            setCurrent(trackIndex, std::move(next));
        }
    }
    deliver();
}

// Moves the entry and the one fading out, then queues the events and completed loops of the span
// since lastTime. The initial lastTime of -1 lets an event at time 0 fire on the first update.
void AnimationState::advance(int trackIndex, TrackEntry& entry, float delta)
{
    entry.time += delta;
    if (entry.previous) {
        entry.previous->time += delta * entry.previous->timeScale;
        entry.mixTime += delta;
        if (entry.mixTime >= entry.mixDuration) {
            entry.previous.reset();
        }
    }

    std::vector<const Event*> fired;
    entry.animation->collectEvents(entry.lastTime, entry.time, entry.loop, fired);
    for (const Event* event : fired) {
        notify(trackIndex, kEventEvent, event);
    }

    const float duration = entry.animation->duration;
    if (entry.loop && duration > 0.0f) {
        const float loopsBefore = entry.lastTime < 0.0f ? 0.0f : std::floor(entry.lastTime / duration);
        const float loopsNow = std::floor(entry.time / duration);
        // One complete per loop ended, numbered, even when one frame ends several.
        const float passed = loopsNow - loopsBefore;
        if (passed > Animation::kMaxLoopsPerUpdate && !entry.animation->loopsCutReported) {
            entry.animation->loopsCutReported = true;
            char line[256];
            std::snprintf(line, sizeof line, "spine: animation \"%.100s\" passed %.0f loops in one update; "
                                             "only the last %.0f are reported",
                          entry.animation->name.c_str(), double(passed), double(Animation::kMaxLoopsPerUpdate));
            logLine(line);
        }
        // An infinite time gives a NaN count, which reports no loop.
        const int reported = passed >= 0.0f ? int(std::min(passed, Animation::kMaxLoopsPerUpdate)) : 0;
        // Oldest loop first: with a duration of 2, going from 1.5 to 6.5 makes loopsBefore 0 and
        // loopsNow 3, and the numbers sent are 1, 2 and 3.
        for (int i = reported - 1; i >= 0; --i) {
            notify(trackIndex, kEventComplete, nullptr, loopNumber(loopsNow - float(i)));
        }
    } else if (entry.lastTime < duration && entry.time >= duration) {
        notify(trackIndex, kEventComplete, nullptr, 1);
    }
    entry.lastTime = entry.time;
}

void AnimationState::apply(Skeleton& skeleton) const
{
    for (const auto& entry : _tracks) {
        if (!entry) {
            continue;
        }
        float alpha = 1.0f;
        if (const TrackEntry* previous = entry->previous.get()) {
            // The outgoing pose is laid down in full and the new one blended over it: 0.1 into a
            // mix of 0.4 gives an alpha of 0.25.
            previous->animation->apply(skeleton, previous->time, previous->loop, 1.0f);
            alpha = std::min(1.0f, entry->mixTime / entry->mixDuration);
        }
        entry->animation->apply(skeleton, std::max(entry->time, 0.0f), entry->loop, alpha);
    }
}

void AnimationState::notify(int trackIndex, EventType type, const Event* event, int loopCount)
{
    _pending.push_back({trackIndex, type, event, loopCount});
}

// Sends the queued notices in order. A listener may add more, so the loop reads the size anew each
// round and copies the notice, as growth of _pending can move its elements.
void AnimationState::deliver()
{
    if (_delivering) {
        return; // The outer delivery reaches what a listener call added.
    }
    _delivering = true;
    for (size_t index = 0; index < _pending.size(); ++index) {
        const Notification notification = _pending[index];
        if (listener) {
            listener(*this, notification.trackIndex, notification.type, notification.event, notification.loopCount);
        }
    }
    _pending.clear();
    _delivering = false;
}

} // namespace runtime
} // namespace spine
