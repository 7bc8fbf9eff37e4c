#pragma once

// Only the window API: GL itself comes from whichever loader the test uses
// (glew.h must be included before any gl.h).
#ifndef GLFW_INCLUDE_NONE
#define GLFW_INCLUDE_NONE
#endif
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <thread>
#include <utility>

namespace brim {
namespace testing {

// Starts GLFW and opens a hidden window whose GL context is made current,
// with any further window hints as (hint, value) pairs; null when there is
// no display or the context cannot be made. A busy X server can refuse a
// connection once, so a failed open is tried a few more times first.
inline GLFWwindow* openHiddenGLWindow(int width, int height, const char* title,
                                      std::initializer_list<std::pair<int, int>> hints = {})
{
    bool started = glfwInit();
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        started = glfwInit();
    }
    if (!started) {
        return nullptr;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    for (const auto& [hint, value] : hints) {
        glfwWindowHint(hint, value);
    }
    GLFWwindow* window = glfwCreateWindow(width, height, title, nullptr, nullptr);
    if (window) {
        glfwMakeContextCurrent(window);
    }
    return window;
}

// Destroys the window (if any) and ends GLFW.
inline void closeHiddenGLWindow(GLFWwindow*& window)
{
    if (window) {
        glfwDestroyWindow(window);
        window = nullptr;
    }
    glfwTerminate();
}

// A suite sharing one hidden window and its current GL context.
class HiddenGLWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        window = openHiddenGLWindow(64, 64, "hidden window");
        ASSERT_NE(window, nullptr);
    }
    static void TearDownTestSuite() { closeHiddenGLWindow(window); }

    static inline GLFWwindow* window = nullptr;
};

}  // namespace testing
}  // namespace brim
