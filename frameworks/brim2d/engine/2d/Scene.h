#pragma once

#include <string>

#include "2d/Node.h"

namespace brim {

class NodePhysicsWorld;

/**
 * The root of a tree the director runs. Its anchor is its centre, it
 * ignores the anchor for positioning (its position is its lower-left
 * corner) and its content size is the window size. A scene may own a
 * physics world: it steps it every frame and enters into it the physics
 * bodies of every node added beneath it.
 */
class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);
    /** Null when no physics world can be built. */
    static Scene* createWithPhysics();

    ~Scene() override;

    /** "<Scene | tag = N>". */
    std::string getDescription() const override;

    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

    Scene* getScene() const override;
    /** Whether the scene is a transition, which starts and stops its two scenes itself. */
    virtual bool isTransition() const { return false; }
    /** The node's update, then one step of the physics world. */
    void update(float delta) override;

    bool init() override;
    bool initWithSize(const Size& size);
    bool initWithPhysics();

    NodePhysicsWorld* getPhysicsWorld() const { return _physicsWorld; }
    /** Enters the bodies of the child's whole subtree into the physics world. */
    void addChildToPhysicsWorld(Node* child);

protected:
    Scene();

    NodePhysicsWorld* _physicsWorld = nullptr;
};

}  // namespace brim
