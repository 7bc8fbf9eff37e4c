#pragma once

#include "2d/actions/Action.h"

namespace brim {

/**
 * Wraps an interval action and reshapes its timing: each frame the inner
 * action gets f(t) instead of the progress t, f being an easing curve of
 * tweenfunc. The wrapper lasts as long as the inner action did at creation
 * and runs by its own clock; the inner action is only started, updated and
 * stopped. Values past [0, 1] (back, elastic, Bezier) are handed on as they
 * are. Creators given a null action answer null with a log line; a reverse
 * whose inner action cannot be reversed answers null.
 */
class ActionEase : public ActionInterval {
public:
    /** False, with a log line, for a null action. */
    bool initWithAction(ActionInterval* action);

    virtual ActionInterval* getInnerAction() const { return _innerAction; }

    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    ~ActionEase() override;

protected:
    ActionEase() = default;

    ActionInterval* _innerAction = nullptr;
};

/** The power curves, with their exponent. */
class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float rate);

    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate; }

    EaseRateAction* clone() const override = 0;
    EaseRateAction* reverse() const override = 0;

protected:
    EaseRateAction() = default;

    float _rate = 0.0f;
};

/** The oscillating curves, with their period in units of progress. */
class EaseElastic : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float period);

    float getPeriod() const { return _period; }
    void setPeriod(float period) { _period = period; }

    EaseElastic* clone() const override = 0;
    EaseElastic* reverse() const override = 0;

protected:
    EaseElastic() = default;

    float _period = 0.0f;
};

/** The bouncing curves. */
class EaseBounce : public ActionEase {
public:
    EaseBounce* clone() const override = 0;
    EaseBounce* reverse() const override = 0;

protected:
    EaseBounce() = default;
};

// One curve without parameters; `Base` is ActionEase or EaseBounce.
#define BRIM_DECLARE_EASE(Kind, Base)                    \
    class Kind : public Base {                           \
    public:                                              \
        static Kind* create(ActionInterval* action);     \
        Kind* clone() const override;                    \
        Base* reverse() const override;                  \
        void update(float time) override;                \
                                                         \
    protected:                                           \
        Kind() = default;                                \
    };

// One curve with a parameter (the rate family's rate, the elastic period).
#define BRIM_DECLARE_PARAMETER_EASE(Kind, Base, parameter)            \
    class Kind : public Base {                                        \
    public:                                                           \
        static Kind* create(ActionInterval* action, float parameter); \
        Kind* clone() const override;                                 \
        Base* reverse() const override;                               \
        void update(float time) override;                             \
                                                                      \
    protected:                                                        \
        Kind() = default;                                             \
    };

BRIM_DECLARE_PARAMETER_EASE(EaseIn, EaseRateAction, rate)
BRIM_DECLARE_PARAMETER_EASE(EaseOut, EaseRateAction, rate)
BRIM_DECLARE_PARAMETER_EASE(EaseInOut, EaseRateAction, rate)

BRIM_DECLARE_EASE(EaseExponentialIn, ActionEase)
BRIM_DECLARE_EASE(EaseExponentialOut, ActionEase)
BRIM_DECLARE_EASE(EaseExponentialInOut, ActionEase)
BRIM_DECLARE_EASE(EaseSineIn, ActionEase)
BRIM_DECLARE_EASE(EaseSineOut, ActionEase)
BRIM_DECLARE_EASE(EaseSineInOut, ActionEase)

// The elastic kinds also have a creator without a period, which takes 0.3.
#define BRIM_DECLARE_ELASTIC_EASE(Kind)                                       \
    class Kind : public EaseElastic {                                         \
    public:                                                                   \
        static Kind* create(ActionInterval* action);                          \
        static Kind* create(ActionInterval* action, float period);            \
        Kind* clone() const override;                                         \
        EaseElastic* reverse() const override;                                \
        void update(float time) override;                                     \
                                                                              \
    protected:                                                                \
        Kind() = default;                                                     \
    };

BRIM_DECLARE_ELASTIC_EASE(EaseElasticIn)
BRIM_DECLARE_ELASTIC_EASE(EaseElasticOut)
BRIM_DECLARE_ELASTIC_EASE(EaseElasticInOut)

BRIM_DECLARE_EASE(EaseBounceIn, EaseBounce)
BRIM_DECLARE_EASE(EaseBounceOut, EaseBounce)
BRIM_DECLARE_EASE(EaseBounceInOut, EaseBounce)
BRIM_DECLARE_EASE(EaseBackIn, ActionEase)
BRIM_DECLARE_EASE(EaseBackOut, ActionEase)
BRIM_DECLARE_EASE(EaseBackInOut, ActionEase)
BRIM_DECLARE_EASE(EaseQuadraticActionIn, ActionEase)
BRIM_DECLARE_EASE(EaseQuadraticActionOut, ActionEase)
BRIM_DECLARE_EASE(EaseQuadraticActionInOut, ActionEase)
BRIM_DECLARE_EASE(EaseQuarticActionIn, ActionEase)
BRIM_DECLARE_EASE(EaseQuarticActionOut, ActionEase)
BRIM_DECLARE_EASE(EaseQuarticActionInOut, ActionEase)
BRIM_DECLARE_EASE(EaseQuinticActionIn, ActionEase)
BRIM_DECLARE_EASE(EaseQuinticActionOut, ActionEase)
BRIM_DECLARE_EASE(EaseQuinticActionInOut, ActionEase)
BRIM_DECLARE_EASE(EaseCircleActionIn, ActionEase)
BRIM_DECLARE_EASE(EaseCircleActionOut, ActionEase)
BRIM_DECLARE_EASE(EaseCircleActionInOut, ActionEase)
BRIM_DECLARE_EASE(EaseCubicActionIn, ActionEase)
BRIM_DECLARE_EASE(EaseCubicActionOut, ActionEase)
BRIM_DECLARE_EASE(EaseCubicActionInOut, ActionEase)

#undef BRIM_DECLARE_EASE
#undef BRIM_DECLARE_PARAMETER_EASE
#undef BRIM_DECLARE_ELASTIC_EASE

/**
 * Times the inner action by a cubic Bezier curve of four control values.
 * It starts on the straight line (0, 1/3, 2/3, 1), so it runs as the plain
 * action until setBezierParamer gives it a curve.
 */
class EaseBezierAction : public ActionEase {
public:
    static EaseBezierAction* create(ActionInterval* action);

    void setBezierParamer(float p0, float p1, float p2, float p3);

    EaseBezierAction* clone() const override;
    /** The reversed inner action with the four values in reverse order. */
    EaseBezierAction* reverse() const override;
    void update(float time) override;

protected:
    EaseBezierAction() = default;

    float _p0 = 0.0f;
    float _p1 = 1.0f / 3.0f;
    float _p2 = 2.0f / 3.0f;
    float _p3 = 1.0f;
};

}  // namespace brim
