#pragma once

// A current GL context for fuzz targets whose input makes textures, sprites
// or widgets: a hidden window, opened once. Run such targets under a
// display (tools/with-display.sh).
#include <GL/glew.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace brimfuzz {

/** False when there is no display or no GL context. */
inline bool openHiddenGLContext(const char* title)
{
    if (!glfwInit()) {
        return false;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(16, 16, title, nullptr, nullptr);
    if (!window) {
        return false;
    }
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    return glewInit() == GLEW_OK;
}

}  // namespace brimfuzz
