/*
 * Turns a physics world's library shapes and constraints into lines, dots and polygons on a single
 * draw node. The constructor hangs the node in the world's scene; begin then empties it, and
 * drawShape and drawJoint add to it until the next begin, so skipping begin piles drawings up.
 * Geometry is stored local to a body, so the helpers convert each point to world coordinates
 * before drawing.
 */
#include "physics/PhysicsDebugDraw.h"

#include <cmath>
#include <vector>

#include "2d/DrawNode.h"
#include "2d/Scene.h"
#include "physics/PhysicsHandles.h"
#include "physics/PhysicsHelper.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"

namespace brim {

namespace {

// The low alpha keeps whatever lies beneath a filled shape visible.
const Color4F kShapeFill(1.0f, 0.0f, 0.0f, 0.3f);
const Color4F kShapeOutline(1.0f, 0.0f, 0.0f, 1.0f);
const Color4F kJointLine(0.0f, 0.0f, 1.0f, 1.0f);
const Color4F kJointPoint(0.0f, 1.0f, 0.0f, 1.0f);
constexpr int kCirclePoints = 12;

Vec2 worldPoint(cpBody* body, cpVect local) { return physics::toVec2(cpBodyLocalToWorld(body, local)); }

// Approximates the circle by 12 points, 30 degrees apart: with radius 10, point 3 lies at 90
// degrees, about (0, 10) from the centre. The angles ignore the body's rotation, so a spinning
// circle looks still.
void drawCircle(DrawNode& node, cpShape* shape) {
    Vec2 centre = worldPoint(cpShapeGetBody(shape), cpCircleShapeGetOffset(shape));
    auto radius = static_cast<float>(cpCircleShapeGetRadius(shape));
    Vec2 points[kCirclePoints];
    for (int i = 0; i < kCirclePoints; ++i) {
        float angle = static_cast<float>(i * 2.0 * M_PI / kCirclePoints);
        points[i] = centre + Vec2(std::cos(angle), std::sin(angle)) * radius;
    }
    node.drawPolygon(points, kCirclePoints, kShapeFill, 1.0f, kShapeOutline);
}

void drawSegment(DrawNode& node, cpShape* shape) {
    cpBody* body = cpShapeGetBody(shape);
    auto radius = static_cast<float>(cpSegmentShapeGetRadius(shape));
    // A segment of zero radius is drawn with 1 instead, so that it still has some thickness.
    node.drawSegment(worldPoint(body, cpSegmentShapeGetA(shape)), worldPoint(body, cpSegmentShapeGetB(shape)),
                     radius == 0.0f ? 1.0f : radius, kShapeOutline);
}

void drawPolygon(DrawNode& node, cpShape* shape) {
    cpBody* body = cpShapeGetBody(shape);
    std::vector<Vec2> points(static_cast<size_t>(cpPolyShapeGetCount(shape)));
    for (size_t i = 0; i < points.size(); ++i) points[i] = worldPoint(body, cpPolyShapeGetVert(shape, int(i)));
    node.drawPolygon(points.data(), int(points.size()), kShapeFill, 1.0f, kShapeOutline);
}

void drawLink(DrawNode& node, const Vec2& from, const Vec2& to) {
    node.drawSegment(from, to, 1.0f, kJointLine);
    node.drawDot(from, 2.0f, kJointPoint);
    node.drawDot(to, 2.0f, kJointPoint);
}

// Anchors are local to their own body, so each must be converted with the body it belongs to;
// mixing a and b would misplace it.
void drawConstraint(DrawNode& node, cpConstraint* constraint) {
    cpBody* a = cpConstraintGetBodyA(constraint);
    cpBody* b = cpConstraintGetBodyB(constraint);
    if (cpConstraintIsPinJoint(constraint)) {
        drawLink(node, worldPoint(a, cpPinJointGetAnchorA(constraint)), worldPoint(b, cpPinJointGetAnchorB(constraint)));
    } else if (cpConstraintIsSlideJoint(constraint)) {
        drawLink(node, worldPoint(a, cpSlideJointGetAnchorA(constraint)),
                 worldPoint(b, cpSlideJointGetAnchorB(constraint)));
    } else if (cpConstraintIsDampedSpring(constraint)) {
        drawLink(node, worldPoint(a, cpDampedSpringGetAnchorA(constraint)),
                 worldPoint(b, cpDampedSpringGetAnchorB(constraint)));
    } else if (cpConstraintIsPivotJoint(constraint)) {
        // Both anchors are drawn because they coincide only while the joint holds; a gap between
        // the dots shows how far it has been pulled apart.
        node.drawDot(worldPoint(a, cpPivotJointGetAnchorA(constraint)), 2.0f, kJointPoint);
        node.drawDot(worldPoint(b, cpPivotJointGetAnchorB(constraint)), 2.0f, kJointPoint);
    } else if (cpConstraintIsGrooveJoint(constraint)) {
        // Both groove ends belong to body a and the anchor to body b, so the dot should ride along
        // the line.
        node.drawSegment(worldPoint(a, cpGrooveJointGetGrooveA(constraint)),
                         worldPoint(a, cpGrooveJointGetGrooveB(constraint)), 1.0f, kJointLine);
        node.drawDot(worldPoint(b, cpGrooveJointGetAnchorB(constraint)), 2.0f, kJointPoint);
    }
    // Gears, ratchets, rotary limits and springs and motors have no points to show.
}

}  // namespace

PhysicsDebugDraw::PhysicsDebugDraw(PhysicsWorld& world) : _drawNode(DrawNode::create()), _world(world) {
    _drawNode->retain();
    // Without a scene the node is still kept and can be drawn into, but it has no parent to show
    // it.
    if (Scene* scene = _world.getScene()) scene->addChild(_drawNode);
}

PhysicsDebugDraw::~PhysicsDebugDraw() {
    // Detached before the release, since the release may destroy the node and leave the pointer
    // dangling.
    _drawNode->removeFromParent();
    _drawNode->release();
}

bool PhysicsDebugDraw::begin() {
    _drawNode->clear();
    return true;
}

void PhysicsDebugDraw::drawShape(PhysicsShape& shape) {
    for (cpShape* libraryShape : shape.getShapeHandle()->getShapes()) {
        // The engine type chooses which library getters run, and these accept only their own kind
        // of shape. A new type made of circles or polygons needs its own case, because the default
        // reads every library shape as a segment.
        switch (shape.getType()) {
            case PhysicsShape::Type::CIRCLE:
                drawCircle(*_drawNode, libraryShape);
                break;
            case PhysicsShape::Type::BOX:
            case PhysicsShape::Type::POLYGON:
                drawPolygon(*_drawNode, libraryShape);
                break;
            default:
                drawSegment(*_drawNode, libraryShape);
                break;
        }
    }
}

void PhysicsDebugDraw::drawJoint(PhysicsJoint& joint) {
    for (cpConstraint* constraint : joint.getJointHandle()->getConstraints()) drawConstraint(*_drawNode, constraint);
}

}  // namespace brim
