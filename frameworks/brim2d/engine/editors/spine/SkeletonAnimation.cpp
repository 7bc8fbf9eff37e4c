/*
 * Plays animations on a skeleton node and passes the runtime's notices on to a listener. Creation
 * loads the skeleton first and then builds an animation state over its data. Each update advances
 * that state, writes the resulting pose into the skeleton and recomputes the world transforms.
 * Notices raised on the way go through a callback set in startState to onAnimationStateEvent. The
 * state points at mix data that either this node or the caller owns, so the state has to be
 * dropped before that data is.
 */
#include "editors/spine/SkeletonAnimation.h"

#include "2d/AutoreleasedIfInitialised.h"
#include "editors/spine/runtime/Animation.h"
#include "editors/spine/runtime/AnimationState.h"
#include "editors/spine/runtime/Skeleton.h"
#include "editors/spine/runtime/SkeletonData.h"
#include "foundation/KeepAlive.h"
#include "foundation/Log.h"

namespace spine {

SkeletonAnimation* SkeletonAnimation::createWithData(const runtime::SkeletonData& data)
{
    auto* node = new SkeletonAnimation();
    // The order of the && matters: initAnimationState reads the loaded skeleton's data, so it runs
    // only once loading has succeeded.
    return brim::autoreleasedIfInitialised(node, node->initWithData(&data, nullptr) && node->initAnimationState());
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                     float scale)
{
    auto* node = new SkeletonAnimation();
    return brim::autoreleasedIfInitialised(node, node->initWithFile(skeletonFile, atlasFile, scale) &&
                                                     node->initAnimationState());
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonFile, const runtime::Atlas& atlas,
                                                     float scale)
{
    auto* node = new SkeletonAnimation();
    return brim::autoreleasedIfInitialised(node, node->initWithFile(skeletonFile, atlas, scale) &&
                                                     node->initAnimationState());
}

SkeletonAnimation::SkeletonAnimation() = default;

SkeletonAnimation::~SkeletonAnimation()
{
    // The state points at its data, and its listener at this node.
    _state.reset();
    // Members are destroyed in reverse order of declaration, which would free the owned data
    // before the state that points at it. The explicit resets turn that round.
    _ownedStateData.reset();
}

bool SkeletonAnimation::initAnimationState()
{
    if (!hasSkeleton()) {
        return false;
    }
    _ownedStateData = std::make_unique<runtime::AnimationStateData>(*getSkeleton()->data);
    startState(_ownedStateData.get());
    return true;
}

// Null is ignored and leaves the current state playing. Otherwise the old state goes with its
// tracks, and mixes set on the former data do not carry over.
void SkeletonAnimation::setAnimationStateData(runtime::AnimationStateData* stateData)
{
    if (!stateData) {
        return;
    }
    _state.reset();
    _ownedStateData.reset();
    startState(stateData);
}

// Shared by both ways of supplying state data. The callback captures this node as a plain pointer,
// which holds because the node owns the state and drops it in its destructor.
void SkeletonAnimation::startState(runtime::AnimationStateData* stateData)
{
    _stateData = stateData;
    _state = std::make_unique<runtime::AnimationState>(*stateData);
    _state->context = this;
    _state->listener = [this](runtime::AnimationState&, int trackIndex, runtime::EventType type,
                              const runtime::Event* event, int loopCount) {
        // The type travels as a plain int, so the runtime's enumerators must keep the numbering
        // that SEL_AnimationStateEvent promises to listeners.
        onAnimationStateEvent(trackIndex, int(type), event, loopCount);
    };
}

// Every call that can deliver the state's notices holds this node: a
// listener (a script) may remove it and drop its last reference while the
// state still walks its tracks.

void SkeletonAnimation::update(float delta)
{
    if (!_state) {
        return;
    }
    brim::KeepAlive keep(this);
    Skeleton::update(delta);
    // The time scale affects only the tracks; the base class gets the raw delta. With a delta of
    // 0.02 and a scale of 0.5 the tracks advance by 0.01.
    _state->update(delta * getTimeScale());
    _state->apply(*getSkeleton());
    // Applying the state changes the bones' local values, so the world transforms must be computed
    // after it or drawing would show the previous pose.
    getSkeleton()->updateWorldTransform();
}

// Also returns null when there is no state, before getSkeleton() is dereferenced. Callers rely on
// this: a non-null animation proves that _state exists.
const runtime::Animation* SkeletonAnimation::animationNamed(const std::string& name) const
{
    const runtime::Animation* animation = _state ? getSkeleton()->data->findAnimation(name) : nullptr;
    if (!animation) {
        brim::log("Spine: Animation not found: %s", name.c_str());
    }
    return animation;
}

// The mix is stored in the state data, not in the node, so after setAnimationStateData it changes
// the caller's object. Without state data the call does nothing.
void SkeletonAnimation::setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration)
{
    if (_stateData) {
        _stateData->setMix(fromAnimation, toAnimation, duration);
    }
}

runtime::TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop)
{
    const runtime::Animation* animation = animationNamed(name);
    brim::KeepAlive keep(this);
    // _state needs no check of its own here, since animationNamed finds nothing without one.
    return animation ? enteredOnTrack(_state->setAnimation(trackIndex, animation, loop), trackIndex) : nullptr;
}

runtime::TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop,
                                                     float delay)
{
    const runtime::Animation* animation = animationNamed(name);
    brim::KeepAlive keep(this);
    return animation ? enteredOnTrack(_state->addAnimation(trackIndex, animation, loop, delay), trackIndex) : nullptr;
}

// Passes the state's answer through unchanged, so callers of setAnimation and addAnimation must
// expect null for a refused track as well as for an unknown name.
runtime::TrackEntry* SkeletonAnimation::enteredOnTrack(runtime::TrackEntry* entry, int trackIndex) const
{
    if (!entry) {
        brim::log("Spine: track %d is out of range", trackIndex);
    }
    return entry;
}

runtime::TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const
{
    return _state ? _state->getCurrent(trackIndex) : nullptr;
}

void SkeletonAnimation::clearTracks()
{
    if (_state) {
        brim::KeepAlive keep(this);
        _state->clearTracks();
    }
}

void SkeletonAnimation::clearTrack(int trackIndex)
{
    if (_state) {
        brim::KeepAlive keep(this);
        _state->clearTrack(trackIndex);
    }
}

// There is one listener at a time, and a new call replaces it. As the instance is held by a plain
// pointer, its owner must clear it here with nulls before the instance dies.
void SkeletonAnimation::setAnimationListener(brim::Ref* instance, SEL_AnimationStateEvent method)
{
    _listenerInstance = instance;
    _listenerMethod = method;
}

// The state's callback calls this virtual method, so a subclass that overrides it must call this
// version to keep the registered listener informed.
void SkeletonAnimation::onAnimationStateEvent(int trackIndex, int type, const runtime::Event* event, int loopCount)
{
    if (_listenerInstance && _listenerMethod) {
        (_listenerInstance->*_listenerMethod)(this, trackIndex, type, event, loopCount);
    }
}

} // namespace spine
