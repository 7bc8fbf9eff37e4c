#pragma once

#include "../../tests/support/BenchmarkWindow.h"
#include "director/Director.h"
#include "foundation/math/Mat4.h"
#include "platform/Configuration.h"
#include "renderer/Renderer.h"

namespace brim {
namespace bench {

// The benchmark window with GL loaded and the GPU's limits known to the
// engine; null, with a message, when there is no display or GL does not load.
inline GLFWwindow* openBenchGLWindow(int width, int height, const char* title)
{
    GLFWwindow* window = testing::openBenchmarkWindow(width, height, title);
    if (window) {
        Configuration::getInstance()->gatherGPUInfo();
    }
    return window;
}

// The same window with one unit per pixel and the Director's renderer set up on it.
inline GLFWwindow* openBenchWindow(int width, int height, const char* title)
{
    GLFWwindow* window = openBenchGLWindow(width, height, title);
    if (!window) {
        return nullptr;
    }
    glViewport(0, 0, width, height);
    Director* director = Director::getInstance();
    Mat4 projection;
    Mat4::createOrthographicOffCenter(0, float(width), 0, float(height), -1024, 1024, &projection);
    director->loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, projection);
    director->getRenderer()->initGLView();
    return window;
}

}  // namespace bench
}  // namespace brim
