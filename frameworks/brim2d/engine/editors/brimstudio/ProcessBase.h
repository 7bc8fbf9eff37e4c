#pragma once

#include "foundation/Ref.h"

namespace brim {
namespace brimstudio {

/** Where a clock is in its movement or track; negative phases are lead-ins. */
enum PlaybackPhase : int {
    kSingleFrame = -4,
    kLeadInOnce = -3,
    kLeadInLoop = -2,
    kLoop = 0,
    kInitial = 1,
    kEnded = 2,
};

/**
 * The frame clock shared by the animation player and every bone tween: turns
 * elapsed seconds into a fractional frame position and the progress of the
 * current phase, and leaves what a phase change means to onStep.
 */
class ProcessBase : public Ref {
public:
    /** Seconds per frame: the clock counts 60 frames a second whatever the display's rate. */
    static constexpr float kFrameInterval = 1.0f / 60.0f;
    /** Longer steps are stalls (a loading pause, a debugger): skipped, never caught up. */
    static constexpr float kMaxStep = 1.0f;

    ProcessBase() = default;
    ~ProcessBase() override = default;

    /** Starts the lead-in of durationTo frames; loop and the phases are the subclass's. */
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    virtual void update(float delta);
    /** The whole frame the progress stands at. */
    virtual int getCurrentFrameIndex();

    virtual void setProcessScale(float scale) { _processScale = scale; }
    virtual float getProcessScale() const { return _processScale; }
    virtual void setIsPause(bool pause) { _isPause = pause; }
    virtual bool isPause() const { return _isPause; }
    virtual void setIsComplete(bool complete) { _isComplete = complete; }
    virtual bool isComplete() const { return _isComplete; }
    virtual void setIsPlaying(bool playing) { _isPlaying = playing; }
    virtual bool isPlaying() const { return _isPlaying; }
    virtual float getCurrentPercent() const { return _currentPercent; }
    virtual int getRawDuration() const { return _rawDuration; }
    int getLoopType() const { return _loopType; }
    /** Ends a lead-in and starts the main phase at frameIndex. */
    virtual void jumpToFrame(int frameIndex);

protected:
    virtual void onStep() {}
    /** The phase ran out: at its end, done. */
    void finishPhase()
    {
        _currentPercent = 1.0f;
        _isComplete = true;
        _isPlaying = false;
    }
    /** Progress of frame index within a run of rawDuration frames; 0 when there is no span. */
    static float progressAt(int frameIndex, int rawDuration)
    {
        return rawDuration > 1 ? float(frameIndex) / float(rawDuration - 1) : 0.0f;
    }

    float _processScale = 1.0f;
    bool _isPause = true;
    bool _isComplete = true;
    bool _isPlaying = false;
    float _currentPercent = 0.0f;
    int _rawDuration = 0;
    int _loopType = kInitial;
    int _tweenEasing = 0;
    float _animationInternal = kFrameInterval;
    int _durationTween = 0;
    float _currentFrame = 0.0f;
    int _curFrameIndex = 0;
    int _nextFrameIndex = 0;
};

}  // namespace brimstudio
}  // namespace brim
