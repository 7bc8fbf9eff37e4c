#include "physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <chipmunk/chipmunk_structs.h>

#include "2d/actions/ActionSupport.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "foundation/Log.h"
#include "physics/PhysicsHandles.h"
#include "physics/PhysicsHelper.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShapeEdge.h"
#include "physics/PhysicsShapePolygon.h"

namespace brim {

namespace {

cpSpace* spaceOfShapes(const PhysicsShape* shape) {
    for (cpShape* libraryShape : shape->getShapeHandle()->getShapes()) {
        if (cpSpace* space = cpShapeGetSpace(libraryShape)) return space;
    }
    return nullptr;
}

cpBodyType libraryType(bool dynamic, float mass) {
    if (!dynamic) return CP_BODY_TYPE_STATIC;
    return std::isinf(mass) ? CP_BODY_TYPE_KINEMATIC : CP_BODY_TYPE_DYNAMIC;
}

/**
 * The library ends the program on a position, angle, speed, force or torque
 * that is not finite: such values (a script's division by zero, say) are
 * refused here with a log line.
 */
bool refuseNonFinite(const char* what, std::initializer_list<float> values) {
    for (float value : values) {
        if (!std::isfinite(value)) {
            log("PhysicsBody: %s is not finite; ignored", what);
            return true;
        }
    }
    return false;
}

void countLink(cpBody*, void*, void* data) { ++*static_cast<int*>(data); }
void countConstraint(cpBody* body, cpConstraint*, void* data) { countLink(body, nullptr, data); }
void countArbiter(cpBody* body, cpArbiter*, void* data) { countLink(body, nullptr, data); }

/**
 * The library's contact graph breaks (and ends the program) when a body is
 * put to sleep by hand while it touches or is tied to bodies that stay
 * awake: only a body on its own is let sleep.
 */
bool isAlone(cpBody* body) {
    int links = 0;
    cpBodyEachConstraint(body, &countConstraint, &links);
    cpBodyEachArbiter(body, &countArbiter, &links);
    return links == 0;
}

/** Holds a reference until the last copy of the holder goes. */
std::shared_ptr<Ref> hold(Ref* object) {
    if (!object) return nullptr;
    object->retain();
    return std::shared_ptr<Ref>(object, [](Ref* held) { held->release(); });
}

}  // namespace

/** The library's velocity step, with what the 6 series did and 7 does not. */
struct PhysicsBodyStepping {
    static void integrateVelocity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
        auto* owner = static_cast<PhysicsBody*>(cpBodyGetUserData(body));
        if (cpBodyGetType(body) == CP_BODY_TYPE_KINEMATIC) {
            // Infinite mass: no force moves it, but it falls while its gravity is on.
            if (owner->_gravityEnabled) body->v = cpvadd(body->v, cpvmult(gravity, dt));
        } else {
            body->f = cpv(owner->_appliedForce.x, owner->_appliedForce.y);
            body->t = owner->_appliedForce.torque;
            cpBodyUpdateVelocity(body, gravity, damping, dt);
        }
        clampSpeeds(body, owner->_velocityLimit, owner->_angularVelocityLimit);
    }

    static void clampSpeeds(cpBody* body, cpFloat limit, cpFloat angularLimit) {
        if (cpvlength(body->v) > limit) body->v = cpvclamp(body->v, limit);
        if (std::fabs(body->w) > angularLimit) body->w = std::copysign(angularLimit, body->w);
    }
};

// --- creation -------------------------------------------------------------------

PhysicsBody::PhysicsBody() = default;

PhysicsBody::~PhysicsBody() {
    // A joint must not outlive either of its bodies.
    std::vector<PhysicsJoint*> joints = _joints;
    for (PhysicsJoint* joint : joints) PhysicsJoint::destroy(joint);
    for (PhysicsShape* shape : _shapes) shape->leaveBody();
    cpBody* body = getLibraryBody();
    if (!body) return;
    // Never leave a freed body in a space (a bare one in tools and tests).
    cpSpace* space = cpBodyGetSpace(body);
    if (space && !cpSpaceIsLocked(space)) cpSpaceRemoveBody(space, body);
}

bool PhysicsBody::init(float mass, float moment) {
    _bodyHandle = std::make_unique<PhysicsBodyHandle>();
    _bodyHandle->body = cpBodyNew(kMassDefault, kMomentDefault);
    cpBody* body = _bodyHandle->body;
    if (!body) return false;
    cpBodySetUserData(body, this);
    cpBodySetVelocityUpdateFunc(body, &PhysicsBodyStepping::integrateVelocity);
    // The library refuses an infinite or non-positive mass on a dynamic body.
    if (mass > 0.0f) {
        _mass = mass;
        _massDefault = false;
    }
    if (moment > 0.0f) {
        _moment = moment;
        _momentDefault = false;
    }
    syncLibraryType();
    return true;
}

PhysicsBody* PhysicsBody::create() {
    auto* body = new PhysicsBody();
    return autoreleasedIfInitialised(body, body->init(0.0f, 0.0f));
}

PhysicsBody* PhysicsBody::create(float mass) {
    auto* body = new PhysicsBody();
    return autoreleasedIfInitialised(body, body->init(mass, 0.0f));
}

PhysicsBody* PhysicsBody::create(float mass, float moment) {
    auto* body = new PhysicsBody();
    return autoreleasedIfInitialised(body, body->init(mass, moment));
}

PhysicsBody* PhysicsBody::withShape(PhysicsShape* shape, bool dynamic) {
    PhysicsBody* body = create();
    if (!body) return nullptr;
    body->addShape(shape);
    if (!dynamic) {
        // Not through setDynamic: the body is in no world yet.
        body->_dynamic = false;
        body->syncLibraryType();
    }
    return body;
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    return withShape(PhysicsShapeCircle::create(radius, material, offset), true);
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    return withShape(PhysicsShapeBox::create(size, material, offset), true);
}

PhysicsBody* PhysicsBody::createPolygon(const Vec2* points, int count, const PhysicsMaterial& material,
                                        const Vec2& offset) {
    return withShape(PhysicsShapePolygon::create(points, count, material, offset), true);
}

PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                            float border) {
    return withShape(PhysicsShapeEdgeSegment::create(a, b, material, border), false);
}

PhysicsBody* PhysicsBody::createEdgeBox(const Size& size, const PhysicsMaterial& material, float border,
                                        const Vec2& offset) {
    return withShape(PhysicsShapeEdgeBox::create(size, material, border, offset), false);
}

PhysicsBody* PhysicsBody::createEdgePolygon(const Vec2* points, int count, const PhysicsMaterial& material,
                                            float border) {
    return withShape(PhysicsShapeEdgePolygon::create(points, count, material, border), false);
}

PhysicsBody* PhysicsBody::createEdgeChain(const Vec2* points, int count, const PhysicsMaterial& material,
                                          float border) {
    return withShape(PhysicsShapeEdgeChain::create(points, count, material, border), false);
}

cpBody* PhysicsBody::getLibraryBody() const { return _bodyHandle ? _bodyHandle->body : nullptr; }

// --- the space's lock -------------------------------------------------------------

cpSpace* PhysicsBody::lockedSpace(const PhysicsShape* shape) const {
    auto locked = [](cpSpace* space) { return space && cpSpaceIsLocked(space) ? space : nullptr; };
    if (_world && _world->getSpaceHandle()) {
        if (cpSpace* space = locked(_world->getSpaceHandle()->getSpace())) return space;
    }
    if (cpSpace* space = locked(cpBodyGetSpace(getLibraryBody()))) return space;
    for (PhysicsShape* own : _shapes) {
        if (cpSpace* space = locked(spaceOfShapes(own))) return space;
    }
    return shape ? locked(spaceOfShapes(shape)) : nullptr;
}

bool PhysicsBody::deferWhileLocked(std::function<void()> change, PhysicsShape* shape) {
    cpSpace* space = lockedSpace(shape);
    if (!space) return false;
    // A body taken out of its world inside a step is still in that world's
    // space until its next update: that world carries the change out then.
    PhysicsWorld* world = _world ? _world : static_cast<PhysicsWorld*>(cpSpaceGetUserData(space));
    if (!world) {
        log("PhysicsBody: a change to a locked space outside any world is dropped");
        return true;
    }
    std::shared_ptr<Ref> heldBody = hold(this);
    std::shared_ptr<Ref> heldShape = hold(shape);
    world->runWhenUnlocked([change, heldBody, heldShape] { change(); });
    return true;
}

// --- library type -----------------------------------------------------------------

void PhysicsBody::syncLibraryType() {
    if (deferWhileLocked([this] { syncLibraryType(); })) return;
    cpBody* body = getLibraryBody();
    cpBodyType wanted = libraryType(_dynamic, _mass);
    cpBodyType current = cpBodyGetType(body);
    if (wanted != current) {
        cpVect velocity = cpBodyGetVelocity(body);
        cpFloat angularVelocity = cpBodyGetAngularVelocity(body);
        cpSpace* space = cpBodyGetSpace(body);
        for (size_t i = 0; !space && i < _shapes.size(); ++i) space = spaceOfShapes(_shapes.at(i));
        // In the space while its type changes, so the library moves the
        // shapes to the index of the new type.
        if (space && !cpSpaceContainsBody(space, body)) cpSpaceAddBody(space, body);
        cpBodySetType(body, wanted);
        if (wanted == CP_BODY_TYPE_STATIC) {
            // A static library body stays out of the space; only its shapes are in.
            if (space) cpSpaceRemoveBody(space, body);
        } else if (current != CP_BODY_TYPE_STATIC) {
            // The library clears the speeds; a body turned kinematic keeps moving.
            cpBodySetVelocity(body, velocity);
            cpBodySetAngularVelocity(body, angularVelocity);
        }
    }
    if (wanted == CP_BODY_TYPE_DYNAMIC) {
        // Turning dynamic takes the shapes' mass (0): the next step would end the program.
        cpBodySetMass(body, _mass);
        applyLibraryMoment();
    }
    if (wanted != CP_BODY_TYPE_STATIC && _world && _world->holdsInSpace(this)) {
        _world->getSpaceHandle()->addBody(body);
    }
    // Static or infinite mass on both ends of a joint: the solver cannot cope.
    if (_world) _world->refreshJoints(this);
}

void PhysicsBody::applyLibraryMoment() {
    // Inside a step the solver would still meet the new moment, before the
    // world could take out a joint it leaves unsolvable.
    if (deferWhileLocked([this] { applyLibraryMoment(); })) return;
    cpBody* body = getLibraryBody();
    if (cpBodyGetType(body) != CP_BODY_TYPE_DYNAMIC) return;
    cpBodySetMoment(body, _rotationEnabled ? _moment : INFINITY);
    if (_world) _world->refreshJoints(this);
}

// --- shapes -----------------------------------------------------------------------

PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape, bool addMassAndMoment) {
    if (!shape || (_shapes.contains(shape) && shape != _leavingShape)) return shape;
    if (deferWhileLocked([this, shape, addMassAndMoment] { addShape(shape, addMassAndMoment); }, shape)) {
        return shape;
    }
    if (shape == _leavingShape) {
        // Only the library's handlers run during the removal, and they run locked.
        log("PhysicsBody: a shape put back while it leaves its body outside a locked space stays out");
        return shape;
    }
    // Its previous body may hold the last reference to it.
    std::shared_ptr<Ref> held = hold(shape);
    shape->setBody(this);
    if (addMassAndMoment) {
        _area += shape->getArea();
        addMass(shape->getMass());
        addMoment(shape->getMoment());
    }
    // A body still waiting to enter the space brings its shapes along then.
    if (_world && _world->holdsInSpace(this)) _world->addShape(shape);
    _shapes.pushBack(shape);
    if (_group != 0 && shape->getGroup() == 0) shape->setGroup(_group);
    return shape;
}

void PhysicsBody::removeShape(PhysicsShape* shape, bool reduceMassAndMoment) {
    if (!shape || !_shapes.contains(shape)) return;
    if (deferWhileLocked([this, shape, reduceMassAndMoment] { removeShape(shape, reduceMassAndMoment); },
                         shape)) {
        return;
    }
    if (shape == _leavingShape) return;
    std::shared_ptr<Ref> held = hold(shape);
    if (reduceMassAndMoment) {
        _area -= shape->getArea();
        addMass(-shape->getMass());
        addMoment(-shape->getMoment());
    }
    // The separate handlers this removal runs see the shape on its body, but
    // an add or a removal of it they ask for waits for the next update, in
    // the order asked, and starts from the shape gone.
    if (_world) {
        PhysicsShape* const outerLeaving = _leavingShape;
        _leavingShape = shape;
        _world->removeShape(shape);
        _leavingShape = outerLeaving;
    }
    shape->leaveBody();
    _shapes.eraseObject(shape);
    // A script's reference would otherwise die with the body's.
    shape->retain();
    shape->autorelease();
}

void PhysicsBody::removeShape(int tag, bool reduceMassAndMoment) {
    if (PhysicsShape* shape = getShape(tag)) removeShape(shape, reduceMassAndMoment);
}

void PhysicsBody::removeAllShapes(bool reduceMassAndMoment) {
    Vector<PhysicsShape*> shapes = _shapes;
    for (PhysicsShape* shape : shapes) removeShape(shape, reduceMassAndMoment);
}

PhysicsShape* PhysicsBody::getShape(int tag) const {
    for (PhysicsShape* shape : _shapes) {
        if (shape->getTag() == tag) return shape;
    }
    return nullptr;
}

// --- forces and motion ------------------------------------------------------------

void PhysicsBody::addAppliedForce(const Vec2& force, const Vec2& offset) {
    _appliedForce.x += force.x;
    _appliedForce.y += force.y;
    _appliedForce.torque += static_cast<double>(offset.x) * force.y - static_cast<double>(offset.y) * force.x;
    cpBodyActivate(getLibraryBody());
}

void PhysicsBody::applyForce(const Vec2& force, const Vec2& offset) {
    if (refuseNonFinite("a force", {force.x, force.y, offset.x, offset.y})) return;
    if (_dynamic && !std::isinf(_mass)) addAppliedForce(force, offset);
}

void PhysicsBody::resetForces() {
    _appliedForce = AppliedForce();
    _gravityCompensation = Vec2::ZERO;
    cpBody* body = getLibraryBody();
    cpBodySetForce(body, cpvzero);
    cpBodySetTorque(body, 0);
    refreshGravityCompensation();
}

void PhysicsBody::refreshGravityCompensation() {
    Vec2 wanted = carriesGravityCompensation() ? -_world->getGravity() * _mass : Vec2::ZERO;
    if (wanted == _gravityCompensation) return;
    // In doubles, so that taking a compensation away leaves exactly nothing.
    _appliedForce.x += static_cast<double>(wanted.x) - _gravityCompensation.x;
    _appliedForce.y += static_cast<double>(wanted.y) - _gravityCompensation.y;
    _gravityCompensation = wanted;
    cpBodyActivate(getLibraryBody());
}

void PhysicsBody::applyImpulse(const Vec2& impulse, const Vec2& offset) {
    if (refuseNonFinite("an impulse", {impulse.x, impulse.y, offset.x, offset.y})) return;
    cpBody* body = getLibraryBody();
    cpBodyApplyImpulseAtWorldPoint(body, physics::toCp(impulse),
                                   cpvadd(cpBodyGetPosition(body), physics::toCp(offset)));
}

void PhysicsBody::applyTorque(float torque) {
    if (refuseNonFinite("a torque", {torque})) return;
    _appliedForce.torque = torque;
    cpBodyActivate(getLibraryBody());
}

void PhysicsBody::setVelocity(const Vec2& velocity) {
    if (refuseNonFinite("a velocity", {velocity.x, velocity.y})) return;
    if (_dynamic) cpBodySetVelocity(getLibraryBody(), physics::toCp(velocity));
}

Vec2 PhysicsBody::getVelocity() { return physics::toVec2(cpBodyGetVelocity(getLibraryBody())); }

void PhysicsBody::setAngularVelocity(float velocity) {
    if (refuseNonFinite("an angular velocity", {velocity})) return;
    if (_dynamic) cpBodySetAngularVelocity(getLibraryBody(), velocity);
}

float PhysicsBody::getAngularVelocity() { return physics::toFloat(cpBodyGetAngularVelocity(getLibraryBody())); }

Vec2 PhysicsBody::getVelocityAtLocalPoint(const Vec2& point) {
    return physics::toVec2(cpBodyGetVelocityAtLocalPoint(getLibraryBody(), physics::toCp(point)));
}

Vec2 PhysicsBody::getVelocityAtWorldPoint(const Vec2& point) {
    return physics::toVec2(cpBodyGetVelocityAtWorldPoint(getLibraryBody(), physics::toCp(point)));
}

void PhysicsBody::setResting(bool rest) {
    cpBody* body = getLibraryBody();
    if (!rest) {
        if (cpBodyIsSleeping(body)) cpBodyActivate(body);
        return;
    }
    if (cpBodyIsSleeping(body) || cpBodyGetType(body) != CP_BODY_TYPE_DYNAMIC) return;
    cpSpace* space = cpBodyGetSpace(body);
    // Sleep needs a space that lets bodies sleep; outside one asking changes nothing.
    if (!space || std::isinf(cpSpaceGetSleepTimeThreshold(space))) return;
    if (deferWhileLocked([this] { setResting(true); })) return;
    if (!isAlone(body)) {
        log("PhysicsBody: a body that touches or is tied to others keeps moving; rest ignored");
        return;
    }
    cpBodySleep(body);
}

bool PhysicsBody::isResting() const { return cpBodyIsSleeping(getLibraryBody()); }

// --- flags --------------------------------------------------------------------------

bool PhysicsBody::carriesGravityCompensation() const {
    return _world && _world->holdsInSpace(this) && _dynamic && !_gravityEnabled && !std::isinf(_mass);
}

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic == _dynamic) return;
    _dynamic = dynamic;
    // Static: the library clears the speeds and the body leaves the space.
    syncLibraryType();
    // Clears the forces of a static body; gives a dynamic one its compensation back.
    resetForces();
}

void PhysicsBody::setEnable(bool enable) {
    if (enable == _enabled) return;
    _enabled = enable;
    if (!_world) return;
    if (enable) {
        _world->requestAddBody(this);
    } else {
        _world->requestRemoveBody(this);
    }
}

void PhysicsBody::setGravityEnable(bool enable) {
    if (enable == _gravityEnabled) return;
    _gravityEnabled = enable;
    refreshGravityCompensation();
}

void PhysicsBody::setVelocityLimit(float limit) {
    if (limit >= 0.0f) _velocityLimit = limit;
}

void PhysicsBody::setAngularVelocityLimit(float limit) {
    if (limit >= 0.0f) _angularVelocityLimit = limit;
}

void PhysicsBody::setRotationEnable(bool enable) {
    if (enable == _rotationEnabled) return;
    _rotationEnabled = enable;
    applyLibraryMoment();
}

// --- mass and moment ----------------------------------------------------------------

void PhysicsBody::updateDensity() {
    if (std::isinf(_mass)) {
        _density = kPhysicsInfinity;
    } else {
        _density = _area > 0.0f ? _mass / _area : 0.0f;
    }
}

namespace {

/**
 * Adds to a mass or moment total. The first addition replaces the default;
 * a total that would not stay positive is the default again.
 */
void addToTotal(float& total, bool& isDefault, float amount, float defaultValue) {
    if (isDefault) {
        total = 0.0f;
        isDefault = false;
    }
    if (total + amount > 0.0f) {
        total += amount;
    } else {
        total = defaultValue;
        isDefault = true;
    }
}

}  // namespace

void PhysicsBody::setMass(float mass) {
    if (!(mass > 0.0f)) return;
    _massDefault = false;
    _mass = mass;
    updateDensity();
    if (_dynamic) applyMassChange();
}

void PhysicsBody::addMass(float mass) {
    if (std::isnan(mass) || mass == -kPhysicsInfinity) return;
    if (mass == kPhysicsInfinity) {
        _mass = kPhysicsInfinity;
        _massDefault = false;
        _density = kPhysicsInfinity;
    } else {
        addToTotal(_mass, _massDefault, mass, kMassDefault);
        updateDensity();
    }
    if (_dynamic) applyMassChange();
}

void PhysicsBody::applyMassChange() {
    syncLibraryType();
    // The compensation follows the new weight; an infinite mass (a kinematic body) carries none.
    refreshGravityCompensation();
}

void PhysicsBody::setMoment(float moment) {
    if (!(moment > 0.0f)) return;
    _moment = moment;
    _momentDefault = false;
    applyLibraryMoment();
}

void PhysicsBody::addMoment(float moment) {
    if (std::isnan(moment) || moment == -kPhysicsInfinity) return;
    if (moment == kPhysicsInfinity) {
        _moment = kPhysicsInfinity;
        _momentDefault = false;
    } else if (!std::isinf(_moment)) {
        addToTotal(_moment, _momentDefault, moment, kMomentDefault);
    }
    applyLibraryMoment();
}

void PhysicsBody::setLinearDamping(float damping) {
    if (std::isnan(damping)) return;
    _linearDamping = damping;
    _isDamping = _linearDamping != 0.0f || _angularDamping != 0.0f;
}

void PhysicsBody::setAngularDamping(float damping) {
    if (std::isnan(damping)) return;
    _angularDamping = damping;
    _isDamping = _linearDamping != 0.0f || _angularDamping != 0.0f;
}

// --- filters ------------------------------------------------------------------------

void PhysicsBody::setCategoryBitmask(int bitmask) {
    _categoryBitmask = bitmask;
    for (PhysicsShape* shape : _shapes) shape->setCategoryBitmask(bitmask);
}

void PhysicsBody::setCollisionBitmask(int bitmask) {
    _collisionBitmask = bitmask;
    for (PhysicsShape* shape : _shapes) shape->setCollisionBitmask(bitmask);
}

void PhysicsBody::setContactTestBitmask(int bitmask) {
    _contactTestBitmask = bitmask;
    for (PhysicsShape* shape : _shapes) shape->setContactTestBitmask(bitmask);
}

void PhysicsBody::setGroup(int group) {
    _group = group;
    for (PhysicsShape* shape : _shapes) shape->setGroup(group);
}

// --- position and rotation ----------------------------------------------------------

Vec2 PhysicsBody::getPosition() const {
    return physics::toVec2(cpBodyGetPosition(getLibraryBody())) - _positionOffset;
}

float PhysicsBody::getRotation() const {
    return static_cast<float>(-cpBodyGetAngle(getLibraryBody()) / physics::kRadiansPerDegree) - _rotationOffset;
}

void PhysicsBody::setPosition(const Vec2& position) {
    Vec2 placed = position + _positionOffset;
    if (refuseNonFinite("a position", {placed.x, placed.y})) return;
    cpBodySetPosition(getLibraryBody(), physics::toCp(placed));
    moveStaticShapes();
}

void PhysicsBody::setRotation(float degrees) {
    if (refuseNonFinite("a rotation", {degrees + _rotationOffset})) return;
    cpBodySetAngle(getLibraryBody(), -(static_cast<double>(degrees) + _rotationOffset) * physics::kRadiansPerDegree);
    moveStaticShapes();
}

void PhysicsBody::moveStaticShapes() {
    // Chipmunk 7 only moves the shapes of a static body when asked to.
    cpBody* body = getLibraryBody();
    if (cpBodyGetType(body) != CP_BODY_TYPE_STATIC) return;
    if (deferWhileLocked([this] { moveStaticShapes(); })) return;
    for (PhysicsShape* shape : _shapes) {
        if (cpSpace* space = spaceOfShapes(shape)) {
            cpSpaceReindexShapesForBody(space, body);
            return;
        }
    }
}

void PhysicsBody::setPositionOffset(const Vec2& offset) {
    if (offset == _positionOffset || refuseNonFinite("a position offset", {offset.x, offset.y})) return;
    Vec2 position = getPosition();
    _positionOffset = offset;
    setPosition(position);
}

void PhysicsBody::setRotationOffset(float rotation) {
    if (!(std::fabs(_rotationOffset - rotation) > 0.5f) || refuseNonFinite("a rotation offset", {rotation})) return;
    float current = getRotation();
    _rotationOffset = rotation;
    setRotation(current);
}

Vec2 PhysicsBody::local2World(const Vec2& point) const {
    return physics::toVec2(cpBodyLocalToWorld(getLibraryBody(), physics::toCp(point)));
}

Vec2 PhysicsBody::world2Local(const Vec2& point) const {
    return physics::toVec2(cpBodyWorldToLocal(getLibraryBody(), physics::toCp(point)));
}

// --- scale --------------------------------------------------------------------------

void PhysicsBody::setScale(float scaleX, float scaleY) {
    for (PhysicsShape* shape : _shapes) shape->setScale(scaleX, scaleY);
}

void PhysicsBody::setScale(float scale) {
    for (PhysicsShape* shape : _shapes) shape->setScale(scale);
}

void PhysicsBody::setScaleX(float scaleX) {
    for (PhysicsShape* shape : _shapes) shape->setScaleX(scaleX);
}

void PhysicsBody::setScaleY(float scaleY) {
    for (PhysicsShape* shape : _shapes) shape->setScaleY(scaleY);
}

// --- world and joints ---------------------------------------------------------------

void PhysicsBody::removeFromWorld() {
    if (_world) _world->removeBody(this);
}

void PhysicsBody::forgetJoint(PhysicsJoint* joint) {
    _joints.erase(std::remove(_joints.begin(), _joints.end(), joint), _joints.end());
}

// --- per step -----------------------------------------------------------------------

bool PhysicsBody::stopIfDiverged() {
    cpBody* body = getLibraryBody();
    // No game moves a body 2^24 pixels (or radians) a second: past that the
    // solver has diverged, the positions it integrates next leave a float's
    // precision and make the body's joints unsolvable, on which the library
    // ends the program. NaN fails the comparison too.
    constexpr cpFloat kRunawaySpeed = 16777216.0;
    auto sane = [](cpFloat value) { return std::abs(value) <= kRunawaySpeed; };
    if (sane(body->v.x) && sane(body->v.y) && sane(body->w)) return false;
    log("PhysicsBody: the solver drove a body (tag %d) to a speed that is not finite; it is stopped", _tag);
    // Written directly: the library's setters check the whole body and would end the program.
    body->v = cpvzero;
    body->w = 0;
    return true;
}

void PhysicsBody::update(float delta) {
    if (!_node) return;
    for (PhysicsShape* shape : _shapes) shape->update(delta);

    Scene* scene = _world ? _world->getScene() : nullptr;
    Node* parent = _node->getParent();
    Vec2 position = getPosition();
    float rotation = getRotation();
    if (scene && parent && parent != scene) {
        position = parent->convertToNodeSpace(scene->convertToWorldSpace(position));
        for (Node* ancestor = parent; ancestor && ancestor != scene; ancestor = ancestor->getParent()) {
            rotation -= ancestor->getRotation();
        }
    }
    _positionResetTag = true;
    _rotationResetTag = true;
    _node->setPosition(position);
    _node->setRotation(rotation);
    _positionResetTag = false;
    _rotationResetTag = false;

    cpBody* body = getLibraryBody();
    if (_isDamping && _dynamic && !cpBodyIsSleeping(body)) {
        auto factor = [delta](float damping) { return std::clamp(1.0f - damping * delta, 0.0f, 1.0f); };
        cpBodySetVelocity(body, cpvmult(cpBodyGetVelocity(body), factor(_linearDamping)));
        cpBodySetAngularVelocity(body, cpBodyGetAngularVelocity(body) * factor(_angularDamping));
    }
}

}  // namespace brim
