/*
 * Bends the progress of an interval action by passing it through a curve before the action sees
 * it. Each ease retains one inner action, takes over its duration, and starts and stops it along
 * with itself; update feeds the curve's value to the inner action, which is not stepped. The
 * macros generate the creator, clone, reverse and update of the kinds, while the shared bases hold
 * the inner action and the rate or period. Curve values are handed on as they come, without
 * clamping, so a curve that leaves the range 0 to 1 takes the inner action with it.
 */
#include "2d/actions/EaseActions.h"

#include "2d/TweenFunction.h"
#include "2d/actions/ActionSupport.h"

namespace brim {

namespace {

// Wraps the reversed inner action in `Kind`; null when it cannot be reversed.
template <typename Kind, typename... Parameter>
Kind* wrapReversed(const ActionInterval* inner, Parameter... parameter) {
    // The inner action has to be reversed as well as the curve chosen, because an ease holds no
    // movement of its own. A null result is returned before Kind::create, which would refuse it
    // with a log line. The extra parameters reach the creator unchanged.
    ActionInterval* reversed = inner->reverse();
    return reversed ? Kind::create(reversed, parameter...) : nullptr;
}

}  // namespace

// --- the abstract bases ---------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
    if (refuseNull(action, "ActionEase", "action")) return false;
    // Taking the same duration lets progress 0 to 1 of the ease cover exactly the time the inner
    // action was made for.
    if (!initWithDuration(action->getDuration())) return false;
    // Retained without cloning, so the ease shares the caller's object; an action wrapped here
    // should not be run elsewhere at the same time.
    assignRetained(_innerAction, action);
    return true;
}

ActionEase::~ActionEase() {
    // Still null if init refused the action, in which case there is no reference to give back.
    if (_innerAction) _innerAction->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action must be started on the node before the first update reaches it, as the ease
    // never steps it.
    _innerAction->startWithTarget(target);
}

void ActionEase::stop() {
    // The inner action is stopped first, while the ease itself is still running on its target.
    _innerAction->stop();
    ActionInterval::stop();
}

// The plain form passes progress on unchanged. The generated kinds override it and put their curve
// in between.
void ActionEase::update(float time) { _innerAction->update(time); }

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    if (!ActionEase::initWithAction(action)) return false;
    // Stored after the base has accepted the action, so a refused one leaves the rate untouched.
    // EaseIn and EaseOut give their reverse 1 / _rate: a rate of 2 becomes 0.5, and reversing once
    // more gives 2 again. EaseInOut passes the rate on as it is.
    _rate = rate;
    return true;
}

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    if (!ActionEase::initWithAction(action)) return false;
    // The elastic kinds hand this value to their curve on each update and pass it unchanged to
    // clones and reverses.
    _period = period;
    return true;
}

// --- the kinds --------------------------------------------------------------

// Creator, clone, reverse and update of a kind without parameters.
#define BRIM_DEFINE_EASE(Kind, Base, curve, Reversed)                          \
    Kind* Kind::create(ActionInterval* action) {                               \
        if (refuseNull(action, #Kind, "action")) return nullptr;               \
        auto* ease = new Kind();                                               \
        return autoreleasedIfInitialised(ease, ease->initWithAction(action));   \
    }                                                                          \
    Kind* Kind::clone() const { return create(_innerAction->clone()); }       \
    Base* Kind::reverse() const { return wrapReversed<Reversed>(_innerAction); } \
    void Kind::update(float time) { _innerAction->update(tweenfunc::curve(time)); }

// The same for a kind with a parameter; `reversedParameter` is an expression of `_##field`.
#define BRIM_DEFINE_PARAMETER_EASE(Kind, Base, field, curve, Reversed, reversedParameter) \
    Kind* Kind::create(ActionInterval* action, float field) {                           \
        if (refuseNull(action, #Kind, "action")) return nullptr;                        \
        auto* ease = new Kind();                                                        \
        return autoreleasedIfInitialised(ease, ease->initWithAction(action, field));     \
    }                                                                                   \
    Kind* Kind::clone() const { return create(_innerAction->clone(), _##field); }      \
    Base* Kind::reverse() const { return wrapReversed<Reversed>(_innerAction, reversedParameter); } \
    void Kind::update(float time) { _innerAction->update(tweenfunc::curve(time, _##field)); }

// Builds on the parameter macro with period as the field, which the macro pastes into _period. The
// reverse gets the same period while its kind comes from Reversed: an EaseElasticIn with period
// 0.5 reverses to an EaseElasticOut with 0.5. The one-argument creator merely supplies the default
// period and forwards, so the null check stays in the two-argument one.
#define BRIM_DEFINE_ELASTIC_EASE(Kind, curve, Reversed)                                 \
    BRIM_DEFINE_PARAMETER_EASE(Kind, EaseElastic, period, curve, Reversed, _period)     \
    Kind* Kind::create(ActionInterval* action) { return create(action, tweenfunc::kDefaultElasticPeriod); }

// The power curves keep their kind; In and Out invert the rate so that the
// reverse retraces the same curve, InOut is symmetric and keeps it.
BRIM_DEFINE_PARAMETER_EASE(EaseIn, EaseRateAction, rate, easeIn, EaseIn, 1.0f / _rate)
BRIM_DEFINE_PARAMETER_EASE(EaseOut, EaseRateAction, rate, easeOut, EaseOut, 1.0f / _rate)
BRIM_DEFINE_PARAMETER_EASE(EaseInOut, EaseRateAction, rate, easeInOut, EaseInOut, _rate)

// Exponential, sine, elastic, bounce and back swap In and Out.
BRIM_DEFINE_EASE(EaseExponentialIn, ActionEase, expoEaseIn, EaseExponentialOut)
BRIM_DEFINE_EASE(EaseExponentialOut, ActionEase, expoEaseOut, EaseExponentialIn)
BRIM_DEFINE_EASE(EaseExponentialInOut, ActionEase, expoEaseInOut, EaseExponentialInOut)
BRIM_DEFINE_EASE(EaseSineIn, ActionEase, sineEaseIn, EaseSineOut)
BRIM_DEFINE_EASE(EaseSineOut, ActionEase, sineEaseOut, EaseSineIn)
BRIM_DEFINE_EASE(EaseSineInOut, ActionEase, sineEaseInOut, EaseSineInOut)
BRIM_DEFINE_ELASTIC_EASE(EaseElasticIn, elasticEaseIn, EaseElasticOut)
BRIM_DEFINE_ELASTIC_EASE(EaseElasticOut, elasticEaseOut, EaseElasticIn)
BRIM_DEFINE_ELASTIC_EASE(EaseElasticInOut, elasticEaseInOut, EaseElasticInOut)
BRIM_DEFINE_EASE(EaseBounceIn, EaseBounce, bounceEaseIn, EaseBounceOut)
BRIM_DEFINE_EASE(EaseBounceOut, EaseBounce, bounceEaseOut, EaseBounceIn)
BRIM_DEFINE_EASE(EaseBounceInOut, EaseBounce, bounceEaseInOut, EaseBounceInOut)
BRIM_DEFINE_EASE(EaseBackIn, ActionEase, backEaseIn, EaseBackOut)
BRIM_DEFINE_EASE(EaseBackOut, ActionEase, backEaseOut, EaseBackIn)
BRIM_DEFINE_EASE(EaseBackInOut, ActionEase, backEaseInOut, EaseBackInOut)

// Quadratic, quartic, quintic, circle and cubic keep their kind.
BRIM_DEFINE_EASE(EaseQuadraticActionIn, ActionEase, quadraticIn, EaseQuadraticActionIn)
BRIM_DEFINE_EASE(EaseQuadraticActionOut, ActionEase, quadraticOut, EaseQuadraticActionOut)
BRIM_DEFINE_EASE(EaseQuadraticActionInOut, ActionEase, quadraticInOut, EaseQuadraticActionInOut)
BRIM_DEFINE_EASE(EaseQuarticActionIn, ActionEase, quartEaseIn, EaseQuarticActionIn)
BRIM_DEFINE_EASE(EaseQuarticActionOut, ActionEase, quartEaseOut, EaseQuarticActionOut)
BRIM_DEFINE_EASE(EaseQuarticActionInOut, ActionEase, quartEaseInOut, EaseQuarticActionInOut)
BRIM_DEFINE_EASE(EaseQuinticActionIn, ActionEase, quintEaseIn, EaseQuinticActionIn)
BRIM_DEFINE_EASE(EaseQuinticActionOut, ActionEase, quintEaseOut, EaseQuinticActionOut)
BRIM_DEFINE_EASE(EaseQuinticActionInOut, ActionEase, quintEaseInOut, EaseQuinticActionInOut)
BRIM_DEFINE_EASE(EaseCircleActionIn, ActionEase, circEaseIn, EaseCircleActionIn)
BRIM_DEFINE_EASE(EaseCircleActionOut, ActionEase, circEaseOut, EaseCircleActionOut)
BRIM_DEFINE_EASE(EaseCircleActionInOut, ActionEase, circEaseInOut, EaseCircleActionInOut)
BRIM_DEFINE_EASE(EaseCubicActionIn, ActionEase, cubicEaseIn, EaseCubicActionIn)
BRIM_DEFINE_EASE(EaseCubicActionOut, ActionEase, cubicEaseOut, EaseCubicActionOut)
BRIM_DEFINE_EASE(EaseCubicActionInOut, ActionEase, cubicEaseInOut, EaseCubicActionInOut)

#undef BRIM_DEFINE_EASE
#undef BRIM_DEFINE_PARAMETER_EASE
#undef BRIM_DEFINE_ELASTIC_EASE

// --- Bezier -----------------------------------------------------------------

EaseBezierAction* EaseBezierAction::create(ActionInterval* action) {
    // Init would refuse a null as well, but checking here puts this class's name in the log line
    // and avoids the allocation.
    if (refuseNull(action, "EaseBezierAction", "action")) return nullptr;
    auto* ease = new EaseBezierAction();
    // The creator takes no curve values; they are set afterwards through setBezierParamer, as
    // clone and reverse do.
    return autoreleasedIfInitialised(ease, ease->initWithAction(action));
}

void EaseBezierAction::setBezierParamer(float p0, float p1, float p2, float p3) {
    // The values are read again on each update, so a change during a run bends the curve from the
    // next update on.
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}

EaseBezierAction* EaseBezierAction::clone() const {
    EaseBezierAction* copy = create(_innerAction->clone());
    // The creator knows nothing of the four values, so they are copied by hand; without this the
    // clone would follow a different curve. The check covers an inner action whose clone is null.
    if (copy) copy->setBezierParamer(_p0, _p1, _p2, _p3);
    return copy;
}

EaseBezierAction* EaseBezierAction::reverse() const {
    EaseBezierAction* reversed = wrapReversed<EaseBezierAction>(_innerAction);
    if (reversed) reversed->setBezierParamer(_p3, _p2, _p1, _p0);
    return reversed;
}

void EaseBezierAction::update(float time) {
    // The four values are weighed at the current progress and the result becomes the inner
    // action's progress. Nothing limits it to 0 to 1, so values outside that range can push the
    // inner action past its start or end.
    _innerAction->update(tweenfunc::bezierAt(_p0, _p1, _p2, _p3, time));
}

}  // namespace brim
