#include "physics/PhysicsHandles.h"

#include <unordered_map>

#include "physics/PhysicsHelper.h"

namespace brim {

namespace {

// Sleeping needs a finite threshold (cpBodySleep ends the program without
// one), but bodies should only sleep when asked: this one is never reached.
constexpr cpFloat kSleepTimeThreshold = 1e30;

std::unordered_map<const cpShape*, PhysicsShapeHandle*>& shapeMap() {
    static std::unordered_map<const cpShape*, PhysicsShapeHandle*> map;
    return map;
}

}  // namespace

// --- space --------------------------------------------------------------------

PhysicsSpaceHandle* PhysicsSpaceHandle::create() {
    cpSpace* space = cpSpaceNew();
    if (!space) return nullptr;
    cpSpaceSetSleepTimeThreshold(space, kSleepTimeThreshold);
    return new PhysicsSpaceHandle(space);
}

PhysicsSpaceHandle::~PhysicsSpaceHandle() { cpSpaceFree(_space); }

void PhysicsSpaceHandle::addBody(cpBody* body) {
    if (body && !cpSpaceContainsBody(_space, body)) cpSpaceAddBody(_space, body);
}

void PhysicsSpaceHandle::removeBody(cpBody* body) {
    if (body && cpSpaceContainsBody(_space, body)) cpSpaceRemoveBody(_space, body);
}

void PhysicsSpaceHandle::addShape(const PhysicsShapeHandle* handle) {
    for (cpShape* shape : handle->getShapes()) {
        if (!cpSpaceContainsShape(_space, shape)) cpSpaceAddShape(_space, shape);
    }
}

void PhysicsSpaceHandle::removeShape(const PhysicsShapeHandle* handle) {
    for (cpShape* shape : handle->getShapes()) {
        if (cpSpaceContainsShape(_space, shape)) cpSpaceRemoveShape(_space, shape);
    }
}

void PhysicsSpaceHandle::addJoint(const PhysicsJointHandle* handle) {
    for (cpConstraint* constraint : handle->getConstraints()) {
        // One still waiting to leave another world's space cannot join this one yet.
        if (cpConstraintGetSpace(constraint)) continue;
        cpSpaceAddConstraint(_space, constraint);
    }
}

void PhysicsSpaceHandle::removeJoint(const PhysicsJointHandle* handle) {
    for (cpConstraint* constraint : handle->getConstraints()) {
        if (cpSpaceContainsConstraint(_space, constraint)) cpSpaceRemoveConstraint(_space, constraint);
    }
}

void PhysicsSpaceHandle::setGravity(const Vec2& gravity) {
    cpSpaceSetGravity(_space, physics::toCp(gravity));
}

void PhysicsSpaceHandle::step(float seconds) { cpSpaceStep(_space, seconds); }

bool PhysicsSpaceHandle::isLocked() const { return cpSpaceIsLocked(_space); }

// --- body ---------------------------------------------------------------------

PhysicsBodyHandle::~PhysicsBodyHandle() {
    if (body) cpBodyFree(body);
}

// --- shape --------------------------------------------------------------------

cpBody* PhysicsShapeHandle::sharedStaticBody() {
    static cpBody* body = cpBodyNewStatic();
    return body;
}

PhysicsShape* PhysicsShapeHandle::findShape(const cpShape* shape) {
    auto found = shapeMap().find(shape);
    return found == shapeMap().end() ? nullptr : found->second->getShape();
}

PhysicsShapeHandle::PhysicsShapeHandle(PhysicsShape* shape)
    : _shape(shape), _body(sharedStaticBody()) {}

PhysicsShapeHandle::~PhysicsShapeHandle() {
    for (cpShape* shape : _shapes) {
        shapeMap().erase(shape);
        cpShapeFree(shape);
    }
}

namespace {

void applyGroup(cpShape* shape, int group) {
    // A negative int keeps its bit pattern in the library's unsigned group.
    cpShapeSetFilter(shape, cpShapeFilterNew(static_cast<cpGroup>(static_cast<intptr_t>(group)),
                                             CP_ALL_CATEGORIES, CP_ALL_CATEGORIES));
}

}  // namespace

void PhysicsShapeHandle::add(cpShape* shape) {
    if (!shape) return;
    applyGroup(shape, _group);
    _shapes.push_back(shape);
    shapeMap()[shape] = this;
}

void PhysicsShapeHandle::setBody(cpBody* body) {
    if (!body) body = sharedStaticBody();
    if (body == _body) return;
    _body = body;
    for (cpShape* shape : _shapes) cpShapeSetBody(shape, body);
}

void PhysicsShapeHandle::setGroup(int group) {
    _group = group;
    for (cpShape* shape : _shapes) applyGroup(shape, group);
}

// --- joint --------------------------------------------------------------------

PhysicsJointHandle::~PhysicsJointHandle() {
    for (cpConstraint* constraint : _constraints) cpConstraintFree(constraint);
}

void PhysicsJointHandle::add(cpConstraint* constraint) {
    if (constraint) _constraints.push_back(constraint);
}

}  // namespace brim
