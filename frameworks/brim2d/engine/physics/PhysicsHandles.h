#pragma once

// The records that own Chipmunk's objects behind the physics classes. The
// rest of the engine sees only these opaque pointers.

#include <vector>

#include "foundation/math/Vec2.h"

struct cpBody;
struct cpConstraint;
struct cpShape;
struct cpSpace;

namespace brim {

class PhysicsJoint;
class PhysicsShape;

class PhysicsShapeHandle;
class PhysicsJointHandle;

/** Owns one space. Freeing it leaves the bodies, shapes and constraints to their own handles. */
class PhysicsSpaceHandle {
public:
    /** Null when the library makes no space. */
    static PhysicsSpaceHandle* create();
    ~PhysicsSpaceHandle();
    PhysicsSpaceHandle(const PhysicsSpaceHandle&) = delete;
    PhysicsSpaceHandle& operator=(const PhysicsSpaceHandle&) = delete;

    // Each skips what the space already holds (or, removing, does not hold):
    // the library ends the program on either.
    void addBody(cpBody* body);
    void removeBody(cpBody* body);
    void addShape(const PhysicsShapeHandle* handle);
    void removeShape(const PhysicsShapeHandle* handle);
    void addJoint(const PhysicsJointHandle* handle);
    void removeJoint(const PhysicsJointHandle* handle);

    void setGravity(const Vec2& gravity);
    void step(float seconds);
    /** Locked inside a step or a query: the space then refuses every change. */
    bool isLocked() const;

    cpSpace* getSpace() const { return _space; }

private:
    explicit PhysicsSpaceHandle(cpSpace* space) : _space(space) {}

    cpSpace* _space;
};

/** Owns the library body of a PhysicsBody. */
class PhysicsBodyHandle {
public:
    PhysicsBodyHandle() = default;
    ~PhysicsBodyHandle();
    PhysicsBodyHandle(const PhysicsBodyHandle&) = delete;
    PhysicsBodyHandle& operator=(const PhysicsBodyHandle&) = delete;

    /** Null until the body's init makes it. */
    cpBody* body = nullptr;
};

/**
 * Owns the library shapes of a PhysicsShape and keeps them in the
 * process-wide map from library shape to engine shape, through which
 * contacts and queries find the engine's shapes.
 */
class PhysicsShapeHandle {
public:
    explicit PhysicsShapeHandle(PhysicsShape* shape);
    ~PhysicsShapeHandle();
    PhysicsShapeHandle(const PhysicsShapeHandle&) = delete;
    PhysicsShapeHandle& operator=(const PhysicsShapeHandle&) = delete;

    /** Takes ownership; gives it the handle's group. Ignores null. */
    void add(cpShape* shape);
    /**
     * Moves every library shape onto `body`, or onto the shared static body
     * for null. The caller takes the shapes out of any space first.
     */
    void setBody(cpBody* body);
    /** Gives every library shape the group (0 for none). */
    void setGroup(int group);

    const std::vector<cpShape*>& getShapes() const { return _shapes; }
    PhysicsShape* getShape() const { return _shape; }
    cpBody* getBody() const { return _body; }
    int getGroup() const { return _group; }

    /** The engine shape of a library shape, or null for one no handle owns. */
    static PhysicsShape* findShape(const cpShape* shape);
    /** The one static body on which free shapes rest; never freed. */
    static cpBody* sharedStaticBody();

private:
    std::vector<cpShape*> _shapes;
    PhysicsShape* _shape;  // not retained: the shape owns this handle
    cpBody* _body;
    int _group = 0;
};

/** Owns the library constraints of a joint. */
class PhysicsJointHandle {
public:
    explicit PhysicsJointHandle(PhysicsJoint* joint) : _joint(joint) {}
    ~PhysicsJointHandle();
    PhysicsJointHandle(const PhysicsJointHandle&) = delete;
    PhysicsJointHandle& operator=(const PhysicsJointHandle&) = delete;

    /** Takes ownership; ignores null. */
    void add(cpConstraint* constraint);

    const std::vector<cpConstraint*>& getConstraints() const { return _constraints; }
    PhysicsJoint* getJoint() const { return _joint; }

private:
    std::vector<cpConstraint*> _constraints;
    PhysicsJoint* _joint;
};

}  // namespace brim
