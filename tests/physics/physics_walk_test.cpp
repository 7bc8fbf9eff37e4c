// A random walk through everything a game may do to a physics world, with
// fixed seeds. It passes when the library never ends the program and, after
// every step, each constraint in the library's space ties two bodies that
// are in the space and that the solver can move, and the world's list of
// bodies and the library's space hold the same bodies and shapes.

#include <gtest/gtest.h>

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "2d/Node.h"
#include "PhysicsTestScene.h"
#include "director/EventDispatcher.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShapeEdge.h"
#include "physics/PhysicsShapePolygon.h"

namespace brim {
namespace {

// makeBody cycles through eight kinds by index, so 240 bodies give 30 of each kind. The indexes
// divisible by 11, from 0 to 231, make 22 bodies without a node.
constexpr int kBodies = 240;
// Attempts, not joints: makeJoint gives up when it draws the same body twice, so the walk may
// start with fewer than 80.
constexpr int kJoints = 80;
constexpr int kOperations = 3000;

// These constraints act on rotation alone, so a body's moment decides whether the solver can do
// anything with it. For the other kinds checkConstraint looks at the mass.
bool angular(const cpConstraint* constraint) {
    return cpConstraintIsGearJoint(constraint) || cpConstraintIsRotaryLimitJoint(constraint) ||
           cpConstraintIsRatchetJoint(constraint) || cpConstraintIsDampedRotarySpring(constraint) ||
           cpConstraintIsSimpleMotor(constraint);
}

// Travels through Chipmunk's C iterators as their void* argument. The callbacks gather text here
// instead of failing on the spot, so that checkSpace can add the time of the check and the recent
// changes to each fault.
struct SpaceCheck {
    PhysicsWorld* world;
    // Without queued changes the engine's view must match the library's too.
    bool settled;
    std::vector<std::string> faults;
};

// Static bodies are passed over, since their library side is not held in the space even while
// their shapes are.
void checkShape(cpShape* shape, void* data) {
    auto& check = *static_cast<SpaceCheck*>(data);
    cpBody* body = cpShapeGetBody(shape);
    cpSpace* space = check.world->getSpaceHandle()->getSpace();
    if (cpBodyGetType(body) != CP_BODY_TYPE_STATIC && !cpSpaceContainsBody(space, body)) {
        check.faults.push_back("a shape of a moving body outside the space");
    }
}

void checkConstraint(cpConstraint* constraint, void* data) {
    auto& check = *static_cast<SpaceCheck*>(data);
    cpSpace* space = check.world->getSpaceHandle()->getSpace();
    cpBody* bodies[] = {cpConstraintGetBodyA(constraint), cpConstraintGetBodyB(constraint)};
    int immovable = 0;
    for (cpBody* body : bodies) {
        // The user data must lead back to the engine body. A library body without an owner counts
        // as outside the space, which also keeps the null owner from being used below.
        auto* owner = static_cast<PhysicsBody*>(cpBodyGetUserData(body));
        // A static library body is never in the space; its engine body is when its shapes are.
        bool inSpace = owner && (cpBodyGetType(body) == CP_BODY_TYPE_STATIC ? check.world->holdsInSpace(owner)
                                                                              : cpSpaceContainsBody(space, body));
        if (!inSpace) check.faults.push_back("a constraint holds a body outside the space");
        // While changes wait in the queue, a body may have left the world on the engine's side and
        // still be held by the library, so this comparison needs an empty queue.
        if (inSpace && check.settled && (owner->getWorld() != check.world || !owner->isEnabled())) {
            check.faults.push_back("a constraint holds a body that left the world or was disabled");
        }
        // Infinite mass does not stop a body from turning, nor infinite moment from moving, so the
        // measure depends on the constraint. A gear between moments of infinity and 20 can be
        // solved; between two infinite moments both inverses are 0 and the solver would divide by
        // zero.
        bool stuck = angular(constraint) ? std::isinf(cpBodyGetMoment(body)) : std::isinf(cpBodyGetMass(body));
        if (stuck) ++immovable;
    }
    if (immovable == 2) check.faults.push_back("a constraint between two bodies that cannot move");
}

// SetUp fills a world from the seed, the test body changes and steps it, and contact handlers
// interfere from inside the steps. All choices draw from one generator, so adding, removing or
// reordering a single draw sends the kept seeds down other walks.
class PhysicsWalk : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        dispatcher()->setEnabled(true);
        // Seeded before the first body is made, as sizes, places and parents are already drawn
        // from it.
        random.seed(GetParam());
        // Turned by 0, 30 and 60 degrees and shifted by 0, 20 and 40, so under the last two a
        // node's own position and rotation differ from those in the scene.
        for (int i = 0; i < 3; ++i) {
            Node* container = Node::create();
            container->setRotation(float(30 * i));
            container->setPosition(Vec2(float(20 * i), 0));
            container->retain();
            containers.push_back(container);
            if (i < 2) physics.scene->addChild(container);  // the last stays outside the scene
        }
        // Bodies come before joints because anyBody cannot draw from an empty list.
        for (int i = 0; i < kBodies; ++i) makeBody(i);
        for (int i = 0; i < kJoints; ++i) makeJoint();
        listener = EventListenerPhysicsContact::create();
        // The handlers draw from the same generator as the walk, so the contacts a step reports,
        // and their order, shape what follows. One begin in five is answered with false, and so is
        // one pre-solve in ten.
        listener->contactBeginCallback = [this](PhysicsContact& contact) {
            meddle(contact);
            return chance(0.8);
        };
        listener->contactPreSolveCallback = [this](PhysicsContact& contact, PhysicsContactPreSolve& solve) {
            meddle(contact);
            // A negative friction from time to time: bad input from a handler must not end the
            // program either.
            if (chance(0.01)) solve.setFriction(-1);
            return chance(0.9);
        };
        listener->contactPostSolveCallback = [this](PhysicsContact& contact, const PhysicsContactPostSolve&) {
            meddle(contact);
        };
        listener->contactSeparateCallback = [this](PhysicsContact& contact) { meddle(contact); };
        dispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    void TearDown() override {
        // The listener goes first, so that its callbacks cannot change bodies while they are being
        // taken down. The world still exists here, because the physics member is destroyed after
        // TearDown.
        dispatcher()->removeEventListener(listener);
        dispatcher()->setEnabled(false);
        for (Node* node : nodes) {
            node->removeFromParent();
            node->release();
        }
        for (Node* container : containers) {
            container->removeFromParent();
            container->release();
        }
        // Removing nodes does not reach the bodies that no node carries, so each body is also
        // taken out directly before the walk gives up its reference.
        for (PhysicsBody* body : bodies) {
            body->removeFromWorld();
            body->release();
        }
    }

    EventDispatcher* dispatcher() const { return physics.scene->getEventDispatcher(); }

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }
    // The distribution includes both ends, hence count - 1: pick(3) gives 0, 1 or 2. The count
    // must be at least 1, which is why anyJoint tests for an empty list first.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    float value(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
    Vec2 place() { return Vec2(value(-200, 200), value(-100, 300)); }
    PhysicsBody* anyBody() { return bodies[pick(int(bodies.size()))]; }
    Node* nodeOf(PhysicsBody* body) { return body->getNode(); }

    // Kinds 0 to 2 are solid shapes and 3 to 6 are edges. changeBody draws the kind with pick(7),
    // so default stands for 6.
    PhysicsShape* makeShape(int kind) {
        const Vec2 triangle[] = {Vec2(-5, -5), Vec2(5, -5), Vec2(0, 6)};
        const Vec2 chain[] = {Vec2(-20, 0), Vec2(0, -5), Vec2(20, 0)};
        switch (kind) {
            case 0: return PhysicsShapeCircle::create(value(1, 12));
            case 1: return PhysicsShapeBox::create(Size(value(2, 20), value(2, 20)));
            case 2: return PhysicsShapePolygon::create(triangle, 3);
            case 3: return PhysicsShapeEdgeSegment::create(Vec2(-30, 0), Vec2(30, 0));
            case 4: return PhysicsShapeEdgeBox::create(Size(40, 30));
            case 5: return PhysicsShapeEdgePolygon::create(triangle, 3);
            default: return PhysicsShapeEdgeChain::create(chain, 3);
        }
    }

    void makeBody(int i) {
        const Vec2 triangle[] = {Vec2(-5, -5), Vec2(5, -5), Vec2(0, 6)};
        const Vec2 chain[] = {Vec2(-20, 0), Vec2(0, -5), Vec2(20, 0)};
        PhysicsBody* body = nullptr;
        // Since 8 and 11 share no factor, the bodies without a node come in all eight kinds too:
        // index 0 is a circle, 11 an edge segment, 22 an edge chain. Kind 7 starts with a mass and
        // no shape.
        switch (i % 8) {
            case 0: body = PhysicsBody::createCircle(value(1, 12)); break;
            case 1: body = PhysicsBody::createBox(Size(value(2, 20), value(2, 20))); break;
            case 2: body = PhysicsBody::createPolygon(triangle, 3); break;
            case 3: body = PhysicsBody::createEdgeSegment(Vec2(-30, 0), Vec2(30, 0)); break;
            case 4: body = PhysicsBody::createEdgeBox(Size(40, 30)); break;
            case 5: body = PhysicsBody::createEdgePolygon(triangle, 3); break;
            case 6: body = PhysicsBody::createEdgeChain(chain, 3); break;
            default: body = PhysicsBody::create(value(1, 5)); break;
        }
        // The assertion returns from this function alone, which is why it must return void, and it
        // keeps a null body out of the list that anyBody draws from.
        ASSERT_NE(nullptr, body);
        body->retain();
        body->setContactTestBitmask(-1);
        body->setCollisionBitmask(-1);
        bodies.push_back(body);
        if (i % 11 == 0) {
            // Some bodies are carried by no node at all.
            physics.world->addBody(body);
            body->setPosition(place());
            return;
        }
        Node* node = Node::create();
        node->retain();
        node->setPosition(place());
        node->setPhysicsBody(body);
        nodes.push_back(node);
        // The node already carries its body and has its position, so the parent drawn here decides
        // whether the body starts in the scene.
        reparent(node);
    }

    // Of the five draws, 0 is the scene, 1 to 3 are the containers and 4 is no parent. The third
    // container hangs outside the scene, so 3 and 4 both leave the node out of it: about two moves
    // in five.
    void reparent(Node* node) {
        // Holds the node between its old parent and its new one, when removal drops the reference
        // the parent had.
        node->retain();
        node->removeFromParent();
        int where = pick(5);
        if (where == 0) {
            physics.scene->addChild(node);
        } else if (where < 4) {
            containers[where - 1]->addChild(node);
        }
        node->release();
    }

    /** Every joint still alive: each is listed by both its bodies until it is destroyed. */
    std::vector<PhysicsJoint*> liveJoints() const {
        // In the bodies' order, not by address, so that a seed always walks the same way.
        std::vector<PhysicsJoint*> joints;
        std::set<PhysicsJoint*> seen;
        for (PhysicsBody* body : bodies) {
            for (PhysicsJoint* joint : body->getJoints()) {
                // insert reports true only at the first sight of a joint: one that ties bodies 4
                // and 9 is added at body 4's turn and skipped at body 9's.
                if (seen.insert(joint).second) joints.push_back(joint);
            }
        }
        return joints;
    }

    // Gathers the joints afresh for each draw, because a change since the last one may have
    // destroyed some, and a kept pointer could dangle. Null when no joint is left, which
    // changeJoint accepts.
    PhysicsJoint* anyJoint() {
        std::vector<PhysicsJoint*> joints = liveJoints();
        return joints.empty() ? nullptr : joints[pick(int(joints.size()))];
    }

    // Draws two bodies and one of eleven kinds without asking whether the bodies are in the world,
    // enabled or able to move. Those are the cases in which the world must decide whether the
    // constraints may enter the space.
    void makeJoint() {
        PhysicsBody* a = anyBody();
        PhysicsBody* b = anyBody();
        if (a == b) return;
        Vec2 p = Vec2(value(-5, 5), value(-5, 5));
        Vec2 q = Vec2(value(-5, 5), value(-5, 5));
        PhysicsJoint* joint = nullptr;
        switch (pick(11)) {
            case 0: joint = PhysicsJointFixed::construct(a, b, a->getPosition()); break;
            case 1: joint = PhysicsJointLimit::construct(a, b, p, q, 0, value(5, 50)); break;
            case 2: joint = PhysicsJointPin::construct(a, b, a->getPosition()); break;
            case 3: joint = PhysicsJointDistance::construct(a, b, p, q); break;
            case 4: joint = PhysicsJointSpring::construct(a, b, p, q, value(1, 50), value(0, 2)); break;
            case 5: joint = PhysicsJointGroove::construct(a, b, Vec2(-10, 0), Vec2(10, 0), q); break;
            case 6: joint = PhysicsJointRotarySpring::construct(a, b, value(1, 50), value(0, 2)); break;
            case 7: joint = PhysicsJointRotaryLimit::construct(a, b, -0.5f, 0.5f); break;
            case 8: joint = PhysicsJointRatchet::construct(a, b, 0, 0.3f); break;
            case 9: joint = PhysicsJointGear::construct(a, b, 0, value(0.5f, 2)); break;
            default: joint = PhysicsJointMotor::construct(a, b, value(-2, 2)); break;
        }
        // A body that fell farther than a float holds to the unit takes no joint at its place.
        const Vec2 place = a->getPosition();
        // The bound is 2 to the power 24, up to which a float holds whole numbers exactly. Written
        // as a negated <=, the test also returns for a NaN place, since comparisons with NaN are
        // false. Inside the bound, a null joint is a failure.
        if (!joint && !(std::fabs(place.x) <= 16777216.0f && std::fabs(place.y) <= 16777216.0f)) return;
        ASSERT_NE(nullptr, joint);
        joint->setCollisionEnable(chance(0.5));
        // About one joint in five stays tied to its bodies but outside the world, where a later
        // changeJoint may add, alter or destroy it.
        if (chance(0.8)) physics.world->addJoint(joint);
    }

    // Infinite mass is a second way, beside setDynamic(false), to make a body immovable, so one
    // mass in four puts the rule about constraints between two such bodies to the test.
    float mass() { return chance(0.25) ? kPhysicsInfinity : value(0.5f, 10); }

    /** One change a game may make to a body. */
    void changeBody(PhysicsBody* body) {
        // The walk calls this between steps, but meddle also calls it from contact callbacks and
        // queries, so a case must not count on an unlocked space.
        int change = pick(13);
        note("body", change, body);
        switch (change) {
            case 0:
                // A body with a node joins by way of the scene, one without joins directly. It may
                // be in the world already, which makes this a case of leaving and returning at
                // once, or of adding twice.
                if (Node* node = nodeOf(body)) {
                    node->removeFromParent();
                    physics.scene->addChild(node);
                } else {
                    physics.world->addBody(body);
                }
                break;
            case 1: physics.world->removeBody(body); break;
            case 2:
                if (Node* node = nodeOf(body)) reparent(node);
                break;
            case 3: body->setEnable(chance(0.5)); break;
            case 4: body->setDynamic(chance(0.5)); break;
            case 5: body->setMass(mass()); break;
            case 6: body->setMoment(chance(0.25) ? kPhysicsInfinity : value(10, 500)); break;
            case 7: body->setGravityEnable(chance(0.5)); break;
            case 8: body->setRotationEnable(chance(0.5)); break;
            case 9: body->setVelocity(Vec2(value(-50, 50), value(-50, 50))); break;
            case 10: body->applyImpulse(Vec2(value(-5, 5), value(-5, 5))); break;
            case 11:
                // The draw comes first and is made even for a body without shapes. Otherwise the
                // first shape goes half the time, so a body can lose its last shape and get new
                // ones later.
                if (chance(0.5) || body->getShapes().empty()) {
                    body->addShape(makeShape(pick(7)));
                } else {
                    body->removeShape(body->getFirstShape());
                }
                break;
            default:
                if (Node* node = nodeOf(body)) node->setPosition(place());
                break;
        }
    }

    /** One change a game may make to a joint. */
    void changeJoint(PhysicsJoint* joint) {
        if (!joint) return;
        int change = pick(7);
        // Noted before the change, since cases 0 and 1 may destroy the joint. After the switch the
        // pointer must not be used.
        note("joint", change, joint);
        switch (change) {
            case 0: physics.world->removeJoint(joint, chance(0.5)); break;
            case 1: PhysicsJoint::destroy(joint); break;
            case 2: joint->removeFormWorld(); break;
            case 3: joint->setEnable(chance(0.5)); break;
            case 4: physics.world->addJoint(joint); break;
            case 5: joint->setMaxForce(chance(0.2) ? -1.0f : value(0, 1000)); break;
            default: joint->setCollisionEnable(chance(0.5)); break;
        }
    }

    void changeWorld() {
        switch (pick(3)) {
            case 0: physics.world->setGravity(Vec2(value(-50, 50), value(-200, 50))); break;
            case 1: physics.world->setSpeed(value(0, 2)); break;
            // The rate is 1 to 3. At 3 the space steps on one update in three, so some rounds
            // check the world without the solver having run.
            default: physics.world->setUpdateRate(1 + pick(3)); break;
        }
    }

    /** What a contact handler may do while the space is locked. */
    void meddle(PhysicsContact& contact) {
        // About nineteen calls in twenty change nothing, so the simulation gets to run on between
        // interruptions.
        if (!chance(0.05)) return;
        // Takes either side of the contact. A shape may have no body, so the cases below test own
        // before using it.
        PhysicsBody* own = (chance(0.5) ? contact.getShapeA() : contact.getShapeB())->getBody();
        int change = pick(6);
        // Noted before the queries run, so that the changes their callbacks make are listed after
        // the contact that led to them.
        note("contact", change, own);
        switch (change) {
            case 0:
                if (own) physics.world->removeBody(own);
                break;
            case 1:
                if (own && own->getNode()) own->getNode()->removeFromParent();
                break;
            // A query inside a contact callback inside a step, with changes made from the query's
            // own callback: the engine must hold back whatever the locked space cannot take.
            case 2: physics.world->queryPoint(
                    [this](PhysicsWorld&, PhysicsShape& shape, void*) {
                        if (shape.getBody() && chance(0.3)) changeBody(shape.getBody());
                        return chance(0.8);
                    },
                    place(), nullptr);
                break;
            case 3: physics.world->rayCast(
                    [this](PhysicsWorld&, const PhysicsRayCastInfo& info, void*) {
                        if (info.shape->getBody() && chance(0.3)) physics.world->removeBody(info.shape->getBody());
                        return chance(0.8);
                    },
                    place(), place(), nullptr);
                break;
            case 4: physics.world->queryRect(
                    [this](PhysicsWorld&, PhysicsShape&, void*) {
                        // Drawn anew for each shape found, as the previous round may have
                        // destroyed the joint it drew.
                        changeJoint(anyJoint());
                        return chance(0.5);
                    },
                    Rect(value(-200, 200), value(-100, 300), 50, 50), nullptr);
                break;
            default:
                if (own) changeBody(own);
                break;
        }
    }

    void stepAndCheck() {
        // Before the step the space may lag behind queued changes, so it is checked only when none
        // wait. After the step it is checked either way, and checkSpace leaves out the stricter
        // comparisons if a handler queued something meanwhile.
        if (!physics.world->hasPendingChanges()) checkSpace("before the step");
        physics.world->update(1 / 60.0f);
        checkSpace("after the step");
    }

    /**
     * A body is in the world's list exactly while it is linked to the world
     * and, with nothing queued, its library side and shapes are in the space
     * exactly while it is in the world and enabled.
     */
    void checkLists(SpaceCheck& check) {
        PhysicsWorld* world = check.world;
        cpSpace* space = world->getSpaceHandle()->getSpace();
        for (PhysicsBody* body : bodies) {
            const bool linked = body->getWorld() == world;
            // Checked even with changes queued: link and list must change together, while the
            // library's side may follow later.
            if (linked != world->getAllBodies().contains(body)) {
                check.faults.push_back(linked ? "a body linked to the world is not in its list"
                                              : "a body in the world's list is not linked to it");
            }
            if (!check.settled) continue;
            const bool wanted = linked && body->isEnabled();
            // This asks the engine's own record and the tests below ask the library, so a record
            // that drifted from the space shows up as well.
            if (wanted != world->holdsInSpace(body)) {
                check.faults.push_back(wanted ? "a body of the world is out of the space"
                                              : "a body out of the world is in the space");
            }
            cpBody* library = body->getLibraryBody();
            // The library answers with its own boolean type, so bool() brings it to true or false
            // before the comparison.
            if (cpBodyGetType(library) != CP_BODY_TYPE_STATIC && wanted != bool(cpSpaceContainsBody(space, library))) {
                check.faults.push_back("the library's space disagrees with the world on a body");
            }
            for (PhysicsShape* shape : body->getShapes()) {
                // An engine shape may own several library shapes, and one of them left behind on
                // its own must be noticed. Shapes of static bodies are compared here too, though
                // their bodies were passed over above.
                for (cpShape* part : shape->getShapeHandle()->getShapes()) {
                    if (wanted != bool(cpSpaceContainsShape(space, part))) {
                        check.faults.push_back("the library's space disagrees with the world on a shape");
                    }
                }
            }
        }
    }

    // Both library walks only read, so nothing changes while Chipmunk iterates. ADD_FAILURE does
    // not stop at the first fault, so one check reports all it found.
    void checkSpace(const char* when) {
        SpaceCheck check{physics.world, !physics.world->hasPendingChanges(), {}};
        cpSpaceEachConstraint(physics.world->getSpaceHandle()->getSpace(), &checkConstraint, &check);
        cpSpaceEachShape(physics.world->getSpaceHandle()->getSpace(), &checkShape, &check);
        checkLists(check);
        // Covers bodies outside the world too. A NaN or infinite speed can spread through joints
        // and contacts, so it is caught at the first check after it appears.
        for (PhysicsBody* body : bodies) {
            Vec2 v = body->getVelocity();
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(body->getAngularVelocity())) {
                std::ostringstream line;
                line << "a body's speed is not finite (mass " << body->getMass() << ", moment " << body->getMoment()
                     << ", " << body->getJoints().size() << " joints)";
                check.faults.push_back(line.str());
            }
        }
        for (const std::string& fault : check.faults) ADD_FAILURE() << fault << " " << when << ", after" << recent();
    }

    /** The last changes, for a failure's message. */
    void note(const char* what, int change, const void* object) {
        std::ostringstream line;
        line << what << ' ' << change << ' ' << object;
        // Marks changes made from inside a step, which may have had to wait in the queue.
        if (physics.world->getSpaceHandle()->isLocked()) line << " locked";
        changes.push_back(line.str());
        // Keeps the last 40 lines: the 41st pushes the oldest out.
        if (changes.size() > 40) changes.erase(changes.begin());
    }
    std::string recent() const {
        std::string text;
        for (const std::string& line : changes) text += "\n  " + line;
        return text;
    }

    test::PhysicsTestScene physics;
    std::mt19937 random;
    std::vector<PhysicsBody*> bodies;  // retained
    std::vector<Node*> nodes;          // retained
    std::vector<Node*> containers;     // retained
    // Not retained here, unlike the nodes and bodies; it is used again only when TearDown removes
    // it from the dispatcher.
    EventListenerPhysicsContact* listener = nullptr;
    std::vector<std::string> changes;
};

TEST_P(PhysicsWalk, ConstraintsOnlyEverTieMovableBodiesInTheSpace) {
    testing::LogCapture quiet;  // refusals are logged; the walk makes many
    // Stops at the first failure, so that the noted changes end with those that led to it.
    for (int i = 0; i < kOperations && !HasFailure(); ++i) {
        // Of 3000 rounds, about 1800 change a body, 600 change a joint, 300 make a joint and 300
        // change the world.
        int what = pick(10);
        if (what < 6) {
            changeBody(anyBody());
        } else if (what < 8) {
            changeJoint(anyJoint());
        } else if (what == 8) {
            makeJoint();
        } else {
            changeWorld();
        }
        note("step", i, nullptr);
        stepAndCheck();
    }
    // Everything that is left goes in one of the orders a game ends in.
    if (chance(0.5)) physics.world->removeAllJoints(chance(0.5));
    // In about half the walks the joints have not been cleared first, so the leaving bodies must
    // take them along.
    physics.world->removeAllBodies();
    stepAndCheck();
    // A lambda without captures turns into the plain function pointer Chipmunk asks for, so the
    // counter travels through the void* argument.
    int shapesLeft = 0;
    cpSpaceEachShape(
        physics.world->getSpaceHandle()->getSpace(), [](cpShape*, void* count) { ++*static_cast<int*>(count); },
        &shapesLeft);
    EXPECT_EQ(0, shapesLeft) << "the world let every body go" << recent();
}

// 393, 785, 1409 and 1776 once ended with a body the world and the space
// disagreed on; in 1796, 2175 and 6556 a contact handler disabled a body and
// put it back in the scene, and it stayed in the simulation. 2175 fails only
// for some placements of the bodies in memory (the library orders contact
// pairs by address), so it is worth running many times.
const std::vector<unsigned> kKeptSeeds = {1, 2, 3, 4, 393, 785, 1409, 1776, 1796, 2175, 6556};

/** Null when the list does not read. */
std::unique_ptr<std::vector<unsigned>> readSeeds(const std::string& text) {
    auto seeds = std::make_unique<std::vector<unsigned>>();
    std::string list(text);
    // With commas turned into spaces, "6556,2175 17" splits into three items. An item therefore
    // cannot contain spaces, and "1 - 5" does not read as a range.
    for (char& c : list) {
        if (c == ',') c = ' ';
    }
    std::istringstream items(list);
    std::string item;
    while (items >> item) {
        unsigned long first = 0;
        unsigned long last = 0;
        char dash = 0;
        std::istringstream range(item);
        if (!(range >> first)) return nullptr;
        last = first;
        // A plain "17" has no next character, so last stays equal to first. For "1-10000" the
        // second number must reach the end of the item: "1-10x", "1-" and "5x" are refused.
        if (range >> dash && !(dash == '-' && range >> last && range.eof())) return nullptr;
        // Refuses a backward range such as "9-3". The upper bound is the largest 32-bit value, so
        // the conversion to unsigned below loses nothing.
        if (last < first || last > 0xffffffffUL) return nullptr;
        for (unsigned long seed = first; seed <= last; ++seed) seeds->push_back(unsigned(seed));
    }
    // Text made of commas and spaces alone holds no item, and an empty list would walk nothing.
    if (seeds->empty()) return nullptr;
    return seeds;
}

/** PHYSICS_WALK_SEEDS ("1-10000", or "6556,2175 17") walks other seeds without a rebuild. */
std::vector<unsigned> walkSeeds() {
    const char* text = std::getenv("PHYSICS_WALK_SEEDS");
    // An empty variable counts as unset and gives no message, unlike text that does not read.
    if (!text || !*text) return kKeptSeeds;
    if (auto seeds = readSeeds(text)) return *seeds;
    std::fprintf(stderr, "PHYSICS_WALK_SEEDS \"%s\" is not a list of seeds and ranges; the kept seeds are walked\n",
                 text);
    return kKeptSeeds;
}

// Each seed becomes a test of its own, but gtest numbers them by position, not by seed: with the
// kept list, the test ending in /9 walks seed 2175.
INSTANTIATE_TEST_SUITE_P(Seeds, PhysicsWalk, ::testing::ValuesIn(walkSeeds()));

}  // namespace
}  // namespace brim
