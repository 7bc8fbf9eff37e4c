#pragma once

#include "../director/fake_gl_view.h"
#include "2d/Scene.h"
#include "director/Director.h"
#include "director/EventDispatcher.h"
#include "foundation/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace brim {
namespace testing {

// A Director with a window-less view running an empty scene, so nodes added
// to `scene` run and scene-graph listeners are ordered by it.
class RunningSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = Director::getInstance();
        director->retain();  // survives its own purge until TearDown
        view = new FakeGLView();
        director->setOpenGLView(view);
        dispatcher = director->getEventDispatcher();
        scene = Scene::create();
        director->runWithScene(scene);
        // The scene switch happens in the first frame drawn after the clock moved.
        while (director->getRunningScene() != scene) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            director->mainLoop();
        }
    }

    void TearDown() override
    {
        director->end();
        director->mainLoop();
        director->release();
        view->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    Director* director = nullptr;
    FakeGLView* view = nullptr;
    EventDispatcher* dispatcher = nullptr;
    Scene* scene = nullptr;
    std::vector<std::string> journal;
};

}  // namespace testing
}  // namespace brim
