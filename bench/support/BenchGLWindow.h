#pragma once

#include <GL/glew.h>

#include <cstdio>

#include "../../tests/support/HiddenGLWindow.h"
#include "director/Director.h"
#include "foundation/math/Mat4.h"
#include "renderer/Renderer.h"

namespace brim {
namespace bench {

// Opens a hidden window with a GL 3.3 compatibility context, one unit per
// pixel and the Director's renderer set up on it; null (with a message)
// when there is no display.
inline GLFWwindow* openBenchWindow(int width, int height, const char* title)
{
    GLFWwindow* window = testing::openHiddenGLWindow(width, height, title,
                                                     {{GLFW_CONTEXT_VERSION_MAJOR, 3},
                                                      {GLFW_CONTEXT_VERSION_MINOR, 3},
                                                      {GLFW_OPENGL_PROFILE, GLFW_OPENGL_COMPAT_PROFILE}});
    if (!window) {
        std::fprintf(stderr, "no display: run under tools/with-display.sh\n");
        return nullptr;
    }
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        std::fprintf(stderr, "GLEW does not start\n");
        testing::closeHiddenGLWindow(window);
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
