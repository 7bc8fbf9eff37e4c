/*
 * Stands in for the physics backend in node tests: a body stores the pose it is given, and a world
 * lists its bodies and sums the time it is stepped by. A body points to its world while the world
 * lists the body, and addBody, removeFromWorld and the world's destructor keep the two sides in
 * step.
 */
#pragma once

#include <algorithm>
#include <vector>

#include "2d/NodePhysics.h"

namespace brim::test {

class FakeWorld;

/** A body that keeps the pose the node pushes into it. */
class FakeBody : public NodePhysicsBody {
public:
    static FakeBody* create() {
        auto* body = new FakeBody();
        body->autorelease();
        return body;
    }

    NodePhysicsWorld* getWorld() const override;
    void removeFromWorld() override;
    void setPosition(const Vec2& p) override { position = p; }
    void setRotation(float degrees) override { rotation = degrees; }
    void setScale(float x, float y) override {
        scaleX = x;
        scaleY = y;
    }

    FakeWorld* world = nullptr;
    Vec2 position;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

class FakeWorld : public NodePhysicsWorld {
public:
    ~FakeWorld() override {
        // Bodies may outlive the world; without this a later removeFromWorld would reach into
        // freed memory.
        for (FakeBody* body : bodies) body->world = nullptr;
    }
    void addBody(NodePhysicsBody* body) override {
        auto* fake = static_cast<FakeBody*>(body);
        if (fake->world == this) return;
        // Leaves the old world first, so a body is never in two lists.
        if (fake->world) fake->removeFromWorld();
        fake->world = this;
        bodies.push_back(fake);
    }
    void update(float dt) override { steppedTime += dt; }

    std::vector<FakeBody*> bodies;  // not retained: bodies leave before they die
    float steppedTime = 0.0f;
};

inline NodePhysicsWorld* FakeBody::getWorld() const { return world; }

inline void FakeBody::removeFromWorld() {
    if (!world) return;
    auto& bodies = world->bodies;
    bodies.erase(std::remove(bodies.begin(), bodies.end(), this), bodies.end());
    world = nullptr;
}

/** Installs a factory of fake worlds while alive. */
struct ScopedFakeWorlds {
    ScopedFakeWorlds() {
        NodePhysicsWorld::setFactory([](Scene*) -> NodePhysicsWorld* { return new FakeWorld(); });
    }
    // Clears the factory rather than restoring an earlier one, so these scopes do not nest.
    ~ScopedFakeWorlds() { NodePhysicsWorld::setFactory(nullptr); }
};

}  // namespace brim::test
