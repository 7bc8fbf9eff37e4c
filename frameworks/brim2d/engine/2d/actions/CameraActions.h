#pragma once

#include <cfloat>

#include "2d/actions/Action.h"
#include "foundation/math/Vec3.h"

namespace brim {

/**
 * Gives its target a view transform: the look-at matrix of a camera (eye,
 * centre, up), pivoting about the node's anchor point, written as the
 * node's additional transform. The eye starts FLT_EPSILON in front of the
 * centre, so mainly its direction shapes the matrix. Setters before the
 * action has a target only store their value. The transform written last
 * stays on the node after the action ends.
 */
class ActionCamera : public ActionInterval {
public:
    ActionCamera() = default;

    void setEye(const Vec3& eye);
    void setEye(float x, float y, float z);
    void setCenter(const Vec3& center);
    void setUp(const Vec3& up);
    const Vec3& getEye() const { return _eye; }
    const Vec3& getCenter() const { return _center; }
    const Vec3& getUp() const { return _up; }
    /** Back to the default camera; the node's transform stays until the next setter. */
    void restore();

    /** A fresh camera of duration 0: nothing of this one is copied. */
    ActionCamera* clone() const override;
    /** Plays a copy of this action backwards. */
    ActionInterval* reverse() const override;

protected:
    void updateTransform();

    Vec3 _center{0.0f, 0.0f, 0.0f};
    Vec3 _eye{0.0f, 0.0f, FLT_EPSILON};
    Vec3 _up{0.0f, 1.0f, 0.0f};
};

/**
 * Moves the eye over a sphere around the centre, which turns the node
 * about its anchor. Angles are in degrees, the radius in units of
 * FLT_EPSILON; a NaN radius or start angle is taken from the camera when
 * the action starts, and kept from then on.
 */
class OrbitCamera : public ActionCamera {
public:
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                               float angleX, float deltaAngleX);
    bool initWithDuration(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                          float angleX, float deltaAngleX);

    /** The eye relative to the centre as (radius in FLT_EPSILON units, zenith, azimuth), in radians. */
    void sphericalRadius(float* newRadius, float* zenith, float* azimuth) const;

    OrbitCamera* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    OrbitCamera() = default;

    float _radius = 0.0f;
    float _deltaRadius = 0.0f;
    float _angleZ = 0.0f;
    float _deltaAngleZ = 0.0f;
    float _angleX = 0.0f;
    float _deltaAngleX = 0.0f;
    float _radZ = 0.0f;
    float _radDeltaZ = 0.0f;
    float _radX = 0.0f;
    float _radDeltaX = 0.0f;
};

}  // namespace brim
