/*
 * Advances a play head over numbered frames and passes each new frame to the timelines of one
 * animation. Starting on a node binds the timelines to nodes of its tree by action tag; after
 * that, calls to step move the time and the timelines follow. A timeline sits in two collections
 * that must agree: a list in order of addition, used for playing, and a map by tag, used for
 * binding and removal. While playing, the frame is derived from the time; a jump goes the other
 * way, from frame to time.
 */
#include "editors/brimstudio/ActionTimeline.h"

#include <climits>
#include <cmath>
#include <vector>

#include "2d/AutoreleasedIfInitialised.h"
#include "2d/Node.h"
#include "editors/brimstudio/Timeline.h"

namespace brim::brimstudio::timeline {

namespace {

/** The frame a time falls in, truncated; a time no frame holds (NaN, huge) clamps. */
int frameAtTime(double time, float frameInterval)
{
    const double frame = time / double(frameInterval);
    // Converting NaN or an out-of-range double to int is undefined, so those cases are settled
    // before the cast. At 1/60 s per frame, 0.04 s is frame 2.4 and gives 2.
    if (std::isnan(frame)) return 0;
    if (frame >= double(INT_MAX)) return INT_MAX;
    if (frame <= double(INT_MIN)) return INT_MIN;
    return int(frame);
}

/** The action tag a node carries; false for nodes a script gave another user object. */
bool actionTagOf(Node* node, int* tag)
{
    const auto* data = dynamic_cast<const ActionTimelineData*>(node->getUserObject());
    if (!data) return false;
    *tag = data->getActionTag();
    return true;
}

}  // namespace

ActionTimelineData* ActionTimelineData::create(int actionTag)
{
    auto* data = new ActionTimelineData();
    return autoreleasedIfInitialised(data, data->init(actionTag));
}

bool ActionTimelineData::init(int actionTag)
{
    _actionTag = actionTag;
    return true;
}

ActionTimeline* ActionTimeline::create()
{
    auto* action = new ActionTimeline();
    return autoreleasedIfInitialised(action, action->init());
}

ActionTimeline::~ActionTimeline()
{
    // A script may still hold a timeline: it must not reach back to us.
    for (Timeline* timeline : _timelineList) timeline->setActionTimeline(nullptr);
}

ActionTimeline* ActionTimeline::clone() const
{
    ActionTimeline* copy = create();
    copy->setDuration(_duration);
    copy->setTimeSpeed(_timeSpeed);
    // Play range, loop flag and event callback are not copied, so the clone starts out stopped.
    for (const auto& entry : _timelineMap) {
        for (Timeline* timeline : entry.second) copy->addTimeline(timeline->clone());
    }
    return copy;
}

void ActionTimeline::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    if (target) bindTimelines(target);
}

void ActionTimeline::bindTimelines(Node* root)
{
    // Pre-order without recursion: a node before its children, children in order.
    std::vector<Node*> pending{root};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        int tag = 0;
        if (actionTagOf(node, &tag)) {
            const auto entry = _timelineMap.find(tag);
            if (entry != _timelineMap.end()) {
                for (Timeline* timeline : entry->second) timeline->setNode(node);
            }
        }
        const Vector<Node*>& children = node->getChildren();
        // Pushed in reverse so that the first child is popped next: for children A and B, A and
        // its descendants are handled before B. With a shared tag, B's node is therefore the one
        // left bound.
        for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(*child);
    }
}

void ActionTimeline::step(float delta)
{
    if (!_playing || _timelineMap.empty() || _duration == 0) return;
    _time += double(_timeSpeed * delta);
    _currentFrame = frameAtTime(_time, _frameInterval);
    stepTimelines(_currentFrame);
    // Judged after the timelines ran, so a head moved by an event callback counts at its new
    // position. With end frame 10, a step landing on 0.21 s first shows frame 12, then a loop
    // restarts at the start frame and drops the excess time.
    if (_time > timeOfFrame(_endFrame)) {
        _playing = _loop;
        if (_loop) {
            gotoFrameAndPlay(_startFrame, _endFrame, _loop);
        } else {
            _time = timeOfFrame(_endFrame);
        }
    }
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop)
{
    _startFrame = startIndex;
    _endFrame = endIndex;
    _loop = loop;
    _currentFrame = currentFrameIndex;
    _time = timeOfFrame(_currentFrame);
    resume();
    // Seeking comes last because it can run event callbacks: a pause or jump made there must not
    // be overwritten by the lines above.
    seekTimelines(_currentFrame);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop)
{
    gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) { gotoFrameAndPlay(startIndex, _duration, loop); }

void ActionTimeline::gotoFrameAndPlay(int startIndex) { gotoFrameAndPlay(startIndex, true); }

void ActionTimeline::gotoFrameAndPause(int startIndex)
{
    _startFrame = _currentFrame = startIndex;
    _time = timeOfFrame(_currentFrame);
    pause();
    seekTimelines(_currentFrame);
}

void ActionTimeline::setCurrentFrame(int frameIndex)
{
    // Before the first jump the range is 0 to 0, so only frame 0 is accepted.
    if (frameIndex < _startFrame || frameIndex > _endFrame) return;
    _currentFrame = frameIndex;
    _time = timeOfFrame(_currentFrame);
}

void ActionTimeline::addTimeline(Timeline* timeline)
{
    Vector<Timeline*>& tagged = _timelineMap[timeline->getActionTag()];
    if (tagged.contains(timeline)) return;
    _timelineList.pushBack(timeline);
    tagged.pushBack(timeline);
    timeline->setActionTimeline(this);
}

void ActionTimeline::removeTimeline(Timeline* timeline)
{
    // Looked up by the tag the timeline has now, so a tag must not change between adding and
    // removing; otherwise nothing is found.
    const auto entry = _timelineMap.find(timeline->getActionTag());
    if (entry == _timelineMap.end() || !entry->second.contains(timeline)) return;
    // The two erasures may drop the last references, and the timeline is still needed to clear its
    // back pointer.
    timeline->retain();
    entry->second.eraseObject(timeline);
    _timelineList.eraseObject(timeline);
    timeline->setActionTimeline(nullptr);
    timeline->release();
}

void ActionTimeline::dispatchFrameEvent(Frame* frame)
{
    if (!_frameEventListener) return;
    // A copy: the callback may replace or clear itself while it runs.
    const FrameEventCallback callback = _frameEventListener;
    callback(frame);
}

void ActionTimeline::seekTimelines(int frameIndex)
{
    // By position: an event callback may add or remove timelines meanwhile.
    for (std::size_t i = 0; i < _timelineList.size(); ++i) _timelineList.at(i)->gotoFrame(frameIndex);
}

void ActionTimeline::stepTimelines(int frameIndex)
{
    for (std::size_t i = 0; i < _timelineList.size(); ++i) _timelineList.at(i)->stepToFrame(frameIndex);
}

}  // namespace brim::brimstudio::timeline
