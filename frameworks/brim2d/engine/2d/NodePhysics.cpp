/*
 * Keeps one process-wide factory pointer, through which construct builds worlds; setting another
 * replaces it, and null removes it.
 */
#include "2d/NodePhysics.h"

namespace brim {

namespace {
NodePhysicsWorld::Factory worldFactory = nullptr;
}  // namespace

void NodePhysicsWorld::setFactory(Factory factory) { worldFactory = factory; }

NodePhysicsWorld* NodePhysicsWorld::construct(Scene* scene) {
    return worldFactory ? worldFactory(scene) : nullptr;
}

}  // namespace brim
