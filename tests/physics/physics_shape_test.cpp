/*
 * Checks the geometry, mass and scaling of collision shapes, the refusal of input the library
 * cannot take, and the effect of collision groups. Most cases build shapes alone, without a world,
 * and let the fixture's autorelease pool keep them alive for the length of the test. A new scale
 * is held until update() applies it, so these tests call update() before they read the geometry.
 * Refusals are checked twice, by the result and by the captured log. The group cases at the end
 * step a scene and judge by where the ball comes to be.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "../support/LogCapture.h"
#include "PhysicsTestScene.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsHandles.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShapeEdge.h"
#include "physics/PhysicsShapePolygon.h"
#include "../support/Angles.h"

namespace brim {
namespace {

// getPoints() writes into the caller's buffer, so the vector must have its full size first.
std::vector<Vec2> pointsOf(const PhysicsShapePolygon* shape) {
    std::vector<Vec2> points(shape->getPointsCount());
    shape->getPoints(points.data());
    return points;
}

class ShapeTest : public ::testing::Test {
protected:
    AutoreleasePool pool;
};

TEST_F(ShapeTest, CircleAreaMassAndMomentFollowItsDensity) {
    PhysicsShapeCircle* plain = PhysicsShapeCircle::create(10);
    EXPECT_FLOAT_EQ(100 * kPi, plain->getArea());
    EXPECT_EQ(0.0f, plain->getMass());
    EXPECT_EQ(0.0f, plain->getMoment());

    PhysicsShapeCircle* dense = PhysicsShapeCircle::create(10, PhysicsMaterial(1, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(100 * kPi, dense->getMass());
    // A solid disc has m * r * r / 2, here m * 100 / 2.
    EXPECT_FLOAT_EQ(100 * kPi * 50, dense->getMoment());
    // An offset adds m * d * d: 1 * 100 / 2 = 50 for the disc, plus 1 * 25 for the offset of 5,
    // gives 75.
    EXPECT_FLOAT_EQ(75.0f, PhysicsShapeCircle::calculateMoment(1, 10, Vec2(5, 0)));
    EXPECT_TRUE(std::isinf(PhysicsShapeCircle::calculateMoment(kPhysicsInfinity, 10)));

    dense->setDensity(2);
    EXPECT_FLOAT_EQ(200 * kPi, dense->getMass());
    // Negative mass and density are ignored, so the values set by the density of 2 remain.
    dense->setMass(-1);
    dense->setDensity(-1);
    EXPECT_FLOAT_EQ(200 * kPi, dense->getMass());
    EXPECT_EQ(2.0f, dense->getDensity());
}

TEST_F(ShapeTest, CircleScaleWaitsForTheUpdateAndKeepsTheArea) {
    PhysicsShapeCircle* circle = PhysicsShapeCircle::create(10, kPhysicsShapeMaterialDefault, Vec2(5, 0));
    circle->setScale(2);
    EXPECT_EQ(10.0f, circle->getRadius());
    circle->update(0);
    EXPECT_FLOAT_EQ(20.0f, circle->getRadius());
    EXPECT_EQ(Vec2(10, 0), circle->getOffset());
    // The area stays that of radius 10, not the 400 * pi of the scaled circle, so scaling a node
    // does not alter a mass derived from it.
    EXPECT_FLOAT_EQ(100 * kPi, circle->getArea());

    // Through zero and back: nothing is divided by the old scale.
    circle->setScale(0);
    circle->update(0);
    EXPECT_EQ(0.0f, circle->getRadius());
    // A circle cannot be stretched, so the radius follows the size of the x scale alone: 10 * 3 =
    // 30, with the 7 unused. The offset starts again from the original (5, 0) and drops the sign
    // as well, giving (15, 0).
    circle->setScale(-3, 7);
    circle->update(0);
    EXPECT_FLOAT_EQ(30.0f, circle->getRadius());
    EXPECT_EQ(Vec2(15, 0), circle->getOffset());
}

// Whatever order the library needs inside, callers must read back the points in the order they
// gave. The rectangle is 4 by 2, hence the area of 8 and the centre at (2, 1).
TEST_F(ShapeTest, PolygonsTakeEitherWindingAndKeepTheOrderGiven) {
    const Vec2 clockwise[] = {Vec2(0, 0), Vec2(0, 2), Vec2(4, 2), Vec2(4, 0)};
    const Vec2 counterClockwise[] = {Vec2(0, 0), Vec2(4, 0), Vec2(4, 2), Vec2(0, 2)};
    for (const Vec2* points : {clockwise, counterClockwise}) {
        PhysicsShapePolygon* polygon = PhysicsShapePolygon::create(points, 4);
        ASSERT_NE(nullptr, polygon);
        EXPECT_EQ(std::vector<Vec2>(points, points + 4), pointsOf(polygon));
        EXPECT_FLOAT_EQ(8.0f, polygon->getArea());
        EXPECT_EQ(Vec2(2, 1), polygon->getCenter());
        EXPECT_TRUE(polygon->containsPoint(Vec2(3, 1)));
        EXPECT_FALSE(polygon->containsPoint(Vec2(5, 1)));
        // The valid indexes are 0 to 3; one past the end gives a zero point instead of a read out
        // of bounds.
        EXPECT_EQ(Vec2::ZERO, polygon->getPoint(4));
    }
}

TEST_F(ShapeTest, BoxKeepsItsCornerOrderAndSize) {
    PhysicsShapeBox* box = PhysicsShapeBox::create(Size(4, 2), kPhysicsShapeMaterialDefault, Vec2(10, 0));
    ASSERT_NE(nullptr, box);
    // The corners start at the lower left and go up, right and down, moved by the offset: x is 10
    // - 2 and 10 + 2, y is -1 and 1.
    EXPECT_EQ((std::vector<Vec2>{Vec2(8, -1), Vec2(8, 1), Vec2(12, 1), Vec2(12, -1)}), pointsOf(box));
    EXPECT_EQ(Size(4, 2), box->getSize());
    EXPECT_EQ(Vec2(10, 0), box->getOffset());
    EXPECT_FLOAT_EQ(8.0f, box->getArea());
    EXPECT_EQ(nullptr, PhysicsShapeBox::create(Size(4, 0)));
}

TEST_F(ShapeTest, MirroredPolygonStillHitTests) {
    // A right triangle whose right angle sits at (1, 0): a mirror moves it to the left.
    const Vec2 triangle[] = {Vec2(1, 0), Vec2(4, 0), Vec2(1, 3)};
    PhysicsShapePolygon* polygon = PhysicsShapePolygon::create(triangle, 3);
    ASSERT_NE(nullptr, polygon);
    // A mirror on one axis reverses the winding. The hit test must still work, while the points
    // keep their given order.
    polygon->setScale(-1, 1);
    polygon->update(0);
    EXPECT_TRUE(polygon->containsPoint(Vec2(-1.5f, 0.5f)));
    // This point was inside before the mirror, so a shape left unchanged would fail here.
    EXPECT_FALSE(polygon->containsPoint(Vec2(1.5f, 0.5f)));
    EXPECT_EQ((std::vector<Vec2>{Vec2(-1, 0), Vec2(-4, 0), Vec2(-1, 3)}), pointsOf(polygon));

    // Scaled to nothing and back, from the geometry as it was made.
    polygon->setScale(0, 1);
    polygon->update(0);
    EXPECT_FALSE(polygon->containsPoint(Vec2(-1.5f, 0.5f)));
    // Scaling the flattened points would leave x at 0 for good. Taken from the original points,
    // the triangle becomes (2, 0), (8, 0), (2, 3), which holds (3, 0.5).
    polygon->setScale(2, 1);
    polygon->update(0);
    EXPECT_TRUE(polygon->containsPoint(Vec2(3, 0.5f)));
    // Still the original 3 * 3 / 2, not the 9 of the doubled triangle.
    EXPECT_FLOAT_EQ(4.5f, polygon->getArea());
}

// The table holds one kind of bad polygon per row, and the loop wants a null result and one log
// line for each. The edge shapes differ in their lower limit: a chain refuses one point, while a
// closed edge polygon accepts one and refuses none.
TEST_F(ShapeTest, PointListsTheLibraryWouldRefuseGiveNull) {
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        std::vector<Vec2> points;
    };
    const Case polygons[] = {
        {"two points", {Vec2(0, 0), Vec2(1, 0)}},
        {"concave", {Vec2(0, 0), Vec2(4, 0), Vec2(1, 1), Vec2(0, 4)}},
        {"collinear corner", {Vec2(0, 0), Vec2(2, 0), Vec2(4, 0), Vec2(2, 2)}},
        {"repeated point", {Vec2(0, 0), Vec2(2, 0), Vec2(2, 0), Vec2(0, 2)}},
        {"all on a line", {Vec2(0, 0), Vec2(1, 1), Vec2(2, 2)}},
        {"star", {Vec2(0, 10), Vec2(6, -8), Vec2(-9, 3), Vec2(9, 3), Vec2(-6, -8)}},
        {"not a number", {Vec2(0, 0), Vec2(nan, 0), Vec2(0, 2)}},
    };
    // Each refusal says once which function refused and why.
    testing::LogCapture log;
    auto expectOneLine = [&log](const char* function, const char* what) {
        // take() also empties the log, so a line left by one case cannot be counted for the next.
        // The ASSERT leaves just this lambda, which keeps lines[0] from being read when there is
        // none.
        std::vector<std::string> lines = log.take();
        ASSERT_EQ(1u, lines.size()) << what;
        EXPECT_EQ(0u, lines[0].find(function)) << lines[0];
    };
    for (const Case& c : polygons) {
        EXPECT_EQ(nullptr, PhysicsShapePolygon::create(c.points.data(), static_cast<int>(c.points.size())))
            << c.what;
        expectOneLine("PhysicsShapePolygon::create", c.what);
    }
    EXPECT_EQ(nullptr, PhysicsShapePolygon::create(nullptr, 3));
    expectOneLine("PhysicsShapePolygon::create", "no points");

    const Vec2 one[] = {Vec2(1, 1)};
    EXPECT_EQ(nullptr, PhysicsShapeEdgeChain::create(one, 1));
    expectOneLine("PhysicsShapeEdgeChain::create", "one point");
    EXPECT_EQ(nullptr, PhysicsShapeEdgePolygon::create(one, 0));
    expectOneLine("PhysicsShapeEdgePolygon::create", "no points");
    EXPECT_NE(nullptr, PhysicsShapeEdgePolygon::create(one, 1));
    EXPECT_TRUE(log.take().empty());

    // The body is still made, without a shape.
    PhysicsBody* body = PhysicsBody::createPolygon(polygons[1].points.data(), 4);
    ASSERT_NE(nullptr, body);
    EXPECT_TRUE(body->getShapes().empty());
    expectOneLine("PhysicsShapePolygon::create", "concave body");
    EXPECT_TRUE(PhysicsBody::createCircle(-5)->getShapes().empty());
    expectOneLine("PhysicsShapeCircle::create", "negative radius");
    EXPECT_TRUE(PhysicsBody::createBox(Size(0, 0))->getShapes().empty());
    expectOneLine("PhysicsShapeBox::create", "empty box");
}

// A refused value must leave the earlier one in place. PhysicsMaterial takes density, restitution
// and friction in that order, so the circle starts with 0.25 and 0.75, and both survive the
// negative values.
TEST_F(ShapeTest, CoefficientsTheLibraryWouldAbortOnAreRefused) {
    PhysicsShape* circle = PhysicsShapeCircle::create(5, PhysicsMaterial(1, 0.25f, 0.75f));
    PhysicsBody* a = PhysicsBody::createCircle(5);
    PhysicsBody* b = PhysicsBody::createCircle(5);
    PhysicsJoint* joint = PhysicsJointPin::construct(a, b, Vec2::ZERO);
    joint->setMaxForce(100);
    // Capturing starts after the valid setup, so the count covers the four refused calls alone.
    testing::LogCapture log;
    circle->setFriction(-1);
    circle->setRestitution(-0.5f);
    // Restitution and friction are refused separately, which gives two lines for one call: 1 + 1 +
    // 2 + 1 = 5.
    circle->setMaterial(PhysicsMaterial(1, -1, -1));
    joint->setMaxForce(-5);
    EXPECT_EQ(5u, log.take().size()) << "one line each, two for the material";
    EXPECT_FLOAT_EQ(0.75f, circle->getFriction());
    EXPECT_FLOAT_EQ(0.25f, circle->getRestitution());
    EXPECT_FLOAT_EQ(100.0f, joint->getMaxForce());
    PhysicsShape* made = PhysicsShapeBox::create(Size(4, 4), PhysicsMaterial(1, -2, -3));
    ASSERT_NE(nullptr, made) << "the shape is made with the library's own coefficients";
    EXPECT_EQ(2u, log.take().size());
    joint->setMaxForce(kPhysicsInfinity);
    EXPECT_TRUE(log.take().empty()) << "infinity is no limit";
    // The joint was not added to a world, so the test destroys it itself.
    PhysicsJoint::destroy(joint);
}

TEST_F(ShapeTest, RecenterPointsMovesTheCentroid) {
    Vec2 square[] = {Vec2(0, 0), Vec2(2, 0), Vec2(2, 2), Vec2(0, 2)};
    EXPECT_EQ(Vec2(1, 1), PhysicsShape::getPolyonCenter(square, 4));
    // The array is changed in place. The centroid goes from (1, 1) to (10, 10), so each point
    // moves by 9 on both axes.
    PhysicsShape::recenterPoints(square, 4, Vec2(10, 10));
    EXPECT_EQ((std::vector<Vec2>{Vec2(9, 9), Vec2(11, 9), Vec2(11, 11), Vec2(9, 11)}),
              std::vector<Vec2>(square, square + 4));
}

TEST_F(ShapeTest, EdgeKindsCountTheirSegmentsAndPoints) {
    const Vec2 points[] = {Vec2(0, 0), Vec2(10, 0), Vec2(10, 10), Vec2(0, 10)};
    const std::vector<Vec2> given(points, points + 4);

    PhysicsShapeEdgeChain* chain = PhysicsShapeEdgeChain::create(points, 4);
    ASSERT_NE(nullptr, chain);
    // Four points in an open chain make 3 segments. The loop below adds the closing one for 4, yet
    // reports the same 4 points without repeating the first.
    EXPECT_EQ(3u, chain->getShapeHandle()->getShapes().size());
    ASSERT_EQ(4, chain->getPointsCount());
    std::vector<Vec2> chainPoints(4);
    chain->getPoints(chainPoints.data());
    EXPECT_EQ(given, chainPoints);

    PhysicsShapeEdgePolygon* loop = PhysicsShapeEdgePolygon::create(points, 4);
    ASSERT_NE(nullptr, loop);
    EXPECT_EQ(4u, loop->getShapeHandle()->getShapes().size());
    ASSERT_EQ(4, loop->getPointsCount());
    std::vector<Vec2> loopPoints(4);
    loop->getPoints(loopPoints.data());
    EXPECT_EQ(given, loopPoints);
    EXPECT_EQ(Vec2(5, 5), loop->getCenter());

    for (PhysicsShape* edge : {static_cast<PhysicsShape*>(chain), static_cast<PhysicsShape*>(loop)}) {
        // Edges are lines without area, so their mass is not derived from density: mass and moment
        // are infinite.
        EXPECT_TRUE(std::isinf(edge->getMass()));
        EXPECT_TRUE(std::isinf(edge->getMoment()));
        EXPECT_EQ(0.0f, edge->getArea());
    }

    // A straight chain has no area: its centre is the mean of its points.
    const Vec2 straight[] = {Vec2(0, 0), Vec2(10, 0), Vec2(20, 0)};
    EXPECT_EQ(Vec2(10, 0), PhysicsShapeEdgeChain::create(straight, 3)->getCenter());

    PhysicsShapeEdgeBox* box = PhysicsShapeEdgeBox::create(Size(4, 2), kPhysicsShapeMaterialDefault, 1, Vec2(1, 1));
    EXPECT_EQ(4, box->getPointsCount());
    EXPECT_EQ(Vec2(1, 1), box->getOffset());

    PhysicsShapeEdgeSegment* segment = PhysicsShapeEdgeSegment::create(Vec2(0, 0), Vec2(4, 2));
    EXPECT_EQ(Vec2(2, 1), segment->getCenter());
    // The scale acts on the end points, not on the length: (4, 2) becomes (4 * 2, 2 * -1).
    segment->setScale(2, -1);
    segment->update(0);
    EXPECT_EQ(Vec2(8, -2), segment->getPointB());
}

TEST_F(ShapeTest, LibraryShapesMapBackToTheirShapeUntilItDies) {
    PhysicsShapeCircle* first = PhysicsShapeCircle::create(1);
    PhysicsShapeBox* second = PhysicsShapeBox::create(Size(1, 1));
    // Shapes that belong to no body yet hang on one shared static body.
    EXPECT_EQ(first->getShapeHandle()->getBody(), second->getShapeHandle()->getBody());
    EXPECT_EQ(PhysicsShapeHandle::sharedStaticBody(), first->getShapeHandle()->getBody());

    std::vector<cpShape*> segments;
    {
        // The edge box is released when this inner pool ends, while the outer pool of the fixture
        // lives on.
        AutoreleasePool inner;
        auto* edge = PhysicsShapeEdgeBox::create(Size(2, 2));
        segments = edge->getShapeHandle()->getShapes();
        ASSERT_EQ(4u, segments.size());
        for (cpShape* segment : segments) EXPECT_EQ(edge, PhysicsShapeHandle::findShape(segment));
    }
    // The saved pointers serve here just as keys for the lookup; the test itself does not read
    // through them. A remaining entry would lead to a shape that is gone.
    for (cpShape* segment : segments) EXPECT_EQ(nullptr, PhysicsShapeHandle::findShape(segment));
}

// A ball dropped onto a ledge, both shapes given the groups in turn.
class GroupTest : public ::testing::TestWithParam<std::pair<std::vector<int>, bool>> {
protected:
    test::PhysicsTestScene physics;
};

// The groups are set before the first step, so the last one in the list decides. A shared negative
// group lets the ball fall through.
TEST_P(GroupTest, NegativeGroupsNeverCollide) {
    const auto& [groups, landsOnTheLedge] = GetParam();
    Node* ledge = Node::create();
    ledge->setPhysicsBody(PhysicsBody::createEdgeSegment(Vec2(-100, 0), Vec2(100, 0)));
    Node* ball = Node::create();
    ball->setPosition(Vec2(0, 50));
    ball->setPhysicsBody(PhysicsBody::createCircle(5));
    physics.scene->addChild(ledge);
    physics.scene->addChild(ball);
    for (int group : groups) {
        for (Node* node : {ledge, ball}) {
            static_cast<PhysicsBody*>(node->getPhysicsBody())->getFirstShape()->setGroup(group);
        }
    }

    physics.step(1 / 60.0f, 120);
    if (landsOnTheLedge) {
        // The ball's radius of 5 sets the height of its centre; the tolerance admits 5 to 7, which
        // leaves room for the thickness of the ledge.
        EXPECT_NEAR(6.0f, ball->getPositionY(), 1.0f);
    } else {
        EXPECT_LT(ball->getPositionY(), -100.0f);
    }
}

// Chipmunk itself keeps shapes of the same non-zero group apart, so a positive group must not
// reach it as such: {3} still lands. The last two rows check that a later 0 or positive group
// clears the effect of -3.
INSTANTIATE_TEST_SUITE_P(Groups, GroupTest,
                         ::testing::Values(std::make_pair(std::vector<int>{}, true),
                                           std::make_pair(std::vector<int>{3}, true),
                                           std::make_pair(std::vector<int>{-3}, false),
                                           std::make_pair(std::vector<int>{-3, 0}, true),
                                           std::make_pair(std::vector<int>{-3, 3}, true)));

}  // namespace
}  // namespace brim
