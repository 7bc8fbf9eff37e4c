#pragma once

#include <functional>
#include <map>

#include "2d/actions/Action.h"
#include "editors/brimstudio/Timeline.h"
#include "foundation/Vector.h"

namespace brim::brimstudio::timeline {

/**
 * The action tag of a node of a timeline tree, set as the node's user
 * object: an ActionTimeline animates the node with the timelines of that tag.
 */
class ActionTimelineData : public Ref {
public:
    static ActionTimelineData* create(int actionTag);

    ~ActionTimelineData() override = default;

    virtual void setActionTag(int actionTag) { _actionTag = actionTag; }
    virtual int getActionTag() const { return _actionTag; }
    virtual bool init(int actionTag);

protected:
    ActionTimelineData() = default;

    int _actionTag = 0;
};

/**
 * Plays the timelines of one animation on a node tree: a play head advanced
 * at a fixed frame interval, scaled by the time speed, from the start frame
 * to the end frame, then looping or stopping. It never completes by itself:
 * it stays in the action manager until removed, paused or not.
 *
 * Starting it on a node binds every timeline to the node of the tree whose
 * ActionTimelineData carries the timeline's action tag. It plays only after
 * gotoFrameAndPlay or resume.
 */
class ActionTimeline : public Action {
public:
    using FrameEventCallback = std::function<void(Frame*)>;

    static constexpr float kDefaultFrameInterval = 1.0f / 60.0f;

    static ActionTimeline* create();

    /** Public for scripts' "new", which autoreleases what it makes. */
    ActionTimeline() = default;
    ~ActionTimeline() override;

    virtual bool init() { return true; }

    ActionTimeline* clone() const override;
    /** No reverse play: null. */
    ActionTimeline* reverse() const override { return nullptr; }
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float delta) override;

    /** Plays from `currentFrameIndex` within start to end; loops when asked. */
    virtual void gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop);
    virtual void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    /** The end is the duration. */
    virtual void gotoFrameAndPlay(int startIndex, bool loop);
    /** To the duration, looping. */
    virtual void gotoFrameAndPlay(int startIndex);
    /** Shows the frame and stops there; the end frame is kept. */
    virtual void gotoFrameAndPause(int startIndex);
    virtual void pause() { _playing = false; }
    virtual void resume() { _playing = true; }
    virtual bool isPlaying() const { return _playing; }

    virtual void setTimeSpeed(float speed) { _timeSpeed = speed; }
    virtual float getTimeSpeed() const { return _timeSpeed; }
    virtual void setDuration(int duration) { _duration = duration; }
    virtual int getDuration() const { return _duration; }
    virtual int getStartFrame() const { return _startFrame; }
    virtual int getEndFrame() const { return _endFrame; }
    /** Moves the head within start to end only; the timelines follow at the next step. */
    virtual void setCurrentFrame(int frameIndex);
    virtual int getCurrentFrame() const { return _currentFrame; }

    /** Files the timeline under its action tag, once. */
    virtual void addTimeline(Timeline* timeline);
    virtual void removeTimeline(Timeline* timeline);
    /** In the order of addition. */
    virtual const Vector<Timeline*>& getTimelines() const { return _timelineList; }

    /** Replaces the callback that event key frames reach. */
    void setFrameEventCallFunc(FrameEventCallback callback) { _frameEventListener = std::move(callback); }
    void clearFrameEventCallFunc() { _frameEventListener = nullptr; }

    /** Hands the key frame to the callback, when one is set. */
    virtual void dispatchFrameEvent(Frame* frame);

protected:
    /** Every timeline to the frame, searching. */
    virtual void seekTimelines(int frameIndex);
    /** Every timeline forward to the frame. */
    virtual void stepTimelines(int frameIndex);

private:
    /** The time of a frame: the product in single precision, as the editors compute it. */
    double timeOfFrame(int frameIndex) const { return double(float(frameIndex) * _frameInterval); }
    /** Binds the timelines to the nodes of the tree by their action tags, last one wins. */
    void bindTimelines(Node* root);

    std::map<int, Vector<Timeline*>> _timelineMap;
    Vector<Timeline*> _timelineList;
    int _duration = 0;
    double _time = 0.0;
    float _timeSpeed = 1.0f;
    float _frameInterval = kDefaultFrameInterval;
    bool _playing = false;
    int _currentFrame = 0;
    int _startFrame = 0;
    int _endFrame = 0;
    bool _loop = false;
    FrameEventCallback _frameEventListener;
};

}  // namespace brim::brimstudio::timeline
