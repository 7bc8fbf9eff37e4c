#pragma once

#include "2d/actions/Action.h"

namespace brim {

/**
 * The position actions stack: before each write they shift their start by
 * whatever the node moved since their own last write, so that several of
 * them (and moves by other code) on one node add up instead of overwriting
 * one another.
 */

/** Moves the target by a delta. */
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& deltaPosition);
    bool initWithDuration(float duration, const Vec2& deltaPosition);

    MoveBy* clone() const override;
    /** A MoveBy of the opposite delta; for a MoveTo, of the delta computed at its last start. */
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    MoveBy() = default;

    Vec2 _moveDelta;
    Vec2 _startPosition;
    Vec2 _lastWrittenPosition;
};

/** Moves the target to a position; the delta is taken at each start. */
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec2& position);

    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    MoveTo() = default;

    Vec2 _endPosition;
};

/** Moves the target by a delta in a number of parabolic jumps of a height. */
class JumpBy : public ActionInterval {
public:
    /** Null, with a log line, for a negative number of jumps. */
    static JumpBy* create(float duration, const Vec2& position, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);

    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    JumpBy() = default;

    Vec2 _startPosition;
    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 0;
    Vec2 _lastWrittenPosition;
};

/** Jumps to a position; the delta is taken at each start. */
class JumpTo : public JumpBy {
public:
    /** Null, with a log line, for a negative number of jumps. */
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);

    JumpTo* clone() const override;
    /** Null: an absolute jump has no reverse. */
    JumpTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    JumpTo() = default;

    Vec2 _endPosition;
};

/** The end and the two control points of a cubic Bézier curve. */
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

/** Moves the target along a cubic Bézier curve whose points are relative to the start. */
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);

    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    BezierBy() = default;

    BezierConfig _relativeConfig;
    Vec2 _startPosition;
    Vec2 _lastWrittenPosition;
};

/** Moves the target along a cubic Bézier curve of absolute points. */
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);

    BezierTo* clone() const override;
    /** Null: an absolute curve has no reverse. */
    BezierTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    BezierTo() = default;

    BezierConfig _absoluteConfig;
};

}  // namespace brim
