#pragma once

#include <GL/glew.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../director/fake_gl_view.h"
#include "../support/HiddenGLWindow.h"
#include "2d/LayerColor.h"
#include "2d/Scene.h"
#include "2d/actions/TransitionScene.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "foundation/AutoreleasePool.h"
#include "platform/Image.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

namespace brim {
namespace testing {

using Colour = std::array<int, 3>;

inline const Colour kBlack{0, 0, 0};
inline const Colour kRed{255, 0, 0};
inline const Colour kGreen{0, 255, 0};
inline const Colour kBlue{0, 0, 255};
inline const Colour kYellow{255, 255, 0};

// Holds one reference for the life of the object.
class Held {
public:
    explicit Held(Ref* object) : _object(object)
    {
        if (_object) _object->retain();
    }
    ~Held()
    {
        if (_object) _object->release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    Ref* _object;
};

// A scene that counts the enter and exit notices it gets.
class CountingScene : public Scene {
public:
    static CountingScene* create()
    {
        auto* scene = new CountingScene();
        scene->init();
        scene->autorelease();
        return scene;
    }

    void onEnter() override
    {
        ++enters;
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        ++enterFinishes;
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        ++exitStarts;
        Scene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        ++exits;
        Scene::onExit();
    }

    int enters = 0;
    int enterFinishes = 0;
    int exitStarts = 0;
    int exits = 0;
};

// A 480 x 320 hidden window whose frames the Director draws with its own
// (3D) projection, while the test advances the scheduler by a fixed delta
// of 1/16 s a frame, so that a transition of 1 s reaches exact progress
// values. The outgoing scene is red with a green marker in its lower right,
// the incoming one blue with a yellow marker below its centre.
class TransitionTestContext : public ::testing::Test {
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 320;
    static constexpr float kDelta = 1 / 16.0f;

    static void SetUpTestSuite()
    {
        if (s_window) return;
        s_window = openHiddenGLWindow(kWidth, kHeight, "transition test",
                                      {{GLFW_CONTEXT_VERSION_MAJOR, 3},
                                       {GLFW_CONTEXT_VERSION_MINOR, 3},
                                       {GLFW_OPENGL_PROFILE, GLFW_OPENGL_COMPAT_PROFILE},
                                       {GLFW_DEPTH_BITS, 24},
                                       {GLFW_STENCIL_BITS, 8}});
        ASSERT_NE(s_window, nullptr);
        glewExperimental = GL_TRUE;
        ASSERT_EQ(glewInit(), static_cast<GLenum>(GLEW_OK));
        (void)glGetError();
        Director* director = Director::getInstance();
        director->getRenderer()->initGLView();
        s_view = new FakeGLView(Size(kWidth, kHeight));
        director->setOpenGLView(s_view);
    }

protected:
    void SetUp() override
    {
        GL::invalidateStateCache();
        glViewport(0, 0, kWidth, kHeight);
        Director* director = Director::getInstance();
        director->setProjection(Director::Projection::_3D);
        // The test's fixed steps drive the scheduler; the Director only switches scenes and draws.
        director->pause();
        outgoing = coloured(kRed, kGreen, Rect(0.75f * kWidth, 0.05f * kHeight, 0.2f * kWidth, 0.2f * kHeight));
        incoming = coloured(kBlue, kYellow, Rect(0.3f * kWidth, 0.3f * kHeight, 0.15f * kWidth, 0.15f * kHeight));
        outgoing->retain();
        incoming->retain();
    }

    void TearDown() override
    {
        // Leave nothing running for the next test: an empty scene replaces whatever runs.
        for (int i = 0; i < 64 && dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()); ++i) {
            frame();
        }
        Director::getInstance()->replaceScene(Scene::create());
        drawFrame();
        outgoing->release();
        incoming->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // A scene of one colour with a marker rectangle of another.
    static CountingScene* coloured(const Colour& colour, const Colour& marker, const Rect& markerRect)
    {
        CountingScene* scene = CountingScene::create();
        scene->addChild(LayerColor::create(Color4B(colour[0], colour[1], colour[2], 255), kWidth, kHeight));
        LayerColor* mark = LayerColor::create(Color4B(marker[0], marker[1], marker[2], 255), markerRect.size.width,
                                              markerRect.size.height);
        mark->setPosition(markerRect.origin);
        scene->addChild(mark);
        return scene;
    }

    // Lets the Director draw one frame (it skips frames until its clock moves).
    static void drawFrame()
    {
        Director* director = Director::getInstance();
        const unsigned int frames = director->getTotalFrames();
        while (director->getTotalFrames() == frames) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            director->drawScene();
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // One scheduler step of the fixed delta, then the frame.
    static void frame()
    {
        Director::getInstance()->getScheduler()->update(kDelta);
        drawFrame();
    }

    // The outgoing scene runs, as it must before a transition is made.
    void runOutgoing()
    {
        Director::getInstance()->replaceScene(outgoing);
        drawFrame();
        ASSERT_EQ(Director::getInstance()->getRunningScene(), outgoing);
    }

    // The transition takes the running scene's place and takes its first
    // step (which its actions count as time 0).
    void startWith(Scene* transition)
    {
        Director* director = Director::getInstance();
        director->replaceScene(transition);
        drawFrame();
        ASSERT_EQ(director->getRunningScene(), transition);
        frame();
        elapsed = 0;
    }

    // Steps until the transition's actions have run for `seconds`.
    void advanceTo(float seconds)
    {
        while (elapsed + kDelta / 2 < seconds) {
            frame();
            elapsed += kDelta;
        }
    }

    // Steps until the incoming scene runs (at most 2 s past the transition's end).
    void runToIncoming()
    {
        for (int i = 0; i < 64 && Director::getInstance()->getRunningScene() != incoming; ++i) {
            frame();
        }
    }

    static Colour pixelAt(float fx, float fy)
    {
        glFinish();
        uint8_t rgba[4] = {};
        glReadPixels(int(fx * kWidth), int(fy * kHeight), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    static ::testing::AssertionResult near(const Colour& actual, const Colour& expected, int tolerance)
    {
        for (int i = 0; i < 3; ++i) {
            if (std::abs(actual[i] - expected[i]) > tolerance) {
                return ::testing::AssertionFailure() << "got (" << actual[0] << ", " << actual[1] << ", "
                                                     << actual[2] << ") expected (" << expected[0] << ", "
                                                     << expected[1] << ", " << expected[2] << ")";
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Writes the frame as a PNG in the test's working folder and answers its path.
    static std::string saveScreenshot(const std::string& name)
    {
        std::vector<uint8_t> bottomUp(std::size_t(kWidth * kHeight * 4));
        glFinish();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        std::vector<uint8_t> topDown(bottomUp.size());
        const std::size_t row = std::size_t(kWidth) * 4;
        for (int y = 0; y < kHeight; ++y) {
            std::copy_n(bottomUp.begin() + std::ptrdiff_t(row * std::size_t(kHeight - 1 - y)), row,
                        topDown.begin() + std::ptrdiff_t(row * std::size_t(y)));
        }
        const std::string path = (std::filesystem::current_path() / (name + ".png")).string();
        Image image;
        if (!image.initWithRawData(topDown.data(), ssize_t(topDown.size()), kWidth, kHeight, 8, false) ||
            !image.saveToFile(path, true)) {
            return "(screenshot not written)";
        }
        return path;
    }

    CountingScene* outgoing = nullptr;  // retained for the test
    CountingScene* incoming = nullptr;  // retained for the test
    float elapsed = 0;

    static inline GLFWwindow* s_window = nullptr;
    static inline FakeGLView* s_view = nullptr;
};

}  // namespace testing
}  // namespace brim
