#pragma once

#include "foundation/Ref.h"
#include "foundation/math/Vec2.h"

namespace brim {

class Node;
class NodePhysicsWorld;
class Scene;

/**
 * What a node drives of the rigid body attached to it. The physics module
 * derives its body from this; the scene graph itself never steps a body.
 *
 * The two reset flags are raised by the physics side while it writes the
 * simulated pose back into the node, so that the node's setters do not push
 * that pose straight back into the body.
 */
class NodePhysicsBody : public Ref {
public:
    /** Not retained. */
    Node* getNode() const { return _node; }
    void setNode(Node* node) { _node = node; }

    /** The world holding the body, or null. */
    virtual NodePhysicsWorld* getWorld() const = 0;
    /** Leaves the world; nothing without one. */
    virtual void removeFromWorld() = 0;
    virtual void setPosition(const Vec2& position) = 0;
    virtual void setRotation(float degrees) = 0;
    virtual void setScale(float scaleX, float scaleY) = 0;

    bool isPositionResetting() const { return _positionResetTag; }
    void setPositionResetting(bool resetting) { _positionResetTag = resetting; }
    bool isRotationResetting() const { return _rotationResetTag; }
    void setRotationResetting(bool resetting) { _rotationResetTag = resetting; }

protected:
    NodePhysicsBody() = default;

    Node* _node = nullptr;
    bool _positionResetTag = false;
    bool _rotationResetTag = false;
};

/** The physics world of a scene, owned and deleted by the scene. */
class NodePhysicsWorld {
public:
    virtual ~NodePhysicsWorld() = default;

    /** Ignores a body already here; a body of another world leaves it first. */
    virtual void addBody(NodePhysicsBody* body) = 0;
    /** Steps the simulation. */
    virtual void update(float dt) = 0;

    /** Builds the world of a scene; null when it cannot. */
    using Factory = NodePhysicsWorld* (*)(Scene* scene);
    /**
     * The physics module installs its factory here at start-up; without one
     * no scene can have a physics world and createWithPhysics answers null.
     */
    static void setFactory(Factory factory);
    static NodePhysicsWorld* construct(Scene* scene);
};

}  // namespace brim
