/*
 * Gives bodies a physics world stripped down to one space. StepWorldScene installs a factory that
 * makes a StepWorld, creates a scene through it and keeps that scene alive; the test then calls
 * step(). A body enters by addBody, which records it and puts its library body and shapes in the
 * space. An update first runs the changes held back earlier, then steps the space, then lets the
 * bodies update themselves.
 */
#pragma once

#include <functional>
#include <vector>

#include "2d/Scene.h"
#include "director/Director.h"
#include "foundation/AutoreleasePool.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsHandles.h"
#include "physics/PhysicsWorld.h"

namespace brim::test {

/**
 * The least world bodies need: one bare space, stepped once per update by
 * the frame time, bodies entering and leaving at once unless the space is
 * locked, and the queue of changes the locked space refused.
 */
class StepWorld : public PhysicsWorld {
public:
    explicit StepWorld(Scene* scene) : _scene(scene), _space(PhysicsSpaceHandle::create()) {
        _space->setGravity(_gravity);
    }
    ~StepWorld() override {
        // Walks a copy, because removeBody erases from _bodies while the loop runs.
        for (PhysicsBody* body : std::vector<PhysicsBody*>(_bodies.begin(), _bodies.end())) removeBody(body);
        delete _space;
    }

    void addBody(NodePhysicsBody* nodeBody) override {
        auto* body = static_cast<PhysicsBody*>(nodeBody);
        if (body->getWorld() == this) return;
        // A body belongs to one world at a time, so it leaves its old one before this one records
        // it; a body already here has returned above.
        body->removeFromWorld();
        _bodies.pushBack(body);
        body->setWorld(this);
        requestAddBody(body);
    }
    void removeBody(PhysicsBody* body) override {
        if (body->getWorld() != this) return;
        requestRemoveBody(body);
        body->setWorld(nullptr);
        _bodies.eraseObject(body);
    }
    void requestAddBody(PhysicsBody* body) override {
        if (!body->isEnabled()) return;
        // A weightless body gets a force equal and opposite to its weight: at mass 2 that is (0,
        // 200) against (0, -200). requestRemoveBody applies the reverse, so the two cancel as long
        // as the mass is unchanged.
        if (!body->isGravityEnabled()) body->applyForce(-_gravity * body->getMass());
        if (body->isDynamic()) _space->addBody(body->getLibraryBody());
        for (PhysicsShape* shape : body->getShapes()) addShape(shape);
    }
    void requestRemoveBody(PhysicsBody* body) override {
        if (!body->isGravityEnabled()) body->applyForce(_gravity * body->getMass());
        for (PhysicsShape* shape : body->getShapes()) removeShape(shape);
        _space->removeBody(body->getLibraryBody());
    }
    void addShape(PhysicsShape* shape) override { _space->addShape(shape->getShapeHandle()); }
    void removeShape(PhysicsShape* shape) override { _space->removeShape(shape->getShapeHandle()); }
    void runWhenUnlocked(std::function<void()> change) override { _queue.push_back(std::move(change)); }

    void update(float dt) override {
        std::vector<std::function<void()>> queue;
        // Swapping first means that a change queued by a running change lands in the emptied
        // _queue and waits for the next update, and the loop does not walk a vector that grows
        // under it.
        queue.swap(_queue);
        for (auto& change : queue) change();
        _space->step(dt);
        for (PhysicsBody* body : _bodies) body->update(dt);
    }

    Scene* getScene() const override { return _scene; }
    Vec2 getGravity() const override { return _gravity; }
    PhysicsSpaceHandle* getSpaceHandle() const override { return _space; }
    size_t queuedChanges() const { return _queue.size(); }

private:
    Scene* _scene;
    PhysicsSpaceHandle* _space;
    Vec2 _gravity{0.0f, -100.0f};
    Vector<PhysicsBody*> _bodies;
    std::vector<std::function<void()>> _queue;
};

/** A running-free physics scene over a StepWorld, with its own pool. */
class StepWorldScene {
public:
    StepWorldScene() {
        NodePhysicsWorld::setFactory([](Scene* scene) -> NodePhysicsWorld* { return new StepWorld(scene); });
        scene = Scene::createWithPhysics();
        scene->retain();
        // The cast holds because the factory set above makes nothing but StepWorlds.
        world = static_cast<StepWorld*>(scene->getPhysicsWorld());
    }
    ~StepWorldScene() {
        scene->release();
        NodePhysicsWorld::setFactory(nullptr);
    }

    void step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) world->update(dt);
    }

    AutoreleasePool pool;
    Scene* scene = nullptr;
    StepWorld* world = nullptr;
};

}  // namespace brim::test
