#pragma once

#include <string>

#include "foundation/Ref.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"

namespace brim {

class Node;

/**
 * Something that changes a node over time. The ActionManager files running
 * actions under their node and calls step() once per frame; an action turns
 * the elapsed time into a progress in [0, 1] and applies it in update().
 *
 * Actions never retain their target: the ActionManager keeps the node alive
 * while it holds actions for it. clone() copies the construction parameters
 * only (never the tag, targets or running state).
 */
class Action : public Ref, public Clonable {
public:
    static constexpr int INVALID_TAG = -1;

    /** "<Action | Tag = N" whatever the class: the text has no closing bracket. */
    virtual std::string getDescription() const;

    Action* clone() const override = 0;
    /** A new autoreleased action that plays this effect backwards. */
    virtual Action* reverse() const = 0;

    virtual bool isDone() const;
    /** Binds the action to a node; interval actions restart their clock. */
    virtual void startWithTarget(Node* target);
    /** Unbinds the current target; the original target stays until the next start. */
    virtual void stop();
    /** Called once per frame by the ActionManager with the frame's delta time. */
    virtual void step(float dt);
    /** Applies the normalised progress: 0 at the start, 1 at the end. */
    virtual void update(float time);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

/** An action with a known duration: everything that can be sequenced. */
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    /** Stores the value as given; a zero here is not replaced. */
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    FiniteTimeAction() = default;

    float _duration = 0.0f;
};

/** An action that runs over `duration` seconds. */
class ActionInterval : public FiniteTimeAction {
public:
    /** A zero duration is stored as FLT_EPSILON so progress never divides by zero. */
    bool initWithDuration(float duration);

    float getElapsed() const { return _elapsed; }
    float getAmplitudeRate() const { return 0.0f; }
    void setAmplitudeRate(float) {}

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    /** The first step after a start always applies progress 0: its dt is dropped. */
    void step(float dt) override;

protected:
    ActionInterval() = default;

    float _elapsed = 0.0f;
    bool _firstTick = true;
};

/** An action that completes in the frame in which it is first stepped. */
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

    bool isDone() const override;
    void step(float dt) override;
    void update(float time) override;

protected:
    ActionInstant() = default;
};

/** Runs an inner interval action with its time scaled by a factor. */
class Speed : public Action {
public:
    /** Null, with a log line, for a null action. */
    static Speed* create(ActionInterval* action, float speed);
    bool initWithAction(ActionInterval* action, float speed);

    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    ActionInterval* getInnerAction() const { return _innerAction; }
    void setInnerAction(ActionInterval* action);

    Speed* clone() const override;
    /** Null when the inner action cannot be reversed. */
    Speed* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

    ~Speed() override;

protected:
    Speed() = default;

    float _speed = 0.0f;
    ActionInterval* _innerAction = nullptr;
};

/**
 * Keeps a node in view by moving the target (typically a layer) so that the
 * followed node sits at the window's centre, optionally limited to a world
 * rectangle. Ends when the followed node stops running.
 */
class Follow : public Action {
public:
    /** A zero rectangle means no boundary. Null, with a log line, for a null node. */
    static Follow* create(Node* followedNode, const Rect& rect = Rect::ZERO);
    bool initWithTarget(Node* followedNode, const Rect& rect = Rect::ZERO);

    bool isBoundarySet() const { return _boundarySet; }
    /** Only stores the flag; the limits are not recomputed. */
    void setBoudarySet(bool value) { _boundarySet = value; }

    Follow* clone() const override;
    Follow* reverse() const override;
    bool isDone() const override;
    void step(float dt) override;

    ~Follow() override;

protected:
    Follow() = default;

    Node* _followedNode = nullptr;
    bool _boundarySet = false;
    bool _worldFitsScreen = false;
    Vec2 _halfWindowSize;
    Vec2 _windowSize;
    float _leftBoundary = 0.0f;    // minX
    float _rightBoundary = 0.0f;   // maxX
    float _topBoundary = 0.0f;     // maxY
    float _bottomBoundary = 0.0f;  // minY
    Rect _worldRect;
};

}  // namespace brim
