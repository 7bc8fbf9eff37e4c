#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "foundation/Ref.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"

struct cpShape;

namespace brim {

class PhysicsBody;
class PhysicsShapeHandle;

/** The value that marks an infinite mass or moment throughout physics. */
constexpr float kPhysicsInfinity = std::numeric_limits<float>::infinity();

struct PhysicsMaterial {
    float density = 0.0f;
    float restitution = 0.0f;
    float friction = 0.0f;

    PhysicsMaterial() = default;
    PhysicsMaterial(float densityValue, float restitutionValue, float frictionValue)
        : density(densityValue), restitution(restitutionValue), friction(frictionValue) {}
};

extern const PhysicsMaterial kPhysicsShapeMaterialDefault;  // (0, 0.5, 0.5)
extern const PhysicsMaterial kPhysicsBodyMaterialDefault;   // (0.1, 0.5, 0.5)

/**
 * The collision geometry of a body. A shape carries its own area, mass and
 * moment (a body adds them to its totals), its material and its filter
 * values. A scale request waits for the next `update`, which the body calls
 * after each world step; scaling changes only the library geometry, never
 * the area, mass or moment.
 */
class PhysicsShape : public Ref {
public:
    enum class Type {
        UNKNOWN = 0,
        CIRCLE = 1,
        BOX = 2,
        POLYGON = 3,
        EDGESEGMENT = 4,
        EDGEBOX = 5,
        EDGEPOLYGON = 6,
        EDGECHAIN = 7,
    };

    ~PhysicsShape() override;

    PhysicsBody* getBody() const { return _body; }
    Type getType() const { return _type; }
    float getArea() const { return _area; }
    float getMass() const { return _mass; }
    float getMoment() const { return _moment; }

    /** Negative values are ignored; a body's totals follow. */
    void setMass(float mass);
    void setMoment(float moment);
    void setDensity(float density);
    void setRestitution(float restitution);
    void setFriction(float friction);
    void setMaterial(const PhysicsMaterial& material);
    float getDensity() const { return _material.density; }
    float getRestitution() const { return _material.restitution; }
    float getFriction() const { return _material.friction; }
    const PhysicsMaterial& getMaterial() const { return _material; }

    virtual float calculateDefaultMoment() { return 0.0f; }
    /** In the body's frame. */
    virtual Vec2 getOffset() { return Vec2::ZERO; }
    virtual Vec2 getCenter() { return getOffset(); }
    /** Of the library geometry as it is now. */
    virtual float calculateArea() { return 0.0f; }
    /** True when the world point lies inside any of the library shapes. */
    bool containsPoint(const Vec2& point) const;

    virtual void setScale(float scaleX, float scaleY);
    virtual void setScale(float scale);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    /** Applies a pending scale to the library geometry. */
    virtual void update(float delta);

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    int getCategoryBitmask() const { return _categoryBitmask; }
    void setCategoryBitmask(int bitmask) { _categoryBitmask = bitmask; }
    int getCollisionBitmask() const { return _collisionBitmask; }
    void setCollisionBitmask(int bitmask) { _collisionBitmask = bitmask; }
    int getContactTestBitmask() const { return _contactTestBitmask; }
    void setContactTestBitmask(int bitmask) { _contactTestBitmask = bitmask; }
    /**
     * A negative group also goes to the library, which then never collides
     * two shapes of that group; a positive one only serves the world's rules.
     */
    void setGroup(int group);
    int getGroup() const { return _group; }

    /** Moves the points so their centroid lies at `center`. */
    static void recenterPoints(Vec2* points, int count, const Vec2& center = Vec2::ZERO);
    static Vec2 getPolyonCenter(const Vec2* points, int count);

    /**
     * Joins `body` (null: no body), leaving the previous body first. Called
     * by PhysicsBody, which also keeps its own list and totals.
     */
    void setBody(PhysicsBody* body);
    /**
     * Clears the body link and rests the library shapes on the shared static
     * body, out of any space. Called by the body that lets the shape go.
     */
    void leaveBody();

    PhysicsShapeHandle* getShapeHandle() const { return _shapeHandle.get(); }

protected:
    PhysicsShape();
    bool init(Type type);
    /** Area, mass and moment of a solid shape, then the material. */
    void initSolid(const PhysicsMaterial& material);
    /** Infinite mass and moment of an edge, then the material. */
    void initEdge(const PhysicsMaterial& material);
    void addLibraryShape(cpShape* shape);
    const std::vector<cpShape*>& libraryShapes() const;

    /**
     * Rebuilds the library geometry at the given scale from the unscaled
     * one; by default the edge kinds' segments.
     */
    virtual void applyScale(float scaleX, float scaleY) { scaleSegments(scaleX, scaleY); }
    /** After a geometry change: a shape on a static body is not moved by the steps. */
    void reindexIfStatic() const;

    /**
     * The edge kinds: one library segment per pair of `ends` (a0, b0, a1,
     * b1, ...); false when any is not made.
     */
    bool initSegments(Type type, const std::vector<Vec2>& ends, const PhysicsMaterial& material,
                      float border);
    void scaleSegments(float scaleX, float scaleY);
    /** The library segments' end points in the body's frame, in the same order. */
    std::vector<Vec2> segmentEnds() const;

    PhysicsBody* _body = nullptr;  // not retained: the body retains the shape
    std::unique_ptr<PhysicsShapeHandle> _shapeHandle;
    Type _type = Type::UNKNOWN;
    float _area = 0.0f;
    float _mass = 0.0f;
    float _moment = 0.0f;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _newScaleX = 1.0f;
    float _newScaleY = 1.0f;
    bool _dirty = false;
    PhysicsMaterial _material;
    int _tag = 0;
    int _categoryBitmask = -1;
    int _collisionBitmask = -1;
    int _contactTestBitmask = 0;
    int _group = 0;
    std::vector<Vec2> _unscaledSegmentEnds;
};

class PhysicsShapeCircle : public PhysicsShape {
public:
    static PhysicsShapeCircle* create(float radius,
                                      const PhysicsMaterial& material = kPhysicsShapeMaterialDefault,
                                      const Vec2& offset = Vec2::ZERO);
    static float calculateArea(float radius);
    static float calculateMoment(float mass, float radius, const Vec2& offset = Vec2::ZERO);

    float calculateDefaultMoment() override;
    Vec2 getOffset() override;
    float calculateArea() override;
    float getRadius() const;

    /** Circles scale uniformly, by x. */
    void setScale(float scaleX, float scaleY) override;
    void setScale(float scale) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;

protected:
    bool init(float radius, const PhysicsMaterial& material, const Vec2& offset);
    void applyScale(float scaleX, float scaleY) override;

    float _unscaledRadius = 0.0f;
    Vec2 _unscaledOffset;
};

}  // namespace brim
