#pragma once

#include <memory>
#include <string>

#include "editors/spine/Skeleton.h"

namespace spine {

namespace runtime {
class Animation;
class AnimationState;
class AnimationStateData;
struct Event;
struct TrackEntry;
} // namespace runtime

class SkeletonAnimation;

/** (the node, track index, event type 0 start / 1 end / 2 complete / 3 event, the event or null, loop count). */
using SEL_AnimationStateEvent = void (brim::Ref::*)(SkeletonAnimation* node, int trackIndex, int type,
                                                    const runtime::Event* event, int loopCount);

/**
 * A skeleton with an animation state: tracks of animations with mixes,
 * advanced every frame while the node is in the running scene, and an
 * event listener.
 */
class SkeletonAnimation : public Skeleton {
public:
    static SkeletonAnimation* createWithData(const runtime::SkeletonData& data);
    static SkeletonAnimation* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                             float scale = 0);
    static SkeletonAnimation* createWithFile(const std::string& skeletonFile, const runtime::Atlas& atlas,
                                             float scale = 0);

    SkeletonAnimation();
    ~SkeletonAnimation() override;

    /** Makes the animation state over new state data of its own; false without a skeleton. */
    bool initAnimationState();
    /** A new state over data the caller keeps alive and owns. */
    void setAnimationStateData(runtime::AnimationStateData* stateData);

    void update(float delta) override;

    void setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration);
    /** Null, with a log line, for an animation the data does not have; the track is then unchanged. */
    runtime::TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    runtime::TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0);
    runtime::TrackEntry* getCurrent(int trackIndex = 0) const;
    void clearTracks();
    void clearTrack(int trackIndex = 0);

    /** The instance is not retained. */
    void setAnimationListener(brim::Ref* instance, SEL_AnimationStateEvent method);
    virtual void onAnimationStateEvent(int trackIndex, int type, const runtime::Event* event, int loopCount);

    runtime::AnimationState* getState() const { return _state.get(); }

private:
    void startState(runtime::AnimationStateData* stateData);
    const runtime::Animation* animationNamed(const std::string& name) const;
    /** The entry the state made, or a log line naming the track it refused. */
    runtime::TrackEntry* enteredOnTrack(runtime::TrackEntry* entry, int trackIndex) const;

    std::unique_ptr<runtime::AnimationState> _state;
    runtime::AnimationStateData* _stateData = nullptr;
    std::unique_ptr<runtime::AnimationStateData> _ownedStateData;
    brim::Ref* _listenerInstance = nullptr;
    SEL_AnimationStateEvent _listenerMethod = nullptr;
};

} // namespace spine
