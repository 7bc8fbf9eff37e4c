#pragma once

#include <cstdarg>

#include "2d/actions/Action.h"
#include "foundation/Vector.h"

namespace brim {

/**
 * Composites drive their parts through startWithTarget, update and stop
 * only: the parts are never stepped (RepeatForever is the exception), so a
 * part's own clock stays at its start. Parts are retained. A creator handed
 * a null part answers null with a log line, and a reverse whose part cannot
 * be reversed answers null.
 */

/** Plays two actions one after the other. Longer lists are left-folded pairs. */
class Sequence : public ActionInterval {
public:
    /** A list ended by null; null when the first action is null. */
    static Sequence* create(FiniteTimeAction* first, ...) __attribute__((sentinel));
    /** Null for an empty vector; a single action is paired with an ExtraAction. */
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* createFromArgumentList(FiniteTimeAction* first, va_list rest);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    FiniteTimeAction* getFirstAction() const { return _firstAction; }
    FiniteTimeAction* getSecondAction() const { return _secondAction; }

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    ~Sequence() override;

protected:
    Sequence() = default;

    FiniteTimeAction* partAt(int index) const { return index == 0 ? _firstAction : _secondAction; }

    FiniteTimeAction* _firstAction = nullptr;
    FiniteTimeAction* _secondAction = nullptr;
    float _splitPoint = 0.0f;  // progress at which the second part begins
    int _lastIndex = -1;       // part updated last: -1 none yet, 0 first, 1 second
};

/**
 * Plays two actions at once; the shorter is padded with a delay to the
 * longer's duration. A spawn of two instant actions lasts no time at all and
 * updates both in its first frame and again in its second, so each runs twice.
 */
class Spawn : public ActionInterval {
public:
    /** A list ended by null; null when the first action is null. */
    static Spawn* create(FiniteTimeAction* first, ...) __attribute__((sentinel));
    /** Null for an empty vector; a single action is paired with an ExtraAction. */
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    static Spawn* createFromArgumentList(FiniteTimeAction* first, va_list rest);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    /** The stored parts, after padding. */
    FiniteTimeAction* getFirstAction() const { return _firstAction; }
    FiniteTimeAction* getSecondAction() const { return _secondAction; }

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    ~Spawn() override;

protected:
    Spawn() = default;

    FiniteTimeAction* _firstAction = nullptr;
    FiniteTimeAction* _secondAction = nullptr;
};

/**
 * Plays an action a number of times. An instant action is performed one
 * time fewer than asked (times 3 performs it twice; times 0 and 1 never),
 * which clone and reverse keep.
 */
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool initWithAction(FiniteTimeAction* action, unsigned int times);

    FiniteTimeAction* getInnerAction() const { return _innerAction; }
    /** Does not change the duration. */
    void setInnerAction(FiniteTimeAction* action) { assignRetained(_innerAction, action); }

    Repeat* clone() const override;
    Repeat* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    ~Repeat() override;

protected:
    Repeat() = default;

    /** The count this repeat was created with. */
    unsigned int requestedTimes() const { return _innerIsInstant ? _times + 1 : _times; }
    /** The share of this repeat's progress that one repetition takes. */
    float repetitionShare() const;
    /** The progress at which the repetition after `repetitions` completed ones ends. */
    float boundaryAfter(unsigned int repetitions) const;

    unsigned int _times = 0;            // repetitions to play
    unsigned int _repetitionsDone = 0;  // completed since the start
    float _nextBoundary = 0.0f;         // progress at which the current repetition ends
    bool _innerIsInstant = false;
    FiniteTimeAction* _innerAction = nullptr;
};

/** Plays an interval action endlessly, carrying each pass's overshoot into the next. */
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);

    ActionInterval* getInnerAction() const { return _innerAction; }
    void setInnerAction(ActionInterval* action) { assignRetained(_innerAction, action); }

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    /** Never. */
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float time) override;

    ~RepeatForever() override;

protected:
    RepeatForever() = default;

    ActionInterval* _innerAction = nullptr;
};

/** Waits. */
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float time) override;

protected:
    DelayTime() = default;
};

/**
 * Plays a copy of an action backwards: its progress runs from 1 to 0. Its
 * reverse is a ReverseTime of itself, which plays the action forwards.
 */
class ReverseTime : public ActionInterval {
public:
    /** Holds a clone of the action, not the action itself. */
    static ReverseTime* create(FiniteTimeAction* action);
    bool initWithAction(FiniteTimeAction* action);

    ReverseTime* clone() const override;
    ReverseTime* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    ~ReverseTime() override;

protected:
    ReverseTime() = default;

    FiniteTimeAction* _innerAction = nullptr;
};

/**
 * Plays an action on a fixed node, whichever node it is run on. Its stop
 * stops the inner action and leaves its own target set.
 */
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    bool initWithTarget(Node* target, FiniteTimeAction* action);

    Node* getForcedTarget() const { return _forcedTarget; }
    void setForcedTarget(Node* forcedTarget);

    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    ~TargetedAction() override;

protected:
    TargetedAction() = default;

    FiniteTimeAction* _innerAction = nullptr;
    Node* _forcedTarget = nullptr;  // retained
};

/** The empty action of no duration that partners a single action in a Sequence or Spawn. */
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create();

    ExtraAction* clone() const override;
    ExtraAction* reverse() const override;
    void step(float dt) override;
    void update(float time) override;

protected:
    ExtraAction() = default;
};

}  // namespace brim
