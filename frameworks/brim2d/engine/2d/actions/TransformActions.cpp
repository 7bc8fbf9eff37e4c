/*
 * Changes a node's scale, rotation or skew over time. Creating an action stores only its end
 * values or its amounts of change. startWithTarget then reads the node's present state and derives
 * start values and deltas, and update writes start plus delta times progress, so it relies on a
 * start having gone before. The relative kinds of scale and skew reuse the absolute kinds' update
 * and replace only the deltas. Copies and reverses are built from the stored settings rather than
 * from a run in progress, so they take their own start.
 */
#include "2d/actions/TransformActions.h"

#include "2d/Node.h"
#include "2d/actions/ActionSupport.h"

namespace brim {

namespace {

// An angle reduced to less than one `period`, keeping its sign.
float reducedAngle(float angle, float period) {
    // The period is given the sign of the angle, so 370 becomes 10 and -370 becomes -10 for a
    // period of 360. Zero takes the second branch.
    return angle > 0 ? remainderOf(angle, period) : remainderOf(angle, -period);
}

// The turn from `start` to `end` corrected once towards the short way round.
float shortTurn(float start, float end) {
    // From 350 to 10 the difference is -340, which becomes 20. Exactly 180 or -180 is left alone,
    // and a corrected value cannot trigger the second test. There is no loop: a difference of 800
    // only drops to 440, so callers reduce the start first.
    float delta = end - start;
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return delta;
}

// One rotation when both axes turn alike, a skewed rotation otherwise.
void writeRotation(Node* target, float startX, float deltaX, float startY, float deltaY, float time) {
    // Starts and deltas must both match exactly: equal starts with different deltas drift apart as
    // soon as time leaves 0, and one angle could not express that.
    if (startX == startY && deltaX == deltaY) {
        target->setRotation(startX + deltaX * time);
    } else {
        target->setRotationSkewX(startX + deltaX * time);
        target->setRotationSkewY(startY + deltaY * time);
    }
}

}  // namespace

// --- ScaleTo, ScaleBy -------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float s) { return create(duration, s, s, s); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return create(duration, sx, sy, 1.0f); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy, float sz) {
    auto* action = new ScaleTo();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, sx, sy, sz));
}

bool ScaleTo::initWithDuration(float duration, float s) { return initWithDuration(duration, s, s, s); }

bool ScaleTo::initWithDuration(float duration, float sx, float sy) {
    return initWithDuration(duration, sx, sy, 1.0f);
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy, float sz) {
    // The base goes first, and when it refuses, the end scales keep their old values and the
    // caller gets false.
    if (!ActionInterval::initWithDuration(duration)) return false;
    _endScaleX = sx;
    _endScaleY = sy;
    _endScaleZ = sz;
    return true;
}

// Only the duration and the end scales are handed over, so the copy measures its start on its own
// target.
ScaleTo* ScaleTo::clone() const { return create(_duration, _endScaleX, _endScaleY, _endScaleZ); }

ScaleTo* ScaleTo::reverse() const { return nullptr; }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    // The deltas depend on the starts read just above. From 2 to 3 the delta is 1, and update
    // writes 2.5 at half time.
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

// Every value is computed from the stored start instead of the node's current scale, so rounding
// does not build up over the frames and outside changes to the scale are overwritten. Time is not
// clamped here, so a progress beyond 1 goes past the end scale.
void ScaleTo::update(float time) {
    if (!_target) return;
    _target->setScaleX(_startScaleX + _deltaX * time);
    _target->setScaleY(_startScaleY + _deltaY * time);
    _target->setScaleZ(_startScaleZ + _deltaZ * time);
}

ScaleBy* ScaleBy::create(float duration, float s) { return create(duration, s, s, s); }

// Here the 1 for Z is a factor, so the depth scale stays as it is, whereas in ScaleTo it is the
// scale to reach.
ScaleBy* ScaleBy::create(float duration, float sx, float sy) { return create(duration, sx, sy, 1.0f); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy, float sz) {
    auto* action = new ScaleBy();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, sx, sy, sz));
}

// Needed although ScaleTo has a clone: the inherited one would build a ScaleTo and read the
// factors as absolute scales.
ScaleBy* ScaleBy::clone() const { return create(_duration, _endScaleX, _endScaleY, _endScaleZ); }

ScaleBy* ScaleBy::reverse() const {
    // A factor of 4 turns into 0.25, which brings a node scaled from 2 to 8 back to 2. The factors
    // must not be zero, as zero has no inverse.
    return create(_duration, 1 / _endScaleX, 1 / _endScaleY, 1 / _endScaleZ);
}

void ScaleBy::startWithTarget(Node* target) {
    // The base has to run first because it reads the start scales. The deltas it works out take
    // the factors for absolute scales and are replaced below.
    ScaleTo::startWithTarget(target);
    // The end values are factors of the start.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    // With a start of 2 and a factor of 3 the delta is 6 - 2 = 4, so the inherited update ends at
    // 6. The factor itself stays untouched, and a second start multiplies the scale reached by
    // then once more.
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
    _deltaZ = _startScaleZ * _endScaleZ - _startScaleZ;
}

// --- RotateBy ---------------------------------------------------------------

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    auto* action = new RotateBy();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, deltaAngle));
}

RotateBy* RotateBy::create(float duration, float deltaAngleX, float deltaAngleY) {
    auto* action = new RotateBy();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, deltaAngleX, deltaAngleY));
}

RotateBy* RotateBy::create(float duration, const Vec3& deltaAngle3D) {
    auto* action = new RotateBy();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, deltaAngle3D));
}

bool RotateBy::initWithDuration(float duration, float deltaAngle) {
    // Equal amounts on both axes let writeRotation use a single rotation, provided the node's two
    // start angles are equal as well.
    return initWithDuration(duration, deltaAngle, deltaAngle);
}

bool RotateBy::initWithDuration(float duration, float deltaAngleX, float deltaAngleY) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _deltaAngleX = deltaAngleX;
    _deltaAngleY = deltaAngleY;
    return true;
}

bool RotateBy::initWithDuration(float duration, const Vec3& deltaAngle3D) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _deltaAngle3D = deltaAngle3D;
    // From here on this flag selects the 3D fields in clone, reverse, startWithTarget and update.
    _uses3D = true;
    return true;
}

RotateBy* RotateBy::clone() const {
    // The flat amounts stay 0 in an action created from a 3D rotation, so without this branch its
    // copy would not turn at all.
    if (_uses3D) return create(_duration, _deltaAngle3D);
    return create(_duration, _deltaAngleX, _deltaAngleY);
}

RotateBy* RotateBy::reverse() const {
    // Negated amounts undo the turn from wherever the target stands when the reverse is started.
    if (_uses3D) return create(_duration, -_deltaAngle3D);
    return create(_duration, -_deltaAngleX, -_deltaAngleY);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_uses3D) {
        _startAngle3D = target->getRotation3D();
    } else {
        // Neither the start nor the amount is reduced, unlike in RotateTo: an amount of 720 makes
        // two full turns.
        _startAngleX = target->getRotationSkewX();
        _startAngleY = target->getRotationSkewY();
    }
}

void RotateBy::update(float time) {
    if (!_target) return;
    if (_uses3D) {
        _target->setRotation3D(_startAngle3D + _deltaAngle3D * time);
    } else {
        writeRotation(_target, _startAngleX, _deltaAngleX, _startAngleY, _deltaAngleY, time);
    }
}

// --- RotateTo ---------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float angle) { return create(duration, angle, angle); }

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
    auto* action = new RotateTo();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, angleX, angleY));
}

bool RotateTo::initWithDuration(float duration, float angleX, float angleY) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _targetAngleX = angleX;
    _targetAngleY = angleY;
    return true;
}

RotateTo* RotateTo::clone() const { return create(_duration, _targetAngleX, _targetAngleY); }

RotateTo* RotateTo::reverse() const { return nullptr; }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A node at 730 that is to reach 20 starts from 10 and turns by 10. Unreduced, the difference
    // of -710 would be corrected once to -350, nearly a full turn backwards. The first update
    // therefore writes the reduced angle.
    _startAngleX = reducedAngle(target->getRotationSkewX(), 360);
    _deltaAngleX = shortTurn(_startAngleX, _targetAngleX);
    // Y is handled apart from X, so the two axes may turn in opposite directions when their starts
    // or targets differ.
    _startAngleY = reducedAngle(target->getRotationSkewY(), 360);
    _deltaAngleY = shortTurn(_startAngleY, _targetAngleY);
}

void RotateTo::update(float time) {
    if (_target) writeRotation(_target, _startAngleX, _deltaAngleX, _startAngleY, _deltaAngleY, time);
}

// --- SkewTo, SkewBy ---------------------------------------------------------

SkewTo* SkewTo::create(float duration, float sx, float sy) {
    auto* action = new SkewTo();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, sx, sy));
}

bool SkewTo::initWithDuration(float duration, float sx, float sy) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _endSkewX = sx;
    _endSkewY = sy;
    return true;
}

SkewTo* SkewTo::clone() const { return create(_duration, _endSkewX, _endSkewY); }

SkewTo* SkewTo::reverse() const { return nullptr; }

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // X and Y are reduced by different periods, as skews always have been here.
    _startSkewX = reducedAngle(target->getSkewX(), 180);
    // An X skew of 200 starts as 20, so reaching 0 takes a delta of -20. The same Y skew stays at
    // 200; its difference of -200 is corrected to 160 and it ends at 360.
    _deltaX = shortTurn(_startSkewX, _endSkewX);
    _startSkewY = reducedAngle(target->getSkewY(), 360);
    _deltaY = shortTurn(_startSkewY, _endSkewY);
}

void SkewTo::update(float time) {
    if (!_target) return;
    _target->setSkewX(_startSkewX + _deltaX * time);
    _target->setSkewY(_startSkewY + _deltaY * time);
}

SkewBy* SkewBy::create(float duration, float deltaSkewX, float deltaSkewY) {
    auto* action = new SkewBy();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, deltaSkewX, deltaSkewY));
}

bool SkewBy::initWithDuration(float duration, float deltaSkewX, float deltaSkewY) {
    // The base files the amounts under its end values, but those are overwritten at each start, so
    // the amounts are kept a second time below.
    if (!SkewTo::initWithDuration(duration, deltaSkewX, deltaSkewY)) return false;
    _skewByX = deltaSkewX;
    _skewByY = deltaSkewY;
    return true;
}

// Reads the kept amounts, as the end values hold absolute angles once the action has started;
// reverse does the same.
SkewBy* SkewBy::clone() const { return create(_duration, _skewByX, _skewByY); }

SkewBy* SkewBy::reverse() const { return create(_duration, -_skewByX, -_skewByY); }

void SkewBy::startWithTarget(Node* target) {
    // Supplies the reduced start angles. Its deltas go the short way round and must be replaced:
    // an amount of 270 from 0 would become -90.
    SkewTo::startWithTarget(target);
    _deltaX = _skewByX;
    _deltaY = _skewByY;
    // Turns the end into an absolute angle, such as 40 for a start of 10 and an amount of 30. The
    // inherited update does not read it.
    _endSkewX = _startSkewX + _skewByX;
    _endSkewY = _startSkewY + _skewByY;
}

}  // namespace brim
