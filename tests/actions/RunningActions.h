#pragma once

#include <gtest/gtest.h>

#include "2d/Node.h"
#include "2d/actions/Action.h"
#include "2d/actions/ActionManager.h"
#include "director/Director.h"
#include "foundation/AutoreleasePool.h"

namespace brim::test {

/**
 * Runs actions the way a game does: filed with the Director's action
 * manager (the one that node clean-up stops) and stepped at a fixed frame
 * time, so that a test reads node state frame by frame.
 */
class RunningActions : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.25f;

    RunningActions() : manager(Director::getInstance()->getActionManager()), node(Node::create()) {}
    ~RunningActions() override { manager->removeAllActions(); }

    /** Runs the action on the target (the fixture's node by default) and returns it. */
    template <typename T>
    T* run(T* action, Node* target = nullptr) {
        manager->addAction(action, target ? target : node, false);
        return action;
    }
    /** Steps every running action `count` times. */
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) manager->update(dt);
    }

    AutoreleasePool pool;
    ActionManager* manager;
    Node* node;
};

}  // namespace brim::test
