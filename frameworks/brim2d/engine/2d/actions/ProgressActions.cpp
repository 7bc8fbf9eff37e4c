/*
 * Moves a timer's percentage in a straight line between two values while the action's progress
 * runs from 0 to 1. Starting an action casts its target to a ProgressTimer and keeps the pointer;
 * update writes the interpolated percentage through it, so nothing moves before a start. One kind
 * reads its first value from the timer, the other is given both ends.
 */
#include "2d/actions/ProgressActions.h"

#include "2d/ProgressTimer.h"
#include "2d/actions/ActionSupport.h"

namespace brim {

namespace {

// From 20 to 80 at time 0.25 this gives 35. The time is not clamped, so a value outside 0 .. 1
// runs past the ends.
float percentageAt(float from, float to, float time) { return (to - from) * time + from; }

}  // namespace

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* action = new ProgressTo();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, percent));
}

bool ProgressTo::initWithDuration(float duration, float percent) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _to = percent;
    return true;
}

ProgressTo* ProgressTo::clone() const { return create(_duration, _to); }

ProgressTo* ProgressTo::reverse() const { return nullptr; }

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _timer = dynamic_cast<ProgressTimer*>(target);
    // Read at every start, so a second run sets out from whatever the timer shows by then.
    if (_timer) _from = _timer->getPercentage();
}

void ProgressTo::update(float time) {
    if (_timer) _timer->setPercentage(percentageAt(_from, _to, time));
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new ProgressFromTo();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, fromPercentage, toPercentage));
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _to = toPercentage;
    _from = fromPercentage;
    return true;
}

ProgressFromTo* ProgressFromTo::clone() const { return create(_duration, _from, _to); }

ProgressFromTo* ProgressFromTo::reverse() const { return create(_duration, _to, _from); }

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _timer = dynamic_cast<ProgressTimer*>(target);
}

void ProgressFromTo::update(float time) {
    if (_timer) _timer->setPercentage(percentageAt(_from, _to, time));
}

}  // namespace brim
