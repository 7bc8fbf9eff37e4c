/*
 * Turns a camera position into a transform on a node. The setters store eye, centre or up vector
 * and then rebuild the look-at matrix, which updateTransform wraps in anchor translations and
 * hands to the target. OrbitCamera drives this through setEye: its update converts radius and two
 * angles into an eye position around the centre. Start values given as NaN are filled in from the
 * current eye in startWithTarget, which therefore has to run before the first update.
 */
#include "2d/actions/CameraActions.h"

#include <cmath>

#include "2d/Node.h"
#include "2d/actions/ActionSupport.h"
#include "2d/actions/CompositeActions.h"
#include "foundation/math/Mat4.h"
#include "2d/actions/GridEffectSupport.h"

namespace brim {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;

// The library's double-precision functions on float arguments, rounded back.
float squareOf(float x) { return static_cast<float>(std::pow(static_cast<double>(x), 2.0)); }

}  // namespace

// --- ActionCamera -----------------------------------------------------------

void ActionCamera::setEye(const Vec3& eye) {
    _eye = eye;
    // Each setter rebuilds the whole matrix, so changing eye, centre and up on a running action
    // writes the node's transform three times.
    updateTransform();
}

void ActionCamera::setEye(float x, float y, float z) { setEye(Vec3(x, y, z)); }

void ActionCamera::setCenter(const Vec3& center) {
    _center = center;
    updateTransform();
}

void ActionCamera::setUp(const Vec3& up) {
    _up = up;
    updateTransform();
}

void ActionCamera::restore() {
    // The fields are assigned directly, without the setters, so updateTransform does not run here.
    _center = Vec3(0.0f, 0.0f, 0.0f);
    _eye = Vec3(0.0f, 0.0f, FLT_EPSILON);
    _up = Vec3(0.0f, 1.0f, 0.0f);
}

void ActionCamera::updateTransform() {
    // Before a start there is no node to carry the view; the values wait.
    if (!_target) return;
    Mat4 lookAt;
    Mat4::createLookAt(_eye.x, _eye.y, _eye.z, _center.x, _center.y, _center.z, _up.x, _up.y, _up.z, &lookAt);
    // The camera turns the node about its anchor, not about its corner.
    const Vec2& anchor = _target->getAnchorPointInPoints();
    // With the anchor at the origin both translations would be identity matrices, so they are left
    // out.
    const bool needsTranslation = !anchor.equals(Vec2::ZERO);
    Mat4 transform = Mat4::IDENTITY;
    if (needsTranslation) {
        Mat4 toAnchor;
        Mat4::createTranslation(anchor.x, anchor.y, 0.0f, &toAnchor);
        // The product is built as translation by the anchor, view, translation by minus the
        // anchor. For an anchor of (50, 20) that means +50, +20 on the left of the view and -50,
        // -20 on its right; swapping them would move the pivot away from the anchor.
        transform = transform * toAnchor;
    }
    transform = transform * lookAt;
    if (needsTranslation) {
        Mat4 back;
        Mat4::createTranslation(-anchor.x, -anchor.y, 0.0f, &back);
        transform = transform * back;
    }
    _target->setAdditionalTransform(&transform);
}

ActionCamera* ActionCamera::clone() const {
    auto* copy = new ActionCamera();
    copy->autorelease();
    return copy;
}

ActionInterval* ActionCamera::reverse() const { return ReverseTime::create(const_cast<ActionCamera*>(this)); }

// --- OrbitCamera ------------------------------------------------------------

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX) {
    auto* orbit = new OrbitCamera();
    return autoreleasedIfInitialised(
        orbit, orbit->initWithDuration(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX));
}

bool OrbitCamera::initWithDuration(float duration, float radius, float deltaRadius, float angleZ,
                                   float deltaAngleZ, float angleX, float deltaAngleX) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _radius = radius;
    _deltaRadius = deltaRadius;
    _angleZ = angleZ;
    _deltaAngleZ = deltaAngleZ;
    _angleX = angleX;
    _deltaAngleX = deltaAngleX;
    // The deltas can be converted now because they are not read from the camera. The start angles
    // may still be NaN, so their conversion waits for startWithTarget.
    _radDeltaZ = deltaAngleZ * kRadiansPerDegree;
    _radDeltaX = deltaAngleX * kRadiansPerDegree;
    return true;
}

void OrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth) const {
    const float x = _eye.x - _center.x;
    const float y = _eye.y - _center.y;
    const float z = _eye.z - _center.z;
    float r = sqrtOf(squareOf(x) + squareOf(y) + squareOf(z));
    float s = sqrtOf(squareOf(x) + squareOf(y));
    // Both lengths serve as divisors below. The default eye lies straight in front of the centre,
    // so s is 0 there; with the substitute, the result is radius 1, zenith 0 and azimuth 0.
    if (s == 0.0f) s = FLT_EPSILON;
    if (r == 0.0f) r = FLT_EPSILON;
    *zenith = static_cast<float>(std::acos(static_cast<double>(z / r)));
    // asin covers only -90 to 90 degrees, so a negative x is mirrored through kPi: x = -1 and y =
    // 1 give an elevation of 45 degrees and an azimuth of 135.
    const auto elevation = static_cast<float>(std::asin(static_cast<double>(y / s)));
    *azimuth = x < 0.0f ? kPi - elevation : elevation;
    *newRadius = r / FLT_EPSILON;
}

OrbitCamera* OrbitCamera::clone() const {
    // Passes on the seven creation parameters only; a centre or up vector set on this action is
    // not carried over. After a first start, former NaN values are copied as the numbers found
    // then.
    return create(_duration, _radius, _deltaRadius, _angleZ, _deltaAngleZ, _angleX, _deltaAngleX);
}

void OrbitCamera::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    float r;
    float zenith;
    float azimuth;
    sphericalRadius(&r, &zenith, &azimuth);
    // NaN is the marker for a value to be taken from the camera, and isnan is needed because NaN
    // compares unequal even to itself.
    if (std::isnan(_radius)) _radius = r;
    if (std::isnan(_angleZ)) _angleZ = zenith * kDegreesPerRadian;
    if (std::isnan(_angleX)) _angleX = azimuth * kDegreesPerRadian;
    // Converted only after the NaN values have been replaced, or update would compute with NaN.
    _radZ = _angleZ * kRadiansPerDegree;
    _radX = _angleX * kRadiansPerDegree;
}

void OrbitCamera::update(float time) {
    // Undoes the division by FLT_EPSILON in sphericalRadius, so a radius of 1 puts the eye at the
    // default distance.
    const float r = (_radius + _deltaRadius * time) * FLT_EPSILON;
    const float za = _radZ + _radDeltaZ * time;
    const float xa = _radX + _radDeltaX * time;
    // The zenith is measured from the z axis and the azimuth turns around it. With azimuth 0, a
    // zenith of 0 puts the eye straight in front of the centre and one of 90 degrees puts it to
    // the side along x. setEye also writes the node's transform.
    setEye(sinOf(za) * cosOf(xa) * r + _center.x, sinOf(za) * sinOf(xa) * r + _center.y, cosOf(za) * r + _center.z);
}

}  // namespace brim
