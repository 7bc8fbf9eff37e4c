/*
 * Builds two-body joints from Chipmunk constraints and passes their settings on to the library. A
 * static `construct` goes through `make` to the kind's `init`, which first runs the base `init`,
 * then checks the numbers, then creates the constraint and hands it to the joint's handle. That
 * order matters: the library bodies are read from the members the base sets, and the handle must
 * exist before it can take a constraint. A failure anywhere logs or returns false, and `make`
 * answers null after `destroy` has undone the attachments. Later getters and setters work on the
 * live constraint, so the joint keeps no second copy of its values.
 */
#include "physics/PhysicsJoint.h"

#include <cmath>

#include "2d/Node.h"
#include "foundation/Log.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsHandles.h"
#include "physics/PhysicsHelper.h"
#include "physics/PhysicsWorld.h"

namespace brim {

namespace {

/** The library ends the program on values that are not finite. */
bool refused(const char* what, std::initializer_list<float> values) {
    // A result of true tells the caller to drop the values: a setter then leaves the old setting
    // in place, and an `init` fails the whole joint. One infinity or NaN in the list is enough.
    if (physics::allFinite(values)) return false;
    log("PhysicsJoint: %s is not finite; ignored", what);
    return true;
}

/**
 * Anchors, groove ends, lengths and limits: finite, and no larger than a
 * float holds to the unit, or the library's solver ends the program.
 */
bool refusedPlace(const char* what, std::initializer_list<float> values) {
    // The finite check comes first so that an infinity is logged as such and not as a value that
    // is merely too far.
    if (refused(what, values)) return true;
    // The bound itself still passes: 16777216 is accepted, 20000000 is refused. Each value is
    // measured alone, by its absolute value, so -20000000 is refused too.
    if (physics::allWithin(values, physics::kLargestJointValue)) return false;
    log("PhysicsJoint: %s is farther than %g from its origin; ignored", what, physics::kLargestJointValue);
    return true;
}

// Tests the two coordinates separately, not the length of the vector: (16777216, 16777216) passes
// although the point lies farther than that from the origin.
bool refusedPlace(const char* what, const Vec2& point) { return refusedPlace(what, {point.x, point.y}); }

// Both helpers go through the joint's own body pointers, so they may run only after the base
// `init` has succeeded; before that the pointers are null.
cpBody* libraryBodyA(const PhysicsJoint* joint) { return joint->getBodyA()->getLibraryBody(); }
cpBody* libraryBodyB(const PhysicsJoint* joint) { return joint->getBodyB()->getLibraryBody(); }

// Measures in world space, where the bodies stand now, because the two anchors are given in
// different frames. With unrotated, unscaled bodies at (0, 0) and (30, 40) and both anchors at
// zero the result is 50. Both bodies are dereferenced, so callers rule out null first.
float distanceOfAnchors(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2) {
    return a->local2World(anchr1).distance(b->local2World(anchr2));
}

}  // namespace

// --- base -----------------------------------------------------------------------

namespace {

// One listener serves the whole program. Returning a reference to the static lets the setter
// assign through the same function that the destructor reads from.
PhysicsJoint::DeathListener& deathListener() {
    static PhysicsJoint::DeathListener listener = nullptr;
    return listener;
}

}  // namespace

PhysicsJoint::~PhysicsJoint() {
    // The listener runs before the handle is deleted, so it can still read the bodies, tag and
    // handle. The derived part is already gone by now: the pointer is good as a `PhysicsJoint`,
    // not as its kind. Joints whose `init` failed come through here as well, so the listener may
    // be given a pointer that no caller ever received.
    if (DeathListener listener = deathListener()) listener(this);
    delete _jointHandle;
}

// Replaces the previous listener; there is no chain.
void PhysicsJoint::setDeathListener(DeathListener listener) { deathListener() = listener; }

bool PhysicsJoint::init(PhysicsBody* a, PhysicsBody* b) {
    // Checked before anything is allocated or attached. A refused joint therefore has null bodies
    // and a null handle, which `destroy` and the destructor both accept.
    if (!a || !b || a == b) {
        log("PhysicsJoint: a joint needs two different bodies");
        return false;
    }
    _jointHandle = new PhysicsJointHandle(this);
    _bodyA = a;
    // From here the bodies hold a pointer to this joint. If a later check in the kind's `init`
    // fails, `destroy` has to take it off both lists again, which is why a half-made joint must
    // not simply be deleted.
    a->attachJoint(this);
    _bodyB = b;
    b->attachJoint(this);
    return true;
}

bool PhysicsJoint::addConstraint(cpConstraint* constraint) {
    // Turns a null from the library into a failed `init`, so that the handle's list never receives
    // a null through this call.
    if (!constraint) return false;
    _jointHandle->add(constraint);
    return true;
}

// Needs a list that is not empty. Joints returned by `make` meet this, since a kind's `init`
// succeeds only after `addConstraint` did. For a fixed joint the first entry is the pivot, not the
// gear.
cpConstraint* PhysicsJoint::constraint() const { return _jointHandle->getConstraints().front(); }

void PhysicsJoint::destroy(PhysicsJoint* joint) {
    if (!joint) return;
    // Inside a world the deletion is the world's decision, because the constraints are still in
    // its space; the `true` asks for it. The joint must not be touched after this call, as it may
    // already be gone.
    if (joint->_world) {
        joint->_world->removeJoint(joint, true);
        return;
    }
    // Either body is null when the base `init` refused the pair. Both lists must drop the joint
    // before the delete below, or they would keep a dangling pointer.
    if (joint->_bodyA) joint->_bodyA->forgetJoint(joint);
    if (joint->_bodyB) joint->_bodyB->forgetJoint(joint);
    // Taken out of its world inside a step, the joint still waits to leave
    // that world's space: the world deletes it once it has.
    if (joint->_leavingWorld && joint->_leavingWorld->deleteWhenOutOfSpace(joint)) return;
    delete joint;
}

void PhysicsJoint::setEnable(bool enable) {
    // Repeating the current state stops here, so the world is not asked twice to add or remove the
    // same constraints.
    if (enable == _enable) return;
    _enable = enable;
    // Without a world there is no space to change; the flag alone is kept.
    if (!_world) return;
    if (enable) {
        _world->requestAddJoint(this);
    } else {
        _world->requestRemoveJoint(this);
    }
}

// Reading the first constraint is enough, because `setMaxForce` gives the same value to all of
// them.
float PhysicsJoint::getMaxForce() const { return physics::toFloat(cpConstraintGetMaxForce(constraint())); }

void PhysicsJoint::setMaxForce(float force) {
    // Infinity is the library's own "no limit"; it ends the program on a
    // negative one.
    if (!(force >= 0.0f)) {
        log("PhysicsJoint: a maximum force of %g is negative or not a number; ignored", force);
        return;
    }
    // A fixed joint has two constraints, and both get the full value: with 500, the pivot and the
    // gear may each use up to 500.
    for (cpConstraint* each : _jointHandle->getConstraints()) cpConstraintSetMaxForce(each, force);
}

void PhysicsJoint::removeFormWorld() {
    // The `false` is what separates this from `destroy`: the joint leaves the world but is not
    // deleted, and the caller still has to destroy it.
    if (_world) _world->removeJoint(this, false);
}

// --- fixed and pin ----------------------------------------------------------------

PhysicsJointFixed* PhysicsJointFixed::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor) {
    return make<PhysicsJointFixed>(a, b, anchor);
}

bool PhysicsJointFixed::init(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor) {
    // The base `init` stands first in the condition so that a bad anchor is found only once the
    // bodies are attached; `make` then undoes that. Nothing has been moved yet when either test
    // fails.
    if (!PhysicsJoint::init(a, b) || refusedPlace("an anchor", anchor)) return false;
    // The pivot takes the bodies' current places: both stand on the anchor
    // first. Bodies without nodes have nothing to move and keep theirs.
    if (Node* node = a->getNode()) node->setPosition(anchor);
    if (Node* node = b->getNode()) node->setPosition(anchor);
    // The library turns the world anchor into one local anchor per body from the bodies' positions
    // at this moment, so the nodes must be moved before this call, not after it.
    if (!addConstraint(cpPivotJointNew(libraryBodyA(this), libraryBodyB(this), physics::toCp(anchor)))) return false;
    // Phase 0 with ratio 1 asks for equal angles of both bodies. It does not preserve a difference
    // they had before: a body turned by 90 degrees against the other is pulled into line with it.
    if (!addConstraint(cpGearJointNew(libraryBodyA(this), libraryBodyB(this), 0, 1))) return false;
    // Both bodies now stand on the same point, so their shapes would usually overlap, and the
    // contacts would push against the pivot.
    setCollisionEnable(false);
    return true;
}

PhysicsJointPin* PhysicsJointPin::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor) {
    return make<PhysicsJointPin>(a, b, anchor);
}

// Unlike the fixed joint, this leaves the bodies where they are and adds no gear, so each may turn
// freely about the anchor. The anchor is a world point, converted to both bodies' frames as they
// stand at creation.
bool PhysicsJointPin::init(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor) {
    if (!PhysicsJoint::init(a, b) || refusedPlace("an anchor", anchor)) return false;
    return addConstraint(cpPivotJointNew(libraryBodyA(this), libraryBodyB(this), physics::toCp(anchor)));
}

// --- limit --------------------------------------------------------------------------

PhysicsJointLimit* PhysicsJointLimit::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                const Vec2& anchr2, float min, float max) {
    return make<PhysicsJointLimit>(a, b, anchr1, anchr2, min, max);
}

PhysicsJointLimit* PhysicsJointLimit::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                const Vec2& anchr2) {
    // The arguments of `make` are worked out before any `init` runs, so measuring with a null body
    // would crash here. The zeros are never used: the base `init` logs the null body and the
    // result is null.
    if (!a || !b) return make<PhysicsJointLimit>(a, b, anchr1, anchr2, 0.0f, 0.0f);
    return make<PhysicsJointLimit>(a, b, anchr1, anchr2, 0.0f, distanceOfAnchors(a, b, anchr1, anchr2));
}

bool PhysicsJointLimit::init(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2, float min,
                             float max) {
    if (!PhysicsJoint::init(a, b)) return false;
    // All six numbers share one verdict. A maximum measured by the shorter `construct` passes the
    // same test, so bodies that stand too far apart give no joint.
    if (refusedPlace("a limit", {anchr1.x, anchr1.y, anchr2.x, anchr2.y, min, max})) return false;
    return addConstraint(cpSlideJointNew(libraryBodyA(this), libraryBodyB(this), physics::toCp(anchr1),
                                         physics::toCp(anchr2), min, max));
}

Vec2 PhysicsJointLimit::getAnchr1() const { return physics::toVec2(cpSlideJointGetAnchorA(constraint())); }
// A refused anchor leaves the old one in force. The point is in body A's frame, so it moves and
// turns with that body.
void PhysicsJointLimit::setAnchr1(const Vec2& anchor) {
    if (!refusedPlace("an anchor", anchor)) cpSlideJointSetAnchorA(constraint(), physics::toCp(anchor));
}
Vec2 PhysicsJointLimit::getAnchr2() const { return physics::toVec2(cpSlideJointGetAnchorB(constraint())); }
void PhysicsJointLimit::setAnchr2(const Vec2& anchor) {
    if (!refusedPlace("an anchor", anchor)) cpSlideJointSetAnchorB(constraint(), physics::toCp(anchor));
}
float PhysicsJointLimit::getMin() const { return physics::toFloat(cpSlideJointGetMin(constraint())); }
void PhysicsJointLimit::setMin(float min) {
    if (!refusedPlace("a minimum", {min})) cpSlideJointSetMin(constraint(), min);
}
float PhysicsJointLimit::getMax() const { return physics::toFloat(cpSlideJointGetMax(constraint())); }
void PhysicsJointLimit::setMax(float max) {
    if (!refusedPlace("a maximum", {max})) cpSlideJointSetMax(constraint(), max);
}

// --- distance -------------------------------------------------------------------------

PhysicsJointDistance* PhysicsJointDistance::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                      const Vec2& anchr2) {
    return make<PhysicsJointDistance>(a, b, anchr1, anchr2);
}

bool PhysicsJointDistance::init(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2) {
    if (!PhysicsJoint::init(a, b) || refusedPlace("an anchor", {anchr1.x, anchr1.y, anchr2.x, anchr2.y})) return false;
    // No distance is passed: the library measures it between the two anchors in world space when
    // the constraint is created. `setDistance` can replace it later.
    return addConstraint(
        cpPinJointNew(libraryBodyA(this), libraryBodyB(this), physics::toCp(anchr1), physics::toCp(anchr2)));
}

float PhysicsJointDistance::getDistance() const { return physics::toFloat(cpPinJointGetDist(constraint())); }
void PhysicsJointDistance::setDistance(float distance) {
    if (!refusedPlace("a distance", {distance})) cpPinJointSetDist(constraint(), distance);
}

// --- spring ---------------------------------------------------------------------------

PhysicsJointSpring* PhysicsJointSpring::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                  const Vec2& anchr2, float stiffness, float damping) {
    return make<PhysicsJointSpring>(a, b, anchr1, anchr2, stiffness, damping);
}

bool PhysicsJointSpring::init(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2,
                              float stiffness, float damping) {
    if (!PhysicsJoint::init(a, b)) return false;
    // Anchors are held to the size limit as well, while stiffness and damping need only be finite:
    // they are not lengths, and a stiff spring may need a large number.
    if (refusedPlace("an anchor", {anchr1.x, anchr1.y, anchr2.x, anchr2.y}) ||
        refused("a spring", {stiffness, damping})) {
        return false;
    }
    // Measured after the base `init`, which has ruled out null bodies. The spring is thus at rest
    // at creation and pulls or pushes only once the anchors move nearer or farther apart.
    float restLength = distanceOfAnchors(a, b, anchr1, anchr2);
    return addConstraint(cpDampedSpringNew(libraryBodyA(this), libraryBodyB(this), physics::toCp(anchr1),
                                           physics::toCp(anchr2), restLength, stiffness, damping));
}

Vec2 PhysicsJointSpring::getAnchr1() const { return physics::toVec2(cpDampedSpringGetAnchorA(constraint())); }
void PhysicsJointSpring::setAnchr1(const Vec2& anchor) {
    if (!refusedPlace("an anchor", anchor)) cpDampedSpringSetAnchorA(constraint(), physics::toCp(anchor));
}
Vec2 PhysicsJointSpring::getAnchr2() const { return physics::toVec2(cpDampedSpringGetAnchorB(constraint())); }
void PhysicsJointSpring::setAnchr2(const Vec2& anchor) {
    if (!refusedPlace("an anchor", anchor)) cpDampedSpringSetAnchorB(constraint(), physics::toCp(anchor));
}
float PhysicsJointSpring::getRestLength() const {
    return physics::toFloat(cpDampedSpringGetRestLength(constraint()));
}
// A length, so it gets the size check that the stiffness and damping setters do without.
void PhysicsJointSpring::setRestLength(float length) {
    if (!refusedPlace("a rest length", {length})) cpDampedSpringSetRestLength(constraint(), length);
}
float PhysicsJointSpring::getStiffness() const { return physics::toFloat(cpDampedSpringGetStiffness(constraint())); }
void PhysicsJointSpring::setStiffness(float stiffness) {
    if (!refused("a stiffness", {stiffness})) cpDampedSpringSetStiffness(constraint(), stiffness);
}
float PhysicsJointSpring::getDamping() const { return physics::toFloat(cpDampedSpringGetDamping(constraint())); }
void PhysicsJointSpring::setDamping(float damping) {
    if (!refused("a damping", {damping})) cpDampedSpringSetDamping(constraint(), damping);
}

// --- groove ---------------------------------------------------------------------------

PhysicsJointGroove* PhysicsJointGroove::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA,
                                                  const Vec2& grooveB, const Vec2& anchr2) {
    return make<PhysicsJointGroove>(a, b, grooveA, grooveB, anchr2);
}

bool PhysicsJointGroove::init(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA, const Vec2& grooveB,
                              const Vec2& anchr2) {
    if (!PhysicsJoint::init(a, b)) return false;
    // Four numbers describe the groove in body A's frame and two the anchor in body B's; one bad
    // number refuses the joint.
    if (refusedPlace("a groove", {grooveA.x, grooveA.y, grooveB.x, grooveB.y, anchr2.x, anchr2.y})) return false;
    return addConstraint(cpGrooveJointNew(libraryBodyA(this), libraryBodyB(this), physics::toCp(grooveA),
                                          physics::toCp(grooveB), physics::toCp(anchr2)));
}

Vec2 PhysicsJointGroove::getGrooveA() const { return physics::toVec2(cpGrooveJointGetGrooveA(constraint())); }
// The library works out the groove's direction again from the new end and the present other end.
// Moving both ends takes two calls, and between them the groove runs from the new point to the old
// one.
void PhysicsJointGroove::setGrooveA(const Vec2& groove) {
    if (!refusedPlace("a groove", groove)) cpGrooveJointSetGrooveA(constraint(), physics::toCp(groove));
}
Vec2 PhysicsJointGroove::getGrooveB() const { return physics::toVec2(cpGrooveJointGetGrooveB(constraint())); }
void PhysicsJointGroove::setGrooveB(const Vec2& groove) {
    if (!refusedPlace("a groove", groove)) cpGrooveJointSetGrooveB(constraint(), physics::toCp(groove));
}
Vec2 PhysicsJointGroove::getAnchr2() const { return physics::toVec2(cpGrooveJointGetAnchorB(constraint())); }
void PhysicsJointGroove::setAnchr2(const Vec2& anchor) {
    if (!refusedPlace("an anchor", anchor)) cpGrooveJointSetAnchorB(constraint(), physics::toCp(anchor));
}

// --- rotary spring --------------------------------------------------------------------

PhysicsJointRotarySpring* PhysicsJointRotarySpring::construct(PhysicsBody* a, PhysicsBody* b, float stiffness,
                                                              float damping) {
    return make<PhysicsJointRotarySpring>(a, b, stiffness, damping);
}

bool PhysicsJointRotarySpring::init(PhysicsBody* a, PhysicsBody* b, float stiffness, float damping) {
    if (!PhysicsJoint::init(a, b) || refused("a rotary spring", {stiffness, damping})) return false;
    // Engine rotations are clockwise degrees; the library's rest angle is
    // counter-clockwise radians.
    double restAngle = -(b->getRotation() - a->getRotation()) * physics::kRadiansPerDegree;
    return addConstraint(
        cpDampedRotarySpringNew(libraryBodyA(this), libraryBodyB(this), restAngle, stiffness, damping));
}

float PhysicsJointRotarySpring::getRestAngle() const {
    return physics::toFloat(cpDampedRotarySpringGetRestAngle(constraint()));
}
// Takes radians as they are, unlike the engine's rotations: a quarter turn is about 1.571 here,
// not 90.
void PhysicsJointRotarySpring::setRestAngle(float angle) {
    if (!refused("a rest angle", {angle})) cpDampedRotarySpringSetRestAngle(constraint(), angle);
}
float PhysicsJointRotarySpring::getStiffness() const {
    return physics::toFloat(cpDampedRotarySpringGetStiffness(constraint()));
}
void PhysicsJointRotarySpring::setStiffness(float stiffness) {
    if (!refused("a stiffness", {stiffness})) cpDampedRotarySpringSetStiffness(constraint(), stiffness);
}
float PhysicsJointRotarySpring::getDamping() const {
    return physics::toFloat(cpDampedRotarySpringGetDamping(constraint()));
}
void PhysicsJointRotarySpring::setDamping(float damping) {
    if (!refused("a damping", {damping})) cpDampedRotarySpringSetDamping(constraint(), damping);
}

// --- rotary limit ----------------------------------------------------------------------

PhysicsJointRotaryLimit* PhysicsJointRotaryLimit::construct(PhysicsBody* a, PhysicsBody* b, float min, float max) {
    return make<PhysicsJointRotaryLimit>(a, b, min, max);
}

PhysicsJointRotaryLimit* PhysicsJointRotaryLimit::construct(PhysicsBody* a, PhysicsBody* b) {
    // Equal limits leave no play: the difference between the two body angles is held at 0,
    // whatever it was at creation. Nothing is measured from the bodies, so null ones can go
    // straight to `make`, where the base `init` refuses them.
    return make<PhysicsJointRotaryLimit>(a, b, 0.0f, 0.0f);
}

bool PhysicsJointRotaryLimit::init(PhysicsBody* a, PhysicsBody* b, float min, float max) {
    if (!PhysicsJoint::init(a, b) || refusedPlace("a rotary limit", {min, max})) return false;
    // The limits are radians on body B's angle minus body A's: -0.5 and 0.5 allow about 28.6
    // degrees to either side.
    return addConstraint(cpRotaryLimitJointNew(libraryBodyA(this), libraryBodyB(this), min, max));
}

float PhysicsJointRotaryLimit::getMin() const { return physics::toFloat(cpRotaryLimitJointGetMin(constraint())); }
void PhysicsJointRotaryLimit::setMin(float min) {
    if (!refusedPlace("a minimum", {min})) cpRotaryLimitJointSetMin(constraint(), min);
}
float PhysicsJointRotaryLimit::getMax() const { return physics::toFloat(cpRotaryLimitJointGetMax(constraint())); }
void PhysicsJointRotaryLimit::setMax(float max) {
    if (!refusedPlace("a maximum", {max})) cpRotaryLimitJointSetMax(constraint(), max);
}

// --- ratchet, gear, motor ---------------------------------------------------------------

PhysicsJointRatchet* PhysicsJointRatchet::construct(PhysicsBody* a, PhysicsBody* b, float phase, float ratchet) {
    return make<PhysicsJointRatchet>(a, b, phase, ratchet);
}

bool PhysicsJointRatchet::init(PhysicsBody* a, PhysicsBody* b, float phase, float ratchet) {
    if (!PhysicsJoint::init(a, b) || refused("a ratchet", {phase, ratchet})) return false;
    // The ratchet is the angle between two clicks and the phase shifts them all, both in radians:
    // phase 0 and ratchet 0.5 put the clicks at 0, 0.5, 1.0 and so on.
    return addConstraint(cpRatchetJointNew(libraryBodyA(this), libraryBodyB(this), phase, ratchet));
}

// The solver moves this angle on as the joint clicks during steps, so the value read can differ
// from the one last set.
float PhysicsJointRatchet::getAngle() const { return physics::toFloat(cpRatchetJointGetAngle(constraint())); }
void PhysicsJointRatchet::setAngle(float angle) {
    if (!refused("an angle", {angle})) cpRatchetJointSetAngle(constraint(), angle);
}
float PhysicsJointRatchet::getPhase() const { return physics::toFloat(cpRatchetJointGetPhase(constraint())); }
void PhysicsJointRatchet::setPhase(float phase) {
    if (!refused("a phase", {phase})) cpRatchetJointSetPhase(constraint(), phase);
}
float PhysicsJointRatchet::getRatchet() const { return physics::toFloat(cpRatchetJointGetRatchet(constraint())); }
void PhysicsJointRatchet::setRatchet(float ratchet) {
    if (!refused("a ratchet", {ratchet})) cpRatchetJointSetRatchet(constraint(), ratchet);
}

PhysicsJointGear* PhysicsJointGear::construct(PhysicsBody* a, PhysicsBody* b, float phase, float ratio) {
    return make<PhysicsJointGear>(a, b, phase, ratio);
}

bool PhysicsJointGear::init(PhysicsBody* a, PhysicsBody* b, float phase, float ratio) {
    if (!PhysicsJoint::init(a, b) || refused("a gear", {phase, ratio})) return false;
    // The library holds B's angle times the ratio, minus A's angle, at the phase. With ratio 2 and
    // phase 0, A stands at 1 radian when B stands at 0.5, so A turns twice as fast.
    return addConstraint(cpGearJointNew(libraryBodyA(this), libraryBodyB(this), phase, ratio));
}

float PhysicsJointGear::getPhase() const { return physics::toFloat(cpGearJointGetPhase(constraint())); }
void PhysicsJointGear::setPhase(float phase) {
    if (!refused("a phase", {phase})) cpGearJointSetPhase(constraint(), phase);
}
float PhysicsJointGear::getRatio() const { return physics::toFloat(cpGearJointGetRatio(constraint())); }
void PhysicsJointGear::setRatio(float ratio) {
    if (!refused("a ratio", {ratio})) cpGearJointSetRatio(constraint(), ratio);
}

PhysicsJointMotor* PhysicsJointMotor::construct(PhysicsBody* a, PhysicsBody* b, float rate) {
    return make<PhysicsJointMotor>(a, b, rate);
}

bool PhysicsJointMotor::init(PhysicsBody* a, PhysicsBody* b, float rate) {
    if (!PhysicsJoint::init(a, b) || refused("a motor rate", {rate})) return false;
    // The rate is the speed of one body relative to the other, in radians per unit of simulated
    // time, not the speed of either alone. The library sets no force limit by default, so call
    // `setMaxForce` for a motor that should yield under load.
    return addConstraint(cpSimpleMotorNew(libraryBodyA(this), libraryBodyB(this), rate));
}

float PhysicsJointMotor::getRate() const { return physics::toFloat(cpSimpleMotorGetRate(constraint())); }
void PhysicsJointMotor::setRate(float rate) {
    if (!refused("a rate", {rate})) cpSimpleMotorSetRate(constraint(), rate);
}

}  // namespace brim
