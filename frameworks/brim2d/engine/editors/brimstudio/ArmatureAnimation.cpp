/*
 * Plays an armature's movements with two layers of clock: the player's own frame counter and one
 * tween for each bone that has a track. A play call picks a movement, starts the tweens and poses
 * the armature at once; after that update advances the player, then the tweens, and last hands out
 * the queued events. onStep moves the phase on from the lead-in whenever the counter reaches its
 * end, and a finished entry starts the next one of a movement list. pause, resume, stop and update
 * walk _tweenList, which play refills. play needs both an armature and animation data.
 */
#include "editors/brimstudio/ArmatureAnimation.h"

#include <cmath>

#include "editors/brimstudio/Armature.h"
#include "editors/brimstudio/ArmatureDatas.h"
#include "editors/brimstudio/Bone.h"
#include "editors/brimstudio/DisplayManager.h"
#include "editors/brimstudio/Tween.h"
#include "foundation/Log.h"
#include "foundation/Macros.h"

namespace brim {
namespace brimstudio {

// The result is autoreleased: whoever keeps the player must retain it.
ArmatureAnimation* ArmatureAnimation::create(Armature* armature)
{
    auto* animation = new ArmatureAnimation();
    animation->init(armature);
    animation->autorelease();
    return animation;
}

ArmatureAnimation::~ArmatureAnimation()
{
    // Only these two are retained. The armature and the callback targets are plain pointers and
    // are not released here.
    BRIM_SAFE_RELEASE_NULL(_animationData);
    BRIM_SAFE_RELEASE_NULL(_userObject);
}

bool ArmatureAnimation::init(Armature* armature)
{
    _armature = armature;
    _tweenList.clear();
    return true;
}

void ArmatureAnimation::forgetArmature()
{
    // The tweens may outlive this player's armature, so their way back to the player is cut before
    // the list lets go of them.
    for (Tween* tween : _tweenList) {
        tween->setAnimation(nullptr);
    }
    _tweenList.clear();
    _armature = nullptr;
    ProcessBase::stop();
}

void ArmatureAnimation::setSpeedScale(float speedScale)
{
    if (speedScale == _speedScale) {
        return;
    }
    _speedScale = speedScale;
    // The movement's own scale multiplies the player's: speed 2 on a movement of scale 0.5 runs at
    // 1. Before the first play there is no movement and the speed counts alone.
    _processScale = _movementData ? speedScale * _movementData->_scale : speedScale;
    shareProcessScale();
}

void ArmatureAnimation::shareProcessScale()
{
    if (!_armature) {
        return;
    }
    // Every bone, not only those in this movement, so a later movement keeps the speed.
    for (const auto& entry : _armature->getBoneDic()) {
        Bone* bone = entry.second;
        bone->getTween()->setProcessScale(_processScale);
        // A nested armature gets the finished product, not the speed. Its own _speedScale stays as
        // it was, so its next play computes its scale from that again.
        if (Armature* nested = bone->getChildArmature()) {
            nested->getAnimation()->setProcessScale(_processScale);
        }
    }
}

void ArmatureAnimation::play(const std::string& name, int durationTo, int loop)
{
    MovementData* movement = _animationData && _armature ? _animationData->getMovement(name) : nullptr;
    if (!movement) {
        // Keep what plays: an unknown name is a script's typo, not a reason to freeze the armature.
        log("ArmatureAnimation: no movement \"%s\" in the animation of \"%s\"", name.c_str(),
            _armature ? _armature->getName().c_str() : "");
        return;
    }
    _movementData = movement;
    _rawDuration = movement->_duration;
    _movementID = name;
    _processScale = _speedScale * movement->_scale;

    // From here on the arguments hold final values. With a _duration of 30 and a _durationTween of
    // 0 the movement takes 30 frames; a _durationTween of 60 stretches the same movement over 60.
    durationTo = durationTo == -1 ? movement->_durationTo : durationTo;
    const int durationTween = movement->_durationTween == 0 ? _rawDuration : movement->_durationTween;
    const int tweenEasing = movement->_tweenEasing;
    loop = loop < 0 ? int(movement->_loop) : loop;

    // A direct play ends a running movement list. updateMovementList sets the flag again after its
    // own call.
    _onMovementList = false;
    ProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    // A movement of no length has nothing to run or loop, so it ignores loop and goes straight to
    // the phase that onStep reports as complete.
    if (_rawDuration == 0) {
        _loopType = kSingleFrame;
    } else {
        _loopType = loop ? kLeadInLoop : kLeadInOnce;
        _durationTween = durationTween;
    }
    startTweens(durationTo, durationTween, loop, tweenEasing);
    // Poses every bone at the start of the lead-in at once.
    _armature->update(0.0f);
}

void ArmatureAnimation::startTweens(int durationTo, int durationTween, int loop, int tweenEasing)
{
    _tweenList.clear();
    for (const auto& entry : _armature->getBoneDic()) {
        Bone* bone = entry.second;
        Tween* tween = bone->getTween();
        MovementBoneData* track = _movementData->getMovementBoneData(bone->getName());
        // A track without key frames counts as no track.
        if (track && !track->_frames.empty()) {
            _tweenList.pushBack(tween);
            // Tracks take the length of the whole movement, so that all its bones run over the
            // same span.
            track->_duration = float(_movementData->_duration);
            tween->play(track, durationTo, durationTween, loop, tweenEasing);
            tween->setProcessScale(_processScale);
            if (Armature* nested = bone->getChildArmature()) {
                nested->getAnimation()->setProcessScale(_processScale);
            }
        } else if (!bone->isIgnoreMovementBoneData()) {
            bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
            tween->stop();
        }
    }
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop)
{
    if (!_animationData || index < 0 || index >= int(_animationData->_movementNames.size())) {
        log("ArmatureAnimation: no movement at index %d", index);
        return;
    }
    play(_animationData->_movementNames[size_t(index)], durationTo, loop);
}

void ArmatureAnimation::playWithNames(const std::vector<std::string>& names, int durationTo, bool loop)
{
    std::vector<std::string> known;
    for (const std::string& name : names) {
        // A name that is no movement would stall the list: it never completes.
        if (_animationData && _animationData->getMovement(name)) {
            known.push_back(name);
        } else {
            log("ArmatureAnimation: movement list skips unknown \"%s\"", name.c_str());
        }
    }
    playMovementList(std::move(known), durationTo, loop);
}

void ArmatureAnimation::playWithIndexes(const std::vector<int>& indexes, int durationTo, bool loop)
{
    std::vector<std::string> names;
    const int count = _animationData ? int(_animationData->_movementNames.size()) : 0;
    for (int index : indexes) {
        if (index >= 0 && index < count) {
            names.push_back(_animationData->_movementNames[size_t(index)]);
        } else {
            log("ArmatureAnimation: movement list skips index %d", index);
        }
    }
    playMovementList(std::move(names), durationTo, loop);
}

void ArmatureAnimation::playMovementList(std::vector<std::string> names, int durationTo, bool loop)
{
    // When no entry was usable, the current movement and any list in progress go on untouched.
    if (names.empty()) {
        return;
    }
    _movementList = std::move(names);
    _movementListLoop = loop;
    _movementListDurationTo = durationTo;
    _onMovementList = true;
    _movementIndex = 0;
    updateMovementList();
}

void ArmatureAnimation::updateMovementList()
{
    if (!_onMovementList || _movementList.empty()) {
        return;
    }
    if (_movementListLoop) {
        // The index moves on before play, so the next call finds the following entry. A looping
        // list of three runs 0, 1, 2, 0; one that does not loop stops starting entries once the
        // index equals the size.
        const std::string name = _movementList[_movementIndex];
        _movementIndex = (_movementIndex + 1) % _movementList.size();
        // Loop is 0 for list entries: a looping movement never reaches the ended phase, which is
        // the one that advances the list.
        play(name, _movementListDurationTo, 0);
    } else if (_movementIndex < _movementList.size()) {
        const std::string name = _movementList[_movementIndex++];
        play(name, _movementListDurationTo, 0);
    }
    // play leaves the list; this play is the list's own.
    _onMovementList = true;
}

void ArmatureAnimation::gotoAndPlay(int frameIndex)
{
    // Valid frames run from 0 to _duration - 1, so a movement of length 0 accepts no jump.
    if (!_movementData || !_armature || frameIndex < 0 || frameIndex >= _movementData->_duration) {
        return;
    }
    // A jump passes key frames without playing them: their events stay quiet.
    const bool ignoredFrameEvents = _ignoreFrameEvent;
    _ignoreFrameEvent = true;
    _isPlaying = true;
    _isComplete = false;
    _isPause = false;
    jumpToFrame(frameIndex);
    _currentPercent = progressAt(_curFrameIndex, _movementData->_duration);
    _currentFrame = float(_nextFrameIndex) * _currentPercent;
    for (Tween* tween : _tweenList) {
        tween->gotoAndPlay(frameIndex);
    }
    _armature->update(0.0f);
    // Put back rather than cleared: a frame listener may jump while deliverEvents holds the flag
    // true.
    _ignoreFrameEvent = ignoredFrameEvents;
}

void ArmatureAnimation::gotoAndPause(int frameIndex)
{
    // A refused index moves nothing, but the pause below still takes place.
    gotoAndPlay(frameIndex);
    pause();
}

void ArmatureAnimation::pause()
{
    for (Tween* tween : _tweenList) {
        tween->pause();
    }
    ProcessBase::pause();
}

void ArmatureAnimation::resume()
{
    for (Tween* tween : _tweenList) {
        tween->resume();
    }
    ProcessBase::resume();
}

void ArmatureAnimation::stop()
{
    for (Tween* tween : _tweenList) {
        tween->stop();
    }
    // With the list empty, a later resume or update has no tweens to act on until play fills it
    // again.
    _tweenList.clear();
    ProcessBase::stop();
}

void ArmatureAnimation::update(float delta)
{
    ProcessBase::update(delta);
    // A movement list entry may replace the list while it is walked.
    const Vector<Tween*> tweens = _tweenList;
    for (Tween* tween : tweens) {
        tween->update(delta);
    }
    if (_frameEventQueue.empty() && _movementEventQueue.empty()) {
        return;
    }
    if (_armature) {
        // A callback may remove the armature: it lives until the end of the frame.
        _armature->retain();
        _armature->autorelease();
    }
    deliverEvents();
}

void ArmatureAnimation::deliverEvents()
{
    while (!_frameEventQueue.empty()) {
        // The record is copied and popped before any call, so a callback that leads back here does
        // not deliver it twice. Events queued by a frame callback are still handed out by this
        // loop.
        const FrameEventRecord event = _frameEventQueue.front();
        _frameEventQueue.pop();
        // Keeps isIgnoreFrameEvent true while callbacks run, so that work they trigger can tell it
        // should raise no frame events.
        _ignoreFrameEvent = true;
        if (_frameTarget && _frameCallFunc) {
            (_frameTarget->*_frameCallFunc)(event.bone, event.name, event.originFrameIndex, event.currentFrameIndex);
        }
        if (_frameEventListener) {
            // A copy: the listener may replace itself while it runs.
            const FrameListener listener = _frameEventListener;
            listener(event.bone, event.name, event.originFrameIndex, event.currentFrameIndex);
        }
        _ignoreFrameEvent = false;
    }
    // Movement events come after all frame events. Both kinds of callback, target and listener,
    // are called when both are set, the target first.
    while (!_movementEventQueue.empty()) {
        const MovementEventRecord event = _movementEventQueue.front();
        _movementEventQueue.pop();
        if (_movementTarget && _movementCallFunc) {
            (_movementTarget->*_movementCallFunc)(event.armature, event.type, event.movementID);
        }
        if (_movementEventListener) {
            const MovementListener listener = _movementEventListener;
            listener(event.armature, event.type, event.movementID);
        }
    }
}

void ArmatureAnimation::onStep()
{
    if (_currentPercent < 1.0f) {
        return;
    }
    switch (_loopType) {
    case kLeadInOnce:
        _loopType = kEnded;
        // The overshoot past the lead-in carries into the movement. With a lead-in of 10 and a
        // percent of 1.2, frame 2 is reached; over a _durationTween of 40 that gives a percent of
        // 0.05.
        _currentFrame = (_currentPercent - 1.0f) * float(_nextFrameIndex);
        _currentPercent = _durationTween > 0 ? _currentFrame / float(_durationTween) : 1.0f;
        if (_currentPercent < 1.0f) {
            _nextFrameIndex = _durationTween;
            movementEvent(_armature, MovementEventType::MovementStart, _movementID);
        }
        // Otherwise the end is reported by the next step.
        break;
    case kEnded:
    case kSingleFrame:
        finishPhase();
        // Queued before the list advances, because play replaces _movementID with the next entry's
        // name.
        movementEvent(_armature, MovementEventType::MovementComplete, _movementID);
        updateMovementList();
        break;
    case kLeadInLoop:
        _loopType = kLoop;
        _currentPercent = std::fmod(_currentPercent, 1.0f);
        // Frame 10 after a lead-in of 8 becomes frame 2. A lead-in of 0 is handled apart, since
        // fmod by zero gives NaN.
        _currentFrame = _nextFrameIndex == 0 ? 0.0f : std::fmod(_currentFrame, float(_nextFrameIndex));
        // At least 1, as the looping phase below divides by this with fmod on each wrap.
        _nextFrameIndex = _durationTween > 0 ? _durationTween : 1;
        movementEvent(_armature, MovementEventType::MovementStart, _movementID);
        break;
    default:
        // Keeps the part past the end, so loops do not drift: frame 43 of 40 goes on at 3.
        _currentFrame = std::fmod(_currentFrame, float(_nextFrameIndex));
        movementEvent(_armature, MovementEventType::MovementLoopComplete, _movementID);
        break;
    }
}

void ArmatureAnimation::frameEvent(Bone* bone, const std::string& name, int originFrameIndex, int currentFrameIndex)
{
    // Without a listener the event is dropped, so a listener set later does not receive old ones.
    if (hasFrameCallback()) {
        _frameEventQueue.push({bone, name, originFrameIndex, currentFrameIndex});
    }
}

void ArmatureAnimation::movementEvent(Armature* armature, MovementEventType type, const std::string& movementID)
{
    if (hasMovementCallback()) {
        _movementEventQueue.push({armature, type, movementID});
    }
}

std::string ArmatureAnimation::getCurrentMovementID() const
{
    return _isComplete ? std::string() : _movementID;
}

int ArmatureAnimation::getMovementCount() const
{
    return _animationData ? _animationData->getMovementCount() : 0;
}

void ArmatureAnimation::setAnimationData(AnimationData* data)
{
    assignRetained(_animationData, data);
}

void ArmatureAnimation::setUserObject(Ref* object)
{
    assignRetained(_userObject, object);
}

void ArmatureAnimation::setMovementEventCallFunc(Ref* target, SEL_MovementEventCallFunc callFunc)
{
    // The target is not retained: it must stay alive until it is replaced or set to null. A null
    // target or function turns this callback off without touching the listener.
    _movementTarget = target;
    _movementCallFunc = callFunc;
}

void ArmatureAnimation::setFrameEventCallFunc(Ref* target, SEL_FrameEventCallFunc callFunc)
{
    _frameTarget = target;
    _frameCallFunc = callFunc;
}

}  // namespace brimstudio
}  // namespace brim
