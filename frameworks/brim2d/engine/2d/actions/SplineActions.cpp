/*
 * Moves a node along a cardinal spline through a list of control points. Starting an action fixes
 * the share of progress per segment and records where the node is. Each update turns the progress
 * into a segment and a local time, evaluates the curve from four neighbouring points, adds the
 * moves made by others and hands the result to updatePosition. The relative kinds override that
 * step to add their start position, and it must record what it set, because the next update
 * measures outside moves against it.
 */
#include "2d/actions/SplineActions.h"

#include <algorithm>
#include <utility>

#include "2d/Node.h"
#include "2d/actions/ActionSupport.h"
#include "foundation/Log.h"

namespace brim {

// --- PointArray -------------------------------------------------------------

PointArray* PointArray::create(ssize_t capacity) {
    auto* points = new PointArray();
    return autoreleasedIfInitialised(points, points->initWithCapacity(capacity));
}

bool PointArray::initWithCapacity(ssize_t) {
    _controlPoints.clear();
    return true;
}

void PointArray::addControlPoint(Vec2 point) { _controlPoints.push_back(point); }

void PointArray::insertControlPoint(Vec2& point, ssize_t index) {
    if (index < 0 || index > count()) {
        log("PointArray::insertControlPoint: index %zd outside 0..%zd", index, count());
        return;
    }
    _controlPoints.insert(_controlPoints.begin() + index, point);
}

void PointArray::replaceControlPoint(Vec2& point, ssize_t index) {
    // A negative index turns into a huge unsigned one, so at() throws for it just as it does past
    // the end.
    _controlPoints.at(static_cast<std::size_t>(index)) = point;
}

void PointArray::removeControlPointAtIndex(ssize_t index) {
    if (index < 0 || index >= count()) {
        log("PointArray::removeControlPointAtIndex: index %zd outside 0..%zd", index, count() - 1);
        return;
    }
    _controlPoints.erase(_controlPoints.begin() + index);
}

Vec2 PointArray::getControlPointAtIndex(ssize_t index) const {
    // The splines lean on this clamp: they ask for one point before a segment and up to two after
    // it without checking the ends.
    index = std::min(count() - 1, std::max(index, ssize_t{0}));
    // On an empty array the index is -1, which at() refuses.
    return _controlPoints.at(static_cast<std::size_t>(index));
}

PointArray* PointArray::reverse() const {
    PointArray* reversed = create(0);
    reversed->_controlPoints.assign(_controlPoints.rbegin(), _controlPoints.rend());
    return reversed;
}

void PointArray::reverseInline() { std::reverse(_controlPoints.begin(), _controlPoints.end()); }

PointArray* PointArray::clone() const {
    PointArray* copy = create(10);
    // The vector is passed by value, so the copy shares no storage with this array and either can
    // be edited alone.
    copy->setControlPoints(_controlPoints);
    return copy;
}

// --- the curve --------------------------------------------------------------

Vec2 cardinalSplineAt(Vec2& p0, Vec2& p1, Vec2& p2, Vec2& p3, float tension, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    // s scales the tangents: the curve leaves p1 along s * (p2 - p0) and reaches p2 along s * (p3
    // - p1). Neighbouring segments therefore meet without a kink.
    const float s = (1.0f - tension) * 0.5f;
    // The four weights add up to 1, so shifting all points shifts the curve by the same amount. At
    // tension 0.5 and t = 0.5 they are -0.03125, 0.53125, 0.53125 and -0.03125.
    const float b1 = s * (2.0f * t2 - t3 - t);
    const float b2 = s * (t2 - t3) + (2.0f * t3 - 3.0f * t2 + 1.0f);
    const float b3 = s * (t3 - 2.0f * t2 + t) + (3.0f * t2 - 2.0f * t3);
    const float b4 = s * (t3 - t2);
    const float x = ((p0.x * b1 + p1.x * b2) + p2.x * b3) + p3.x * b4;
    const float y = ((p0.y * b1 + p1.y * b2) + p2.y * b3) + p3.y * b4;
    return Vec2(x, y);
}

namespace {

// The offsets that, run from the end of a relative path, lead back along it
// to its start: at index i, Q(n-1-i) - Q(n-1) - Q0.
PointArray* retracedOffsets(const PointArray* points) {
    std::vector<Vec2> steps = points->getControlPoints();
    if (steps.empty()) return PointArray::create(0);
    // Absolute offsets to the steps between them.
    Vec2 previous = steps[0];
    // The absolute offset is saved before its slot is overwritten, because the next difference
    // needs it. The x offsets 0, 10, 30 become the steps 0, 10, 20.
    for (std::size_t i = 1; i < steps.size(); ++i) {
        const Vec2 current = steps[i];
        steps[i] = current - previous;
        previous = current;
    }
    std::reverse(steps.begin(), steps.end());
    // The first step now leads nowhere; the start goes first, negated.
    const Vec2 start = -steps.back();
    steps.pop_back();
    steps.insert(steps.begin(), start);
    // Steps, walked backwards, to offsets again.
    previous = start;
    // In the same example the list is now 0, 20, 10 and leaves the loop as 0, -20, -30: from the
    // old end at 30, back to 10, then to 0.
    for (std::size_t i = 1; i < steps.size(); ++i) {
        steps[i] = -steps[i] + previous;
        previous = steps[i];
    }
    PointArray* retraced = PointArray::create(0);
    retraced->setControlPoints(std::move(steps));
    return retraced;
}

}  // namespace

// --- CardinalSplineTo -------------------------------------------------------

CardinalSplineTo* CardinalSplineTo::create(float duration, PointArray* points, float tension) {
    if (refuseNull(points, "CardinalSplineTo", "point array")) return nullptr;
    auto* spline = new CardinalSplineTo();
    return autoreleasedIfInitialised(spline, spline->initWithDuration(duration, points, tension));
}

bool CardinalSplineTo::initWithDuration(float duration, PointArray* points, float tension) {
    // Repeated from create, since a default-constructed spline can be initialised directly.
    if (refuseNull(points, "CardinalSplineTo::initWithDuration", "point array")) return false;
    if (!ActionInterval::initWithDuration(duration)) return false;
    setPoints(points);
    _tension = tension;
    return true;
}

CardinalSplineTo::~CardinalSplineTo() {
    if (_points) _points->release();
}

void CardinalSplineTo::setPoints(PointArray* points) { assignRetained(_points, points); }

// A spline made by the default constructor and never set up has no points:
// it has no copy or reverse either.
CardinalSplineTo* CardinalSplineTo::clone() const {
    // The points are cloned too, so editing this action's array later does not bend the copy's
    // path.
    return _points ? create(_duration, _points->clone(), _tension) : nullptr;
}

CardinalSplineTo* CardinalSplineTo::reverse() const {
    return _points ? create(_duration, _points->reverse(), _tension) : nullptr;
}

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const ssize_t count = _points ? _points->count() : 0;
    // Five points make four segments of 0.25 each. With one point or none the share is 1, which
    // avoids a division by zero.
    _deltaT = count > 1 ? 1.0f / static_cast<float>(count - 1) : 1.0f;
    _previousPosition = target->getPosition();
    _accumulatedDiff = Vec2::ZERO;
}

Vec2 CardinalSplineTo::splinePointAt(float time) const {
    ssize_t segment;
    float local;
    // Here p1 and p2 both clamp to the last point and a local time of 1 gives p2 the whole weight.
    // The curve so ends exactly on that point, whatever rounding the division below would bring.
    if (time == 1.0f) {
        segment = _points->count() - 1;
        local = 1.0f;
    } else {
        // With five points and time 0.6 the segment is 2 and the local time (0.6 - 0.5) / 0.25 =
        // 0.4, that is, between points 2 and 3.
        segment = static_cast<ssize_t>(time / _deltaT);
        local = (time - static_cast<float>(segment) * _deltaT) / _deltaT;
    }
    // On the first segment index -1 yields the first point again, and on the last one segment + 2
    // repeats the last point, so the ends serve as their own outer neighbours.
    Vec2 p0 = _points->getControlPointAtIndex(segment - 1);
    Vec2 p1 = _points->getControlPointAtIndex(segment);
    Vec2 p2 = _points->getControlPointAtIndex(segment + 1);
    Vec2 p3 = _points->getControlPointAtIndex(segment + 2);
    return cardinalSplineAt(p0, p1, p2, p3, _tension, local);
}

void CardinalSplineTo::update(float time) {
    const ssize_t count = _points ? _points->count() : 0;
    if (count == 0) return;
    // A progress outside 0..1 (or NaN) would pick a segment that is not there.
    time = time >= 0.0f ? std::min(time, 1.0f) : 0.0f;
    // A single point has no segment to divide the progress by.
    Vec2 newPos = count == 1 ? _points->getControlPointAtIndex(0) : splinePointAt(time);
    // If the last update left the node at x = 100 and it is now at 105, someone else moved it by
    // 5, and that 5 joins the sum.
    const Vec2 diff = _target->getPosition() - _previousPosition;
    if (diff.x != 0.0f || diff.y != 0.0f) _accumulatedDiff += diff;
    // Added in every frame, not only in those with a new outside move, so
    // the node does not jump back to the bare curve the frame after.
    newPos += _accumulatedDiff;
    updatePosition(newPos);
}

void CardinalSplineTo::updatePosition(Vec2& newPos) {
    _target->setPosition(newPos);
    // Without this record the next update would take the action's own step for an outside move and
    // add it again.
    _previousPosition = newPos;
}

// --- CardinalSplineBy -------------------------------------------------------

CardinalSplineBy* CardinalSplineBy::create(float duration, PointArray* points, float tension) {
    if (refuseNull(points, "CardinalSplineBy", "point array")) return nullptr;
    auto* spline = new CardinalSplineBy();
    return autoreleasedIfInitialised(spline, spline->initWithDuration(duration, points, tension));
}

void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    _startPosition = target->getPosition();
}

void CardinalSplineBy::updatePosition(Vec2& newPos) {
    const Vec2 placed = newPos + _startPosition;
    _target->setPosition(placed);
    // The position with the start added is recorded, not newPos: otherwise the start offset itself
    // would count as an outside move in the next frame.
    _previousPosition = placed;
}

CardinalSplineBy* CardinalSplineBy::clone() const {
    return _points ? create(_duration, _points->clone(), _tension) : nullptr;
}

CardinalSplineBy* CardinalSplineBy::reverse() const {
    // Reversing the order alone would not do: the offsets are measured from the old start, while
    // the reverse begins at the old end, so they are rebuilt from there.
    return _points ? create(_duration, retracedOffsets(_points), _tension) : nullptr;
}

// --- Catmull-Rom ------------------------------------------------------------

namespace {
constexpr float kCatmullRomTension = 0.5f;
}

CatmullRomTo* CatmullRomTo::create(float duration, PointArray* points) {
    if (refuseNull(points, "CatmullRomTo", "point array")) return nullptr;
    auto* spline = new CatmullRomTo();
    return autoreleasedIfInitialised(spline, spline->initWithDuration(duration, points));
}

bool CatmullRomTo::initWithDuration(float duration, PointArray* points) {
    // The two-argument initWithDuration hides the inherited one with a tension, hence the
    // qualified call.
    return CardinalSplineTo::initWithDuration(duration, points, kCatmullRomTension);
}

CatmullRomTo* CatmullRomTo::clone() const { return _points ? create(_duration, _points->clone()) : nullptr; }

// Absolute points need only the opposite order, unlike the offsets of the By kind.
CatmullRomTo* CatmullRomTo::reverse() const { return _points ? create(_duration, _points->reverse()) : nullptr; }

CatmullRomBy* CatmullRomBy::create(float duration, PointArray* points) {
    if (refuseNull(points, "CatmullRomBy", "point array")) return nullptr;
    auto* spline = new CatmullRomBy();
    return autoreleasedIfInitialised(spline, spline->initWithDuration(duration, points));
}

bool CatmullRomBy::initWithDuration(float duration, PointArray* points) {
    return CardinalSplineTo::initWithDuration(duration, points, kCatmullRomTension);
}

CatmullRomBy* CatmullRomBy::clone() const { return _points ? create(_duration, _points->clone()) : nullptr; }

CatmullRomBy* CatmullRomBy::reverse() const { return _points ? create(_duration, retracedOffsets(_points)) : nullptr; }

}  // namespace brim
