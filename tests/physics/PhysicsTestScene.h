#pragma once

#include "2d/Scene.h"
#include "foundation/AutoreleasePool.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsHandles.h"
#include "physics/PhysicsWorld.h"

namespace brim::test {

/** One frame at 60 frames a second, the step the suites advance a world by. */
constexpr float kFrame = 1 / 60.0f;

/**
 * A physics scene the test steps itself, with its own pool. Gravity is a
 * round (0, -100) so that speeds are easy to check.
 */
class PhysicsTestScene {
public:
    PhysicsTestScene() {
        PhysicsWorld::registerWorldFactory();
        scene = Scene::createWithPhysics();
        scene->retain();
        world = static_cast<PhysicsWorld*>(scene->getPhysicsWorld());
        world->setGravity(Vec2(0.0f, -100.0f));
    }
    ~PhysicsTestScene() {
        scene->release();
        NodePhysicsWorld::setFactory(nullptr);
    }

    void step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) world->update(dt);
    }

    AutoreleasePool pool;
    Scene* scene = nullptr;
    PhysicsWorld* world = nullptr;
};

}  // namespace brim::test
