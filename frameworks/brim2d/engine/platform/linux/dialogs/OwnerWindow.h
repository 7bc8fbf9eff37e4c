#pragma once

struct GLFWwindow;

namespace brim {
namespace platform {

/** The X11 window id of a GLFW window, for dialogs that stay above it; 0 when there is none. */
unsigned long x11WindowOf(GLFWwindow* window);

}  // namespace platform
}  // namespace brim
