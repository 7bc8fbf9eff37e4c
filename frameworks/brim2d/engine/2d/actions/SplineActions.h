#pragma once

#include <sys/types.h>

#include <vector>

#include "2d/actions/Action.h"
#include "foundation/Ref.h"
#include "foundation/math/Vec2.h"

namespace brim {

/**
 * An ordered list of control points, shared by reference counting between
 * spline actions, drawing and scripts. Points go in and out as copies, so
 * nobody holds a pointer into the list.
 */
class PointArray : public Ref, public Clonable {
public:
    /** An empty array; the capacity is only a hint and reserves nothing. */
    static PointArray* create(ssize_t capacity);
    bool initWithCapacity(ssize_t capacity);

    void addControlPoint(Vec2 point);
    /** Before the point at index; index == count appends. Other indices are refused with a log line. */
    void insertControlPoint(Vec2& point, ssize_t index);
    /** Throws std::out_of_range for an index outside the array. */
    void replaceControlPoint(Vec2& point, ssize_t index);
    /** An index outside the array is refused with a log line. */
    void removeControlPointAtIndex(ssize_t index);
    /**
     * The point at index clamped to the array: below 0 the first point,
     * past the end the last. Throws std::out_of_range on an empty array.
     */
    Vec2 getControlPointAtIndex(ssize_t index) const;
    ssize_t count() const { return static_cast<ssize_t>(_controlPoints.size()); }

    const std::vector<Vec2>& getControlPoints() const { return _controlPoints; }
    void setControlPoints(std::vector<Vec2> controlPoints) { _controlPoints = std::move(controlPoints); }

    /** A new autoreleased array with the points in reverse order. */
    PointArray* reverse() const;
    void reverseInline();

    PointArray* clone() const override;

private:
    std::vector<Vec2> _controlPoints;
};

/**
 * The point at local time t of the cardinal spline segment from p1 to p2,
 * p0 and p3 being its neighbours: p1 at t = 0, p2 at t = 1. Tension 0.5 is
 * a Catmull-Rom curve; tension 1 leaves zero tangents.
 */
Vec2 cardinalSplineAt(Vec2& p0, Vec2& p1, Vec2& p2, Vec2& p3, float tension, float t);

/**
 * Moves the node through absolute control points on a cardinal spline.
 * Moves that other code makes on the node while it runs are summed up and
 * added to the spline position in every later frame, so the two combine.
 * One point holds the node on it; no points leave the node alone.
 */
class CardinalSplineTo : public ActionInterval {
public:
    /** Null, with a log line, for a null array. */
    static CardinalSplineTo* create(float duration, PointArray* points, float tension);
    /** False, with a log line, for a null array. */
    bool initWithDuration(float duration, PointArray* points, float tension);

    PointArray* getPoints() const { return _points; }
    void setPoints(PointArray* points);

    /** Places the node; the By forms place it relative to where it started. */
    virtual void updatePosition(Vec2& newPos);

    CardinalSplineTo* clone() const override;
    CardinalSplineTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    /** Without points until initWithDuration; scripts make splines this way. */
    CardinalSplineTo() = default;
    ~CardinalSplineTo() override;

protected:

    /** The curve's point at progress t. */
    Vec2 splinePointAt(float time) const;

    PointArray* _points = nullptr;  // retained
    float _deltaT = 0.0f;           // share of the progress one segment takes
    float _tension = 0.0f;
    Vec2 _previousPosition;         // where this action last put the node
    Vec2 _accumulatedDiff;          // moves made by others since the start
};

/** A cardinal spline whose points are offsets from the node's position at start. */
class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, PointArray* points, float tension);

    void updatePosition(Vec2& newPos) override;

    CardinalSplineBy* clone() const override;
    /** Started where this one ended, retraces the path back to its start. */
    CardinalSplineBy* reverse() const override;
    void startWithTarget(Node* target) override;

    CardinalSplineBy() = default;

protected:

    Vec2 _startPosition;
};

/** A CardinalSplineTo of tension 0.5. */
class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float duration, PointArray* points);
    bool initWithDuration(float duration, PointArray* points);

    CatmullRomTo* clone() const override;
    CatmullRomTo* reverse() const override;

protected:
    CatmullRomTo() = default;
};

/** A CardinalSplineBy of tension 0.5. */
class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float duration, PointArray* points);
    bool initWithDuration(float duration, PointArray* points);

    CatmullRomBy* clone() const override;
    CatmullRomBy* reverse() const override;

protected:
    CatmullRomBy() = default;
};

}  // namespace brim
