/*
 * Turns a GLFW window into its X11 window id, with 0 for a null window.
 */
#include "platform/linux/dialogs/OwnerWindow.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

namespace brim {
namespace platform {

unsigned long x11WindowOf(GLFWwindow* window) {
    if (!window) return 0;
    return glfwGetX11Window(window);
}

}  // namespace platform
}  // namespace brim
