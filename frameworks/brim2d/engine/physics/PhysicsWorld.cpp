/*
 * Drives a Chipmunk space for one scene and decides when bodies, shapes and joints enter or leave
 * it. Requests act at once while the space is unlocked; otherwise they wait in queues that update
 * empties before it steps. Bodies and joints are synced from their current state, and a joint's
 * constraints enter once both bodies are in the space and one of them can move. During a step the
 * library calls back into the contact handlers, which filter each pair and dispatch events to the
 * scene. Queries read the space directly and map its shapes back to engine shapes.
 */
#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "2d/Scene.h"
#include "director/EventDispatcher.h"
#include "foundation/Log.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsDebugDraw.h"
#include "physics/PhysicsHandles.h"
#include "physics/PhysicsHelper.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShape.h"

namespace brim {

namespace {

// The result tells the caller whether the item was queued at all; requestAddJoint uses it to see
// that a removal was still pending.
template <typename T>
bool eraseFrom(std::vector<T*>& list, T* item) {
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

/** The first body of the queue, off it and retained for the caller; null for none. */
PhysicsBody* takeFirst(Vector<PhysicsBody*>& queue) {
    if (queue.empty()) return nullptr;
    PhysicsBody* body = queue.front();
    // Retained before the erase, because the queue may hold the last reference. The caller
    // releases the body when done with it.
    body->retain();
    queue.erase(0);
    return body;
}

template <typename T>
void appendOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// These kinds act on rotation alone, so canSolve looks at the bodies' moments for them and at the
// masses for the rest. A constraint kind missing here would be judged by mass.
bool isAngular(const cpConstraint* constraint) {
    return cpConstraintIsGearJoint(constraint) || cpConstraintIsRotaryLimitJoint(constraint) ||
           cpConstraintIsRatchetJoint(constraint) || cpConstraintIsDampedRotarySpring(constraint) ||
           cpConstraintIsSimpleMotor(constraint);
}

/**
 * The library's solver divides by the bodies' summed inverse masses (or
 * moments, for the angular kinds): with both infinite its debug build ends
 * the program, and its release build fills the bodies with NaN.
 */
bool canSolve(const cpConstraint* constraint) {
    cpBody* a = cpConstraintGetBodyA(constraint);
    cpBody* b = cpConstraintGetBodyB(constraint);
    if (isAngular(constraint)) return !std::isinf(cpBodyGetMoment(a)) || !std::isinf(cpBodyGetMoment(b));
    return !std::isinf(cpBodyGetMass(a)) || !std::isinf(cpBodyGetMass(b));
}

// A joint may be built from several constraints, and one that cannot be solved keeps the whole
// joint out. A handle without constraints counts as solvable.
bool canSolve(const PhysicsJointHandle* handle) {
    const auto& constraints = handle->getConstraints();
    return std::all_of(constraints.begin(), constraints.end(),
                       [](const cpConstraint* constraint) { return canSolve(constraint); });
}

}  // namespace

// The library's four collision callbacks, with the world as their user data.
struct PhysicsWorld::ContactCallbacks {
    static cpBool begin(cpArbiter* arbiter, cpSpace*, cpDataPointer data) {
        CP_ARBITER_GET_SHAPES(arbiter, a, b);
        PhysicsContact* contact =
            PhysicsContact::construct(PhysicsShapeHandle::findShape(a), PhysicsShapeHandle::findShape(b));
        // Shapes no engine shape owns are the library's own business.
        if (!contact) return cpTrue;
        // Stored before the handler runs, so the later callbacks for this pair find the same
        // contact whatever begin answers.
        cpArbiterSetUserData(arbiter, contact);
        contact->setArbiter(arbiter);
        return static_cast<PhysicsWorld*>(data)->handleContactBegin(*contact);
    }
    static cpBool preSolve(cpArbiter* arbiter, cpSpace*, cpDataPointer data) {
        auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arbiter));
        // No contact means begin found no engine shapes for the pair, so the library's normal
        // response goes ahead.
        return contact ? static_cast<PhysicsWorld*>(data)->handleContactPreSolve(*contact) : cpTrue;
    }
    static void postSolve(cpArbiter* arbiter, cpSpace*, cpDataPointer data) {
        auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arbiter));
        if (contact) static_cast<PhysicsWorld*>(data)->handleContactPostSolve(*contact);
    }
    // Ends the contact that begin allocated. It is deleted right after the event, so a listener
    // must not keep a pointer to it. Clearing the user data first leaves the arbiter without a
    // dangling pointer.
    static void separate(cpArbiter* arbiter, cpSpace*, cpDataPointer data) {
        auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arbiter));
        if (!contact) return;
        static_cast<PhysicsWorld*>(data)->handleContactSeparate(*contact);
        cpArbiterSetUserData(arbiter, nullptr);
        delete contact;
    }
};

// --- creation -------------------------------------------------------------------

struct PhysicsWorld::BodyLists {
    Vector<PhysicsBody*> bodies;
    // Bodies added, removed, enabled or disabled while the space was locked.
    Vector<PhysicsBody*> delaySync;
    // Bodies to enter the space that another world's space still holds.
    Vector<PhysicsBody*> waiting;
};

// Defined below BodyLists because make_unique needs the complete type, which the header only
// declares.
PhysicsWorld::PhysicsWorld() : _bodyLists(std::make_unique<BodyLists>()) {}

const Vector<PhysicsBody*>& PhysicsWorld::getAllBodies() const { return _bodyLists->bodies; }

PhysicsWorld* PhysicsWorld::construct(Scene* scene) {
    auto* world = new PhysicsWorld();
    if (world->init(scene)) return world;
    // The destructor then runs with a null space handle. That works because the lists are empty
    // and _delayDirty is false, which ends the flush loop before isLocked would read the handle.
    delete world;
    return nullptr;
}

void PhysicsWorld::registerWorldFactory() {
    NodePhysicsWorld::setFactory([](Scene* scene) -> NodePhysicsWorld* { return construct(scene); });
}

bool PhysicsWorld::init(Scene* scene) {
    _spaceHandle = PhysicsSpaceHandle::create();
    if (!_spaceHandle) return false;
    _scene = scene;
    // Bodies that left this world inside a step find it again through the space.
    cpSpaceSetUserData(_spaceHandle->getSpace(), this);
    _spaceHandle->setGravity(_gravity);
    // The default handler covers the pairs that have no handler of their own, so filtering by
    // category, mask and group happens in handleContactBegin and not in the library.
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(_spaceHandle->getSpace());
    handler->beginFunc = &ContactCallbacks::begin;
    handler->preSolveFunc = &ContactCallbacks::preSolve;
    handler->postSolveFunc = &ContactCallbacks::postSolve;
    handler->separateFunc = &ContactCallbacks::separate;
    handler->userData = this;
    return true;
}

PhysicsWorld::~PhysicsWorld() {
    // Set first, since taking shapes out below can end contacts, and dispatchContact must by then
    // be silent.
    _destroying = true;
    // Joints go before bodies, so removeBody finds fewer of them left to destroy, and the space
    // goes last because both removals still use it.
    removeAllJoints(true);
    removeAllBodies();
    // Changes still queued hold bodies and shapes: run them while the space exists.
    flushPendingChanges();
    delete _spaceHandle;
    delete _debugDraw;
}

// --- settings -------------------------------------------------------------------

void PhysicsWorld::setGravity(const Vec2& gravity) {
    if (!physics::isFinite(gravity)) {
        log("PhysicsWorld: a gravity that is not finite is ignored");
        return;
    }
    _gravity = gravity;
    _spaceHandle->setGravity(gravity);
    // Each body's compensation was worked out from the old gravity and would no longer cancel the
    // new one.
    for (PhysicsBody* body : _bodyLists->bodies) body->refreshGravityCompensation();
}

void PhysicsWorld::setSpeed(float speed) {
    // NaN fails the comparison and infinity fails isfinite, so in both cases the old speed stays.
    if (speed >= 0.0f && std::isfinite(speed)) _speed = speed;
}

void PhysicsWorld::setUpdateRate(int rate) {
    if (rate > 0) _updateRate = rate;
}

void PhysicsWorld::setDebugDrawMask(int mask) {
    if (mask == DEBUGDRAW_NONE) {
        // The drawer is made again by drawDebug when a later mask asks for it.
        delete _debugDraw;
        _debugDraw = nullptr;
    }
    _debugDrawMask = mask;
}

PhysicsBody* PhysicsWorld::getBody(int tag) const {
    for (PhysicsBody* body : _bodyLists->bodies) {
        if (body->getTag() == tag) return body;
    }
    return nullptr;
}

bool PhysicsWorld::isLocked() const { return _spaceHandle->isLocked(); }

// --- bodies ---------------------------------------------------------------------

void PhysicsWorld::addBody(NodePhysicsBody* nodeBody) {
    auto* body = static_cast<PhysicsBody*>(nodeBody);
    if (!body || body->getWorld() == this) return;
    if (body->getWorld()) body->removeFromWorld();
    // Linked first: entering the space gives the body the compensation of this world's gravity.
    body->setWorld(this);
    _bodyLists->bodies.pushBack(body);
    requestAddBody(body);
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (!body || body->getWorld() != this) return;
    // A copy, because forgetJoint changes the body's own list during the loop.
    std::vector<PhysicsJoint*> joints = body->getJoints();
    for (PhysicsJoint* joint : joints) {
        // Passed false so that the joint is not deleted yet: both bodies must forget it first, and
        // finishDestroyedJoint then deletes it or, if its constraints still wait to leave a locked
        // space, marks it for the flush.
        removeJoint(joint, false);
        if (PhysicsBody* other = joint->otherBody(body)) other->forgetJoint(joint);
        body->forgetJoint(joint);
        finishDestroyedJoint(joint);
    }
    // Unlinked before its shapes leave the space: a separate handler that
    // puts the body's node back then links it anew, and the re-add it queues
    // follows this removal instead of being undone by it.
    body->retain();  // the world's list may hold the last reference
    body->setWorld(nullptr);
    _bodyLists->bodies.eraseObject(body);
    requestRemoveBody(body);
    body->release();
}

void PhysicsWorld::removeBody(int tag) {
    if (PhysicsBody* body = getBody(tag)) removeBody(body);
}

void PhysicsWorld::removeAllBodies() {
    while (!_bodyLists->bodies.empty()) removeBody(_bodyLists->bodies.front());
}

// A request only says that the body's place may have changed. Where its
// library side belongs is read from the body once the space lets it move:
// any mix of adds, removals, enables and disables inside a locked step then
// ends where the last of them asked, as it would have outside the step.
void PhysicsWorld::requestAddBody(PhysicsBody* body) { requestSyncBody(body); }

void PhysicsWorld::requestRemoveBody(PhysicsBody* body) { requestSyncBody(body); }

// Adds and removals share this path because the request carries no direction. For example, remove
// then add inside one step queues the body once; at the flush syncBody finds it both wanted and
// held, and does nothing.
void PhysicsWorld::requestSyncBody(PhysicsBody* body) {
    if (!body) return;
    if (isLocked()) {
        // One entry per body is enough, since the flush reads the body's state at that time and
        // not at the time of the request.
        if (!_bodyLists->delaySync.contains(body)) _bodyLists->delaySync.pushBack(body);
        _delayDirty = true;
        return;
    }
    syncBody(body);
}

bool PhysicsWorld::wantsInSpace(const PhysicsBody* body) const {
    return body->getWorld() == this && body->isEnabled();
}

// Compares where the body should be with where it is. When the two agree nothing happens, so
// calling it again is harmless.
void PhysicsWorld::syncBody(PhysicsBody* body) {
    const bool wanted = wantsInSpace(body);
    if (wanted && !holdsInSpace(body)) {
        if (heldByAnotherSpace(body)) {
            // Moved here inside another world's step: the library ends the
            // program on a body or shape in two spaces, so it enters once
            // that world has let it go.
            if (!_bodyLists->waiting.contains(body)) _bodyLists->waiting.pushBack(body);
            return;
        }
        addBodyNow(body);
    } else if (!wanted && holdsInSpace(body)) {
        removeBodyNow(body);
    }
}

bool PhysicsWorld::heldByAnotherSpace(const PhysicsBody* body) const {
    cpSpace* own = _spaceHandle->getSpace();
    auto elsewhere = [own](cpSpace* space) { return space && space != own; };
    if (elsewhere(cpBodyGetSpace(body->getLibraryBody()))) return true;
    // The shapes are checked too, because addBodyNow gives the space no library body for a body
    // that is not dynamic: its shapes are then the sole sign that another space holds it.
    for (PhysicsShape* shape : body->getShapes()) {
        for (cpShape* part : shape->getShapeHandle()->getShapes()) {
            if (elsewhere(cpShapeGetSpace(part))) return true;
        }
    }
    return false;
}

void PhysicsWorld::addBodyNow(PhysicsBody* body) {
    if (!body->isEnabled() || _bodiesInSpace.count(body)) return;
    // Inserted before anything else, because syncJoint below asks holdsInSpace and would otherwise
    // keep this body's joints out.
    _bodiesInSpace.insert(body);
    body->refreshGravityCompensation();
    if (body->isDynamic()) _spaceHandle->addBody(body->getLibraryBody());
    for (PhysicsShape* shape : body->getShapes()) addShape(shape);
    // Runs for both ends of a joint. With A entering before B, the call for A leaves the
    // constraints out as B is missing, and the call for B puts them in.
    for (PhysicsJoint* joint : body->getJoints()) syncJoint(joint);
}

void PhysicsWorld::removeBodyNow(PhysicsBody* body) {
    // Erased first, so that syncJoint sees the body as gone and takes the constraints out.
    _bodiesInSpace.erase(body);
    body->refreshGravityCompensation();
    // The constraints go first: none may hold a body outside the space.
    for (PhysicsJoint* joint : body->getJoints()) syncJoint(joint);
    for (PhysicsShape* shape : body->getShapes()) removeShape(shape);
    _spaceHandle->removeBody(body->getLibraryBody());
}

void PhysicsWorld::flushPendingBodies() {
    if (isLocked()) return;
    // Taken one at a time from the live queue: a removal's separate handler
    // may change a body again, which queues it anew.
    while (PhysicsBody* body = takeFirst(_bodyLists->delaySync)) {
        // If another space still holds the body, this moves it to the waiting list, so the loop
        // ends instead of taking the same body again and again.
        syncBody(body);
        body->release();
    }
}

// --- shapes ---------------------------------------------------------------------

void PhysicsWorld::addShape(PhysicsShape* shape) {
    if (!shape || retryShapeWhenUnlocked(&PhysicsWorld::addShape, shape)) return;
    _spaceHandle->addShape(shape->getShapeHandle());
}

void PhysicsWorld::removeShape(PhysicsShape* shape) {
    if (!shape || retryShapeWhenUnlocked(&PhysicsWorld::removeShape, shape)) return;
    _spaceHandle->removeShape(shape->getShapeHandle());
}

// Returns true when the change was queued, in which case the caller must stop. The queued call
// goes through the same method again, so it would queue itself once more if the space were locked
// by then.
bool PhysicsWorld::retryShapeWhenUnlocked(void (PhysicsWorld::*change)(PhysicsShape*), PhysicsShape* shape) {
    if (!isLocked()) return false;
    // The shape may lose its last other owner before the next update.
    shape->retain();
    runWhenUnlocked([this, change, shape] {
        (this->*change)(shape);
        // Balances the retain above. A queued change that was dropped without running would leak
        // the shape.
        shape->release();
    });
    return true;
}

// Queues the change even when the space is unlocked at the moment, so callers that want it done at
// once must test the lock themselves.
void PhysicsWorld::runWhenUnlocked(std::function<void()> change) {
    _delayChanges.push_back(std::move(change));
    _delayDirty = true;
}

// --- joints ---------------------------------------------------------------------

void PhysicsWorld::addJoint(PhysicsJoint* joint) {
    if (!joint || joint->getWorld() == this) return;
    if (joint->getWorld()) joint->removeFormWorld();
    // Comes before setWorld, so the joint's world is not yet this one while its constraints enter.
    requestAddJoint(joint);
    _joints.push_back(joint);
    joint->setWorld(this);
}

void PhysicsWorld::removeJoint(PhysicsJoint* joint, bool destroy) {
    if (!joint || joint->getWorld() != this) return;
    // Must come before finishDestroyedJoint, which looks in the removal queue this call fills to
    // tell whether the joint can be deleted now.
    requestRemoveJoint(joint);
    _joints.remove(joint);
    joint->setWorld(nullptr);
    if (!destroy) return;
    if (PhysicsBody* a = joint->getBodyA()) a->forgetJoint(joint);
    if (PhysicsBody* b = joint->getBodyB()) b->forgetJoint(joint);
    finishDestroyedJoint(joint);
}

void PhysicsWorld::removeAllJoints(bool destroy) {
    std::list<PhysicsJoint*> joints;
    // The loop walks a private list while removeJoint edits _joints. Each joint is put back just
    // before its removal, so the search in _joints.remove has a list of one to go through.
    joints.swap(_joints);
    for (PhysicsJoint* joint : joints) {
        _joints.push_back(joint);
        removeJoint(joint, destroy);
    }
}

// False means that no removal is queued here and the joint was left unmarked, so this world will
// not delete it.
bool PhysicsWorld::deleteWhenOutOfSpace(PhysicsJoint* joint) {
    if (std::find(_delayRemoveJoints.begin(), _delayRemoveJoints.end(), joint) == _delayRemoveJoints.end()) {
        return false;
    }
    joint->setDestroyMark(true);
    return true;
}

void PhysicsWorld::finishDestroyedJoint(PhysicsJoint* joint) {
    if (std::find(_delayRemoveJoints.begin(), _delayRemoveJoints.end(), joint) != _delayRemoveJoints.end()) {
        // The queue still points at the joint and its handle is needed to take the constraints
        // out, so flushPendingJoints deletes it afterwards.
        joint->setDestroyMark(true);
    } else {
        delete joint;
    }
}

void PhysicsWorld::requestAddJoint(PhysicsJoint* joint) {
    // Undoes a removal asked for in the same locked step. The joint is then still in
    // _jointsWanted, so the next line returns and its constraints stay where they are.
    if (eraseFrom(_delayRemoveJoints, joint)) joint->_leavingWorld = nullptr;
    if (_jointsWanted.count(joint)) return;
    if (!isLocked()) {
        addJointNow(joint);
        return;
    }
    appendOnce(_delayAddJoints, joint);
    _delayDirty = true;
}

void PhysicsWorld::requestRemoveJoint(PhysicsJoint* joint) {
    // Cancels an add that has not run yet. Such a joint is not in _jointsWanted, so nothing is
    // left to remove. Together with requestAddJoint this keeps a joint out of both queues at once.
    eraseFrom(_delayAddJoints, joint);
    // Constraints are only ever in the space of a wanted joint.
    if (!_jointsWanted.count(joint)) return;
    if (isLocked()) {
        appendOnce(_delayRemoveJoints, joint);
        // Names the world whose queue still points at the joint after removeJoint has cleared its
        // world. It is reset when the removal runs or is cancelled.
        joint->_leavingWorld = this;
        _delayDirty = true;
        return;
    }
    removeJointNow(joint);
}

void PhysicsWorld::addJointNow(PhysicsJoint* joint) {
    if (!joint || !joint->getJointHandle()) return;
    // Being wanted does not put the constraints in the space yet: syncJoint does so when both
    // bodies are there, now or as a later addBodyNow brings the second one in.
    _jointsWanted.insert(joint);
    syncJoint(joint);
}

void PhysicsWorld::removeJointNow(PhysicsJoint* joint) {
    _jointsWanted.erase(joint);
    _jointsUnsolvable.erase(joint);
    _spaceHandle->removeJoint(joint->getJointHandle());
}

// Works out the joint's place afresh on each call, so it can follow a change to the joint, to
// either body's place in the space, or to a body's mass or moment.
void PhysicsWorld::syncJoint(PhysicsJoint* joint) {
    const PhysicsJointHandle* handle = joint->getJointHandle();
    bool wanted = _jointsWanted.count(joint) && holdsInSpace(joint->getBodyA()) && holdsInSpace(joint->getBodyB());
    if (wanted && !canSolve(handle)) {
        wanted = false;
        // insert reports true just the first time, so repeated syncs do not repeat the message.
        // Once the joint becomes solvable or loses a body from the space it is erased below, and a
        // later relapse is logged again.
        if (_jointsUnsolvable.insert(joint).second) {
            log("PhysicsWorld: a joint between two bodies that cannot move stays out of the simulation until "
                "one can");
        }
    } else {
        _jointsUnsolvable.erase(joint);
    }
    if (wanted) {
        _spaceHandle->addJoint(handle);
    } else {
        _spaceHandle->removeJoint(handle);
    }
}

void PhysicsWorld::refreshJoints(PhysicsBody* body) {
    if (!body || body->getJoints().empty()) return;
    if (isLocked()) {
        // The body may lose its last other owner before the next update.
        body->retain();
        runWhenUnlocked([this, body] {
            refreshJoints(body);
            body->release();
        });
        return;
    }
    std::vector<PhysicsJoint*> joints = body->getJoints();
    for (PhysicsJoint* joint : joints) {
        // The second test covers a joint that left this world inside a step: its world is already
        // cleared, but its constraints stay in the space until the flush.
        if (joint->getWorld() == this || _jointsWanted.count(joint)) syncJoint(joint);
    }
}

void PhysicsWorld::flushPendingJoints() {
    if (isLocked()) return;
    std::vector<PhysicsJoint*> adding;
    // Swapped out so that the loop does not walk a list that new requests could grow.
    adding.swap(_delayAddJoints);
    for (PhysicsJoint* joint : adding) addJointNow(joint);
    std::vector<PhysicsJoint*> removing;
    removing.swap(_delayRemoveJoints);
    for (PhysicsJoint* joint : removing) {
        joint->_leavingWorld = nullptr;
        removeJointNow(joint);
        // Deleted last, because removeJointNow still reads the joint's handle.
        if (joint->isDestroyMarked()) delete joint;
    }
}

// --- stepping -------------------------------------------------------------------

bool PhysicsWorld::hasPendingChanges() const {
    return !_bodyLists->delaySync.empty() || !_delayAddJoints.empty() ||
           !_delayRemoveJoints.empty() || !_delayChanges.empty();
}

void PhysicsWorld::runPendingChanges() {
    std::vector<std::function<void()>> changes;
    // A change may queue further changes. They land in the emptied member list and run in the next
    // round of flushPendingChanges.
    changes.swap(_delayChanges);
    for (auto& change : changes) change();
}

void PhysicsWorld::flushPendingChanges() {
    // Repeats because the handlers and changes run here can queue new work. Joints go first, so a
    // new joint is already wanted when its bodies enter in the same round.
    while (_delayDirty && !isLocked()) {
        flushPendingJoints();
        flushPendingBodies();
        runPendingChanges();
        _delayDirty = hasPendingChanges();
    }
    // Bodies another world's space still holds try again at the next update.
    while (PhysicsBody* body = takeFirst(_bodyLists->waiting)) {
        if (!_bodyLists->delaySync.contains(body)) _bodyLists->delaySync.pushBack(body);
        body->release();
        _delayDirty = true;
    }
}

void PhysicsWorld::update(float delta) {
    // Before the step, so that whatever was queued since the last update takes part in it.
    flushPendingChanges();
    _updateTime += delta;
    ++_updateRateCount;
    // With a rate of 3 and updates of 0.02 s, two updates only gather time and the third steps by
    // 0.06 s, times the speed.
    if (_updateRateCount >= _updateRate) {
        stepSpace();
        _updateRateCount = 0;
        // Cleared even if stepSpace refused the time; otherwise one NaN delta would stay in the
        // sum and block all later steps.
        _updateTime = 0.0f;
    }
    if (_debugDrawMask != DEBUGDRAW_NONE) drawDebug();
}

void PhysicsWorld::stepSpace() {
    float seconds = _updateTime * _speed;
    if (!std::isfinite(seconds)) {
        log("PhysicsWorld: a frame time that is not finite is ignored");
        return;
    }
    _spaceHandle->step(seconds);
    // A body's update can end in a listener that removes bodies: walk a copy.
    Vector<PhysicsBody*> bodies = _bodyLists->bodies;
    // Also the bodies that left the world inside the step and wait to leave the space.
    for (PhysicsBody* body : _bodiesInSpace) body->stopIfDiverged();
    // A body that an earlier listener removed is still in the copy and gets its update too.
    for (PhysicsBody* body : bodies) body->update(seconds);
}

// --- contacts -------------------------------------------------------------------

bool PhysicsWorld::jointHasOwner(const PhysicsJoint* joint) const {
    return std::find(_joints.begin(), _joints.end(), joint) != _joints.end();
}

// The handlers pass 1 for begin, 2 for pre-solve, 3 for post-solve and 4 for separate. The number
// is cast unchecked, so it must stay in line with PhysicsContact::EventCode.
void PhysicsWorld::dispatchContact(PhysicsContact& contact, int eventCode) {
    if (_destroying || !_scene) return;
    contact.setEventCode(static_cast<PhysicsContact::EventCode>(eventCode));
    contact.setWorld(this);
    _scene->getEventDispatcher()->dispatchEvent(&contact);
}

bool PhysicsWorld::handleContactBegin(PhysicsContact& contact) {
    PhysicsShape* shapeA = contact.getShapeA();
    PhysicsShape* shapeB = contact.getShapeB();
    PhysicsBody* bodyA = shapeA->getBody();
    PhysicsBody* bodyB = shapeB->getBody();
    if (bodyA) {
        std::vector<PhysicsJoint*> joints = bodyA->getJoints();
        for (PhysicsJoint* joint : joints) {
            // Only a joint that is in this world's list and has collision turned off may part its
            // two bodies.
            if (joint->isCollisionEnabled() || !jointHasOwner(joint)) continue;
            if (joint->otherBody(bodyA) == bodyB) {
                // Turned off so that the later stages of this pair reach no listener either.
                contact.setNotificationEnable(false);
                return false;
            }
        }
    }
    // Both directions must match for events. With A in category 1 testing 2 and B in category 2
    // testing 0, the first test gives 1 & 0 = 0 and the pair stays silent, though it may still
    // collide.
    if ((shapeA->getCategoryBitmask() & shapeB->getContactTestBitmask()) == 0 ||
        (shapeA->getContactTestBitmask() & shapeB->getCategoryBitmask()) == 0) {
        contact.setNotificationEnable(false);
    }
    bool collide;
    // A shared group other than 0 overrides the collision masks: two shapes in group -1 pass
    // through each other and two in group 1 collide, whatever their masks say.
    if (shapeA->getGroup() != 0 && shapeA->getGroup() == shapeB->getGroup()) {
        collide = shapeA->getGroup() > 0;
    } else {
        collide = (shapeA->getCategoryBitmask() & shapeB->getCollisionBitmask()) != 0 &&
                  (shapeB->getCategoryBitmask() & shapeA->getCollisionBitmask()) != 0;
    }
    // Sent even when the filters rule out a collision, so listeners can learn of an overlap
    // without a physical response. The result is then ignored, as the next line returns false.
    if (contact.isNotificationEnabled()) dispatchContact(contact, 1);
    if (!collide) return false;
    return contact.resetResult();
}

bool PhysicsWorld::handleContactPreSolve(PhysicsContact& contact) {
    // A silent pair has no listener to ask, so it is solved as usual.
    if (!contact.isNotificationEnabled()) return true;
    dispatchContact(contact, 2);
    return contact.resetResult();
}

void PhysicsWorld::handleContactPostSolve(PhysicsContact& contact) {
    if (contact.isNotificationEnabled()) dispatchContact(contact, 3);
}

void PhysicsWorld::handleContactSeparate(PhysicsContact& contact) {
    if (contact.isNotificationEnabled()) dispatchContact(contact, 4);
}

// --- queries ----------------------------------------------------------------------

namespace {

// One record per running query, so a query started from another's callback
// keeps its own "go on" flag.
template <typename Callback>
struct QueryState {
    PhysicsWorld& world;
    // A reference, not a copy: the record lives on the stack of the query call and must not
    // outlive it.
    const Callback& callback;
    void* data;
    bool goOn = true;
    Vec2 start;
    Vec2 end;
};

using ShapeQuery = QueryState<PhysicsQueryPointCallbackFunc>;

void reportShape(cpShape* libraryShape, ShapeQuery& query) {
    // The library keeps reporting hits after the callback has returned false, so the remaining
    // ones are dropped here.
    if (!query.goOn) return;
    if (PhysicsShape* shape = PhysicsShapeHandle::findShape(libraryShape)) {
        query.goOn = query.callback(query.world, *shape, query.data);
    }
}

void pointQueryHit(cpShape* shape, cpVect, cpFloat, cpVect, void* data) {
    reportShape(shape, *static_cast<ShapeQuery*>(data));
}

void boxQueryHit(cpShape* shape, void* data) { reportShape(shape, *static_cast<ShapeQuery*>(data)); }

void collectShape(cpShape* libraryShape, cpVect, cpFloat, cpVect, void* data) {
    if (PhysicsShape* shape = PhysicsShapeHandle::findShape(libraryShape)) {
        static_cast<Vector<PhysicsShape*>*>(data)->pushBack(shape);
    }
}

void rayHit(cpShape* libraryShape, cpVect point, cpVect normal, cpFloat alpha, void* data) {
    (void)point;
    auto& query = *static_cast<QueryState<PhysicsRayCastCallbackFunc>*>(data);
    if (!query.goOn) return;
    PhysicsShape* shape = PhysicsShapeHandle::findShape(libraryShape);
    if (!shape) return;
    PhysicsRayCastInfo info;
    info.shape = shape;
    info.start = query.start;
    info.end = query.end;
    auto t = static_cast<float>(alpha);
    // Computed from the fraction in engine coordinates, which keeps it in line with start and end.
    // From (0, 0) to (10, 0) a fraction of 0.25 gives (2.5, 0).
    info.contact = query.start + (query.end - query.start) * t;
    info.normal = physics::toVec2(normal);
    info.fraction = t;
    query.goOn = query.callback(query.world, info, query.data);
}

// Returns true when the query must not run. One NaN or infinite value among them is enough.
bool refuseQuery(const char* what, std::initializer_list<float> values) {
    if (physics::allFinite(values)) return false;
    log("PhysicsWorld: a %s query with values that are not finite is ignored", what);
    return true;
}

}  // namespace

PhysicsShape* PhysicsWorld::getShape(const Vec2& point) const {
    if (refuseQuery("point", {point.x, point.y})) return nullptr;
    // With a search distance of 0, a shape that is merely near the point does not count.
    cpShape* shape = cpSpacePointQueryNearest(_spaceHandle->getSpace(), physics::toCp(point), 0,
                                              CP_SHAPE_FILTER_ALL, nullptr);
    return shape ? PhysicsShapeHandle::findShape(shape) : nullptr;
}

Vector<PhysicsShape*> PhysicsWorld::getShapes(const Vec2& point) const {
    Vector<PhysicsShape*> shapes;
    if (refuseQuery("point", {point.x, point.y})) return shapes;
    cpSpacePointQuery(_spaceHandle->getSpace(), physics::toCp(point), 0, CP_SHAPE_FILTER_ALL, &collectShape,
                      &shapes);
    return shapes;
}

void PhysicsWorld::queryPoint(const PhysicsQueryPointCallbackFunc& callback, const Vec2& point, void* data) {
    if (!callback || refuseQuery("point", {point.x, point.y})) return;
    ShapeQuery query{*this, callback, data};
    cpSpacePointQuery(_spaceHandle->getSpace(), physics::toCp(point), 0, CP_SHAPE_FILTER_ALL, &pointQueryHit,
                      &query);
}

void PhysicsWorld::queryRect(const PhysicsQueryRectCallbackFunc& callback, const Rect& rect, void* data) {
    if (!callback || refuseQuery("rectangle", {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height})) {
        return;
    }
    ShapeQuery query{*this, callback, data};
    cpSpaceBBQuery(_spaceHandle->getSpace(), physics::toCp(rect), CP_SHAPE_FILTER_ALL, &boxQueryHit, &query);
}

void PhysicsWorld::rayCast(const PhysicsRayCastCallbackFunc& callback, const Vec2& point1, const Vec2& point2,
                           void* data) {
    if (!callback || refuseQuery("ray", {point1.x, point1.y, point2.x, point2.y})) return;
    // Filled by position, so the order of QueryState's fields matters here: true is the starting
    // value of goOn.
    QueryState<PhysicsRayCastCallbackFunc> query{*this, callback, data, true, point1, point2};
    cpSpaceSegmentQuery(_spaceHandle->getSpace(), physics::toCp(point1), physics::toCp(point2), 0,
                        CP_SHAPE_FILTER_ALL, &rayHit, &query);
}

// --- debug drawing ------------------------------------------------------------------

void PhysicsWorld::drawDebug() {
    if (!_debugDraw) _debugDraw = new PhysicsDebugDraw(*this);
    // Without bodies nothing is drawn, joints included. end is called only after a begin that
    // succeeded.
    if (_bodyLists->bodies.empty() || !_debugDraw->begin()) return;
    if (_debugDrawMask & DEBUGDRAW_SHAPE) {
        for (PhysicsBody* body : _bodyLists->bodies) {
            if (!body->isEnabled()) continue;
            for (PhysicsShape* shape : body->getShapes()) _debugDraw->drawShape(*shape);
        }
    }
    if (_debugDrawMask & DEBUGDRAW_JOINT) {
        // Walks the world's own list, so joints held out of the simulation by syncJoint are drawn
        // as well.
        for (PhysicsJoint* joint : _joints) _debugDraw->drawJoint(*joint);
    }
    _debugDraw->end();
}

}  // namespace brim
