#pragma once

#include <functional>

#include "2d/NodePhysics.h"
#include "foundation/math/Vec2.h"

namespace brim {

class PhysicsBody;
class PhysicsShape;
class PhysicsSpaceHandle;

/**
 * What bodies and shapes need of the world that holds them: the scene whose
 * frame their nodes live in, the gravity they compensate, the space their
 * library objects enter, and the queue of changes that the space refuses
 * while it is locked (inside a step, a query or a contact callback).
 */
class PhysicsWorld : public NodePhysicsWorld {
public:
    virtual Scene* getScene() const = 0;
    virtual Vec2 getGravity() const = 0;
    virtual PhysicsSpaceHandle* getSpaceHandle() const = 0;

    /** Gives the shape's library shapes to the space. */
    virtual void addShape(PhysicsShape* shape) = 0;
    /** Takes the shape's library shapes out of the space. */
    virtual void removeShape(PhysicsShape* shape) = 0;
    /** The body leaves this world; nothing for a body of another world. */
    virtual void removeBody(PhysicsBody* body) = 0;
    /** The body's library side enters or leaves the space, now or at the next update. */
    virtual void requestAddBody(PhysicsBody* body) = 0;
    virtual void requestRemoveBody(PhysicsBody* body) = 0;

    /**
     * Runs `change` at the start of the next update. For changes the locked
     * space refuses; the change must hold what it needs alive.
     */
    virtual void runWhenUnlocked(std::function<void()> change) = 0;
};

}  // namespace brim
