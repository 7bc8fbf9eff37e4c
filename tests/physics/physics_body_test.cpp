/*
 * Tests physics bodies first on their own and then inside a stepped world, checking the engine's
 * values against the Chipmunk body underneath. BodyTest covers the bookkeeping of mass, shapes,
 * masks and offsets. WorldBodyTest adds nodes with bodies to a scene and advances it by fixed
 * steps, so that expected speeds and positions follow from a gravity of 100 units per second
 * squared. Both directions are covered: a node's pose and scale going down to the library, and the
 * library's results coming back to the node after a step.
 */
#include <gtest/gtest.h>

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <functional>

#include "2d/Node.h"
#include "PhysicsTestScene.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsShapeEdge.h"
#include "physics/PhysicsShapePolygon.h"
#include "../support/Angles.h"

namespace brim {
namespace {

using test::kFrame;

class BodyTest : public ::testing::Test {
protected:
    AutoreleasePool pool;
};

TEST_F(BodyTest, ShapesReplaceTheDefaultMassButAddToAGivenOne) {
    PhysicsBody* ball = PhysicsBody::createCircle(10);
    PhysicsShape* circle = ball->getFirstShape();
    // 0.1 x pi x 10 squared is about 31.4. The body ends with the same figure, so the default mass
    // it began with was replaced, not added to.
    EXPECT_FLOAT_EQ(0.1f * kPi * 100, circle->getMass());
    EXPECT_EQ(circle->getMass(), ball->getMass());
    EXPECT_EQ(circle->getMoment(), ball->getMoment());

    // A mass given at creation counts as the body's own: 5 plus the circle's 31.4 gives 36.4.
    PhysicsBody* heavy = PhysicsBody::create(5);
    heavy->addShape(PhysicsShapeCircle::create(10, kPhysicsBodyMaterialDefault));
    EXPECT_FLOAT_EQ(5 + 0.1f * kPi * 100, heavy->getMass());

    // Taking a shape off without its mass leaves the totals alone.
    PhysicsBody* box = PhysicsBody::createBox(Size(2, 2));
    float mass = box->getMass(), moment = box->getMoment();
    box->removeShape(box->getFirstShape(), false);
    EXPECT_TRUE(box->getShapes().empty());
    EXPECT_EQ(mass, box->getMass());
    EXPECT_EQ(moment, box->getMoment());
}

TEST_F(BodyTest, AShapeMovesToAnotherBodyWithItsMass) {
    PhysicsBody* from = nullptr;
    {
        // The inner pool drains at the closing brace and drops the factory's references. The
        // retain keeps `from` alive past that, and leaves the shape held by its body alone.
        AutoreleasePool inner;
        from = PhysicsBody::createCircle(10);
        from->retain();
    }
    // Only `from` holds the shape now.
    PhysicsShape* shape = from->getFirstShape();
    ASSERT_EQ(1u, shape->getReferenceCount());
    float mass = shape->getMass();

    PhysicsBody* to = PhysicsBody::create();
    // With a single reference on the shape, the move must secure it for `to` before `from` lets
    // go, or it would be destroyed halfway.
    EXPECT_EQ(shape, to->addShape(shape));
    EXPECT_EQ(to, shape->getBody());
    EXPECT_EQ(mass, to->getMass());
    EXPECT_TRUE(from->getShapes().empty());
    EXPECT_EQ(PhysicsBody::kMassDefault, from->getMass());
    from->release();

    // Free again: back on the shared static body.
    shape->retain();
    // The retain above keeps the shape alive once its last body drops it, so that it can still be
    // inspected.
    to->removeShape(shape);
    EXPECT_EQ(nullptr, shape->getBody());
    EXPECT_EQ(PhysicsShapeHandle::sharedStaticBody(), shape->getShapeHandle()->getBody());
    shape->release();
}

TEST_F(BodyTest, MassBookkeepingRefusesWhatTheLibraryWouldAbortOn) {
    PhysicsBody* body = PhysicsBody::create(2, 10);
    // NaN compares false with everything, so a check written as `bad <= 0` would let it through.
    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        body->setMass(bad);
        body->setMoment(bad);
    }
    EXPECT_EQ(2.0f, body->getMass());
    EXPECT_EQ(10.0f, body->getMoment());

    // A total that would not stay positive is the default again.
    body->addMass(-5);
    // 2 - 5 = -3 and 10 - 50 = -40 are both refused as totals. The 3 added next replaces the
    // default mass, giving 3 and not the default plus 3.
    body->addMoment(-50);
    EXPECT_EQ(PhysicsBody::kMassDefault, body->getMass());
    EXPECT_EQ(PhysicsBody::kMomentDefault, body->getMoment());
    body->addMass(3);
    EXPECT_EQ(3.0f, body->getMass());

    EXPECT_NE(nullptr, PhysicsBody::create(kPhysicsInfinity, kPhysicsInfinity));
}

TEST_F(BodyTest, EdgeBodiesAreStaticWithInfiniteMass) {
    PhysicsBody* box = PhysicsBody::createEdgeBox(Size(10, 10));
    EXPECT_FALSE(box->isDynamic());
    EXPECT_TRUE(std::isinf(box->getMass()));
    EXPECT_TRUE(std::isinf(box->getMoment()));
    EXPECT_EQ(CP_BODY_TYPE_STATIC, cpBodyGetType(box->getLibraryBody()));
}

TEST_F(BodyTest, GroupsAndMasksReachTheShapes) {
    PhysicsBody* body = PhysicsBody::create();
    body->setGroup(-1);
    // The two setters differ: the group is remembered for a shape added later, while the category
    // mask goes just to shapes already present, so the new circle keeps its own mask of -1.
    body->setCategoryBitmask(0x4);
    PhysicsShape* shape = body->addShape(PhysicsShapeCircle::create(1));
    EXPECT_EQ(-1, shape->getGroup());
    EXPECT_EQ(-1, body->getGroup());
    EXPECT_EQ(-1, shape->getCategoryBitmask());  // set before the shape came
    body->setCategoryBitmask(0x8);
    EXPECT_EQ(0x8, shape->getCategoryBitmask());
}

TEST_F(BodyTest, RotationOffsetTurnsTheLibraryBodyAndKeepsTheNodesRotation) {
    PhysicsBody* body = PhysicsBody::create();
    body->setRotation(30);
    // A change this small is ignored, so the offset still reads 0 afterwards.
    body->setRotationOffset(0.3f);
    EXPECT_EQ(0.0f, body->getRotationOffset());

    body->setRotationOffset(90);
    EXPECT_NEAR(30.0f, body->getRotation(), 1e-4);
    // 120 degrees clockwise: the local x axis points down and to the left.
    Vec2 axis = body->local2World(Vec2(1, 0));
    EXPECT_NEAR(-0.5f, axis.x, 1e-5);
    EXPECT_NEAR(-std::sqrt(3.0f) / 2, axis.y, 1e-5);
    EXPECT_NEAR(1.0f, body->world2Local(axis).x, 1e-5);

    body->setPositionOffset(Vec2(3, 4));
    // The offset is added on the way to the library body and taken off again on reading: the
    // node's (10, 10) is held there as (13, 14).
    body->setPosition(Vec2(10, 10));
    EXPECT_EQ(Vec2(10, 10), body->getPosition());
    EXPECT_EQ(Vec2(13, 14), body->local2World(Vec2::ZERO));
}

TEST_F(BodyTest, LinearDampingScalesTheVelocityByTheStep) {
    struct Case {
        float step;
        float velocity;
    };
    // The velocity is multiplied by 1 - damping x step, floored at zero: 1 - 2 x 0.25 = 0.5 gives
    // 5; 1 - 2 x 0.6 = -0.2 is cut to 0, so the body is not reversed; a step of 0 changes nothing.
    for (Case c : {Case{0.25f, 5.0f}, Case{0.6f, 0.0f}, Case{0.0f, 10.0f}}) {
        Node* node = Node::create();
        PhysicsBody* body = PhysicsBody::createCircle(1);
        node->setPhysicsBody(body);
        body->setLinearDamping(2);
        body->setVelocity(Vec2(10, 0));
        body->update(c.step);
        EXPECT_FLOAT_EQ(c.velocity, body->getVelocity().x) << c.step;
    }
}

TEST_F(BodyTest, RestingNeedsADynamicBodyInASpace) {
    PhysicsBody* free = PhysicsBody::createCircle(1);
    free->setResting(true);
    EXPECT_FALSE(free->isResting());

    test::PhysicsTestScene physics;
    Node* ledge = Node::create();
    PhysicsBody* edge = PhysicsBody::createEdgeSegment(Vec2(0, 0), Vec2(1, 0));
    ledge->setPhysicsBody(edge);
    Node* ball = Node::create();
    ball->setPosition(Vec2(0, 50));
    PhysicsBody* body = PhysicsBody::createCircle(1);
    ball->setPhysicsBody(body);
    physics.scene->addChild(ledge);
    physics.scene->addChild(ball);
    edge->setResting(true);
    EXPECT_FALSE(edge->isResting());

    body->setResting(true);
    EXPECT_TRUE(body->isResting());
    physics.step(kFrame, 10);
    // Exact equality holds because a sleeping body is not integrated at all; ten frames of gravity
    // would otherwise have moved it.
    EXPECT_EQ(50.0f, ball->getPositionY());
    body->setResting(false);
    physics.step(kFrame, 10);
    EXPECT_LT(ball->getPositionY(), 50.0f);
}

// --- in a world ----------------------------------------------------------------------

class WorldBodyTest : public ::testing::Test {
protected:
    // The node has its position and body before it joins the tree, so the body enters the world
    // already in place. Without a parent argument the node goes directly under the scene.
    Node* add(PhysicsBody* body, const Vec2& position, Node* parent = nullptr) {
        Node* node = Node::create();
        node->setPosition(position);
        node->setPhysicsBody(body);
        (parent ? parent : physics.scene)->addChild(node);
        return node;
    }

    test::PhysicsTestScene physics;
};

TEST_F(WorldBodyTest, MovingAnEdgeBoxsNodeMovesWhereABallLands) {
    Node* ground = add(PhysicsBody::createEdgeBox(Size(200, 20)), Vec2(0, 0));
    Node* ball = add(PhysicsBody::createCircle(5), Vec2(0, 60));
    physics.step(kFrame, 120);
    // The box's top side is at y 10 and the ball's radius is 5, so its centre rests a little above
    // 15. The 120 frames make two seconds, enough for a drop of about 45 units, which takes
    // roughly 0.95 s.
    EXPECT_NEAR(16.0f, ball->getPositionY(), 1.0f);

    ground->setPosition(Vec2(0, -50));
    physics.step(kFrame, 120);
    EXPECT_NEAR(-34.0f, ball->getPositionY(), 1.0f);
}

TEST_F(WorldBodyTest, AppliedForcesLastUntilReset) {
    // Chipmunk 7 clears a body's force after each step; the engine's force stays.
    PhysicsBody* body = PhysicsBody::create(2);
    body->setGravityEnable(false);
    add(body, Vec2::ZERO);
    body->applyForce(Vec2(4, 0));
    // A force of 4 on mass 2 accelerates by 2, and 4 steps of 0.5 s make 2 s, so the speed reaches
    // 4. After the reset it must hold there, neither growing nor falling back.
    physics.step(0.5f, 4);
    EXPECT_NEAR(4.0f, body->getVelocity().x, 1e-4);

    body->resetForces();
    physics.step(0.5f, 4);
    EXPECT_NEAR(4.0f, body->getVelocity().x, 1e-4);
    EXPECT_NEAR(0.0f, body->getVelocity().y, 1e-4);
}

TEST_F(WorldBodyTest, WeightlessBodyStaysWeightlessThroughChanges) {
    PhysicsBody* body = PhysicsBody::create(2);
    body->setGravityEnable(false);
    Node* node = add(body, Vec2(0, 100));
    // Runs half a second, in which an unbalanced body would reach a speed near 50 and drop about
    // 12 units, far past both tolerances. Where weightlessness is a force that balances the
    // weight, as in StepWorld, it depends on the mass and has to survive a reset of the forces,
    // which the changes below put to the test.
    auto expectAtRest = [&](const char* after) {
        physics.step(kFrame, 30);
        EXPECT_NEAR(0.0f, body->getVelocity().y, 1e-3) << after;
        EXPECT_NEAR(100.0f, node->getPositionY(), 1e-2) << after;
    };
    expectAtRest("entering");
    body->resetForces();
    expectAtRest("resetForces");
    body->setMass(7);
    expectAtRest("setMass");
    body->addShape(PhysicsShapeCircle::create(3, kPhysicsBodyMaterialDefault));
    expectAtRest("addShape");
    body->setDynamic(false);
    body->setDynamic(true);
    expectAtRest("static and back");
    body->setEnable(false);
    body->resetForces();
    body->setEnable(true);
    expectAtRest("disabled and back");
    // An infinite mass makes an infinite weight, and infinity minus infinity is NaN, so no
    // balancing force computed from it may remain when the mass is finite again.
    body->setMass(kPhysicsInfinity);
    body->setMass(3);
    expectAtRest("infinite mass and back");

    body->setGravityEnable(true);
    physics.step(kFrame, 30);
    EXPECT_LT(body->getVelocity().y, -10.0f);
}

TEST_F(WorldBodyTest, InfiniteMassKeepsItsVelocityAndFallsOnlyWithGravity) {
    PhysicsBody* body = PhysicsBody::createCircle(5);
    add(body, Vec2::ZERO);
    body->setVelocity(Vec2(30, 0));
    body->setMass(kPhysicsInfinity);
    // Chipmunk accepts no infinite mass on a dynamic body, so the body is kinematic there. Its
    // default integration skips kinematic bodies, so the gravity expected below has to come from
    // the engine.
    EXPECT_EQ(CP_BODY_TYPE_KINEMATIC, cpBodyGetType(body->getLibraryBody()));
    EXPECT_EQ(Vec2(30, 0), body->getVelocity());

    body->applyForce(Vec2(1000, 1000));
    body->applyImpulse(Vec2(1000, 1000));
    physics.step(0.5f, 2);
    // The force and the impulse change nothing, while gravity adds -100 over the one second. The x
    // speed of 30 then carries the body 60 units over both runs together.
    EXPECT_NEAR(30.0f, body->getVelocity().x, 1e-3);
    EXPECT_NEAR(-100.0f, body->getVelocity().y, 1e-3);

    body->setGravityEnable(false);
    physics.step(0.5f, 2);
    EXPECT_NEAR(-100.0f, body->getVelocity().y, 1e-3);
    EXPECT_NEAR(60.0f, body->getPosition().x, 1e-2);

    // Finite again: a dynamic body the next step can integrate.
    body->setMass(1);
    EXPECT_EQ(CP_BODY_TYPE_DYNAMIC, cpBodyGetType(body->getLibraryBody()));
    physics.step(kFrame);
}

TEST_F(WorldBodyTest, StaticAndBackFollowsTheSpace) {
    PhysicsBody* body = PhysicsBody::createBox(Size(2, 2));
    Node* node = add(body, Vec2(0, 100));
    body->setVelocity(Vec2(5, 5));
    body->setDynamic(false);
    EXPECT_EQ(Vec2::ZERO, body->getVelocity());
    EXPECT_FALSE(cpSpaceContainsBody(physics.world->getSpaceHandle()->getSpace(), body->getLibraryBody()));
    physics.step(kFrame, 30);
    EXPECT_EQ(100.0f, node->getPositionY());

    body->setDynamic(true);
    EXPECT_TRUE(cpSpaceContainsBody(physics.world->getSpaceHandle()->getSpace(), body->getLibraryBody()));
    // Chipmunk gives a static body infinite mass and does not remember the old one, so the engine
    // has to set it again on the way back.
    EXPECT_FLOAT_EQ(body->getMass(), static_cast<float>(cpBodyGetMass(body->getLibraryBody())));
    physics.step(kFrame, 30);
    EXPECT_LT(node->getPositionY(), 100.0f);
}

// A parent with no body of its own still carries its descendants' bodies,
// down to a grandchild; moving a leaf without a body touches no body.
TEST_F(WorldBodyTest, MovingABodilessParentMovesTheBodiesBelowIt) {
    Node* parent = Node::create();
    physics.scene->addChild(parent);
    Node* middle = Node::create();
    parent->addChild(middle);
    PhysicsBody* body = PhysicsBody::create();
    body->setGravityEnable(false);
    add(body, Vec2(10, 0), middle);
    Node* leaf = Node::create();
    middle->addChild(leaf);

    parent->setPosition(Vec2(50, 20));
    // Read without a step in between: the move passes down the tree at once. 50 + 10 = 60, and 5
    // more from the middle node then gives 65.
    EXPECT_NEAR(60.0f, body->getPosition().x, 1e-3);
    EXPECT_NEAR(20.0f, body->getPosition().y, 1e-3);
    middle->setPosition(5, 0);
    EXPECT_NEAR(65.0f, body->getPosition().x, 1e-3);
    leaf->setPosition(7, 7);
    EXPECT_NEAR(65.0f, body->getPosition().x, 1e-3);
    EXPECT_NEAR(20.0f, body->getPosition().y, 1e-3);
}

TEST_F(WorldBodyTest, NodeUnderARotatedParentMapsToAndFromTheLibraryAngle) {
    Node* parent = Node::create();
    parent->setPosition(Vec2(100, 0));
    parent->setRotation(90);
    physics.scene->addChild(parent);
    PhysicsBody* body = PhysicsBody::create();
    body->setGravityEnable(false);
    Node* child = add(body, Vec2(10, 0), parent);
    child->setRotation(30);

    // Scene frame: the parent turns its x axis (clockwise) onto the scene's -y.
    EXPECT_NEAR(100.0f, body->getPosition().x, 1e-3);
    EXPECT_NEAR(-10.0f, body->getPosition().y, 1e-3);
    // 90 + 30 = 120 degrees clockwise; the library counts counterclockwise in radians, hence the
    // negative angle.
    EXPECT_NEAR(120.0f, body->getRotation(), 1e-3);
    EXPECT_NEAR(-120.0 * M_PI / 180, cpBodyGetAngle(body->getLibraryBody()), 1e-5);

    // Back: the node gets the body's pose in its parent's frame.
    cpBodySetAngle(body->getLibraryBody(), -150.0 * M_PI / 180);
    cpBodySetPosition(body->getLibraryBody(), cpv(100, -20));
    // The step copies the library pose to the node: 150 - 90 = 60 degrees, and 20 units down the
    // scene is 20 along the parent's x axis. With no velocity and no gravity the step itself does
    // not alter the pose.
    physics.step(kFrame);
    EXPECT_NEAR(60.0f, child->getRotation(), 1e-3);
    EXPECT_NEAR(20.0f, child->getPositionX(), 1e-3);
    EXPECT_NEAR(0.0f, child->getPositionY(), 1e-3);
}

TEST_F(WorldBodyTest, SpeedLimitsHoldAfterEveryStep) {
    PhysicsBody* body = PhysicsBody::createCircle(5);
    body->setGravityEnable(false);
    add(body, Vec2::ZERO);
    body->setVelocityLimit(10);
    body->setAngularVelocityLimit(2);
    body->setVelocity(Vec2(30, 40));
    body->setAngularVelocity(-5);
    physics.step(kFrame);
    // The speed of 50 is cut to 10 along the same direction, so x is still 30/50 = 0.6 of it; the
    // spin goes from -5 to -2 and keeps its sign.
    EXPECT_NEAR(10.0f, body->getVelocity().length(), 1e-3);
    EXPECT_NEAR(0.6f, body->getVelocity().x / 10, 1e-3);
    EXPECT_NEAR(-2.0f, body->getAngularVelocity(), 1e-4);

    // Without rotation a torque turns nothing.
    body->setAngularVelocity(0);
    body->setRotationEnable(false);
    body->applyTorque(1000);
    physics.step(kFrame, 5);
    EXPECT_EQ(0.0f, body->getAngularVelocity());
    // The torque was not reset, so it still applies and turns the body as soon as rotation is
    // allowed.
    body->setRotationEnable(true);
    physics.step(kFrame);
    EXPECT_GT(body->getAngularVelocity(), 0.0f);
}

// Chipmunk ends the program on any of these; a script's division by zero
// must not take the game down.
TEST_F(WorldBodyTest, NonFiniteValuesNeverReachTheLibrary) {
    PhysicsBody* body = PhysicsBody::createCircle(5);
    Node* node = add(body, Vec2(10, 10));
    const float nan = std::nanf("");
    const float inf = kPhysicsInfinity;
    const std::function<void()> calls[] = {
        [&] { node->setPosition(Vec2(nan, 0)); },
        [&] { node->setPosition(Vec2(0, inf)); },
        [&] { node->setRotation(nan); },
        [&] { node->setScale(nan); },
        [&] { node->setScale(inf); },
        [&] { body->setVelocity(Vec2(inf, 0)); },
        [&] { body->setAngularVelocity(nan); },
        [&] { body->applyImpulse(Vec2(nan, 0)); },
        [&] { body->applyForce(Vec2(0, -inf)); },
        [&] { body->applyTorque(inf); },
        [&] { body->setPositionOffset(Vec2(nan, nan)); },
        [&] { body->setRotationOffset(inf); },
        [&] { body->setLinearDamping(nan); },
        [&] { body->setVelocityLimit(nan); },
    };
    // Steps after every call, since a bad value may be stored first and reach the library in the
    // step, as a node's scale does.
    for (const auto& call : calls) {
        call();
        physics.step(kFrame);
    }
    EXPECT_TRUE(std::isfinite(body->getPosition().x));
    EXPECT_TRUE(std::isfinite(body->getRotation()));
    EXPECT_EQ(5.0f, static_cast<PhysicsShapeCircle*>(body->getFirstShape())->getRadius());

    // The factories answer unusable arguments with null, so a caller has to check before using the
    // shape.
    EXPECT_EQ(nullptr, PhysicsShapeCircle::create(nan));
    EXPECT_EQ(nullptr, PhysicsShapeCircle::create(-1));
    EXPECT_EQ(nullptr, PhysicsShapeCircle::create(1, kPhysicsShapeMaterialDefault, Vec2(inf, 0)));
    EXPECT_EQ(nullptr, PhysicsShapeBox::create(Size(inf, 1)));
    EXPECT_EQ(nullptr, PhysicsShapeEdgeSegment::create(Vec2(0, 0), Vec2(nan, 1)));
    EXPECT_EQ(nullptr, PhysicsShapeEdgeBox::create(Size(1, 1), kPhysicsShapeMaterialDefault, nan));
}

TEST_F(WorldBodyTest, ARunawaySpeedStopsTheBodyAndAFastOneIsKept) {
    // The library works in doubles: 1e39 is finite there but infinite as the
    // game's float, and 2^25 px/s is finite in both but only a diverged
    // solver's (its positions would make the body's joints unsolvable).
    struct Case {
        cpVect velocity;
        cpFloat spin;
        // Whether the body should lose both its velocity and its spin, whichever of the two ran
        // away.
        bool stopped;
    };
    const Case cases[] = {
        {cpv(1e39, 0), 0, true},    {cpv(0, -1e39), 0, true}, {cpvzero, 1e39, true},
        {cpv(33554432, 0), 0, true}, {cpv(1e5, -1e5), 50, false},
    };
    for (const Case& c : cases) {
        PhysicsBody* body = PhysicsBody::createCircle(5);
        body->setGravityEnable(false);
        add(body, Vec2::ZERO);
        cpBody* library = body->getLibraryBody();
        // Written straight to the library, past the engine's setters, as a diverged solver would
        // leave it.
        cpBodySetVelocity(library, c.velocity);
        cpBodySetAngularVelocity(library, c.spin);
        physics.step(kFrame);
        EXPECT_EQ(c.stopped, body->getVelocity() == Vec2::ZERO) << c.velocity.x << ", " << c.velocity.y;
        EXPECT_EQ(c.stopped, body->getAngularVelocity() == 0.0f) << c.spin;
        EXPECT_TRUE(std::isfinite(body->getPosition().x) && std::isfinite(body->getPosition().y));
    }
}

TEST_F(WorldBodyTest, NodeScaleReachesTheShapesAtTheNextStep) {
    PhysicsBody* body = PhysicsBody::createCircle(10, kPhysicsBodyMaterialDefault, Vec2(5, 0));
    body->setGravityEnable(false);
    Node* node = add(body, Vec2::ZERO);
    auto* circle = static_cast<PhysicsShapeCircle*>(body->getFirstShape());
    float mass = body->getMass();

    node->setScale(2);
    EXPECT_EQ(10.0f, circle->getRadius());
    // Setting the scale leaves the shapes untouched until the world steps. Then the radius goes
    // from 10 to 20 and the offset from (5, 0) to (10, 0), while the mass stays, although the
    // circle's area has grown fourfold.
    physics.step(kFrame);
    EXPECT_FLOAT_EQ(20.0f, circle->getRadius());
    EXPECT_EQ(Vec2(10, 0), circle->getOffset());
    EXPECT_EQ(mass, body->getMass());
}

// Inside a query the space is locked: what it refuses waits for the next update.
struct LockedCall {
    // Run once and then cleared, so that a query which finds several shapes does not repeat the
    // changes, and an empty value afterwards proves that the callback ran.
    std::function<void()> call;
    static void run(cpShape*, cpVect, cpFloat, cpVect, void* data) {
        auto* self = static_cast<LockedCall*>(data);
        if (self->call) self->call();
        self->call = nullptr;
    }
};

TEST_F(WorldBodyTest, ChangesTheLockedSpaceRefusesWaitForTheNextUpdate) {
    PhysicsBody* body = PhysicsBody::createCircle(5);
    add(body, Vec2::ZERO);
    PhysicsShape* extra = PhysicsShapeBox::create(Size(2, 2));
    cpSpace* space = physics.world->getSpaceHandle()->getSpace();

    LockedCall locked{[&] {
        // Fails the test if the query did not lock the space; the changes below could then go
        // through at once and prove nothing about waiting.
        ASSERT_TRUE(cpSpaceIsLocked(space));
        body->setDynamic(false);
        body->addShape(extra);
        body->setResting(true);
        body->setPosition(Vec2(5, 5));
    }};
    cpSpacePointQuery(space, cpv(0, 0), 10, CP_SHAPE_FILTER_ALL, &LockedCall::run, &locked);
    EXPECT_EQ(nullptr, locked.call);
    EXPECT_EQ(1u, body->getShapes().size());
    EXPECT_TRUE(physics.world->hasPendingChanges());

    physics.step(kFrame);
    EXPECT_EQ(CP_BODY_TYPE_STATIC, cpBodyGetType(body->getLibraryBody()));
    EXPECT_EQ(2u, body->getShapes().size());
    EXPECT_TRUE(cpSpaceContainsShape(space, extra->getShapeHandle()->getShapes().front()));
    // Static by now, the body stays exactly where setPosition put it, since gravity no longer acts
    // on it.
    EXPECT_EQ(Vec2(5, 5), body->getPosition());
}

}  // namespace
}  // namespace brim
