#pragma once

#include "../support/HiddenGLWindow.h"
#include "director/Director.h"
#include "foundation/math/Mat4.h"
#include "renderer/Renderer.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace brim {
namespace testing {

// A hidden window with a current GL context, the Director's renderer set
// up on it and an orthographic projection of one unit per pixel, so
// drawing at (x, y) lands on pixel (x, y).
class GLTestContext : public ::testing::Test {
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    // One context for the whole process: the program cache and the
    // renderer's buffers belong to it, so it outlives every suite.
    static void SetUpTestSuite()
    {
        if (s_window) {
            return;
        }
        s_window = openHiddenGLWindow(kWidth, kHeight, "renderer test",
                                      {{GLFW_CONTEXT_VERSION_MAJOR, 3},
                                       {GLFW_CONTEXT_VERSION_MINOR, 3},
                                       {GLFW_OPENGL_PROFILE, GLFW_OPENGL_COMPAT_PROFILE},
                                       {GLFW_STENCIL_BITS, 8}});
        ASSERT_NE(s_window, nullptr);
        glewExperimental = GL_TRUE;
        ASSERT_EQ(glewInit(), static_cast<GLenum>(GLEW_OK));
        (void)glGetError();
        Director::getInstance()->getRenderer()->initGLView();
    }

protected:
    void SetUp() override
    {
        glViewport(0, 0, kWidth, kHeight);
        Mat4 projection;
        Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &projection);
        Director* director = Director::getInstance();
        director->loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, projection);
        director->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        clearScreen();
    }

    static Renderer* renderer() { return Director::getInstance()->getRenderer(); }

    static void clearScreen()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // RGBA of the pixel at (x, y), origin at the bottom left.
    static std::array<int, 4> pixelAt(int x, int y)
    {
        glFinish();
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    static GLFWwindow* s_window;
};

inline GLFWwindow* GLTestContext::s_window = nullptr;

// Whether the pixel's eight neighbours (clamped to the size x size frame) share
// its colour: pixels on an edge between two colours depend on the rasteriser's
// rounding, so image comparisons skip them.
template <typename ColourAt>
bool isInteriorPixel(int x, int y, int size, const ColourAt& at)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (at(std::clamp(x + dx, 0, size - 1), std::clamp(y + dy, 0, size - 1)) != at(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// Expects each channel within the tolerance (rasterisers round differently).
inline ::testing::AssertionResult colourNear(const std::array<int, 4>& actual, const std::array<int, 4>& expected,
                                             int tolerance = 2)
{
    for (int i = 0; i < 3; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") expected ("
                   << expected[0] << ", " << expected[1] << ", " << expected[2] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testing
}  // namespace brim
