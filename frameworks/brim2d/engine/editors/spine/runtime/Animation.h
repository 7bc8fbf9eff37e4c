#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "SkeletonData.h"

namespace spine {
namespace runtime {

class Skeleton;

/** How a keyed value travels from one key to the next. */
struct Curve {
    enum Kind { kLinear, kStepped, kBezier };

    /** The share of the way covered at the share of the time t (0..1). */
    float apply(float t) const;

    Kind kind = kLinear;
    /** The two inner control points of a Bézier from (0, 0) to (1, 1); x in 0..1. */
    float cx1 = 0.0f;
    float cy1 = 0.0f;
    float cx2 = 1.0f;
    float cy2 = 1.0f;
};

/** Keys at increasing times; each applies its values to the skeleton with a weight. */
class Timeline {
public:
    virtual ~Timeline() = default;
    /** Poses at time (animation time); alpha 1 sets, less blends from what is there. */
    virtual void apply(Skeleton& skeleton, float time, float alpha) const = 0;
};

/** Keys of N values each, with a curve to the next key. */
template <int N>
class CurveTimeline : public Timeline {
public:
    struct Key {
        float time = 0.0f;
        std::array<float, N> values{};
        Curve curve;
    };

    std::vector<Key> keys;

protected:
    /** The values at time; false before the first key. */
    bool valuesAt(float time, std::array<float, N>& values) const;
};

class RotateTimeline : public CurveTimeline<1> {
public:
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    int boneIndex = 0;
};

class TranslateTimeline : public CurveTimeline<2> {
public:
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    int boneIndex = 0;
};

/** Keyed scales multiply the setup scale. */
class ScaleTimeline : public CurveTimeline<2> {
public:
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    int boneIndex = 0;
};

class ColorTimeline : public CurveTimeline<4> {
public:
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    int slotIndex = 0;
};

class AttachmentTimeline : public Timeline {
public:
    struct Key {
        float time = 0.0f;
        /** Empty: no attachment. */
        std::string attachmentName;
    };

    void apply(Skeleton& skeleton, float time, float alpha) const override;

    int slotIndex = 0;
    std::vector<Key> keys;
};

class DrawOrderTimeline : public Timeline {
public:
    struct Key {
        float time = 0.0f;
        /** Slot indexes in drawing order; empty: the setup order. */
        std::vector<int> drawOrder;
    };

    void apply(Skeleton& skeleton, float time, float alpha) const override;

    std::vector<Key> keys;
};

/** Events at their times; they pose nothing and are collected by the animation state. */
class EventTimeline : public Timeline {
public:
    void apply(Skeleton&, float, float) const override {}

    std::vector<Event> events;
};

class Animation {
public:
    /**
     * The most loops one update reports in full: a huge step of a tiny
     * animation must not turn into millions of notices (or, with float
     * counters, an endless count).
     */
    static constexpr float kMaxLoopsPerUpdate = 1000.0f;

    /** Poses the skeleton at time; a looping animation wraps it into its duration. */
    void apply(Skeleton& skeleton, float time, bool loop, float alpha) const;
    /** The events with times in (lastTime, time] of the wrapped times, in time order, once per loop passed. */
    void collectEvents(float lastTime, float time, bool loop, std::vector<const Event*>& fired) const;
    /** time as a time of the animation: wrapped when looping, else at most the duration. */
    float animationTime(float time, bool loop) const;

    std::string name;
    float duration = 0.0f;
    std::vector<std::unique_ptr<Timeline>> timelines;
    /** Among timelines too; kept here so event collection need not search. */
    const EventTimeline* eventTimeline = nullptr;
    /** Set once an update passed more loops than it reports: that is said once per animation, not per frame. */
    mutable bool loopsCutReported = false;
};

} // namespace runtime
} // namespace spine
