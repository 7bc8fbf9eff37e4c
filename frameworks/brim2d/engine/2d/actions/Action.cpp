/*
 * Turns frame times into progress for node actions, and adds two actions that work without
 * progress of their own. An interval's step() adds up dt, divides by the duration and passes the
 * result to the virtual update(), where derived actions apply their effect; isDone() compares that
 * same elapsed time with the duration. startWithTarget() has to come before stepping, since it
 * sets the target and rewinds the clock. Speed forwards the calls to an inner interval it retains
 * and scales only dt, while Follow sets its target's position straight from step().
 */
#include "2d/actions/Action.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "2d/Node.h"
#include "2d/actions/ActionSupport.h"
#include "director/Director.h"
#include "foundation/Log.h"

namespace brim {

bool refuseNull(const void* object, const char* creator, const char* what) {
    if (object) return false;
    log("%s: no %s given", creator, what);
    return true;
}

// --- Action ---------------------------------------------------------------

std::string Action::getDescription() const {
    char text[48];
    std::snprintf(text, sizeof text, "<Action | Tag = %d", _tag);
    return text;
}

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

// The original target must survive this call: the ActionManager stops a finished action first and
// then looks up its entry through getOriginalTarget().
void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

// --- ActionInterval -------------------------------------------------------

bool ActionInterval::initWithDuration(float duration) {
    // A NaN duration never ends and a negative one runs backwards: both are
    // taken as no time at all, like zero.
    if (!(duration >= 0.0f)) {
        log("ActionInterval: a duration of %g is no time span; the action ends at its first step", double(duration));
        duration = 0.0f;
    }
    _duration = duration == 0.0f ? FLT_EPSILON : duration;
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const { return _elapsed >= _duration; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    // With a duration of 2 and frames of 0.5, the progress runs 0, 0.25, 0.5, 0.75, 1: five steps,
    // because the first one adds nothing.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    // setDuration may have stored 0 after init: keep the divisor away from it.
    float progress = _elapsed / std::max(_duration, FLT_EPSILON);
    // The last frame usually overshoots, and a negative dt, as from a Speed with a negative
    // factor, can take the elapsed time below zero.
    progress = std::max(0.0f, std::min(1.0f, progress));
    update(progress);
}

// --- ActionInstant --------------------------------------------------------

bool ActionInstant::isDone() const { return true; }

// One step applies the whole effect, whatever dt is; isDone() is already true, so the manager
// drops the action right after it.
void ActionInstant::step(float) { update(1.0f); }

void ActionInstant::update(float) {}

// --- Speed ----------------------------------------------------------------

Speed* Speed::create(ActionInterval* action, float speed) {
    auto* result = new Speed();
    return autoreleasedIfInitialised(result, result->initWithAction(action, speed));
}

bool Speed::initWithAction(ActionInterval* action, float speed) {
    if (refuseNull(action, "Speed", "action")) return false;
    // Retained before the old one is released, so that passing the current inner action again
    // cannot free it.
    action->retain();
    if (_innerAction) _innerAction->release();
    _innerAction = action;
    _speed = speed;
    return true;
}

Speed::~Speed() {
    if (_innerAction) _innerAction->release();
}

// Swaps the action without starting it: the new one keeps whatever target and clock it already
// had.
void Speed::setInnerAction(ActionInterval* action) {
    if (action == _innerAction) return;
    if (action) action->retain();
    if (_innerAction) _innerAction->release();
    _innerAction = action;
}

Speed* Speed::clone() const { return Speed::create(_innerAction->clone(), _speed); }

Speed* Speed::reverse() const {
    ActionInterval* reversed = _innerAction->reverse();
    if (!reversed) return nullptr;
    return Speed::create(reversed, _speed);
}

bool Speed::isDone() const { return _innerAction->isDone(); }

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void Speed::stop() {
    _innerAction->stop();
    Action::stop();
}

// A factor of 2 turns a dt of 0.1 into 0.2; a factor of 0 holds the inner action where it is, so
// it does not finish.
void Speed::step(float dt) { _innerAction->step(dt * _speed); }

// --- Follow ---------------------------------------------------------------

namespace {

float clampToRange(float value, float low, float high) {
    if (low > high) std::swap(low, high);
    if (value < low) return low;
    if (value < high) return value;
    return high;
}

}  // namespace

Follow* Follow::create(Node* followedNode, const Rect& rect) {
    auto* result = new Follow();
    return autoreleasedIfInitialised(result, result->initWithTarget(followedNode, rect));
}

Follow::~Follow() {
    if (_followedNode) _followedNode->release();
}

bool Follow::initWithTarget(Node* followedNode, const Rect& rect) {
    if (refuseNull(followedNode, "Follow", "followed node")) return false;
    followedNode->retain();
    if (_followedNode) _followedNode->release();
    _followedNode = followedNode;
    _worldRect = rect;
    _boundarySet = !rect.equals(Rect::ZERO);
    _worldFitsScreen = false;

    // The window size is read only here; a later change of it does not reach the limits.
    const Size winSize = Director::getInstance()->getWinSize();
    _windowSize = Vec2(winSize.width, winSize.height);
    _halfWindowSize = _windowSize * 0.5f;

    if (_boundarySet) {
        // The limits are positions of the target, hence the negated signs. A world from x = 0 to
        // 1000 in a window 480 wide lets the target move between -520 and 0.
        _leftBoundary = -((rect.origin.x + rect.size.width) - _windowSize.x);
        _rightBoundary = -rect.origin.x;
        _topBoundary = -rect.origin.y;
        _bottomBoundary = -((rect.origin.y + rect.size.height) - _windowSize.y);
        // A world narrower (or lower) than the screen pins that axis to the middle.
        if (_rightBoundary < _leftBoundary) {
            // A world 300 wide in a window of 480 gives limits of 180 and 0, so both become 90,
            // leaving equal margins on either side.
            _rightBoundary = _leftBoundary = (_leftBoundary + _rightBoundary) * 0.5f;
        }
        if (_topBoundary < _bottomBoundary) {
            _topBoundary = _bottomBoundary = (_topBoundary + _bottomBoundary) * 0.5f;
        }
        if (_topBoundary == _bottomBoundary && _leftBoundary == _rightBoundary) {
            _worldFitsScreen = true;
        }
    }
    return true;
}

Follow* Follow::clone() const { return Follow::create(_followedNode, _worldRect); }

Follow* Follow::reverse() const { return clone(); }

// The followed node is retained, so it can still be asked here after it has left the scene.
bool Follow::isDone() const { return !_followedNode->isRunning(); }

void Follow::step(float) {
    // In a window 480 wide, a followed x of 700 wants the target at 240 - 700 = -460.
    const Vec2 wanted = _halfWindowSize - _followedNode->getPosition();
    if (!_boundarySet) {
        _target->setPosition(wanted);
        return;
    }
    if (_worldFitsScreen) return;
    _target->setPosition(Vec2(clampToRange(wanted.x, _leftBoundary, _rightBoundary),
                              clampToRange(wanted.y, _bottomBoundary, _topBoundary)));
}

}  // namespace brim
