/*
 * Moves a node along a straight line, a series of jumps or a cubic Bézier curve. Starting an
 * action records the node's position; each update then computes the whole offset from that start
 * for the given progress and passes it to writeStacked, which applies it on top of movement from
 * elsewhere. The variants with absolute targets reuse the relative updates and only derive the
 * relative values at start, so startWithTarget has to run before update.
 */
#include "2d/actions/PositionActions.h"

#include <cmath>

#include "2d/Node.h"
#include "2d/actions/ActionSupport.h"
#include "foundation/Log.h"

namespace brim {

namespace {

// Writes start + offset, after shifting the start by however far the node
// was moved since this action's last write.
void writeStacked(Node* target, Vec2& start, Vec2& lastWritten, const Vec2& offset) {
    // With a start of 0, a last write of 30 and the node now at 35, something else moved it by 5:
    // the start becomes 5, and an offset of 40 writes 45.
    start += target->getPosition() - lastWritten;
    const Vec2 position = start + offset;
    target->setPosition(position);
    // Without this the action's own step would count as outside movement at the next update and be
    // added twice.
    lastWritten = position;
}

float cube(float value) { return static_cast<float>(std::pow(static_cast<double>(value), 3)); }
float square(float value) { return static_cast<float>(std::pow(static_cast<double>(value), 2)); }

// The cubic Bézier of a, b, c, d at t; exactly d at t = 1.
float bezierAt(float a, float b, float c, float d, float t) {
    // The weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. At t = 1 every
    // factor (1 - t) is exactly 0, which leaves d alone.
    return cube(1 - t) * a + 3 * t * square(1 - t) * b + 3 * square(t) * (1 - t) * c + cube(t) * d;
}

}  // namespace

// --- MoveBy, MoveTo ---------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition) {
    auto* action = new MoveBy();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, deltaPosition));
}

bool MoveBy::initWithDuration(float duration, const Vec2& deltaPosition) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _moveDelta = deltaPosition;
    return true;
}

MoveBy* MoveBy::clone() const { return create(_duration, _moveDelta); }

MoveBy* MoveBy::reverse() const { return create(_duration, -_moveDelta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin equal, so the first update sees only movement that happened after the start.
    _startPosition = _lastWrittenPosition = target->getPosition();
}

void MoveBy::update(float time) {
    // The progress is not clamped: a delta of (100, 0) gives an offset of 25 at 0.25 and of 110 at
    // 1.1, so an eased time can overshoot.
    if (_target) writeStacked(_target, _startPosition, _lastWrittenPosition, _moveDelta * time);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    // Goes past MoveBy's init because the delta is unknown until the action starts.
    if (!ActionInterval::initWithDuration(duration)) return false;
    _endPosition = position;
    return true;
}

// Copies the absolute end rather than the derived delta, so the clone works out its own delta from
// wherever its target stands.
MoveTo* MoveTo::clone() const { return create(_duration, _endPosition); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Replaces the delta of any earlier run: from (10, 0) to an end of (50, 0) it is (40, 0).
    _moveDelta = _endPosition - target->getPosition();
}

// --- JumpBy, JumpTo ---------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpBy();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, position, height, jumps));
}

bool JumpBy::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    // Zero is accepted: the lift then stays 0 and the node moves in a straight line.
    if (jumps < 0) {
        log("JumpBy: the number of jumps (%d) is negative", jumps);
        return false;
    }
    if (!ActionInterval::initWithDuration(duration)) return false;
    _delta = position;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpBy* JumpBy::clone() const { return create(_duration, _delta, _height, _jumps); }

// The height keeps its sign, so the way back arcs to the same side as the way there.
JumpBy* JumpBy::reverse() const { return create(_duration, -_delta, _height, _jumps); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = _lastWrittenPosition = target->getPosition();
}

void JumpBy::update(float time) {
    if (!_target) return;
    // Each jump is a parabola of the full height; the jumps share the time evenly.
    const float withinJump = remainderOf(static_cast<float>(_jumps) * time, 1.0f);
    // 4w(1 - w) is 0 at both ends of a jump and 1 in its middle. With 2 jumps, time 0.125 gives w
    // = 0.25 and 0.75 of the height, and time 0.25 the full height. At time 1 the remainder is 0,
    // so the node lands exactly on the delta.
    const float lift = _height * 4 * withinJump * (1 - withinJump);
    const Vec2 offset(_delta.x * time, lift + _delta.y * time);
    writeStacked(_target, _startPosition, _lastWrittenPosition, offset);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpTo();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, position, height, jumps));
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    // The absolute position only fills the delta for now; startWithTarget overwrites it.
    if (!JumpBy::initWithDuration(duration, position, height, jumps)) return false;
    _endPosition = position;
    return true;
}

JumpTo* JumpTo::clone() const { return create(_duration, _endPosition, _height, _jumps); }

JumpTo* JumpTo::reverse() const { return nullptr; }

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs the start position that JumpBy has just recorded; computed before that call, it would
    // use the one from a previous run.
    _delta = _endPosition - _startPosition;
}

// --- BezierBy, BezierTo -----------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* action = new BezierBy();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, config));
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _relativeConfig = config;
    return true;
}

BezierBy* BezierBy::clone() const { return create(_duration, _relativeConfig); }

BezierBy* BezierBy::reverse() const {
    // The same curve walked from its end back to the start.
    const BezierConfig& c = _relativeConfig;
    BezierConfig backwards;
    // The points are now measured from the old end, and the control points swap places. In one
    // dimension, control points 10 and 40 with end 100 become -60 and -90 with end -100.
    backwards.endPosition = -c.endPosition;
    backwards.controlPoint1 = c.controlPoint2 - c.endPosition;
    backwards.controlPoint2 = c.controlPoint1 - c.endPosition;
    return create(_duration, backwards);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = _lastWrittenPosition = target->getPosition();
}

void BezierBy::update(float time) {
    if (!_target) return;
    const BezierConfig& c = _relativeConfig;
    // The curve starts at 0 because its points are relative; x and y are evaluated independently
    // at the same progress.
    const Vec2 offset(bezierAt(0, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, time),
                      bezierAt(0, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, time));
    writeStacked(_target, _startPosition, _lastWrittenPosition, offset);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* action = new BezierTo();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, config));
}

bool BezierTo::initWithDuration(float duration, const BezierConfig& config) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _absoluteConfig = config;
    return true;
}

BezierTo* BezierTo::clone() const { return create(_duration, _absoluteConfig); }

BezierTo* BezierTo::reverse() const { return nullptr; }

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Only the relative copy is rewritten; the absolute points stay intact for clone and for
    // another start from a different place. With a start of (100, 0), an end of (300, 0) becomes
    // (200, 0).
    _relativeConfig.endPosition = _absoluteConfig.endPosition - _startPosition;
    _relativeConfig.controlPoint1 = _absoluteConfig.controlPoint1 - _startPosition;
    _relativeConfig.controlPoint2 = _absoluteConfig.controlPoint2 - _startPosition;
}

}  // namespace brim
