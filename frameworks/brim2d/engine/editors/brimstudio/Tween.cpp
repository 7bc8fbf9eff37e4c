/*
 * Plays one bone's key frame track by keeping the two key frames around the current time as a
 * segment and blending between them into the bone's tween data. Starting a track sets up a lead-in
 * segment; later steps move through the loop states, find the segment for the played time, ease
 * the progress within it and write the pose. The start pose and the difference to the end pose are
 * shared state, so a segment has to be set before a pose is applied. Entering a segment also
 * applies its start frame's display, z order, blend and nested movement.
 */
#include "editors/brimstudio/Tween.h"

#include <cmath>

#include "2d/TweenFunction.h"
#include "editors/brimstudio/Armature.h"
#include "editors/brimstudio/ArmatureAnimation.h"
#include "editors/brimstudio/Bone.h"
#include "editors/brimstudio/BoneTransformMath.h"
#include "editors/brimstudio/DisplayManager.h"
#include "foundation/NumberConversion.h"

namespace brim {
namespace brimstudio {

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// Control values of a custom curve: four points, x and y each.
constexpr int kCustomEasingParams = 8;

bool isElastic(int easing)
{
    return easing == tweenfunc::ELASTIC_EASE_IN || easing == tweenfunc::ELASTIC_EASE_OUT ||
           easing == tweenfunc::ELASTIC_EASE_IN_OUT;
}

// The curves read a fixed number of parameters: a frame with fewer gets the curve's defaults instead.
const float* usableEasingParams(const FrameData& frame, int easing)
{
    // A custom curve given 6 of its 8 values gets nullptr, as reading on would run past the array.
    // For easings that take no parameters needed is 0, so values the frame carries are ignored.
    const int needed = easing == tweenfunc::CUSTOM_EASING ? kCustomEasingParams : isElastic(easing) ? 1 : 0;
    return needed > 0 && frame.getEasingParamCount() >= needed ? frame.getEasingParams() : nullptr;
}

}  // namespace

// The tween is autoreleased, so a caller that keeps it must retain it. The result of init needs no
// check here because it returns true even without a bone.
Tween* Tween::create(Bone* bone)
{
    auto* tween = new Tween();
    tween->init(bone);
    tween->autorelease();
    return tween;
}

bool Tween::init(Bone* bone)
{
    _bone = bone;
    _tweenData = bone ? bone->getTweenData() : nullptr;
    if (_tweenData) {
        // A negative index means hidden, the state until a track supplies a display.
        _tweenData->_displayIndex = -1;
    }
    Armature* armature = bone ? bone->getArmature() : nullptr;
    _animation = armature ? armature->getAnimation() : nullptr;
    return true;
}

// Empties the cached segment. With both durations at 0 its time range holds nothing, so the next
// locateKeyFrames searches again from key frame 0.
void Tween::restartSegments()
{
    _totalDuration = 0;
    _betweenDuration = 0;
    _fromIndex = 0;
    _toIndex = 0;
}

void Tween::play(MovementBoneData* track, int durationTo, int durationTween, int loop, int tweenEasing)
{
    if (!_bone || !track || track->_frames.empty()) {
        return;
    }
    ProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    _loopType = loop ? kLeadInLoop : kLeadInOnce;
    // The indices still belong to the previous track and could lie past the end of a shorter one.
    restartSegments();

    // Has to be compared before the next line replaces the stored track.
    const bool changed = track != _movementBoneData;
    setMovementBoneData(track);
    _rawDuration = int(track->_duration);
    FrameData* first = track->getFrameData(0);
    // A lead-in passes _tweenData as its start frame, and reachKeyFrame shows the start frame's
    // display. Setting the index now makes the new track's first display appear at once.
    _tweenData->_displayIndex = first->_displayIndex;

    const Armature* armature = _bone->getArmature();
    const ArmatureData* data = armature ? armature->getArmatureData() : nullptr;
    if (data && data->_dataVersion >= Bone::kRestPoseDataVersion) {
        // The pose the bone holds is absolute; segments run relative to the rest pose.
        BoneTransformMath::subtractBaseData(_tweenData, _bone->getBoneData());
        _tweenData->_scaleX += 1.0f;
        _tweenData->_scaleY += 1.0f;
    }

    if (_rawDuration == 0) {
        _loopType = kSingleFrame;
        // With durationTo 0 both ends are the first key frame and the pose jumps there; otherwise
        // the segment starts from the pose the bone holds.
        setSegment(durationTo == 0 ? first : _tweenData, first, true);
        // A kNoTweening left from the previous track would make onStep skip applyTween, and the
        // lead-in would not be seen.
        _frameTweenEasing = 0;
    } else if (track->_frames.size() > 1) {
        _durationTween = truncateToInt(float(durationTween) * track->_scale);
        if (loop && track->_delay != 0.0f) {
            // A delayed looping track starts part-way through its own cycle.
            FrameData delayedStart;
            // With a delay of 0.25 the lead-in aims at the pose found at 0.75 of the track.
            // _between serves as scratch space for that pose, which must be copied out because
            // setSegment writes the new difference into _between.
            delayedStart.copy(applyTween(locateKeyFrames(1.0f - track->_delay), &_between));
            setSegment(_tweenData, &delayedStart, true);
        } else if (changed && durationTo != 0) {
            // The blend from the held pose is for a different track with a lead-in time. Replaying
            // the same track, or a durationTo of 0, starts on the first key frame directly.
            setSegment(_tweenData, first, true);
        } else {
            setSegment(first, first, true);
        }
    }
    applyTween(0.0f);
}

void Tween::update(float delta)
{
    if (_bone) {
        ProcessBase::update(delta);
    }
}

void Tween::gotoAndPlay(int frameIndex)
{
    if (!_bone) {
        return;
    }
    jumpToFrame(frameIndex);
    // After a jump the search begins at key frame 0 again, so it also passes the key frames before
    // the target and raises their events, unless the player ignores frame events.
    restartSegments();
    _isPlaying = true;
    _isComplete = false;
    _isPause = false;
    _currentPercent = progressAt(_curFrameIndex, _rawDuration);
    _currentFrame = float(_nextFrameIndex) * _currentPercent;
}

void Tween::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    pause();
}

void Tween::onStep()
{
    if (_currentPercent >= 1.0f) {
        switch (_loopType) {
        case kLeadInOnce:
            _loopType = kEnded;
            // The overshoot of the lead-in is carried into the track. At 1.2 of a 10 frame
            // lead-in, 2 frames are left over; on a 20 frame track that is 0.1, and _currentFrame
            // becomes 2. An overshoot longer than the track, or a track without length, ends the
            // phase right away.
            _currentPercent =
                _durationTween <= 0 ? 1.0f : (_currentPercent - 1.0f) * float(_nextFrameIndex) / float(_durationTween);
            if (_currentPercent < 1.0f) {
                _nextFrameIndex = _durationTween;
                _currentFrame = _currentPercent * float(_nextFrameIndex);
                restartSegments();
                break;
            }
            finishPhase();
            break;
        case kEnded:
        case kSingleFrame:
            finishPhase();
            break;
        case kLeadInLoop: {
            _loopType = kLoop;
            // At least 1, because the percent below and the fmod of later cycles divide by it.
            _nextFrameIndex = _durationTween <= 0 ? 1 : _durationTween;
            const float delay = _movementBoneData->_delay;
            // Continues from the pose play led into: a delay of 0.25 on 20 frames starts at frame
            // 15, or 0.75.
            _currentFrame = delay == 0.0f ? 0.0f : (1.0f - delay) * float(_nextFrameIndex);
            _currentPercent = _currentFrame / float(_nextFrameIndex);
            restartSegments();
            break;
        }
        default:
            // Frame 22 of 20 becomes 2. The percent stays past 1 for this step, so a track without
            // delay can still run to its last key frame and raise the remaining events.
            _currentFrame = std::fmod(_currentFrame, float(_nextFrameIndex));
            break;
        }
    }
    if (_loopType < 0 && _currentPercent < 1.0f) {
        // Lead-ins ease out of the pose the bone had.
        _currentPercent = float(std::sin(double(_currentPercent) * kHalfPi));
    }
    float percent = _currentPercent;
    // Negative states blend within the one segment that play set up; from 0 on, the track's own
    // key frames decide the segment.
    if (_loopType >= 0) {
        percent = locateKeyFrames(percent);
    }
    if (_frameTweenEasing != kNoTweening) {
        applyTween(percent);
    }
}

float Tween::locateKeyFrames(float percent)
{
    const Vector<FrameData*>& frames = _movementBoneData->_frames;
    // Delayed tracks run across the end of the cycle, so 1.2 is read as 0.2. Others keep the value
    // past 1 and reach the last key frame.
    if (percent > 1.0f && _movementBoneData->_delay != 0.0f) {
        percent = std::fmod(percent, 1.0f);
    }
    // A track of 20 frames covers times 0 to 19, so 0.5 is time 9.5.
    const float playedTime = float(_rawDuration - 1) * percent;

    // The cached segment includes its start and excludes its end. While the time stays inside it,
    // the search and the key frame side effects are skipped.
    if (playedTime < float(_totalDuration) || playedTime >= float(_totalDuration + _betweenDuration)) {
        const int length = int(frames.size());
        FrameData* firstFrame = frames.at(0);
        FrameData* lastFrame = frames.at(size_t(length - 1));
        if (playedTime < float(firstFrame->_frameIndex)) {
            setSegment(firstFrame, firstFrame, true);
            return _currentPercent;
        }
        if (playedTime >= float(lastFrame->_frameIndex)) {
            // The first step past the last key frame still walks up to it, so the events on the
            // way are raised; later steps just hold it.
            if (_passLastFrame) {
                setSegment(lastFrame, lastFrame, true);
                return _currentPercent;
            }
            _passLastFrame = true;
        } else {
            _passLastFrame = false;
        }

        FrameData* from = nullptr;
        FrameData* to = nullptr;
        // Walks forward from where the last search stopped and wraps to 0 after the last frame.
        // With key frames at 0, 10 and 19, time 12 passes 0 and stops at 10, giving the segment 10
        // to 19.
        do {
            _fromIndex = _toIndex;
            from = frames.at(size_t(_fromIndex));
            _totalDuration = from->_frameIndex;
            _toIndex = _fromIndex + 1 < length ? _fromIndex + 1 : 0;
            to = frames.at(size_t(_toIndex));
            // Every key frame passed raises its event, so a long step loses none.
            if (!from->_eventName.empty() && _animation && !_animation->isIgnoreFrameEvent()) {
                _animation->frameEvent(_bone, from->_eventName, from->_frameIndex, int(playedTime));
            }
            // From the last key frame the next one is frame 0 again, which lies earlier, so the
            // loop condition could not end the walk there.
            if (playedTime == float(from->_frameIndex) || (_passLastFrame && _fromIndex == length - 1)) {
                break;
            }
        } while (playedTime < float(from->_frameIndex) || playedTime >= float(to->_frameIndex));

        _betweenDuration = int64_t(to->_frameIndex) - int64_t(from->_frameIndex);
        _frameTweenEasing = from->_tweenEasing;
        setSegment(from, to, false);
    }

    // Time 12 in the segment 10 to 19 is 2/9, about 0.22. An empty segment gives 0 instead of
    // dividing by zero.
    const float progress = _betweenDuration != 0 ? (playedTime - float(_totalDuration)) / float(_betweenDuration) : 0.0f;
    return easedProgress(progress);
}

float Tween::easedProgress(float progress) const
{
    // The key frame's own easing wins; 0 means it has none and the easing passed to play applies.
    const int easing = _frameTweenEasing != 0 ? _frameTweenEasing : _tweenEasing;
    // The last key frame is held, not eased into.
    if (easing == kNoTweening || easing == 0 || _passLastFrame) {
        return progress;
    }
    return tweenfunc::tweenTo(progress, tweenfunc::TweenType(easing), usableEasingParams(_from, easing));
}

void Tween::setSegment(FrameData* from, FrameData* to, bool limit)
{
    _to = to;
    // A hidden end has no pose to move to or from: the visible one is held.
    if (from->_displayIndex < 0 && to->_displayIndex >= 0) {
        _from.copy(to);
        _between.subtract(to, to, limit);
    } else if (to->_displayIndex < 0 && from->_displayIndex >= 0) {
        _from.copy(from);
        _between.subtract(to, to, limit);
    } else {
        _from.copy(from);
        _between.subtract(from, to, limit);
    }
    if (!from->_isTween) {
        _tweenData->copy(from);
        // _tweenData can itself become the start of a later lead-in, and applyTween would freeze
        // that at its first pose if the copied false were kept.
        _tweenData->_isTween = true;
    }
    reachKeyFrame(from);
}

FrameData* Tween::applyTween(float percent, FrameData* record)
{
    if (!record) {
        record = _tweenData;
    }
    if (!_from._isTween) {
        percent = 0.0f;
    }
    record->_x = _from._x + percent * _between._x;
    record->_y = _from._y + percent * _between._y;
    record->_scaleX = _from._scaleX + percent * _between._scaleX;
    record->_scaleY = _from._scaleY + percent * _between._scaleY;
    record->_skewX = _from._skewX + percent * _between._skewX;
    record->_skewY = _from._skewY + percent * _between._skewY;
    _bone->setTransformDirty(true);
    if (_between._hasColor) {
        applyColorTween(percent, record);
    }
    return record;
}

void Tween::applyColorTween(float percent, FrameData* record)
{
    // A file's easing curve can carry the percent far outside 0..1.
    record->_a = truncateToInt(float(_from._a) + percent * float(_between._a));
    record->_r = truncateToInt(float(_from._r) + percent * float(_between._r));
    record->_g = truncateToInt(float(_from._g) + percent * float(_between._g));
    record->_b = truncateToInt(float(_from._b) + percent * float(_between._b));
    _bone->updateColor();
}

void Tween::reachKeyFrame(FrameData* keyFrame)
{
    DisplayManager* displays = _bone->getDisplayManager();
    // A display forced from outside the track is left in place; z order, blend and nested movement
    // still follow the key frame.
    if (!displays->isForceChangeDisplay()) {
        displays->changeDisplayWithIndex(keyFrame->_displayIndex, false);
    }
    _tweenData->_zOrder = keyFrame->_zOrder;
    _bone->updateZOrder();
    _bone->setBlendFunc(keyFrame->_blendFunc);
    Armature* nested = _bone->getChildArmature();
    if (nested && !keyFrame->_childMovementName.empty()) {
        nested->getAnimation()->play(keyFrame->_childMovementName, -1, -1);
    }
}

}  // namespace brimstudio
}  // namespace brim
