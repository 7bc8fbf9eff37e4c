#pragma once

#include "../director/director_with_view.h"
#include "2d/Scene.h"
#include "director/Director.h"
#include "director/EventDispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace brim {
namespace testing {

// A Director with a window-less view running an empty scene, so nodes added
// to `scene` run and scene-graph listeners are ordered by it.
class RunningSceneTest : public DirectorWithViewTest {
protected:
    void SetUp() override
    {
        DirectorWithViewTest::SetUp();
        dispatcher = director->getEventDispatcher();
        scene = Scene::create();
        director->runWithScene(scene);
        // The scene switch happens in the first frame drawn after the clock moved.
        while (director->getRunningScene() != scene) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            director->mainLoop();
        }
    }

    EventDispatcher* dispatcher = nullptr;
    Scene* scene = nullptr;
    std::vector<std::string> journal;
};

}  // namespace testing
}  // namespace brim
