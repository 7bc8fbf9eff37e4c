/*
 * Delivers a touching pair's contact phases to listeners and gathers their answers into one
 * verdict. The sender sets the phase and the arbiter on the contact before dispatching it; onEvent
 * picks the callback for that phase, asks the virtual hitTest whether the pair matters, and runs
 * the callback. Begin and pre-solve answers are folded together by addVerdict and collected by
 * resetResult, while post-solve and separate only notify. The solve records are thin views on the
 * same arbiter, so setters on the pre-solve record act directly on the pair.
 */
#include "physics/PhysicsContact.h"

#include "foundation/Log.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsHelper.h"
#include "physics/PhysicsShape.h"

namespace brim {

// --- contact --------------------------------------------------------------------

PhysicsContact::PhysicsContact(PhysicsShape* a, PhysicsShape* b) : EventCustom(kEventName), _shapeA(a), _shapeB(b) {}

PhysicsContact::~PhysicsContact() = default;

// The constructor is private, so each contact passes through this null check. The hitTest
// overrides rely on it when they call methods on both shapes without testing them.
PhysicsContact* PhysicsContact::construct(PhysicsShape* a, PhysicsShape* b) {
    if (!a || !b) return nullptr;
    return new PhysicsContact(a, b);
}

// Reading and resetting go together because addVerdict can only turn the result false. With
// answers true and then false this returns false and leaves true behind; without the reset, a
// refusal at begin would also refuse each later phase.
bool PhysicsContact::resetResult() {
    bool result = _result;
    _result = true;
    return result;
}

// Without an arbiter both readings stay as they were. Otherwise the last reading moves to
// _preContactData first, so the pair holds the two latest calls, which may both fall in one phase
// when two listeners run.
void PhysicsContact::generateContactData() {
    if (!_arbiter) return;
    _preContactData = std::move(_contactData);
    _contactData = std::make_unique<PhysicsContactData>();
    _contactData->count = cpArbiterGetCount(_arbiter);
    for (int i = 0; i < _contactData->count && i < PhysicsContactData::POINT_MAX; ++i) {
        _contactData->points[i] = physics::toVec2(cpArbiterGetPointA(_arbiter, i));
    }
    // The library has a normal to give only when there is at least one point; with none, the
    // normal keeps its default.
    if (_contactData->count > 0) _contactData->normal = physics::toVec2(cpArbiterGetNormal(_arbiter));
}

// --- solve records ------------------------------------------------------------------

float PhysicsContactPreSolve::getRestitution() const { return physics::toFloat(cpArbiterGetRestitution(_arbiter)); }
namespace {

/** A negative coefficient turns the solver's clamps inside out. */
bool refusedPreSolveCoefficient(const char* what, float value) {
    // NaN fails the first comparison and infinity the second, so both are refused, while zero
    // passes.
    if (value >= 0.0f && std::isfinite(value)) return false;
    log("PhysicsContactPreSolve: %s %g is negative or not finite; ignored", what, value);
    return true;
}

}  // namespace

void PhysicsContactPreSolve::setRestitution(float restitution) {
    // A refused value leaves the arbiter's present restitution in force.
    if (!refusedPreSolveCoefficient("a restitution", restitution)) cpArbiterSetRestitution(_arbiter, restitution);
}
float PhysicsContactPreSolve::getFriction() const { return physics::toFloat(cpArbiterGetFriction(_arbiter)); }
void PhysicsContactPreSolve::setFriction(float friction) {
    if (!refusedPreSolveCoefficient("a friction", friction)) cpArbiterSetFriction(_arbiter, friction);
}
Vec2 PhysicsContactPreSolve::getSurfaceVelocity() const {
    return physics::toVec2(cpArbiterGetSurfaceVelocity(_arbiter));
}
void PhysicsContactPreSolve::setSurfaceVelocity(const Vec2& velocity) {
    // A velocity may be negative, so only finiteness is checked; a refused one is dropped without
    // a log line.
    if (physics::isFinite(velocity)) cpArbiterSetSurfaceVelocity(_arbiter, physics::toCp(velocity));
}
void PhysicsContactPreSolve::ignore() { cpArbiterIgnore(_arbiter); }

float PhysicsContactPostSolve::getRestitution() const { return physics::toFloat(cpArbiterGetRestitution(_arbiter)); }
float PhysicsContactPostSolve::getFriction() const { return physics::toFloat(cpArbiterGetFriction(_arbiter)); }
Vec2 PhysicsContactPostSolve::getSurfaceVelocity() const {
    return physics::toVec2(cpArbiterGetSurfaceVelocity(_arbiter));
}

// --- listeners ------------------------------------------------------------------------

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
    return makeAutoreleased<EventListenerPhysicsContact>();
}

bool EventListenerPhysicsContact::init() {
    // The handler captures a bare this, so it must not be called after the listener is gone.
    return EventListenerCustom::init(PhysicsContact::kEventName, [this](EventCustom* event) { onEvent(event); });
}

// One callback of the four is enough; a listener with none of them reports itself unavailable.
bool EventListenerPhysicsContact::checkAvailable() {
    return contactBeginCallback || contactPreSolveCallback || contactPostSolveCallback || contactSeparateCallback;
}

bool EventListenerPhysicsContact::hitTest(PhysicsShape*, PhysicsShape*) { return true; }

void EventListenerPhysicsContact::onEvent(EventCustom* event) {
    // Another custom event sent under the same name fails this cast and is ignored.
    auto* contact = dynamic_cast<PhysicsContact*>(event);
    if (!contact) return;
    // A listener without a callback for the phase, or that does not care
    // about the pair, leaves the verdict to the others.
    auto cares = [&](bool hasCallback) { return hasCallback && hitTest(contact->getShapeA(), contact->getShapeB()); };
    switch (contact->getEventCode()) {
        case PhysicsContact::EventCode::BEGIN:
            // The cast is needed because std::function converts to bool only explicitly. The
            // callback test comes first in cares, so hitTest is not run for a phase nobody listens
            // to.
            if (cares(static_cast<bool>(contactBeginCallback))) {
                // Refreshed before the callback, so that getContactData already describes this
                // phase when it runs.
                contact->generateContactData();
                contact->addVerdict(contactBeginCallback(*contact));
            }
            break;
        case PhysicsContact::EventCode::PRESOLVE:
            if (cares(static_cast<bool>(contactPreSolveCallback))) {
                // The record lives on the stack for this one call, so a callback must not keep a
                // reference to it.
                PhysicsContactPreSolve solve(contact->getArbiter());
                contact->generateContactData();
                contact->addVerdict(contactPreSolveCallback(*contact, solve));
            }
            break;
        case PhysicsContact::EventCode::POSTSOLVE:
            if (cares(static_cast<bool>(contactPostSolveCallback))) {
                // No refresh and no verdict here: the callback sees whatever reading an earlier
                // begin or pre-solve callback caused, or null if none did.
                contactPostSolveCallback(*contact, PhysicsContactPostSolve(contact->getArbiter()));
            }
            break;
        case PhysicsContact::EventCode::SEPARATE:
            if (cares(static_cast<bool>(contactSeparateCallback))) contactSeparateCallback(*contact);
            break;
        default:
            break;
    }
}

// Passes a null copy through, so a clone whose creation failed comes back as null. The
// std::function objects are copied, so state captured by value is duplicated and state captured by
// reference is shared.
EventListenerPhysicsContact* EventListenerPhysicsContact::withCallbacksOf(EventListenerPhysicsContact* copy) const {
    if (!copy) return nullptr;
    copy->contactBeginCallback = contactBeginCallback;
    copy->contactPreSolveCallback = contactPreSolveCallback;
    copy->contactPostSolveCallback = contactPostSolveCallback;
    copy->contactSeparateCallback = contactSeparateCallback;
    return copy;
}

EventListenerPhysicsContact* EventListenerPhysicsContact::clone() { return withCallbacksOf(create()); }

EventListenerPhysicsContactWithBodies* EventListenerPhysicsContactWithBodies::create(PhysicsBody* bodyA,
                                                                                   PhysicsBody* bodyB) {
    return makeAutoreleased<EventListenerPhysicsContactWithBodies>(bodyA, bodyB);
}

bool EventListenerPhysicsContactWithBodies::init(PhysicsBody* bodyA, PhysicsBody* bodyB) {
    _bodyA = bodyA;
    _bodyB = bodyB;
    return EventListenerPhysicsContact::init();
}

// Compares addresses only and never reads through the stored bodies. A listener for P and Q
// accepts P-Q and Q-P but not P-R, whichever of the bodies' shapes touch.
bool EventListenerPhysicsContactWithBodies::hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) {
    PhysicsBody* a = shapeA->getBody();
    PhysicsBody* b = shapeB->getBody();
    return (a == _bodyA && b == _bodyB) || (a == _bodyB && b == _bodyA);
}

EventListenerPhysicsContactWithBodies* EventListenerPhysicsContactWithBodies::clone() {
    // The static_cast holds because withCallbacksOf returns the very pointer it was given, which
    // create made as this type.
    return static_cast<EventListenerPhysicsContactWithBodies*>(withCallbacksOf(create(_bodyA, _bodyB)));
}

EventListenerPhysicsContactWithShapes* EventListenerPhysicsContactWithShapes::create(PhysicsShape* shapeA,
                                                                                   PhysicsShape* shapeB) {
    return makeAutoreleased<EventListenerPhysicsContactWithShapes>(shapeA, shapeB);
}

bool EventListenerPhysicsContactWithShapes::init(PhysicsShape* shapeA, PhysicsShape* shapeB) {
    _shapeA = shapeA;
    _shapeB = shapeB;
    return EventListenerPhysicsContact::init();
}

// Narrower than the body test: another shape on the same body does not match.
bool EventListenerPhysicsContactWithShapes::hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) {
    return (shapeA == _shapeA && shapeB == _shapeB) || (shapeA == _shapeB && shapeB == _shapeA);
}

EventListenerPhysicsContactWithShapes* EventListenerPhysicsContactWithShapes::clone() {
    return static_cast<EventListenerPhysicsContactWithShapes*>(withCallbacksOf(create(_shapeA, _shapeB)));
}

EventListenerPhysicsContactWithGroup* EventListenerPhysicsContactWithGroup::create(int group) {
    return makeAutoreleased<EventListenerPhysicsContactWithGroup>(group);
}

bool EventListenerPhysicsContactWithGroup::init(int group) {
    _group = group;
    return EventListenerPhysicsContact::init();
}

// One matching shape is enough: group 3 accepts a pair with groups 3 and 5. Group 0 accepts a pair
// as soon as one shape reports 0.
bool EventListenerPhysicsContactWithGroup::hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) {
    return shapeA->getGroup() == _group || shapeB->getGroup() == _group;
}

EventListenerPhysicsContactWithGroup* EventListenerPhysicsContactWithGroup::clone() {
    return static_cast<EventListenerPhysicsContactWithGroup*>(withCallbacksOf(create(_group)));
}

}  // namespace brim
