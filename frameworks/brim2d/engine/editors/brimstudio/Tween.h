#pragma once

#include <cstdint>

#include "editors/brimstudio/ArmatureDatas.h"
#include "editors/brimstudio/ProcessBase.h"

namespace brim {
namespace brimstudio {

class ArmatureAnimation;
class Bone;

/**
 * A bone's tween: plays the bone's track of the current movement on its own
 * frame clock, writes the interpolated pose into the bone's tween data,
 * raises the events of the key frames it passes and applies their display,
 * z order, blend and nested-movement changes.
 */
class Tween : public ProcessBase {
public:
    /** A key frame easing that leaves the pose alone for its segment. */
    static constexpr int kNoTweening = 10000;

    static Tween* create(Bone* bone);

    ~Tween() override = default;

    virtual bool init(Bone* bone);
    using ProcessBase::play;
    virtual void play(MovementBoneData* track, int durationTo, int durationTween, int loop, int tweenEasing);
    void update(float delta) override;
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);

    virtual void setMovementBoneData(MovementBoneData* track) { _movementBoneData = track; }
    virtual MovementBoneData* getMovementBoneData() const { return _movementBoneData; }
    /** The player that receives this tween's frame events. */
    void setAnimation(ArmatureAnimation* animation) { _animation = animation; }
    ArmatureAnimation* getAnimation() const { return _animation; }
    Bone* getBone() const { return _bone; }
    /** The bone is going away; the player may still list this tween until its next movement. */
    void forgetBone() { _bone = nullptr; }

protected:
    void onStep() override;
    /** Moves to the segment around percent of the track; returns the eased progress within it. */
    virtual float locateKeyFrames(float percent);
    virtual void setSegment(FrameData* from, FrameData* to, bool limit);
    /** Writes the pose at percent of the segment into record, the bone's tween data by default. */
    virtual FrameData* applyTween(float percent, FrameData* record = nullptr);
    virtual void applyColorTween(float percent, FrameData* record);
    virtual void reachKeyFrame(FrameData* keyFrame);

private:
    void restartSegments();
    float easedProgress(float progress) const;

    MovementBoneData* _movementBoneData = nullptr;
    FrameData* _tweenData = nullptr;
    FrameData _from;
    FrameData* _to = nullptr;
    FrameData _between;
    Bone* _bone = nullptr;
    int _frameTweenEasing = 0;
    // Wide: the key frame indices of a file can lie further apart than an int holds.
    int64_t _betweenDuration = 0;
    int64_t _totalDuration = 0;
    int _fromIndex = 0;
    int _toIndex = 0;
    ArmatureAnimation* _animation = nullptr;
    bool _passLastFrame = false;
};

}  // namespace brimstudio
}  // namespace brim
