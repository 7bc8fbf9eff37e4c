/*
 * Drives a physics space handle directly, without a scene, and compares its effect with what
 * Chipmunk itself reports. A body, a circle and a joint are each added twice and removed twice, so
 * that a repeated call has to pass without effect. The joint is taken out before the body it
 * holds.
 */
#include <gtest/gtest.h>

#include <chipmunk/chipmunk.h>

#include <memory>

#include "foundation/AutoreleasePool.h"
#include "physics/PhysicsHandles.h"
#include "physics/PhysicsShape.h"

namespace brim {
namespace {

// Chipmunk ends the program on a second add or a removal of what a space
// lacks: the handle's containment checks keep such calls away from it.
TEST(SpaceHandleTest, AddsAndRemovesOnlyWhatItMust) {
    // Declared first and so destroyed last: the circle it keeps alive outlasts the space.
    AutoreleasePool pool;
    std::unique_ptr<PhysicsSpaceHandle> space(PhysicsSpaceHandle::create());
    ASSERT_NE(nullptr, space);
    cpSpace* library = space->getSpace();

    PhysicsBodyHandle body;
    body.body = cpBodyNew(1, 1);
    space->addBody(body.body);
    space->addBody(body.body);
    EXPECT_TRUE(cpSpaceContainsBody(library, body.body));

    PhysicsShapeCircle* circle = PhysicsShapeCircle::create(1);
    space->addShape(circle->getShapeHandle());
    space->addShape(circle->getShapeHandle());
    EXPECT_TRUE(cpSpaceContainsShape(library, circle->getShapeHandle()->getShapes().front()));

    PhysicsJointHandle joint(nullptr);
    joint.add(cpPinJointNew(body.body, PhysicsShapeHandle::sharedStaticBody(), cpvzero, cpvzero));
    // A null constraint is dropped, so the list below holds one entry.
    joint.add(nullptr);
    ASSERT_EQ(1u, joint.getConstraints().size());
    space->addJoint(&joint);
    space->addJoint(&joint);
    space->removeJoint(&joint);
    space->removeJoint(&joint);
    EXPECT_FALSE(cpSpaceContainsConstraint(library, joint.getConstraints().front()));

    // The joint and body handles are destroyed before the space, being declared after it, so their
    // contents leave the space here while both still exist.
    space->removeShape(circle->getShapeHandle());
    space->removeShape(circle->getShapeHandle());
    space->removeBody(body.body);
    space->removeBody(body.body);
    EXPECT_FALSE(cpSpaceContainsBody(library, body.body));

    space->setGravity(Vec2(0, -10));
    EXPECT_EQ(-10.0, cpSpaceGetGravity(library).y);
    EXPECT_FALSE(space->isLocked());
}

}  // namespace
}  // namespace brim
