/*
 * Runs scenes and nodes against fake physics worlds and bodies, which record what they are given
 * so that the tests can read it back. The base fixture sets the window size on the shared Director
 * and holds a pool for the objects a test creates. The physics fixture adds a world factory and a
 * scene made with it. From there the tests follow a body as its node is added, moved, removed or
 * swapped, and compare the pose it receives.
 */
#include <gtest/gtest.h>

#include "../support/LogCapture.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "FakePhysics.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "foundation/AutoreleasePool.h"

namespace brim {
namespace {

using test::FakeBody;
using test::FakeWorld;

// Reaches the Director's window size member through a derived class. The pointer to member has to
// be named through WinSizeAccess for access to be granted, but its type belongs to Director, so it
// can be applied to the real singleton. No WinSizeAccess object is made.
struct WinSizeAccess : Director {
    static void set(const Size& size) { Director::getInstance()->*(&WinSizeAccess::_winSize) = size; }
};

class SceneTest : public ::testing::Test {
protected:
    // Must come before a test creates a scene, which takes its size from here. The destructor
    // resets it because the Director outlives the test.
    SceneTest() { WinSizeAccess::set(Size(480, 320)); }
    ~SceneTest() override { WinSizeAccess::set(Size::ZERO); }

    // As a base member it is built before the members of a derived fixture and destroyed after
    // them.
    AutoreleasePool pool;
};

TEST_F(SceneTest, NewSceneCoversTheWindowFromItsLowerLeftCorner) {
    Scene* scene = Scene::create();
    EXPECT_EQ(Vec2(0.5f, 0.5f), scene->getAnchorPoint());
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(Size(480, 320), scene->getContentSize());
    EXPECT_EQ(Mat4::IDENTITY, scene->getNodeToParentTransform());
    EXPECT_EQ(nullptr, scene->getPhysicsWorld());
    EXPECT_EQ(Size(10, 20), Scene::createWithSize(Size(10, 20))->getContentSize());

    scene->setTag(3);
    EXPECT_EQ("<Scene | tag = 3>", scene->getDescription());
}

// Uses the plain fixture, which installs no factory, so creation fails with null.
TEST_F(SceneTest, PhysicsSceneNeedsAWorldFactory) {
    EXPECT_EQ(nullptr, Scene::createWithPhysics());
}

class PhysicsTest : public SceneTest {
protected:
    PhysicsTest() {
        // Runs after the worlds member is built, so the factory is already in place. That is also
        // why the cast to FakeWorld holds.
        scene = Scene::createWithPhysics();
        world = static_cast<FakeWorld*>(scene->getPhysicsWorld());
    }

    test::ScopedFakeWorlds worlds;
    Scene* scene = nullptr;
    FakeWorld* world = nullptr;
};

TEST_F(PhysicsTest, WorldStepsWithTheScenesUpdate) {
    ASSERT_NE(nullptr, world);
    // No running Director enters this scene, so the test does it by hand, and leaves by hand at
    // the end because the scheduler is shared.
    scene->onEnter();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->update(0.25f);
    scheduler->update(0.25f);
    EXPECT_FLOAT_EQ(0.5f, world->steppedTime);
    scene->onExit();
    scene->cleanup();
}

TEST_F(PhysicsTest, AddingASubtreeEntersEveryBodyOnce) {
    Node* branch = Node::create();
    Node* leaf = Node::create();
    branch->addChild(leaf);
    FakeBody* branchBody = FakeBody::create();
    FakeBody* leafBody = FakeBody::create();
    branch->setPhysicsBody(branchBody);
    leaf->setPhysicsBody(leafBody);
    EXPECT_EQ(nullptr, branchBody->world);

    scene->addChild(branch);
    // The parent's body comes before the child's, and neither appears twice.
    EXPECT_EQ((std::vector<FakeBody*>{branchBody, leafBody}), world->bodies);

    // A plain scene has no world to enter.
    Node* other = Node::create();
    FakeBody* otherBody = FakeBody::create();
    other->setPhysicsBody(otherBody);
    Scene::create()->addChild(other);
    EXPECT_EQ(nullptr, otherBody->world);

    // A child the scene refuses, here one already in that other tree, brings no body.
    {
        // Captures the refusal message, which must be logged exactly once.
        testing::LogCapture refused;
        scene->addChild(other);
        EXPECT_EQ(1u, refused.take().size());
    }
    EXPECT_EQ(nullptr, otherBody->world);

    // Removal takes the body out of the world.
    scene->removeChild(branch);
    EXPECT_EQ(nullptr, branchBody->world);
}

TEST_F(PhysicsTest, BodyPinsTheAnchorToTheCentre) {
    Node* node = Node::create();
    node->setAnchorPoint(Vec2(0, 1));
    node->setPhysicsBody(FakeBody::create());
    EXPECT_EQ(Vec2(0.5f, 0.5f), node->getAnchorPoint());
    node->setAnchorPoint(Vec2::ZERO);
    EXPECT_EQ(Vec2(0.5f, 0.5f), node->getAnchorPoint());
}

TEST_F(PhysicsTest, BodyMovesFromItsOldNode) {
    Node* first = Node::create();
    Node* second = Node::create();
    scene->addChild(first);
    FakeBody* body = FakeBody::create();
    first->setPhysicsBody(body);
    second->setPhysicsBody(body);
    EXPECT_EQ(nullptr, first->getPhysicsBody());
    EXPECT_EQ(second, body->getNode());
    EXPECT_EQ(nullptr, body->world);  // the new node is not in a physics scene

    // Handing over the body its old node holds alone must not free it.
    Node* third = Node::create();
    {
        // When this pool goes, the reference from create() goes with it, and the first node is
        // left as the sole owner. The handover below must therefore keep the body alive while that
        // node gives it up.
        AutoreleasePool inner;
        FakeBody* only = FakeBody::create();
        first->setPhysicsBody(only);
    }
    third->setPhysicsBody(first->getPhysicsBody());
    EXPECT_EQ(third, third->getPhysicsBody()->getNode());
}

TEST_F(PhysicsTest, BodyPoseCombinesTheAncestorsUpToTheScene) {
    Node* outer = Node::create();
    Node* inner = Node::create();
    outer->addChild(inner);
    scene->addChild(outer);
    outer->setPosition(100, 0);
    outer->setRotation(30);
    outer->setScale(2);
    inner->setScale(3);
    FakeBody* body = FakeBody::create();
    // The scale at this moment becomes the body's baseline, so later scales count relative to 3.
    inner->setPhysicsBody(body);  // scale start 3

    // Rotations add up along the ancestors: 30 + 15 = 45.
    inner->setRotation(15);
    EXPECT_FLOAT_EQ(45.0f, body->rotation);
    inner->setScale(6);
    EXPECT_FLOAT_EQ(4.0f, body->scaleX);  // 6 / 3 x 2
    EXPECT_FLOAT_EQ(4.0f, body->scaleY);

    inner->setPosition(10, 0);
    // The expected place is worked out through the node transforms, not the body. The outer node
    // doubles and turns (10, 0), so x is about 117.3, and about 17.3 once that node moves to the
    // origin.
    const Vec2 expected = scene->convertToNodeSpace(outer->convertToWorldSpace(Vec2(10, 0)));
    EXPECT_NEAR(expected.x, body->position.x, 1e-3f);
    EXPECT_NEAR(expected.y, body->position.y, 1e-3f);

    // Moving an ancestor moves the body along.
    outer->setPosition(0, 0);
    EXPECT_NEAR(scene->convertToNodeSpace(outer->convertToWorldSpace(Vec2(10, 0))).x,
                body->position.x, 1e-3f);

    // While the physics side writes the pose back, the node does not echo it.
    body->setRotationResetting(true);
    inner->setRotation(90);
    EXPECT_FLOAT_EQ(45.0f, body->rotation);
}

// The parent's 30 degrees stay out of it: the body gets 10, not 40, and the local position.
TEST_F(PhysicsTest, WithoutAPhysicsSceneTheBodyTakesTheNodesOwnPose) {
    Node* parent = Node::create();
    Node* node = Node::create();
    parent->addChild(node);
    parent->setRotation(30);
    FakeBody* body = FakeBody::create();
    node->setPhysicsBody(body);
    node->setRotation(10);
    node->setPosition(4, 5);
    EXPECT_FLOAT_EQ(10.0f, body->rotation);
    EXPECT_EQ(Vec2(4, 5), body->position);
}

}  // namespace
}  // namespace brim
