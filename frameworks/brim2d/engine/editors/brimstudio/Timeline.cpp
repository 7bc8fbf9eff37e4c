/*
 * Plays one track of key frames onto a node. gotoFrame() and stepToFrame() first choose the
 * segment that holds the frame index, entering its starting key frame when needed, and then
 * applyTween() hands that key frame the head's progress through the segment. Both share one
 * cursor, so they can be mixed freely. Key frames must be added in ascending frame index, because
 * nothing here sorts them.
 */
#include "editors/brimstudio/Timeline.h"

#include <algorithm>
#include <cstdint>

#include "2d/Node.h"
#include "editors/brimstudio/TimelineFrame.h"
#include "foundation/Log.h"

namespace brim::brimstudio::timeline {

namespace {

/** Frame indexes are unsigned; their differences are lengths in frames. */
int framesBetween(unsigned int from, unsigned int to) { return int(int64_t(to) - int64_t(from)); }

}  // namespace

Timeline* Timeline::create()
{
    auto* timeline = new Timeline();
    timeline->autorelease();
    return timeline;
}

Timeline::~Timeline()
{
    // A script may still hold a key frame: it must not reach back to us.
    for (Frame* frame : _frames) {
        frame->setTimeline(nullptr);
        frame->setNode(nullptr);
    }
    if (_node) _node->release();
}

void Timeline::gotoFrame(int frameIndex)
{
    // The search reads front() and back(), which need at least one key frame.
    if (_frames.empty()) return;
    seekKeyFrame(unsigned(frameIndex));
    applyTween(unsigned(frameIndex));
}

void Timeline::stepToFrame(int frameIndex)
{
    if (_frames.empty()) return;
    advanceKeyFrame(unsigned(frameIndex));
    applyTween(unsigned(frameIndex));
}

void Timeline::addFrame(Frame* frame)
{
    _frames.pushBack(frame);
    frame->setTimeline(this);
}

void Timeline::insertFrame(Frame* frame, int index)
{
    if (index < 0 || std::size_t(index) > _frames.size()) {
        log("Timeline: no key frame position %d among %zu", index, _frames.size());
        return;
    }
    _frames.insert(std::size_t(index), frame);
    frame->setTimeline(this);
}

void Timeline::removeFrame(Frame* frame)
{
    if (!_frames.contains(frame)) return;
    // Held until the frame is told it left, and never current once gone.
    frame->retain();
    _frames.eraseObject(frame);
    frame->setTimeline(nullptr);
    if (frame == _currentKeyFrame) _currentKeyFrame = nullptr;
    frame->release();
}

void Timeline::setNode(Node* node)
{
    assignRetained(_node, node);
    for (Frame* frame : _frames) frame->setNode(node);
}

Timeline* Timeline::clone() const
{
    Timeline* copy = create();
    // The cursor is not copied, so the copy has no current key frame until it is first played.
    copy->setActionTag(_actionTag);
    for (Frame* frame : _frames) copy->addFrame(frame->clone());
    return copy;
}

void Timeline::applyTween(unsigned int frameIndex)
{
    if (!_currentKeyFrame) return;
    // A segment that starts at 10 and lasts 20 gives 5 / 20 = 0.25 at frame 15. A zero length, as
    // at the last key frame, gives 0 instead of a division by zero.
    const float percent =
        _betweenDuration == 0 ? 0.0f : float(framesBetween(_currentKeyFrameIndex, frameIndex)) / float(_betweenDuration);
    _currentKeyFrame->apply(percent);
}

void Timeline::setSegment(int fromIndex, int toIndex, unsigned int startIndex, int duration)
{
    _fromIndex = fromIndex;
    _toIndex = toIndex;
    _currentKeyFrameIndex = startIndex;
    _betweenDuration = duration;
}

// Removing key frames can leave the cursor past the end. Position 4 among 4 key frames becomes 0,
// and the search starts from the front.
int Timeline::positionInRange(int position) const
{
    return position >= 0 && std::size_t(position) < _frames.size() ? position : 0;
}

void Timeline::seekKeyFrame(unsigned int frameIndex)
{
    const int count = int(_frames.size());
    Frame* first = _frames.front();
    Frame* last = _frames.back();
    Frame* from = nullptr;
    Frame* to = nullptr;
    bool mustEnter = false;
    if (frameIndex < first->getFrameIndex()) {
        // Must be worked out before setSegment() overwrites the old start index. Moving back past
        // the first key frame keeps the same current one, yet it has to be entered again with
        // itself as next, so that it stops heading for the second.
        mustEnter = _currentKeyFrameIndex >= first->getFrameIndex();
        from = to = first;
        setSegment(0, 0, 0, int(first->getFrameIndex()));
    } else if (frameIndex >= last->getFrameIndex()) {
        from = to = last;
        setSegment(count - 1, count - 1, last->getFrameIndex(), 0);
    } else {
        int low = 0;
        int high = count - 1;
        int mid = 0;
        while (low <= high) {
            mid = (low + high) / 2;
            // With key frames at 0, 10, 20 and 30, frame 25 tries position 1, moves low to 2 and
            // matches 20 to 30. The last key frame lies beyond the index, so the first comparison
            // fails there and mid + 1 stays in range.
            if (_frames.at(mid)->getFrameIndex() <= frameIndex && frameIndex < _frames.at(mid + 1)->getFrameIndex()) {
                break;
            }
            if (_frames.at(mid)->getFrameIndex() > frameIndex) {
                high = mid - 1;
            } else {
                low = mid + 1;
            }
        }
        // Key frames out of order end the search without a match; stay in bounds.
        mid = std::min(mid, count - 2);
        from = _frames.at(mid);
        to = _frames.at(mid + 1);
        // The reverse case: the first key frame was held alone and now needs the second as its
        // target.
        mustEnter = mid == 0 && _currentKeyFrameIndex < from->getFrameIndex();
        setSegment(mid, mid + 1, from->getFrameIndex(), framesBetween(from->getFrameIndex(), to->getFrameIndex()));
    }
    if (mustEnter || from != _currentKeyFrame) {
        _currentKeyFrame = from;
        from->enterKeyFrame(to);
    }
}

void Timeline::advanceKeyFrame(unsigned int frameIndex)
{
    const int64_t head = int(frameIndex);
    const int64_t segmentStart = int(_currentKeyFrameIndex);
    // The end is exclusive and a zero length matches nothing, so the first step of a new timeline
    // goes on to choose a segment.
    if (segmentStart <= head && head < segmentStart + _betweenDuration) return;

    const int count = int(_frames.size());
    Frame* first = _frames.front();
    Frame* last = _frames.back();
    Frame* from = nullptr;
    Frame* to = nullptr;
    if (frameIndex < first->getFrameIndex()) {
        from = to = first;
        setSegment(0, 0, 0, int(first->getFrameIndex()));
    } else if (frameIndex < last->getFrameIndex()) {
        int fromPosition = 0;
        // Starts where the old segment ended. With key frames at 0, 10 and 20, a head that loops
        // from the segment at 10 to frame 3 tries 20, wraps to 0 and matches there.
        int toPosition = positionInRange(_toIndex);
        // Sorted key frames match within one lap; the bound keeps unsorted ones from spinning.
        for (int moves = 0; moves < count; ++moves) {
            fromPosition = toPosition;
            from = _frames.at(fromPosition);
            toPosition = fromPosition + 1 == count ? 0 : fromPosition + 1;
            to = _frames.at(toPosition);
            if (frameIndex == from->getFrameIndex() ||
                (from->getFrameIndex() <= frameIndex && frameIndex < to->getFrameIndex())) {
                break;
            }
        }
        setSegment(fromPosition, toPosition, from->getFrameIndex(),
                   framesBetween(from->getFrameIndex(), to->getFrameIndex()));
    } else {
        from = to = last;
        setSegment(count - 1, count - 1, last->getFrameIndex(), 0);
    }
    _currentKeyFrame = from;
    from->enterKeyFrame(to);
}

}  // namespace brim::brimstudio::timeline
