#pragma once

#include "physics/PhysicsShape.h"

namespace brim {

// The static edges: segments of the library with a border radius, always of
// infinite mass and moment. They scale by moving their end points.

class PhysicsShapeEdgeSegment : public PhysicsShape {
public:
    static PhysicsShapeEdgeSegment* create(const Vec2& a, const Vec2& b,
                                           const PhysicsMaterial& material = kPhysicsShapeMaterialDefault,
                                           float border = 1.0f);

    /** In world coordinates, where the body is now. */
    Vec2 getPointA() const;
    Vec2 getPointB() const;
    Vec2 getCenter() override;
};

class PhysicsShapeEdgePolygon : public PhysicsShape {
public:
    /** A closed loop of `count` segments; null without points. */
    static PhysicsShapeEdgePolygon* create(const Vec2* points, int count,
                                           const PhysicsMaterial& material = kPhysicsShapeMaterialDefault,
                                           float border = 1.0f);

    Vec2 getCenter() override;
    /** The first point of each segment, in the body's frame. */
    void getPoints(Vec2* out) const;
    int getPointsCount() const;

protected:
    bool initLoop(Type type, const Vec2* points, int count, const PhysicsMaterial& material, float border);
};

class PhysicsShapeEdgeBox : public PhysicsShapeEdgePolygon {
public:
    static PhysicsShapeEdgeBox* create(const Size& size,
                                       const PhysicsMaterial& material = kPhysicsShapeMaterialDefault,
                                       float border = 1.0f, const Vec2& offset = Vec2::ZERO);

    Vec2 getOffset() override { return getCenter(); }
};

class PhysicsShapeEdgeChain : public PhysicsShape {
public:
    /** An open chain of `count` - 1 segments; null for fewer than 2 points. */
    static PhysicsShapeEdgeChain* create(const Vec2* points, int count,
                                         const PhysicsMaterial& material = kPhysicsShapeMaterialDefault,
                                         float border = 1.0f);

    Vec2 getCenter() override;
    /** Every segment's first point, then the last one's second point. */
    void getPoints(Vec2* out) const;
    int getPointsCount() const;
};

}  // namespace brim
