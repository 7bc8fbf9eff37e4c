#pragma once

#include "2d/actions/Action.h"
#include "foundation/math/Vec3.h"

namespace brim {

/** Scales the target to absolute scales; the start is taken at each start. */
class ScaleTo : public ActionInterval {
public:
    /** One scale for X, Y and Z. */
    static ScaleTo* create(float duration, float s);
    /** Z ends at 1. */
    static ScaleTo* create(float duration, float sx, float sy);
    static ScaleTo* create(float duration, float sx, float sy, float sz);
    bool initWithDuration(float duration, float s);
    bool initWithDuration(float duration, float sx, float sy);
    bool initWithDuration(float duration, float sx, float sy, float sz);

    ScaleTo* clone() const override;
    /** Null: an absolute scale has no reverse. */
    ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ScaleTo() = default;

    float _startScaleX = 0.0f;
    float _startScaleY = 0.0f;
    float _startScaleZ = 0.0f;
    float _endScaleX = 0.0f;
    float _endScaleY = 0.0f;
    float _endScaleZ = 0.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
    float _deltaZ = 0.0f;
};

/** Multiplies the target's scales by factors. */
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s);
    static ScaleBy* create(float duration, float sx, float sy);
    static ScaleBy* create(float duration, float sx, float sy, float sz);

    ScaleBy* clone() const override;
    /** Scales by the inverse factors. */
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
};

/** Turns the target by angles in degrees: one angle, X and Y skew angles, or a 3D rotation. */
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* create(float duration, float deltaAngleX, float deltaAngleY);
    static RotateBy* create(float duration, const Vec3& deltaAngle3D);
    bool initWithDuration(float duration, float deltaAngle);
    bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY);
    bool initWithDuration(float duration, const Vec3& deltaAngle3D);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    RotateBy() = default;

    float _deltaAngleX = 0.0f;
    float _startAngleX = 0.0f;
    float _deltaAngleY = 0.0f;
    float _startAngleY = 0.0f;
    bool _uses3D = false;
    Vec3 _deltaAngle3D;
    Vec3 _startAngle3D;
};

/**
 * Turns the target to angles in degrees the short way round: the start is
 * reduced to one turn, the target angle is not (from 350, 10 ends at 370).
 */
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    static RotateTo* create(float duration, float angleX, float angleY);
    bool initWithDuration(float duration, float angleX, float angleY);

    RotateTo* clone() const override;
    /** Null: an absolute rotation has no reverse. */
    RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    RotateTo() = default;

    float _targetAngleX = 0.0f;
    float _startAngleX = 0.0f;
    float _deltaAngleX = 0.0f;
    float _targetAngleY = 0.0f;
    float _startAngleY = 0.0f;
    float _deltaAngleY = 0.0f;
};

/**
 * Skews the target to angles in degrees the short way round. The X start is
 * reduced modulo 180 and the Y start modulo 360.
 */
class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float sx, float sy);
    bool initWithDuration(float duration, float sx, float sy);

    SkewTo* clone() const override;
    /** Null: an absolute skew has no reverse. */
    SkewTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    SkewTo() = default;

    float _skewByX = 0.0f;  // the relative amounts of a SkewBy
    float _skewByY = 0.0f;
    float _startSkewX = 0.0f;
    float _startSkewY = 0.0f;
    float _endSkewX = 0.0f;
    float _endSkewY = 0.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
};

/** Skews the target by angles in degrees. */
class SkewBy : public SkewTo {
public:
    static SkewBy* create(float duration, float deltaSkewX, float deltaSkewY);
    bool initWithDuration(float duration, float deltaSkewX, float deltaSkewY);

    SkewBy* clone() const override;
    SkewBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    SkewBy() = default;
};

}  // namespace brim
