#pragma once

#include "editors/brimstudio/TimelineFrame.h"
#include "foundation/Ref.h"
#include "foundation/Vector.h"

namespace brim {

class Node;

namespace brimstudio::timeline {

class ActionTimeline;

/**
 * The key frames of one node property for one action tag, in ascending
 * frame index, and the segment of them the play head is in.
 *
 * Random access (gotoFrame) searches the key frames; forward playback
 * (stepToFrame) moves a cursor that persists between calls, so a step
 * inside the current segment costs no search and a step into the next
 * segment costs one cursor move.
 *
 * The timeline keeps its node alive (a script may remove an animated child
 * while the action plays); its key frames and its action are not retained.
 */
class Timeline : public Ref {
public:
    static Timeline* create();

    /** Public for scripts' "new", which autoreleases what it makes. */
    Timeline() = default;
    ~Timeline() override;

    /** Puts the key frame current at the index on the node, searching for it. */
    virtual void gotoFrame(int frameIndex);
    /** The same for a play head moving forward from where it was. */
    virtual void stepToFrame(int frameIndex);

    virtual const Vector<Frame*>& getFrames() const { return _frames; }
    virtual void addFrame(Frame* frame);
    /** An index outside 0 to the frame count is refused with a log line. */
    virtual void insertFrame(Frame* frame, int index);
    virtual void removeFrame(Frame* frame);

    virtual void setActionTag(int tag) { _actionTag = tag; }
    virtual int getActionTag() const { return _actionTag; }
    /** Binds every key frame to the node (null unbinds). */
    virtual void setNode(Node* node);
    virtual Node* getNode() const { return _node; }
    virtual void setActionTimeline(ActionTimeline* action) { _actionTimeline = action; }
    virtual ActionTimeline* getActionTimeline() const { return _actionTimeline; }

    /** Same action tag and a clone of every key frame; unbound, and of no action. */
    virtual Timeline* clone() const;

protected:
    /** Interpolates the current key frame by the head's share of the segment. */
    virtual void applyTween(unsigned int frameIndex);
    /** Binary search for the segment of the index. */
    virtual void seekKeyFrame(unsigned int frameIndex);
    /** Moves the cursor forward (wrapping after a loop) to the segment of the index. */
    virtual void advanceKeyFrame(unsigned int frameIndex);

private:
    /** Sets the segment that starts at from (at position fromIndex) and ends at to. */
    void setSegment(int fromIndex, int toIndex, unsigned int startIndex, int duration);
    /** A cursor position that is valid for the current key frames. */
    int positionInRange(int position) const;

    Vector<Frame*> _frames;
    Frame* _currentKeyFrame = nullptr;
    unsigned int _currentKeyFrameIndex = 0;
    int _fromIndex = 0;
    int _toIndex = 0;
    int _betweenDuration = 0;
    int _actionTag = 0;
    ActionTimeline* _actionTimeline = nullptr;
    Node* _node = nullptr;
};

}  // namespace brimstudio::timeline
}  // namespace brim
