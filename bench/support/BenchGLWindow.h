#pragma once

// glew.h must come before any gl.h.
#include <GL/glew.h>

#include <cstdio>

#include "../../tests/support/HiddenGLWindow.h"
#include "platform/Configuration.h"

namespace brim {
namespace bench {

// A hidden window with a current GL 3.3 compatibility context, GL loaded
// and the GPU's limits known to the engine; null, with a message, when
// there is no display or GL does not load.
inline GLFWwindow* openBenchGLWindow(int width, int height, const char* title)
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
        std::fprintf(stderr, "GL did not load\n");
        testing::closeHiddenGLWindow(window);
        return nullptr;
    }
    Configuration::getInstance()->gatherGPUInfo();
    return window;
}

}  // namespace bench
}  // namespace brim
