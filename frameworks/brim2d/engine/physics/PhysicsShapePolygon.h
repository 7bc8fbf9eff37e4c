#pragma once

#include "physics/PhysicsShape.h"

namespace brim {

/**
 * A convex polygon. Either winding is accepted; the points keep the order
 * they were given in for getPoint(s) while the library gets them
 * counter-clockwise.
 */
class PhysicsShapePolygon : public PhysicsShape {
public:
    /** Null for fewer than 3 points or a concave, collinear or self-crossing list. */
    static PhysicsShapePolygon* create(const Vec2* points, int count,
                                       const PhysicsMaterial& material = kPhysicsShapeMaterialDefault,
                                       const Vec2& offset = Vec2::ZERO);
    static float calculateArea(const Vec2* points, int count);
    static float calculateMoment(float mass, const Vec2* points, int count, const Vec2& offset = Vec2::ZERO);

    float calculateDefaultMoment() override;
    Vec2 getCenter() override;
    float calculateArea() override;

    /** Vertex i, in the order given (ZERO outside the range). */
    Vec2 getPoint(int i) const;
    /** Writes getPointsCount() vertices. */
    void getPoints(Vec2* out) const;
    int getPointsCount() const;

protected:
    bool initPolygon(Type type, const Vec2* points, int count, const PhysicsMaterial& material,
                     const Vec2& offset);
    void applyScale(float scaleX, float scaleY) override;
    std::vector<Vec2> libraryPoints() const;

    std::vector<Vec2> _unscaledPoints;  // in the order given, offset applied
    bool _libraryReversed = false;      // the library holds them back to front
};

class PhysicsShapeBox : public PhysicsShapePolygon {
public:
    /** Null for a box without area. */
    static PhysicsShapeBox* create(const Size& size,
                                   const PhysicsMaterial& material = kPhysicsShapeMaterialDefault,
                                   const Vec2& offset = Vec2::ZERO);

    Vec2 getOffset() override { return getCenter(); }
    Size getSize() const;
};

}  // namespace brim
