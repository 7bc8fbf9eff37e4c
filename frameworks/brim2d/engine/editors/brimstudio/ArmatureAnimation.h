#pragma once

#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "editors/brimstudio/ProcessBase.h"
#include "editors/brimstudio/Tween.h"
#include "foundation/Vector.h"

namespace brim {
namespace brimstudio {

class AnimationData;
class Armature;
class Bone;
class MovementData;

enum class MovementEventType : int {
    MovementStart = 0,
    MovementComplete = 1,
    MovementLoopComplete = 2,
};

using SEL_MovementEventCallFunc = void (Ref::*)(Armature*, MovementEventType, const std::string&);
using SEL_FrameEventCallFunc = void (Ref::*)(Bone*, const std::string&, int, int);

/**
 * An armature's movement player: selects a movement, starts the tween of
 * every bone with a track in it, and reports the lead-in's end, the
 * movement's end or wrap and the key frames' events. Events are queued while
 * the clocks step and delivered at the end of update, before the bones pose.
 */
class ArmatureAnimation : public ProcessBase {
public:
    using MovementListener = std::function<void(Armature*, MovementEventType, const std::string&)>;
    using FrameListener = std::function<void(Bone*, const std::string&, int, int)>;

    static ArmatureAnimation* create(Armature* armature);

    ~ArmatureAnimation() override;

    virtual bool init(Armature* armature);

    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale() const { return _speedScale; }

    /** durationTo -1 takes the movement's lead-in; a negative loop the movement's loop flag. */
    virtual void play(const std::string& name, int durationTo = -1, int loop = -1);
    virtual void playWithIndex(int index, int durationTo = -1, int loop = -1);
    /** Each entry plays once, in turn; loop repeats the whole list. */
    virtual void playWithNames(const std::vector<std::string>& names, int durationTo = -1, bool loop = true);
    virtual void playWithIndexes(const std::vector<int>& indexes, int durationTo = -1, bool loop = true);
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);

    void pause() override;
    void resume() override;
    void stop() override;
    void update(float delta) override;

    /** "" while nothing plays. */
    std::string getCurrentMovementID() const;
    int getMovementCount() const;
    virtual void setAnimationData(AnimationData* data);
    virtual AnimationData* getAnimationData() const { return _animationData; }
    MovementData* getMovementData() const { return _movementData; }
    Armature* getArmature() const { return _armature; }
    const Vector<Tween*>& getTweenList() const { return _tweenList; }
    virtual void setUserObject(Ref* object);
    virtual Ref* getUserObject() const { return _userObject; }

    void setMovementEventCallFunc(Ref* target, SEL_MovementEventCallFunc callFunc);
    void setMovementEventCallFunc(MovementListener listener) { _movementEventListener = std::move(listener); }
    void setFrameEventCallFunc(Ref* target, SEL_FrameEventCallFunc callFunc);
    void setFrameEventCallFunc(FrameListener listener) { _frameEventListener = std::move(listener); }

    /** Queued only while someone listens; delivered at the end of update. */
    void frameEvent(Bone* bone, const std::string& name, int originFrameIndex, int currentFrameIndex);
    void movementEvent(Armature* armature, MovementEventType type, const std::string& movementID);
    bool isIgnoreFrameEvent() const { return _ignoreFrameEvent; }
    /** The armature is going away: nothing may reach it through this player any more. */
    void forgetArmature();

protected:
    void onStep() override;

private:
    struct FrameEventRecord {
        Bone* bone;
        std::string name;
        int originFrameIndex;
        int currentFrameIndex;
    };
    struct MovementEventRecord {
        Armature* armature;
        MovementEventType type;
        std::string movementID;
    };

    bool hasMovementCallback() const { return _movementEventListener || (_movementTarget && _movementCallFunc); }
    bool hasFrameCallback() const { return _frameEventListener || (_frameTarget && _frameCallFunc); }
    void startTweens(int durationTo, int durationTween, int loop, int tweenEasing);
    void playMovementList(std::vector<std::string> names, int durationTo, bool loop);
    void updateMovementList();
    void deliverEvents();
    void shareProcessScale();

    AnimationData* _animationData = nullptr;
    float _speedScale = 1.0f;
    MovementData* _movementData = nullptr;
    Armature* _armature = nullptr;
    std::string _movementID;
    Vector<Tween*> _tweenList;
    bool _ignoreFrameEvent = false;
    std::queue<FrameEventRecord> _frameEventQueue;
    std::queue<MovementEventRecord> _movementEventQueue;
    std::vector<std::string> _movementList;
    bool _onMovementList = false;
    bool _movementListLoop = false;
    size_t _movementIndex = 0;
    int _movementListDurationTo = -1;
    Ref* _userObject = nullptr;
    Ref* _movementTarget = nullptr;
    SEL_MovementEventCallFunc _movementCallFunc = nullptr;
    Ref* _frameTarget = nullptr;
    SEL_FrameEventCallFunc _frameCallFunc = nullptr;
    MovementListener _movementEventListener;
    FrameListener _frameEventListener;
};

}  // namespace brimstudio
}  // namespace brim
