#pragma once

#include <GL/glew.h>

#include "HiddenGLWindow.h"

#include <cstdio>

namespace brim {
namespace testing {

// The hidden window a whole-process benchmark draws in: a GL 3.3
// compatibility context, current, with GLEW started on it. Null, after a
// line on stderr, without a display or when GLEW cannot start.
inline GLFWwindow* openBenchmarkWindow(int width, int height, const char* title)
{
    GLFWwindow* window = openHiddenGLWindow(width, height, title,
                                            {{GLFW_CONTEXT_VERSION_MAJOR, 3},
                                             {GLFW_CONTEXT_VERSION_MINOR, 3},
                                             {GLFW_OPENGL_PROFILE, GLFW_OPENGL_COMPAT_PROFILE}});
    if (!window) {
        std::fprintf(stderr, "no display: run under tools/with-display.sh\n");
        return nullptr;
    }
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        std::fprintf(stderr, "GLEW cannot start\n");
        closeHiddenGLWindow(window);
        return nullptr;
    }
    return window;
}

}  // namespace testing
}  // namespace brim
