#pragma once

#include "foundation/Ref.h"
#include "platform/GLViewProtocol.h"

struct GLFWwindow;
struct GLFWmonitor;
struct GLFWvidmode;

namespace brim {

// The desktop window with an OpenGL context, made with GLFW, and the glue
// that hands GLFW's input to the installed input sink as touches, mouse
// buttons, cursor and wheel, keys and typed text. One view exists at a time:
// constructing a view makes it the current one, and GLFW's callbacks work on
// the current view only.
class GLView : public Ref, public GLViewProtocol {
public:
    static GLView* create(const std::string& viewName);
    static GLView* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f);
    static GLView* createWithFullScreen(const std::string& viewName);
    static GLView* createWithFullScreen(const std::string& viewName, const GLFWvidmode& videoMode,
                                        GLFWmonitor* monitor);

    // The current view, or null.
    static GLView* getCurrent();

    GLView();
    ~GLView() override;

    bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor);
    bool initWithFullScreen(const std::string& viewName);
    bool initWithFullScreen(const std::string& viewName, const GLFWvidmode& videoMode, GLFWmonitor* monitor);

    // Requests the window to close and forgets it; the caller drops its own
    // reference to the view.
    void end() override;
    bool isOpenGLReady() override { return _mainWindow != nullptr; }
    void swapBuffers() override;
    void setIMEKeyboardState(bool /*open*/) override {}
    void setFrameSize(float width, float height) override;
    void setViewPortInPoints(float x, float y, float w, float h) override;
    void setScissorInPoints(float x, float y, float w, float h) override;

    virtual bool windowShouldClose();
    // Lets GLFW deliver its events, which arrive through the callbacks below.
    virtual void pollEvents();

    float getFrameZoomFactor() const { return _frameZoomFactor; }
    void setFrameZoomFactor(float zoomFactor);
    int getRetinaFactor() const { return _retinaFactor; }
    bool isRetinaDisplay() const { return _isInRetinaMonitor; }

    // For the simulator shell.
    GLFWwindow* getWindow() const { return _mainWindow; }

    // The GLFW callbacks this view installs; each does nothing without a
    // current view.
    static void onMouseButton(GLFWwindow* window, int button, int action, int modify);
    static void onCursorPosition(GLFWwindow* window, double x, double y);
    static void onScroll(GLFWwindow* window, double x, double y);
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void onCharacter(GLFWwindow* window, unsigned int codePoint);
    static void onWindowPosition(GLFWwindow* window, int x, int y);
    static void onFramebufferSize(GLFWwindow* window, int width, int height);
    static void onWindowSize(GLFWwindow* window, int width, int height);

    // The engine key code of a GLFW key; 0 for keys without one.
    static int keyCodeOf(int glfwKey);

protected:
    bool initGlew();
    void updateFrameSize();
    // The cursor as a scene point, the same one a touch there gives.
    Vec2 sceneCursor() const;
    void resizeWindow(float width, float height);
    // The largest window, in screen pixels, the display holds: the monitor's
    // work area, and no more than GL's largest viewport.
    Size largestWindow() const;
    // Shrinks a frame (in points) whose window at the zoom would not fit the
    // display, with a log line; false for sizes and zooms that give no window.
    bool fitFrameToDisplay(Size* frame, float zoomFactor) const;

    void mouseButton(int button, int action);
    void cursorPosition(double x, double y);
    void scroll(double x, double y);
    void key(int key, int action);
    // Backspace and Enter for the text field attached to the IME, if any.
    void editText(int key, int action);
    void framebufferSize(int width, int height);
    void windowSize();

    bool _captured = false;
    bool _isInRetinaMonitor = false;
    int _retinaFactor = 1;
    float _frameZoomFactor = 1.0f;
    GLFWwindow* _mainWindow = nullptr;
    GLFWwindow* _ownedWindow = nullptr;  // kept after end() until the view dies
    // Until a context tells its own, the largest size X11 takes for a window.
    float _maxViewport = 32767.0f;
    GLFWmonitor* _monitor = nullptr;
    float _mouseX = 0.0f;
    float _mouseY = 0.0f;
};

}  // namespace brim
