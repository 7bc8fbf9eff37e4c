/*
 * Turns the frames of a track, as read from a file, into a timeline the runtime can play.
 * finishVersionedTrack picks the steps by data version, while the XML reader calls some of them
 * directly. They change the track in place and expect its frames to be complete and in order.
 */
#include "editors/brimstudio/ArmatureReaderSupport.h"
#include "editors/brimstudio/ArmatureDatas.h"
#include "foundation/NumberConversion.h"

namespace brim {
namespace brimstudio {

namespace {

void unwrapTowards(float& earlier, float later)
{
    const float difference = later - earlier;
    // With later 3.0 and earlier -3.0 the difference is 6.0, so earlier becomes about 3.28.
    if (difference < -kHalfTurn || difference > kHalfTurn) {
        earlier = float(earlier + (difference < 0 ? -2 * kHalfTurn : 2 * kHalfTurn));
    }
}

}  // namespace

void placeFramesByDuration(MovementBoneData& track)
{
    float total = 0.0f;
    for (FrameData* frame : track._frames) {
        frame->_frameIndex = truncateToInt(total);
        total += float(frame->_duration);
    }
    track._duration = total;
}

void unwrapSkews(MovementBoneData& track)
{
    // Runs backwards so that each frame is compared with a neighbour already in its final turn.
    // Tracks of zero or one frame skip the loop.
    for (size_t j = track._frames.size(); j-- > 1;) {
        unwrapTowards(track._frames.at(j - 1)->_skewX, track._frames.at(j)->_skewX);
        unwrapTowards(track._frames.at(j - 1)->_skewY, track._frames.at(j)->_skewY);
    }
}

void appendClosingFrame(MovementBoneData& track)
{
    if (track._frames.empty()) {
        return;
    }
    Made<FrameData> closing;
    closing->copy(track._frames.back());
    closing->_frameIndex = truncateToInt(track._duration);
    track.addFrameData(closing.record);
}

void finishVersionedTrack(MovementBoneData& track, float dataVersion)
{
    const bool countsFrames = dataVersion < kVersionFrameIndexes;
    if (countsFrames) {
        placeFramesByDuration(track);
    }
    if (dataVersion < kVersionUnwrappedSkews) {
        unwrapSkews(track);
    }
    if (countsFrames) {
        appendClosingFrame(track);
    }
}

}  // namespace brimstudio
}  // namespace brim
