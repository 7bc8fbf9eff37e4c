/*
 * Checks how camera actions turn a node: eye, centre and up vector become a look-at matrix that is
 * combined with the node's own transform about its anchor point. ActionCamera is driven through
 * its setters, OrbitCamera through its progress, where a radius and two angles give the eye.
 * Results are read from the node's transform matrix, from points passed through it, or from the
 * eye itself.
 */
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "2d/actions/Actions.h"
#include "foundation/math/Mat4.h"
#include "RunningActions.h"
#include "../support/Angles.h"

namespace brim {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Where the node's transform puts a point of the node.
Vec2 placed(const Node* node, const Vec2& point) {
    // The depth is dropped at the end, so a node turned edge on shows a width of 0.
    Vec3 out;
    node->getNodeToParentTransform().transformPoint(Vec3(point.x, point.y, 0), &out);
    return Vec2(out.x, out.y);
}

void expectMatrixNear(const Mat4& actual, const Mat4& expected) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-4f) << "element " << i;
}

// An ActionCamera that can be started and updated like a running action.
class CameraTest : public test::RunningActions {
protected:
    // The size gives the anchor point a distance from the origin: (0.5, 0.5) is the point (20,
    // 10).
    CameraTest() { node->setContentSize(Size(40, 20)); }
};

TEST_F(CameraTest, TheLookAtPivotsAboutTheAnchorPoint) {
    const Vec3 eye(3, 4, 10), center(1, 1, 0), up(0, 1, 0);
    Mat4 lookAt;
    Mat4::createLookAt(eye, center, up, &lookAt);
    struct Case {
        Vec2 anchor;
        Vec2 inPoints;
    };
    for (const Case& c : std::vector<Case>{{Vec2(0, 0), Vec2(0, 0)}, {Vec2(0.5f, 0.5f), Vec2(20, 10)}}) {
        SCOPED_TRACE(c.anchor.x);
        Node* target = Node::create();
        target->setContentSize(Size(40, 20));
        target->setAnchorPoint(c.anchor);
        // Read before the camera touches the node, as its changes show up in the same getter.
        const Mat4 own = target->getNodeToParentTransform();

        auto* camera = new ActionCamera();
        camera->autorelease();
        camera->startWithTarget(target);
        camera->setEye(eye);
        camera->setCenter(center);
        camera->setUp(up);

        Mat4 toAnchor, back;
        Mat4::createTranslation(c.inPoints.x, c.inPoints.y, 0, &toAnchor);
        Mat4::createTranslation(-c.inPoints.x, -c.inPoints.y, 0, &back);
        // Read from right to left: move the anchor to the origin, apply the look-at, move it back,
        // then place the node.
        expectMatrixNear(target->getNodeToParentTransform(), own * (toAnchor * lookAt * back));
    }
}

TEST_F(CameraTest, SettersWaitForATargetAndRestoreWritesNothing) {
    auto* camera = new ActionCamera();
    camera->autorelease();
    const Mat4 own = node->getNodeToParentTransform();
    camera->setEye(0, 5, 1);
    EXPECT_EQ(camera->getEye(), Vec3(0, 5, 1));
    expectMatrixNear(node->getNodeToParentTransform(), own);

    camera->startWithTarget(node);
    camera->setUp(Vec3(1, 0, 0));
    const Mat4 turned = node->getNodeToParentTransform();
    // Resets the stored vectors only; the node keeps the matrix it got from the setUp call.
    camera->restore();
    EXPECT_EQ(camera->getEye(), Vec3(0, 0, FLT_EPSILON));
    EXPECT_EQ(camera->getUp(), Vec3(0, 1, 0));
    expectMatrixNear(node->getNodeToParentTransform(), turned);

    ActionCamera* copy = camera->clone();
    EXPECT_EQ(copy->getDuration(), 0);
    EXPECT_EQ(copy->getEye(), Vec3(0, 0, FLT_EPSILON));
    EXPECT_NE(dynamic_cast<ReverseTime*>(camera->reverse()), nullptr);
}

TEST_F(CameraTest, OrbitTurnsTheNodeHalfARevolution) {
    node->setAnchorPoint(Vec2(0, 0));
    run(OrbitCamera::create(1, 1, 0, 0, 180, 0, 0));
    struct Case {
        int frameCount;
        Vec2 corner;  // where the point (40, 0) of the node goes
    };
    // Seen from the front, from the side (edge on) and from behind (mirrored).
    const std::vector<Case> cases = {{1, Vec2(40, 0)}, {2, Vec2(0, 0)}, {2, Vec2(-40, 0)}};
    for (const Case& c : cases) {
        frames(c.frameCount);
        const Vec2 corner = placed(node, Vec2(40, 0));
        EXPECT_NEAR(corner.x, c.corner.x, 1e-3f);
        EXPECT_NEAR(corner.y, c.corner.y, 1e-3f);
        EXPECT_NEAR(placed(node, Vec2(0, 20)).y, 20, 1e-3f) << "the vertical axis stays";
    }
}

TEST_F(CameraTest, SphericalCoordinatesOfTheEye) {
    struct Case {
        Vec3 eye;
        float radius, zenith, azimuth;
    };
    // The radius comes out in units of FLT_EPSILON, so the default eye at that distance has radius
    // 1, and an eye on the centre gets 1 as well instead of 0. Zenith is measured from the z axis
    // and azimuth from x towards y: (0, 2, 0) lies at a right angle in both.
    const std::vector<Case> cases = {
        {Vec3(0, 0, FLT_EPSILON), 1, 0, 0},
        {Vec3(0, 0, 0), 1, kPi / 2, 0},              // eye on the centre
        {Vec3(-1, 0, 0), 1 / FLT_EPSILON, kPi / 2, kPi},
        {Vec3(0, 2, 0), 2 / FLT_EPSILON, kPi / 2, kPi / 2},
    };
    for (const Case& c : cases) {
        OrbitCamera* orbit = OrbitCamera::create(1, 0, 0, 0, 0, 0, 0);
        orbit->startWithTarget(node);
        orbit->setEye(c.eye);
        float radius, zenith, azimuth;
        orbit->sphericalRadius(&radius, &zenith, &azimuth);
        EXPECT_FLOAT_EQ(radius, c.radius);
        EXPECT_FLOAT_EQ(zenith, c.zenith);
        EXPECT_FLOAT_EQ(azimuth, c.azimuth);
    }
}

TEST_F(CameraTest, NaNParametersStartFromTheCameraAndClonesKeepTheirs) {
    // NaN marks the radius and both angles as not given, so they are taken from the camera's
    // present position; the changes are 0, so the eye stays there.
    OrbitCamera* orbit = run(OrbitCamera::create(1, kNaN, 0, kNaN, 0, kNaN, 0));
    frames(1);
    // Radius 1, zenith 0: the eye is back in front of the centre.
    EXPECT_NEAR(orbit->getEye().z, FLT_EPSILON, 1e-12f);
    EXPECT_NEAR(orbit->getEye().x, 0, 1e-12f);
    EXPECT_FALSE(std::isnan(orbit->getEye().y));

    OrbitCamera* original = OrbitCamera::create(2, 3, 4, 30, 60, 10, 20);
    OrbitCamera* copy = original->clone();
    EXPECT_FLOAT_EQ(copy->getDuration(), 2);
    // Two nodes, because each camera writes to the transform of its own target.
    Node* a = Node::create();
    Node* b = Node::create();
    original->startWithTarget(a);
    copy->startWithTarget(b);
    original->update(0.7f);
    copy->update(0.7f);
    EXPECT_EQ(original->getEye(), copy->getEye());
}

}  // namespace
}  // namespace brim
