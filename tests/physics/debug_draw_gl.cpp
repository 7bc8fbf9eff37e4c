/*
 * Checks the physics debug drawing by reading pixels back from a real render. The fixture places
 * bodies under a physics scene, sets the world's debug mask, steps the world so that the drawing
 * is rebuilt, renders, and compares chosen pixels with expected colours. One world unit covers one
 * pixel, so the probe coordinates follow directly from the body sizes and positions. The mask has
 * to be set before the step whose drawing is wanted, since rendering by itself rebuilds nothing.
 */
#include "../renderer/gl_test_context.h"

#include <functional>
#include <string>
#include <vector>

#include "2d/DrawNode.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "PhysicsTestScene.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "renderer/GLStateCache.h"

namespace brim {
namespace {

using testing::colourNear;
using Colour = std::array<int, 4>;

using test::kFrame;
// A mid grey under everything, so that the translucent shape fill, the
// opaque outline and the joint colours all read apart.
const Colour kBackground{128, 128, 128, 255};
const Colour kOutline{255, 0, 0, 255};
// (1, 0, 0, 0.3) over the grey: 30 % red and 70 % of what lies under it.
const Colour kFill{166, 90, 90, 255};
const Colour kJointLine{0, 0, 255, 255};
const Colour kJointPoint{0, 255, 0, 255};

/**
 * A weightless physics scene over a 64 x 64 window of one unit per pixel:
 * world points land on the pixels of the same coordinates.
 */
class DebugDrawTest : public testing::GLTestContext {
protected:
    void SetUp() override {
        // Drops cached GL state first, so that none of it is taken to describe the context this
        // test sets up.
        GL::invalidateStateCache();
        GLTestContext::SetUp();
        // Without gravity the step that redraws the shapes does not also move them off their probe
        // pixels.
        physics.world->setGravity(Vec2::ZERO);
    }

    // Hangs the body on a node of its own under the scene, with the rotation in degrees clockwise.
    // The node has its pose before the body is attached. Returns the body so that a call can be
    // chained onto it.
    PhysicsBody* place(PhysicsBody* body, const Vec2& position, float rotation = 0) {
        Node* node = Node::create();
        node->setPosition(position);
        node->setRotation(rotation);
        node->setPhysicsBody(body);
        physics.scene->addChild(node);
        return body;
    }

    /** Steps the world once, which redraws the debug node, and shows the scene. */
    void updateAndRender() {
        physics.step(kFrame);
        render();
    }
    // Draws the scene as it stands, without a step, so that a test can see what a mask change did
    // on its own.
    void render() {
        glClearColor(kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer()->clean();
        physics.scene->visit(renderer(), Mat4::IDENTITY, 0);
        renderer()->render();
    }

    /** Only the background shows: nothing was drawn. */
    static ::testing::AssertionResult blank() {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!colourNear(pixelAt(x, y), kBackground)) {
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is drawn";
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    // The nodes made by place() are plain Nodes, so the first DrawNode among the scene's direct
    // children is the debug drawing; null means there is none.
    DrawNode* debugNode() const {
        for (Node* child : physics.scene->getChildren()) {
            if (auto* node = dynamic_cast<DrawNode*>(child)) return node;
        }
        return nullptr;
    }

    test::PhysicsTestScene physics;
};

TEST_F(DebugDrawTest, ShapesFillRedInsideARedOutlineWhereTheirBodiesAre) {
    place(PhysicsBody::createBox(Size(20, 20)), Vec2(16, 16));
    place(PhysicsBody::createCircle(10), Vec2(46, 16));
    // Turned upright: its drawing follows the body's rotation.
    place(PhysicsBody::createBox(Size(24, 4)), Vec2(32, 40), 90);
    place(PhysicsBody::createEdgeSegment(Vec2(4, 58), Vec2(60, 58)), Vec2::ZERO);
    place(PhysicsBody::createBox(Size(10, 10)), Vec2(50, 44))->setEnable(false);
    physics.world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_SHAPE);
    updateAndRender();

    struct Probe {
        int x, y;
        Colour colour;
        const char* what;
    };
    // The 20 x 20 box at (16, 16) covers 6 to 26 on both axes, so pixels 6 and 25 lie on its
    // outline. Pixel (37, 7) is about 12.7 from the circle's centre, outside its radius of 10. The
    // turned bar covers x 30 to 34 and y 28 to 52; unturned it would reach x 44 and cover (41,
    // 40).
    const Probe probes[] = {
        {16, 16, kFill, "box inside"},
        {6, 16, kOutline, "box left side"},
        {25, 25, kOutline, "box top right corner"},
        {30, 16, kBackground, "right of the box"},
        {46, 16, kFill, "circle centre"},
        {46, 25, kOutline, "circle top"},
        {37, 7, kBackground, "the circle's bounding-square corner"},
        {32, 48, kFill, "upright bar, upper half"},
        {41, 40, kBackground, "where the bar would lie unturned"},
        {32, 58, kOutline, "edge segment"},
        {32, 54, kBackground, "beside the edge segment"},
        {50, 44, kBackground, "disabled body"},
    };
    for (const Probe& probe : probes) {
        // The tolerance of 3 absorbs rounding in the blended fill, whose red is 0.3 x 255 + 0.7 x
        // 128 = 166.1.
        EXPECT_TRUE(colourNear(pixelAt(probe.x, probe.y), probe.colour, 3)) << probe.what;
    }
}

// A joint to build and the colours its drawing should leave at three pixels; the bodies start 32
// units apart.
struct JointCase {
    const char* name;
    std::function<PhysicsJoint*(PhysicsBody* a, PhysicsBody* b)> make;
    // Pixels on the line between the bodies at (16, 32) and (48, 32).
    Colour atA, between, atB;
};

const Colour kNone = kBackground;

// The limit's range of 0 to 40 contains the bodies' distance of 32, so it pulls neither off its
// pixel. The groove's end (32, 0) is in body A's frame, which is (48, 32) in the world, the centre
// of B. The last five joints act on rotation alone and have no anchors to mark, so their three
// pixels stay grey.
const JointCase kJointCases[] = {
    {"distance", [](PhysicsBody* a, PhysicsBody* b) { return PhysicsJointDistance::construct(a, b, {}, {}); },
     kJointPoint, kJointLine, kJointPoint},
    {"limit", [](PhysicsBody* a, PhysicsBody* b) { return PhysicsJointLimit::construct(a, b, {}, {}, 0, 40); },
     kJointPoint, kJointLine, kJointPoint},
    {"spring",
     [](PhysicsBody* a, PhysicsBody* b) { return PhysicsJointSpring::construct(a, b, {}, {}, 10, 1); },
     kJointPoint, kJointLine, kJointPoint},
    // The pivot's two anchors meet at the world point between the bodies.
    {"pin", [](PhysicsBody* a, PhysicsBody* b) { return PhysicsJointPin::construct(a, b, Vec2(32, 32)); }, kNone,
     kJointPoint, kNone},
    // Fixing moves both bodies to the pivot between them.
    {"fixed", [](PhysicsBody* a, PhysicsBody* b) { return PhysicsJointFixed::construct(a, b, Vec2(32, 32)); },
     kNone, kJointPoint, kNone},
    // The groove runs along body A from its centre to body B, which slides on it.
    {"groove",
     [](PhysicsBody* a, PhysicsBody* b) { return PhysicsJointGroove::construct(a, b, {}, Vec2(32, 0), {}); },
     kJointLine, kJointLine, kJointPoint},
    {"rotary limit", [](PhysicsBody* a, PhysicsBody* b) { return PhysicsJointRotaryLimit::construct(a, b); }, kNone,
     kNone, kNone},
    {"rotary spring",
     [](PhysicsBody* a, PhysicsBody* b) { return PhysicsJointRotarySpring::construct(a, b, 10, 1); }, kNone, kNone,
     kNone},
    {"ratchet", [](PhysicsBody* a, PhysicsBody* b) { return PhysicsJointRatchet::construct(a, b, 0, 1); }, kNone,
     kNone, kNone},
    {"gear", [](PhysicsBody* a, PhysicsBody* b) { return PhysicsJointGear::construct(a, b, 0, 1); }, kNone, kNone,
     kNone},
    {"motor", [](PhysicsBody* a, PhysicsBody* b) { return PhysicsJointMotor::construct(a, b, 1); }, kNone, kNone,
     kNone},
};

TEST_F(DebugDrawTest, JointsDrawBlueLinesBetweenGreenAnchorPoints) {
    for (const JointCase& jointCase : kJointCases) {
        SCOPED_TRACE(jointCase.name);
        // Removing the last case's bodies destroys its joint too.
        physics.world->removeAllBodies();
        PhysicsBody* a = place(PhysicsBody::createCircle(4), Vec2(16, 32));
        PhysicsBody* b = place(PhysicsBody::createCircle(4), Vec2(48, 32));
        PhysicsJoint* joint = jointCase.make(a, b);
        // Stops here on a refused joint, before addJoint is handed a null pointer.
        ASSERT_NE(joint, nullptr);
        physics.world->addJoint(joint);
        // Only joints: the bodies' shapes would cover the anchors.
        physics.world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_JOINT);
        updateAndRender();

        EXPECT_TRUE(colourNear(pixelAt(16, 32), jointCase.atA)) << "at body A";
        EXPECT_TRUE(colourNear(pixelAt(32, 32), jointCase.between)) << "between the bodies";
        EXPECT_TRUE(colourNear(pixelAt(48, 32), jointCase.atB)) << "at body B";
        EXPECT_TRUE(colourNear(pixelAt(32, 40), kBackground)) << "off the line";
    }
}

TEST_F(DebugDrawTest, TheContactMaskAloneKeepsTheDrawingNodeButClearsIt) {
    place(PhysicsBody::createBox(Size(20, 20)), Vec2(32, 32));
    physics.world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_ALL);
    updateAndRender();
    // Proves that a shape was drawn, or the blank check below could pass without anything having
    // been cleared.
    ASSERT_TRUE(colourNear(pixelAt(32, 32), kFill));

    physics.world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_CONTACT);
    updateAndRender();
    EXPECT_NE(debugNode(), nullptr);
    EXPECT_TRUE(blank()) << "contacts are not drawn, and the last shapes are gone";
}

TEST_F(DebugDrawTest, TheLastDrawingStaysWithoutBodiesAndGoesWithTheMask) {
    place(PhysicsBody::createBox(Size(20, 20)), Vec2(32, 32));
    physics.world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_NONE);
    updateAndRender();
    EXPECT_EQ(debugNode(), nullptr) << "no drawing before a mask is set";

    physics.world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_SHAPE);
    updateAndRender();
    physics.world->removeAllBodies();
    updateAndRender();
    EXPECT_TRUE(colourNear(pixelAt(32, 32), kFill)) << "with no body left, nothing clears the drawing";

    physics.world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_NONE);
    // Clearing the mask removes the node at once, with no step in between.
    EXPECT_EQ(debugNode(), nullptr);
    // Uses render() and not updateAndRender(), so that nothing but the mask change can account for
    // the empty picture.
    render();
    EXPECT_TRUE(blank());
}

}  // namespace
}  // namespace brim
