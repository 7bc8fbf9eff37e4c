/*
 * Checks how physics contacts become events and how the world answers point, rectangle and ray
 * queries. The contact tests place boxes in a scene, register listeners with its dispatcher, step
 * the world and then read counters that the callbacks filled. Contact test masks and listeners
 * have to be set before the step, since contacts are reported while it runs. Where a box ends up
 * shows whether the collision was resolved or ignored. The query tests use static boxes at known
 * places, so the expected hits follow from plain geometry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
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

// A box dropped from just above a static floor, with listeners on the
// scene's dispatcher; and, for queries, shapes at known places.
class ContactTest : public ::testing::Test {
protected:
    void SetUp() override { dispatcher()->setEnabled(true); }
    void TearDown() override {
        // The callbacks hold references to locals of the test body, which are gone by now, so the
        // listeners must leave before anything else can be dispatched. The scene is still alive
        // here, because the fixture's members are destroyed after TearDown.
        for (EventListener* listener : _listeners) dispatcher()->removeEventListener(listener);
        dispatcher()->setEnabled(false);
    }

    EventDispatcher* dispatcher() const { return physics.scene->getEventDispatcher(); }

    // The node gets its position and its body before it joins the scene, so the body enters the
    // world already in place. Callers get the body back and reach the node through getNode().
    PhysicsBody* box(const Vec2& position, const Size& size, bool dynamic = true) {
        PhysicsBody* body = PhysicsBody::createBox(size);
        body->setDynamic(dynamic);
        Node* node = Node::create();
        node->setPosition(position);
        node->setPhysicsBody(body);
        physics.scene->addChild(node);
        return body;
    }
    // Centred at -10 with height 20, so its top face lies at y = 0.
    PhysicsBody* floor() { return box(Vec2(0, -10), Size(400, 20), false); }
    // Half the height is 5, so the lower face starts at y = 1, one unit above the floor.
    PhysicsBody* faller() { return box(Vec2(0, 6), Size(10, 10)); }

    /** Counts begin events; the listener's verdict is `verdict`. */
    EventListenerPhysicsContact* counting(EventListenerPhysicsContact* listener, int& begins, bool verdict = true) {
        // The counter is captured by reference and must stay in place while the world is stepped;
        // the verdict is copied.
        listener->contactBeginCallback = [&begins, verdict](PhysicsContact&) {
            ++begins;
            return verdict;
        };
        // The list grows with each registration, so the priorities run 1, 2, 3 and no two
        // listeners counted here share one.
        dispatcher()->addEventListenerWithFixedPriority(listener, 1 + int(_listeners.size()));
        _listeners.push_back(listener);
        return listener;
    }
    // A box at rest on the floor has its centre near y = 5, and one that fell through is below 0.
    // The limit of 3 leaves room for a small overlap or a bounce.
    bool landed(PhysicsBody* body) { return body->getNode()->getPositionY() > 3.0f; }

    test::PhysicsTestScene physics;
    std::vector<EventListener*> _listeners;
};

// The pad accepts every category, so the outcome turns on the falling box's contact test mask and
// the pad's category. They must share a bit: 0x2 & 0x1 is 0 and sends nothing, while 0x1 & 0x1 is
// 1 and sends the event.
TEST_F(ContactTest, EventsNeedMatchingCategoryAndContactTestMasks) {
    // One box on its own pad per case, side by side.
    const struct {
        int contactTestA;
        int categoryB;
        bool sent;
    } cases[] = {{0, -1, false}, {-1, -1, true}, {0x2, 0x1, false}, {0x1, 0x1, true}};
    // Sized once up front: the callbacks keep references to the elements, and growing the vector
    // later would leave them dangling.
    std::vector<int> begins(std::size(cases), 0);
    std::vector<PhysicsBody*> fallers;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Pads are 40 wide and 100 apart, which leaves a gap of 60, so a box meets just its own
        // pad.
        float x = 100.0f * float(i);
        PhysicsBody* pad = box(Vec2(x, -10), Size(40, 20), false);
        PhysicsBody* body = box(Vec2(x, 6), Size(10, 10));
        body->setContactTestBitmask(cases[i].contactTestA);
        pad->setContactTestBitmask(-1);
        pad->setCategoryBitmask(cases[i].categoryB);
        counting(EventListenerPhysicsContactWithBodies::create(body, pad), begins[i]);
        fallers.push_back(body);
    }
    physics.step(kFrame, 30);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].sent, begins[i] > 0) << cases[i].contactTestA << " / " << cases[i].categoryB;
        EXPECT_TRUE(landed(fallers[i])) << "the masks for events do not change collisions";
    }
}

// Two listeners hear the same contact. The first returns false; the second, at priority 10, has no
// begin callback and so gives no verdict. That missing verdict must not count as approval and undo
// the refusal.
TEST_F(ContactTest, ADecliningListenerStandsAgainstOneWithoutABeginCallback) {
    PhysicsBody* ground = floor();
    PhysicsBody* body = faller();
    ground->setContactTestBitmask(-1);
    body->setContactTestBitmask(-1);
    int begins = 0;
    counting(EventListenerPhysicsContact::create(), begins, false);
    auto* onlySeparate = EventListenerPhysicsContact::create();
    onlySeparate->contactSeparateCallback = [](PhysicsContact&) {};
    dispatcher()->addEventListenerWithFixedPriority(onlySeparate, 10);
    _listeners.push_back(onlySeparate);
    physics.step(kFrame, 60);
    // A single begin, because the refused box keeps falling and does not bounce back for a second
    // contact.
    EXPECT_EQ(1, begins);
    EXPECT_LT(body->getNode()->getPositionY(), 0.0f) << "the rejection stands: the box fell through";
}

// The pair filter must match whichever body is named first, so both orders see the same number of
// events. The third pair stands 100 apart and never meets, though both its boxes do touch the
// floor. The group listener hears the contact of `other` with the floor, where just one of the two
// bodies is in group 5.
TEST_F(ContactTest, FilteredListenersReactOnlyToTheirPairs) {
    PhysicsBody* ground = floor();
    PhysicsBody* b1 = faller();
    PhysicsBody* other = box(Vec2(100, 6), Size(10, 10));
    for (PhysicsBody* body : {ground, b1, other}) body->setContactTestBitmask(-1);
    other->setGroup(5);
    int forward = 0, backward = 0, unrelated = 0, group = 0;
    counting(EventListenerPhysicsContactWithBodies::create(b1, ground), forward);
    counting(EventListenerPhysicsContactWithBodies::create(ground, b1), backward);
    counting(EventListenerPhysicsContactWithBodies::create(b1, other), unrelated);
    counting(EventListenerPhysicsContactWithGroup::create(5), group);
    physics.step(kFrame, 30);
    // The boxes bounce: a pair can begin more than once.
    EXPECT_GT(forward, 0);
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(0, unrelated);
    EXPECT_GT(group, 0);
    EXPECT_NE(forward + group, group) << "b1 is not in group 5";
}

// The groove runs vertically through the box's path, so the joint leaves it free to drop and the
// floor is the one thing that could stop it. With collision disabled on the joint, the pair sends
// no begin event either.
TEST_F(ContactTest, BodiesJoinedWithoutCollisionPassThroughUntilTheJointGoes) {
    PhysicsBody* ground = floor();
    PhysicsBody* body = faller();
    ground->setContactTestBitmask(-1);
    body->setContactTestBitmask(-1);
    auto* joint = PhysicsJointGroove::construct(ground, body, Vec2(0, 100), Vec2(0, -100), Vec2::ZERO);
    joint->setCollisionEnable(false);
    physics.world->addJoint(joint);
    int begins = 0;
    counting(EventListenerPhysicsContact::create(), begins);
    physics.step(kFrame, 30);
    EXPECT_EQ(0, begins);
    EXPECT_LT(body->getNode()->getPositionY(), 0.0f);

    physics.world->removeJoint(joint);
    // By now the box is below the floor's top and moving down. It has to be put back above the
    // floor with no speed, or the second half would not test a fresh landing.
    body->getNode()->setPosition(Vec2(0, 6));
    body->setVelocity(Vec2::ZERO);
    physics.step(kFrame, 30);
    EXPECT_GT(begins, 0);
    EXPECT_TRUE(landed(body));
}

TEST_F(ContactTest, ContactDataHoldsThePointsAndTheNormal) {
    PhysicsBody* ground = floor();
    PhysicsBody* body = faller();
    ground->setContactTestBitmask(-1);
    body->setContactTestBitmask(-1);
    PhysicsContactData seen;
    auto* listener = EventListenerPhysicsContact::create();
    listener->contactBeginCallback = [&](PhysicsContact& contact) {
        // The data is copied out so that it can be read after the step. If the box bounces, a
        // later begin overwrites it, so the checks fit the latest one.
        seen = *contact.getContactData();
        return true;
    };
    dispatcher()->addEventListenerWithFixedPriority(listener, 1);
    _listeners.push_back(listener);
    physics.step(kFrame, 30);
    ASSERT_EQ(2, seen.count) << "a box on a box touches at two corners";
    // The sign of the normal depends on which shape comes first in the contact, so just its size
    // is compared.
    EXPECT_NEAR(1.0f, std::fabs(seen.normal.y), 1e-4);
    // The two points are the lower corners of the falling box, which is 10 wide.
    EXPECT_NEAR(10.0f, std::fabs(seen.points[0].x - seen.points[1].x), 0.1f);
}

// --- queries ---------------------------------------------------------------------

TEST_F(ContactTest, PointQueriesFindTheShapesUnderThePoint) {
    // The boxes cover x from -10 to 10 and from -5 to 15, so x = 2 lies inside both. A query for a
    // single shape may return either of them.
    PhysicsBody* a = box(Vec2(0, 0), Size(20, 20), false);
    PhysicsBody* b = box(Vec2(5, 0), Size(20, 20), false);
    Vector<PhysicsShape*> shapes = physics.world->getShapes(Vec2(2, 0));
    EXPECT_EQ(2u, shapes.size());
    EXPECT_TRUE(shapes.contains(a->getFirstShape()) && shapes.contains(b->getFirstShape()));
    PhysicsShape* one = physics.world->getShape(Vec2(2, 0));
    EXPECT_TRUE(one == a->getFirstShape() || one == b->getFirstShape());
    EXPECT_EQ(nullptr, physics.world->getShape(Vec2(100, 100)));

    int calls = 0;
    physics.world->queryPoint(
        [&](PhysicsWorld&, PhysicsShape&, void*) {
            ++calls;
            return false;
        },
        Vec2(2, 0), nullptr);
    EXPECT_EQ(1, calls) << "false stops the query";
}

// The inner callback returns false and the outer one returns true. If both queries shared one stop
// flag, the inner stop would end the outer query after its first shape, giving 1 instead of 2.
TEST_F(ContactTest, ANestedQueryDoesNotStopItsOuterQuery) {
    box(Vec2(0, 0), Size(20, 20), false);
    box(Vec2(5, 0), Size(20, 20), false);
    int outer = 0;
    physics.world->queryPoint(
        [&](PhysicsWorld& world, PhysicsShape&, void*) {
            ++outer;
            world.queryPoint([](PhysicsWorld&, PhysicsShape&, void*) { return false; }, Vec2(2, 0), nullptr);
            return true;
        },
        Vec2(2, 0), nullptr);
    EXPECT_EQ(2, outer);
}

TEST_F(ContactTest, RectQueriesMatchByBoundingBox) {
    // A diamond whose bounding box reaches the corner rectangle, though its
    // geometry does not.
    PhysicsBody* diamond = box(Vec2(0, 0), Size(20, 20), false);
    // Turned by 45 degrees, the box reaches 10 * sqrt(2), about 14.1, along each axis, so its
    // bounding box covers the rectangle from 11 to 13. The diamond itself ends where |x| + |y| is
    // about 14.1, and the rectangle's nearest corner already has 22.
    diamond->getNode()->setRotation(45);
    physics.step(kFrame);
    std::vector<PhysicsShape*> found;
    physics.world->queryRect(
        [&](PhysicsWorld&, PhysicsShape& shape, void*) {
            found.push_back(&shape);
            return true;
        },
        Rect(11, 11, 2, 2), nullptr);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(diamond->getFirstShape(), found[0]);
    EXPECT_EQ(nullptr, physics.world->getShape(Vec2(12, 12)));
}

// The target spans x from 40 to 60, so a ray from 0 to 100 enters at 40, a fraction of 0.4 of its
// length. The normal points back towards the start of the ray, and `end` stays the end that was
// asked for, not the place of the hit.
TEST_F(ContactTest, ARayReportsFractionContactAndNormal) {
    PhysicsBody* target = box(Vec2(50, 0), Size(20, 20), false);
    std::vector<PhysicsRayCastInfo> hits;
    int data = 7;
    physics.world->rayCast(
        [&](PhysicsWorld&, const PhysicsRayCastInfo& info, void* userData) {
            EXPECT_EQ(&data, userData);
            hits.push_back(info);
            return true;
        },
        Vec2(0, 0), Vec2(100, 0), &data);
    ASSERT_EQ(1u, hits.size());
    EXPECT_EQ(target->getFirstShape(), hits[0].shape);
    EXPECT_NEAR(0.4f, hits[0].fraction, 1e-4);
    EXPECT_NEAR(40.0f, hits[0].contact.x, 1e-3);
    EXPECT_NEAR(0.0f, hits[0].contact.y, 1e-3);
    EXPECT_NEAR(-1.0f, hits[0].normal.x, 1e-4);
    EXPECT_EQ(Vec2(100, 0), hits[0].end);
}

}  // namespace
}  // namespace brim
