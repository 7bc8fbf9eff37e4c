/*
 * Checks a physics world through small scenes with exact expectations: how updates become steps of
 * the library's space, what changes made inside a step do, and how joints follow their bodies. The
 * fixture supplies a scene and its world, and its helpers put bodies there by way of nodes. A test
 * then steps the world by hand and compares the engine's answers with what Chipmunk's space holds.
 * The two may differ between a change made in a contact callback and a later update. Listeners go
 * through listen, so that TearDown can remove them.
 */
#include <gtest/gtest.h>

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <vector>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "PhysicsTestScene.h"
#include "director/EventDispatcher.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsJoint.h"

namespace brim {
namespace {

using test::kFrame;

class WorldTest : public ::testing::Test {
protected:
    // The director enables its dispatcher when it runs; these tests run none.
    void SetUp() override { dispatcher()->setEnabled(true); }
    void TearDown() override {
        // The callbacks capture locals of the test body by reference, and those are gone by now,
        // so no listener may stay registered.
        for (EventListener* listener : _listeners) dispatcher()->removeEventListener(listener);
        dispatcher()->setEnabled(false);
    }

    EventDispatcher* dispatcher() const { return physics.scene->getEventDispatcher(); }

    /** A node carrying the body at the place, in the scene. */
    Node* place(PhysicsBody* body, const Vec2& position) {
        // The node gets its position and body before it joins the scene, so the body enters the
        // world at the right place. The pointer is not retained for the caller.
        Node* node = Node::create();
        node->setPosition(position);
        node->setPhysicsBody(body);
        physics.scene->addChild(node);
        return node;
    }
    // With the default size the box reaches 5 to each side, so on the floor it rests with its
    // centre at y = 5. Its node is reached through getNode.
    PhysicsBody* box(const Vec2& position, float size = 10) {
        PhysicsBody* body = PhysicsBody::createBox(Size(size, size));
        place(body, position);
        return body;
    }
    /** A static floor whose top is at y = 0. */
    PhysicsBody* floor() {
        PhysicsBody* body = PhysicsBody::createBox(Size(400, 20));
        body->setDynamic(false);
        place(body, Vec2(0, -10));
        return body;
    }
    template <typename Listener>
    Listener* listen(Listener* listener) {
        dispatcher()->addEventListenerWithFixedPriority(listener, 1);
        _listeners.push_back(listener);
        return listener;
    }
    // Asks the library, not the engine. It suits moving bodies: a static library body is not held
    // in the space even when its shapes are.
    bool inSpace(PhysicsBody* body) const {
        return cpSpaceContainsBody(physics.world->getSpaceHandle()->getSpace(), body->getLibraryBody());
    }
    // A joint may consist of several constraints, and one missing is enough for false. A joint
    // with no constraints would give true.
    bool inSpace(PhysicsJoint* joint) const {
        cpSpace* space = physics.world->getSpaceHandle()->getSpace();
        for (cpConstraint* constraint : joint->getJointHandle()->getConstraints()) {
            if (!cpSpaceContainsConstraint(space, constraint)) return false;
        }
        return true;
    }

    test::PhysicsTestScene physics;
    std::vector<EventListener*> _listeners;
};

// --- stepping -----------------------------------------------------------------

TEST_F(WorldTest, TheSpaceStepsEveryRateUpdatesByTheGatheredTimeTimesTheSpeed) {
    PhysicsBody* body = box(Vec2(0, 100));
    physics.world->setUpdateRate(3);
    physics.world->setSpeed(2);
    // A rate of 0 and a negative speed must be refused and leave the earlier values in place.
    physics.world->setUpdateRate(0);
    physics.world->setSpeed(-1);
    EXPECT_EQ(3, physics.world->getUpdateRate());
    EXPECT_EQ(2.0f, physics.world->getSpeed());

    Node* node = body->getNode();
    physics.step(0.016f, 2);
    EXPECT_EQ(100.0f, node->getPositionY()) << "no step before the third update";
    physics.step(0.016f);
    // Steps of t = 0.048 x 2 under gravity 100. The library moves a body
    // by its speed before gravity changes it: the first step only speeds
    // it up, the second moves it by 100 t x t.
    float t = 0.096f;
    EXPECT_NEAR(-100 * t, body->getVelocity().y, 1e-3);
    // Three more updates make the second step of the space. The speed reaches -19.2, and the node
    // has moved by 9.6 x 0.096, about 0.92, to about 99.08.
    physics.step(0.016f, 3);
    EXPECT_NEAR(-200 * t, body->getVelocity().y, 1e-3);
    EXPECT_NEAR(100 - 100 * t * t, node->getPositionY(), 1e-3);

    physics.world->setSpeed(0);
    // Nine updates would be three steps at rate 3, enough to show a movement if the speed of 0
    // were ignored.
    physics.step(0.016f, 9);
    EXPECT_NEAR(100 - 100 * t * t, node->getPositionY(), 1e-3) << "speed 0 freezes the world";
}

TEST_F(WorldTest, AWeightlessBodyStaysAtRestThroughGravityChangesAndForceResets) {
    PhysicsBody* body = box(Vec2(0, 100));
    body->setGravityEnable(false);
    physics.step(kFrame, 10);
    // The compensation for gravity must follow the new vector, sideways part included, and must
    // outlast resetForces below. If either failed, the body would pick up speed in the ten frames
    // that follow.
    physics.world->setGravity(Vec2(30, -400));
    physics.step(kFrame, 10);
    body->resetForces();
    physics.step(kFrame, 10);
    EXPECT_NEAR(0.0f, body->getVelocity().length(), 1e-3);
    EXPECT_NEAR(100.0f, body->getNode()->getPositionY(), 1e-3);
}

TEST_F(WorldTest, LeavingTakesAwayOnlyTheCompensationABodyGot) {
    // Added while disabled, the body never entered the space and never got
    // the compensation: leaving must not push it upwards.
    PhysicsBody* body = PhysicsBody::createBox(Size(10, 10));
    body->setGravityEnable(false);
    body->setEnable(false);
    Node* node = place(body, Vec2(0, 100));
    node->removeFromParent();
    // Gravity is switched back on while the body is in no world, so only a force wrongly left over
    // from leaving could hold it up afterwards.
    body->setGravityEnable(true);
    body->setEnable(true);
    physics.scene->addChild(node);
    physics.step(kFrame, 30);
    EXPECT_LT(body->getVelocity().y, 0.0f) << "it falls like any other body";
}

// --- the lock -------------------------------------------------------------------

TEST_F(WorldTest, BodiesAddedOrRemovedInACallbackWaitForTheNextUpdate) {
    PhysicsBody* ground = floor();
    // Centred at 4.5 the box reaches down to -0.5 and overlaps the floor, so the contact begins in
    // the very first step.
    PhysicsBody* faller = box(Vec2(0, 4.5f));
    faller->setContactTestBitmask(-1);
    ground->setContactTestBitmask(-1);
    PhysicsBody* newcomer = PhysicsBody::createCircle(2);
    Node* newcomerNode = Node::create();
    newcomerNode->setPosition(Vec2(100, 100));
    newcomerNode->setPhysicsBody(newcomer);
    // The node has no parent until the callback runs, so the test holds it itself.
    newcomerNode->retain();

    auto* listener = EventListenerPhysicsContact::create();
    int begins = 0;
    listener->contactBeginCallback = [&](PhysicsContact&) {
        // Only the first contact makes the changes: the old value of begins is compared, 0 the
        // first time and more after that.
        if (begins++ > 0) return true;
        physics.scene->addChild(newcomerNode);
        // Out and in again inside the step: nothing changes.
        physics.world->removeBody(ground);
        physics.world->addBody(ground);
        return true;
    };
    listen(listener);
    physics.step(kFrame);
    ASSERT_EQ(1, begins);
    EXPECT_FALSE(inSpace(newcomer)) << "not during the step";
    // The engine counts the newcomer as part of the world at once; only the library's side waits
    // for the next update.
    EXPECT_EQ(physics.world, newcomer->getWorld());
    EXPECT_TRUE(physics.world->hasPendingChanges());
    physics.step(kFrame);
    EXPECT_TRUE(inSpace(newcomer));
    EXPECT_EQ(physics.world, ground->getWorld());
    physics.step(kFrame, 30);
    // Had the ground's shapes been lost, the box would have fallen for thirty frames. It should
    // rest near 5, and the bound of 4 leaves room for some overlap.
    EXPECT_GT(faller->getNode()->getPositionY(), 4.0f) << "the ground still holds the box";
    newcomerNode->release();
}

// A handler of one world's step moves a body into a second world: it joins
// that world's space once the first one's has let it go.
TEST_F(WorldTest, ABodyMovedToAnotherWorldInsideAStepJoinsItsSpaceWhenFree) {
    PhysicsBody* ground = floor();
    PhysicsBody* faller = box(Vec2(0, 4.5f));
    faller->setContactTestBitmask(-1);
    ground->setContactTestBitmask(-1);
    Scene* other = Scene::createWithPhysics();
    auto* otherWorld = static_cast<PhysicsWorld*>(other->getPhysicsWorld());
    auto* listener = EventListenerPhysicsContact::create();
    bool moved = false;
    listener->contactBeginCallback = [&](PhysicsContact&) {
        if (moved) return true;
        moved = true;
        Node* node = faller->getNode();
        // Leaving the first scene drops that parent's reference, so the node is held until the
        // other scene has it.
        node->retain();
        node->removeFromParent();
        other->addChild(node);
        node->release();
        return true;
    };
    listen(listener);
    physics.step(kFrame);
    ASSERT_TRUE(moved);
    EXPECT_EQ(otherWorld, faller->getWorld());
    // The fixture steps only its own world, so the other is updated by hand. The first world goes
    // first in each round, since it must let the body go before the second can take it.
    for (int i = 0; i < 3; ++i) {
        physics.step(kFrame);
        otherWorld->update(kFrame);
    }
    EXPECT_FALSE(inSpace(faller));
    EXPECT_TRUE(cpSpaceContainsBody(otherWorld->getSpaceHandle()->getSpace(), faller->getLibraryBody()));
}

// --- joints in the world ----------------------------------------------------------

TEST_F(WorldTest, RemovingABodyDestroysItsJoints) {
    PhysicsBody* a = box(Vec2(0, 0));
    PhysicsBody* b = box(Vec2(50, 0));
    PhysicsBody* c = box(Vec2(100, 0));
    physics.world->addJoint(PhysicsJointPin::construct(a, b, Vec2(25, 0)));
    // Here a is the second body of the joint, while in the pin it is the first, so removal has to
    // find joints on either side.
    physics.world->addJoint(PhysicsJointDistance::construct(c, a, Vec2::ZERO, Vec2::ZERO));
    ASSERT_EQ(2u, a->getJoints().size());

    physics.world->removeBody(a);
    EXPECT_TRUE(a->getJoints().empty());
    EXPECT_TRUE(b->getJoints().empty());
    EXPECT_TRUE(c->getJoints().empty());
    EXPECT_TRUE(physics.world->getJoints().empty());
    physics.step(kFrame);  // the sanitizer build sees any joint left behind
}

TEST_F(WorldTest, AJointRemovedWithoutDestroyingCanComeBack) {
    PhysicsBody* a = box(Vec2(0, 0));
    PhysicsBody* b = box(Vec2(50, 0));
    PhysicsJoint* joint = PhysicsJointDistance::construct(a, b, Vec2::ZERO, Vec2::ZERO);
    physics.world->addJoint(joint);
    physics.world->removeJoint(joint, false);
    EXPECT_EQ(nullptr, joint->getWorld());
    EXPECT_FALSE(inSpace(joint));
    EXPECT_EQ(1u, a->getJoints().size()) << "still tied to its bodies";

    physics.world->addJoint(joint);
    EXPECT_TRUE(inSpace(joint));
    // With b weightless and a still falling, the two would drift apart without the joint, so a
    // distance near 50 shows that it works again.
    b->setGravityEnable(false);
    physics.step(kFrame, 60);
    EXPECT_NEAR(50.0f, a->getPosition().distance(b->getPosition()), 0.5f) << "the distance holds again";
}

TEST_F(WorldTest, AJointBetweenTwoBodiesThatCannotMoveStaysOutOfTheSpace) {
    PhysicsBody* a = box(Vec2(0, 0));
    PhysicsBody* b = box(Vec2(50, 0));
    // Two ways of being immovable meet here: a is static and b has infinite mass. The joint still
    // belongs to the world, but its constraint must not reach the solver.
    a->setDynamic(false);
    b->setMass(kPhysicsInfinity);
    PhysicsJoint* joint = PhysicsJointPin::construct(a, b, Vec2(25, 0));
    physics.world->addJoint(joint);
    EXPECT_FALSE(inSpace(joint));
    EXPECT_EQ(physics.world, joint->getWorld());
    physics.step(kFrame);
}

TEST_F(WorldTest, AFixedJointHoldsBothBodiesAtTheAnchor) {
    PhysicsBody* a = box(Vec2(0, 50));
    PhysicsBody* b = box(Vec2(30, 80));
    floor();
    physics.world->addJoint(PhysicsJointFixed::construct(a, b, Vec2(10, 60)));
    // Making the joint moves both nodes to the anchor, from 50 and 80 in height to 60.
    EXPECT_EQ(Vec2(10, 60), a->getNode()->getPosition());
    EXPECT_EQ(Vec2(10, 60), b->getNode()->getPosition());

    // The impulse acts 5 to the side of b's centre, so it turns b as well as pushing it, and the
    // joint has to hold both place and angle.
    b->applyImpulse(Vec2(0, 30), Vec2(5, 0));
    physics.step(kFrame, 60);
    EXPECT_NEAR(0.0f, a->getPosition().distance(b->getPosition()), 0.1f);
    EXPECT_NEAR(a->getRotation(), b->getRotation(), 0.5f);
}

TEST_F(WorldTest, TheTwoArgumentRotaryLimitLocksTheRelativeRotation) {
    PhysicsBody* a = box(Vec2(0, 0));
    PhysicsBody* b = box(Vec2(50, 0));
    a->setGravityEnable(false);
    b->setGravityEnable(false);
    physics.world->addJoint(PhysicsJointRotaryLimit::construct(a, b));
    b->setAngularVelocity(3);
    physics.step(kFrame, 60);
    EXPECT_NEAR(a->getRotation(), b->getRotation(), 0.5f);
    // Equal angles alone would also hold if the joint had merely stopped b, so the test asks that
    // a really turned.
    EXPECT_GT(std::fabs(a->getRotation()), 5.0f) << "b's spin turned a with it";
}

TEST_F(WorldTest, FixedJointsWithoutNodesLeaveTheBodiesWhereTheyAre) {
    PhysicsBody* a = PhysicsBody::createBox(Size(10, 10));
    PhysicsBody* b = PhysicsBody::createBox(Size(10, 10));
    PhysicsJoint* joint = PhysicsJointFixed::construct(a, b, Vec2(10, 10));
    ASSERT_NE(nullptr, joint);
    EXPECT_EQ(Vec2::ZERO, a->getPosition());
    // The joint was not added to a world, so destroying it must still untie it from both bodies.
    PhysicsJoint::destroy(joint);
    EXPECT_TRUE(a->getJoints().empty());
    EXPECT_EQ(nullptr, PhysicsJointPin::construct(a, a, Vec2::ZERO)) << "a body cannot join itself";
    // The two bodies are fine here, so it is the NaN anchor that must make construct return null.
    EXPECT_EQ(nullptr, PhysicsJointPin::construct(a, b, Vec2(NAN, 0)));
    EXPECT_TRUE(a->getJoints().empty()) << "a failed joint leaves nothing behind";
}

TEST_F(WorldTest, SpringsAndRotarySpringsRestWhereTheyWereMade) {
    PhysicsBody* a = box(Vec2(0, 0));
    PhysicsBody* b = box(Vec2(30, 40));
    a->getNode()->setRotation(10);
    b->getNode()->setRotation(40);
    auto* spring = PhysicsJointSpring::construct(a, b, Vec2(0, 0), Vec2(0, 0), 10, 1);
    auto* limit = PhysicsJointLimit::construct(a, b, Vec2(0, 0), Vec2(0, 0));
    auto* rotary = PhysicsJointRotarySpring::construct(a, b, 10, 1);
    // The offsets of 30 and 40 give a distance of 50, which the spring takes as its rest length
    // and the limit as its maximum when no range is given.
    EXPECT_NEAR(50.0f, spring->getRestLength(), 1e-4);
    EXPECT_NEAR(50.0f, limit->getMax(), 1e-4);
    EXPECT_EQ(0.0f, limit->getMin());
    // B turned 30 degrees further clockwise: counter-clockwise radians, negative.
    EXPECT_NEAR(-30 * M_PI / 180, rotary->getRestAngle(), 1e-5);
    // None of these joints was added to the world, so the test destroys them itself.
    for (PhysicsJoint* joint : std::vector<PhysicsJoint*>{spring, limit, rotary}) PhysicsJoint::destroy(joint);
}

}  // namespace
}  // namespace brim
