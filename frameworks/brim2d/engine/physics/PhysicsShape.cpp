/*
 * Holds what the collision shapes have in common, and the circle: mass, moment, material, group,
 * scale and the link to a body. A kind's init first has PhysicsShape::init make the handle, then
 * adds its library shapes on the shared static body, and last calls initSolid or initEdge, which
 * work on those shapes. setBody later moves them to a real body, and leaveBody brings them back.
 * The scale setters note a request that update turns into geometry. Changes of mass and moment are
 * passed on to the joined body.
 */
#include "physics/PhysicsShape.h"

#include <cmath>


#include "2d/actions/ActionSupport.h"
#include "foundation/Log.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsHandles.h"
#include "physics/PhysicsHelper.h"

namespace brim {

// With density 0 a solid shape gets mass 0 whatever its area, so by default it adds no mass to a
// body.
const PhysicsMaterial kPhysicsShapeMaterialDefault(0.0f, 0.5f, 0.5f);
const PhysicsMaterial kPhysicsBodyMaterialDefault(0.1f, 0.5f, 0.5f);

PhysicsShape::PhysicsShape() = default;

PhysicsShape::~PhysicsShape() = default;

bool PhysicsShape::init(Type type) {
    // Must come before addLibraryShape and libraryShapes, which both go through the handle.
    _shapeHandle = std::make_unique<PhysicsShapeHandle>(this);
    _type = type;
    return true;
}

// Call it once the library geometry exists: the kinds' calculateArea reads it back. The moment in
// turn needs _mass. A circle of radius 2 with density 0.5 gets area 12.57 and mass 6.28.
void PhysicsShape::initSolid(const PhysicsMaterial& material) {
    _area = calculateArea();
    // Infinity is a case of its own because infinity times an area of 0 would be NaN.
    _mass = std::isinf(material.density) ? kPhysicsInfinity : material.density * _area;
    _moment = calculateDefaultMoment();
    setMaterial(material);
}

// _area stays 0 here, so the setDensity call inside setMaterial finds no area for a finite density
// and leaves the mass infinite.
void PhysicsShape::initEdge(const PhysicsMaterial& material) {
    _mass = kPhysicsInfinity;
    _moment = kPhysicsInfinity;
    setMaterial(material);
}

void PhysicsShape::addLibraryShape(cpShape* shape) { _shapeHandle->add(shape); }

const std::vector<cpShape*>& PhysicsShape::libraryShapes() const { return _shapeHandle->getShapes(); }

// --- material and mass ----------------------------------------------------------

void PhysicsShape::setMass(float mass) {
    // Written as a negated comparison so that NaN is refused along with negative values.
    if (!(mass >= 0.0f)) return;
    if (_body) {
        // The old mass is taken out and the new one put in by two calls: a single difference
        // between two infinite masses would be NaN.
        _body->addMass(-_mass);
        _body->addMass(mass);
    }
    _mass = mass;
}

// Independent of the mass: setMass and setDensity leave _moment as it is, so a caller who wants
// them to agree sets it too.
void PhysicsShape::setMoment(float moment) {
    if (!(moment >= 0.0f)) return;
    if (_body) {
        _body->addMoment(-_moment);
        _body->addMoment(moment);
    }
    _moment = moment;
}

void PhysicsShape::setDensity(float density) {
    if (!(density >= 0.0f)) return;
    _material.density = density;
    // Infinite density gives infinite mass even without an area. A finite one needs an area to
    // work on: density 0.5 on area 4 gives mass 2.
    if (std::isinf(density)) {
        setMass(kPhysicsInfinity);
    } else if (_area > 0.0f) {
        setMass(density * _area);
    }
}

namespace {

/** The library ends the program on a negative friction or restitution. */
bool refusedCoefficient(const char* what, float value) {
    // NaN fails the first test and infinity the second; 0 is accepted.
    if (value >= 0.0f && std::isfinite(value)) return false;
    log("PhysicsShape: %s %g is negative or not finite; ignored", what, value);
    return true;
}

}  // namespace

void PhysicsShape::setRestitution(float restitution) {
    if (refusedCoefficient("a restitution", restitution)) return;
    _material.restitution = restitution;
    // One shape may own several library shapes, as a loop of edges does, and each keeps its own
    // coefficient.
    for (cpShape* shape : libraryShapes()) cpShapeSetElasticity(shape, restitution);
}

void PhysicsShape::setFriction(float friction) {
    if (refusedCoefficient("a friction", friction)) return;
    _material.friction = friction;
    for (cpShape* shape : libraryShapes()) cpShapeSetFriction(shape, friction);
}

// Each part is checked on its own: a refused friction still leaves the new density and restitution
// in force.
void PhysicsShape::setMaterial(const PhysicsMaterial& material) {
    setDensity(material.density);
    setRestitution(material.restitution);
    setFriction(material.friction);
}

// --- filtering and queries ---------------------------------------------------------

void PhysicsShape::setGroup(int group) {
    // Leaving a negative group must also leave it in the library, or the
    // shape would still never collide with that group's shapes.
    _shapeHandle->setGroup(group < 0 ? group : 0);
    // Keeps the number as given: group 3 goes to the library as 0, yet getGroup still answers 3.
    _group = group;
}

bool PhysicsShape::containsPoint(const Vec2& point) const {
    for (cpShape* shape : libraryShapes()) {
        // A shape outside a stepping space has no placed geometry until it is cached.
        cpSpace* space = cpShapeGetSpace(shape);
        if (!space || !cpSpaceIsLocked(space)) cpShapeCacheBB(shape);
        cpPointQueryInfo info;
        // The query gives a signed distance, negative inside. A point exactly on the outline has 0
        // and does not count.
        if (cpShapePointQuery(shape, physics::toCp(point), &info) < 0.0) return true;
    }
    return false;
}

// --- scale ----------------------------------------------------------------------

void PhysicsShape::setScaleX(float scaleX) {
    if (scaleX == _scaleX || !std::isfinite(scaleX)) return;
    _newScaleX = scaleX;
    _dirty = true;
}

void PhysicsShape::setScaleY(float scaleY) {
    if (scaleY == _scaleY || !std::isfinite(scaleY)) return;
    _newScaleY = scaleY;
    _dirty = true;
}

void PhysicsShape::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
}

// The axes are judged separately, so setScale(NaN, 2) still requests 2 for y.
void PhysicsShape::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void PhysicsShape::update(float delta) {
    (void)delta;
    if (!_dirty) return;
    // The factors are absolute, applied to the unscaled geometry: a scale of 2 followed by one of
    // 3 gives three times the first size, not six.
    applyScale(_newScaleX, _newScaleY);
    // Has to follow applyScale, so that the bounds and the space's index are taken from the new
    // geometry.
    reindexIfStatic();
    _scaleX = _newScaleX;
    _scaleY = _newScaleY;
    _dirty = false;
}

void PhysicsShape::reindexIfStatic() const {
    for (cpShape* shape : libraryShapes()) {
        cpSpace* space = cpShapeGetSpace(shape);
        if (!space) {
            cpShapeCacheBB(shape);
        } else if (cpBodyGetType(cpShapeGetBody(shape)) == CP_BODY_TYPE_STATIC && !cpSpaceIsLocked(space)) {
            cpSpaceReindexShape(space, shape);
        }
    }
}

// --- body link ------------------------------------------------------------------

void PhysicsShape::setBody(PhysicsBody* body) {
    // Null passes this test even when there is no body, so the handle is told in that case too.
    if (body && body == _body) return;
    // The old body lets go first, while _body still points to it; only then are the library shapes
    // handed to the new one.
    if (_body) _body->removeShape(this, true);
    _shapeHandle->setBody(body ? body->getLibraryBody() : nullptr);
    _body = body;
}

void PhysicsShape::leaveBody() {
    _body = nullptr;
    for (cpShape* shape : libraryShapes()) {
        cpSpace* space = cpShapeGetSpace(shape);
        // Done before the handle's setBody, as the library does not let a shape change its body
        // while it is in a space.
        if (space && !cpSpaceIsLocked(space)) cpSpaceRemoveShape(space, shape);
    }
    _shapeHandle->setBody(nullptr);
}

// --- point lists ----------------------------------------------------------------

Vec2 PhysicsShape::getPolyonCenter(const Vec2* points, int count) {
    if (!points || count < 1) return Vec2::ZERO;
    std::vector<cpVect> vertices(count);
    physics::toCp(points, count, vertices.data());
    return physics::toVec2(cpCentroidForPoly(count, vertices.data()));
}

// A square from (0, 0) to (2, 2) has its centroid at (1, 1); centred on the origin, every corner
// moves by (-1, -1). A count of 0 changes nothing.
void PhysicsShape::recenterPoints(Vec2* points, int count, const Vec2& center) {
    Vec2 shift = center - getPolyonCenter(points, count);
    for (int i = 0; i < count; ++i) points[i] += shift;
}

// --- circle ---------------------------------------------------------------------

PhysicsShapeCircle* PhysicsShapeCircle::create(float radius, const PhysicsMaterial& material,
                                               const Vec2& offset) {
    auto* shape = new PhysicsShapeCircle();
    return autoreleasedIfInitialised(shape, shape->init(radius, material, offset));
}

bool PhysicsShapeCircle::init(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    if (!(radius >= 0.0f) || std::isinf(radius) || !physics::isFinite(offset)) {
        log("PhysicsShapeCircle::create: radius %g at (%g, %g) is negative or not finite; no shape made", radius,
            offset.x, offset.y);
        return false;
    }
    if (!PhysicsShape::init(Type::CIRCLE)) return false;
    _unscaledRadius = radius;
    _unscaledOffset = offset;
    addLibraryShape(cpCircleShapeNew(PhysicsShapeHandle::sharedStaticBody(), radius, physics::toCp(offset)));
    // getRadius and getOffset take the first library shape, so initSolid must not run on an empty
    // list.
    if (libraryShapes().empty()) return false;
    initSolid(material);
    return true;
}

float PhysicsShapeCircle::calculateArea(float radius) {
    return physics::toFloat(cpAreaForCircle(0, radius));
}

// Taken about the body's origin, so the offset adds to it: mass 2, radius 1 and offset (3, 0) give
// 2 * (0.5 + 9) = 19.
float PhysicsShapeCircle::calculateMoment(float mass, float radius, const Vec2& offset) {
    if (std::isinf(mass)) return kPhysicsInfinity;
    return physics::toFloat(cpMomentForCircle(mass, 0, radius, physics::toCp(offset)));
}

// Uses the radius as scaled now: after a scale of 2 it answers four times what getArea keeps from
// creation.
float PhysicsShapeCircle::calculateArea() { return calculateArea(getRadius()); }

float PhysicsShapeCircle::calculateDefaultMoment() { return calculateMoment(_mass, getRadius(), getOffset()); }

Vec2 PhysicsShapeCircle::getOffset() { return physics::toVec2(cpCircleShapeGetOffset(libraryShapes().front())); }

float PhysicsShapeCircle::getRadius() const {
    return physics::toFloat(cpCircleShapeGetRadius(libraryShapes().front()));
}

// Sets both axes directly. The base version calls setScaleX, which here calls back into this
// method and would recurse without end.
void PhysicsShapeCircle::setScale(float scale) {
    if (scale == _scaleX || !std::isfinite(scale)) return;
    _newScaleX = scale;
    _newScaleY = scale;
    _dirty = true;
}

// Replaces the base version, which would set x and then y and so let y win.
void PhysicsShapeCircle::setScale(float scaleX, float scaleY) {
    (void)scaleY;
    setScale(scaleX);
}

void PhysicsShapeCircle::setScaleX(float scaleX) { setScale(scaleX); }

void PhysicsShapeCircle::setScaleY(float scaleY) { setScale(scaleY); }

void PhysicsShapeCircle::applyScale(float scaleX, float scaleY) {
    (void)scaleY;
    // A radius cannot be negative, so a scale of -2 acts as 2.
    float factor = std::fabs(scaleX);
    cpShape* circle = libraryShapes().front();
    cpCircleShapeSetRadius(circle, _unscaledRadius * factor);
    cpCircleShapeSetOffset(circle, physics::toCp(_unscaledOffset * factor));
}

}  // namespace brim
