/*
 * Advances a frame clock: play, pause, resume and stop set the flags that gate update, which
 * computes position and progress and then calls onStep.
 */
#include "editors/brimstudio/ProcessBase.h"

#include <cmath>

#include "foundation/NumberConversion.h"

namespace brim {
namespace brimstudio {

void ProcessBase::play(int durationTo, int /*durationTween*/, int /*loop*/, int tweenEasing)
{
    _isComplete = false;
    _isPause = false;
    _isPlaying = true;
    _currentFrame = 0.0f;
    // The first phase is the lead-in.
    _nextFrameIndex = durationTo;
    _tweenEasing = tweenEasing;
}

void ProcessBase::pause()
{
    _isPause = true;
    _isPlaying = false;
}

void ProcessBase::resume()
{
    _isPause = false;
    _isPlaying = true;
}

void ProcessBase::stop()
{
    _isComplete = true;
    _isPlaying = false;
}

void ProcessBase::update(float delta)
{
    if (_isComplete || _isPause || _rawDuration <= 0 || delta > kMaxStep) {
        return;
    }
    // A phase without frames counts as finished at once, which also avoids dividing by zero below.
    if (_nextFrameIndex <= 0) {
        _currentPercent = 1.0f;
        _currentFrame = 0.0f;
    } else {
        // At scale 1 a step of 0.05 seconds is 3 frames: from frame 8 of 10 the position reaches
        // 11, the progress 1.1, and the wrapped frame 1.
        _currentFrame += _processScale * (delta / _animationInternal);
        // Taken before wrapping, so it passes 1 when the phase ends.
        _currentPercent = _currentFrame / float(_nextFrameIndex);
        _currentFrame = std::fmod(_currentFrame, float(_nextFrameIndex));
    }
    onStep();
}

int ProcessBase::getCurrentFrameIndex()
{
    // Counts from 0: 11 frames at progress 0.5 give index 5.
    _curFrameIndex = truncateToInt(float(_rawDuration - 1) * _currentPercent);
    return _curFrameIndex;
}

void ProcessBase::jumpToFrame(int frameIndex)
{
    // Only the two lead-in phases change; others stay as they are.
    if (_loopType == kLeadInOnce) {
        _loopType = kEnded;
    } else if (_loopType == kLeadInLoop) {
        _loopType = kLoop;
    }
    _curFrameIndex = frameIndex;
    _nextFrameIndex = _durationTween;
}

}  // namespace brimstudio
}  // namespace brim
