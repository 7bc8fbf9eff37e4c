#pragma once

#include "editors/brimstudio/ArmatureDatas.h"

namespace brim {
namespace brimstudio {

// What the XML, JSON and binary armature readers share.

/**
 * The reader's own reference to a record it made, released once a container
 * or the manager holds the record.
 */
template <class T>
struct Made {
    explicit Made(T* made = new T()) : record(made) {}
    Made(Made&& other) noexcept : record(other.record) { other.record = nullptr; }
    ~Made()
    {
        if (record) {
            record->release();
        }
    }
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    Made& operator=(Made&&) = delete;
    T* operator->() const { return record; }
    T* record;
};

// Data versions at which the layout of the JSON and binary exports changed.
constexpr float kVersionFrameIndexes = 0.3f;    // frames carry "fi" instead of "dr"
constexpr float kVersionUnwrappedSkews = 1.0f;  // skews no longer need unwrapping
constexpr float kVersionColorMember = 1.1f;     // colour under "color"

/**
 * A JSON or binary track whose frames are read: below 0.3 frames are placed
 * by their durations and the track is closed; below 1.0 skews are unwrapped.
 */
void finishVersionedTrack(MovementBoneData& track, float dataVersion);

/** Each frame starts where the one before ended; the track lasts their sum. */
void placeFramesByDuration(MovementBoneData& track);

/**
 * Moves each earlier skew by a turn towards the next frame's, so that a
 * tween between them takes the short way.
 */
void unwrapSkews(MovementBoneData& track);

/**
 * Appends a new copy of the last frame at the track's end, so that the last
 * key frame has a span to hold over. A track without frames gets nothing.
 */
void appendClosingFrame(MovementBoneData& track);

}  // namespace brimstudio
}  // namespace brim
