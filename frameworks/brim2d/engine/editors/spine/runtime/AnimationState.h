#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace spine {
namespace runtime {

class Animation;
class Skeleton;
struct Event;
struct SkeletonData;

/** Crossfade durations between pairs of animations of one skeleton data. */
class AnimationStateData {
public:
    explicit AnimationStateData(const SkeletonData& skeletonData) : _skeletonData(&skeletonData) {}

    /** False, changing nothing, when either name is no animation of the data. */
    bool setMix(const std::string& fromName, const std::string& toName, float duration);
    void setMix(const Animation* from, const Animation* to, float duration);
    /** The pair's duration, else defaultMix. */
    float getMix(const Animation* from, const Animation* to) const;

    const SkeletonData& skeletonData() const { return *_skeletonData; }

    float defaultMix = 0.0f;

private:
    const SkeletonData* _skeletonData;
    std::map<std::pair<const Animation*, const Animation*>, float> _mixes;
};

/** An animation set or queued on a track. Owned by the state. */
struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    /** A queued entry starts once the entry before it has played this long. */
    float delay = 0.0f;
    float time = 0.0f;
    /** The time of the last update; below zero before the first. */
    float lastTime = -1.0f;
    float timeScale = 1.0f;
    /** The entry faded out while this one fades in, over mixDuration. */
    std::unique_ptr<TrackEntry> previous;
    float mixTime = 0.0f;
    float mixDuration = 0.0f;
    std::unique_ptr<TrackEntry> next;
};

enum EventType : int {
    kEventStart = 0,
    kEventEnd = 1,
    kEventComplete = 2,
    kEventEvent = 3,
};

class AnimationState;

/** (state, track index, type, the event for kEventEvent else null, loop count for kEventComplete else 0). */
using AnimationStateListener =
    std::function<void(AnimationState& state, int trackIndex, EventType type, const Event* event, int loopCount)>;

/**
 * Tracks of animations over one state data. Higher tracks pose over lower
 * ones. Notifications go to the listener in the order they happen and never
 * while the state is mid-change, so the listener may set or clear animations.
 */
class AnimationState {
public:
    /** The data must outlive the state. */
    explicit AnimationState(const AnimationStateData& stateData);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    /** Advances every track, starts queued entries whose delay has passed and ends finished ones. */
    void update(float delta);
    /** Poses the skeleton for the tracks' current times. */
    void apply(Skeleton& skeleton) const;

    /** Replaces the track's entry and drops its queue. */
    TrackEntry* setAnimation(int trackIndex, const Animation* animation, bool loop);
    /**
     * Queues after the track's last entry. A delay of zero or less counts
     * from the end of that entry, less the crossfade; an empty track starts
     * the animation at once.
     */
    TrackEntry* addAnimation(int trackIndex, const Animation* animation, bool loop, float delay);
    TrackEntry* getCurrent(int trackIndex) const;
    void clearTrack(int trackIndex);
    void clearTracks();

    const AnimationStateData& data() const { return *_data; }
    int trackCount() const { return int(_tracks.size()); }

    AnimationStateListener listener;
    /** Free for the owner: the skeleton node sets itself here. */
    void* context = nullptr;
    float timeScale = 1.0f;

private:
    struct Notification {
        int trackIndex;
        EventType type;
        const Event* event;
        int loopCount;
    };

    std::unique_ptr<TrackEntry>& track(int trackIndex);
    void setCurrent(int trackIndex, std::unique_ptr<TrackEntry> entry);
    void advance(int trackIndex, TrackEntry& entry, float delta);
    void notify(int trackIndex, EventType type, const Event* event = nullptr, int loopCount = 0);
    void deliver();

    const AnimationStateData* _data;
    std::vector<std::unique_ptr<TrackEntry>> _tracks;
    std::vector<Notification> _pending;
    bool _delivering = false;
};

} // namespace runtime
} // namespace spine
