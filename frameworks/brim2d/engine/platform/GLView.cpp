/*
 * Runs a GLFW desktop window with an OpenGL context and turns its events into engine input. A
 * create call constructs a view, which starts GLFW and makes that view current. An init method
 * then fits the frame to the display, opens the window, installs the callbacks and loads the GL
 * entry points, in that order, because the GL queries need a current context. During pollEvents()
 * the static callbacks forward to the current view, which updates the cursor and passes touches,
 * mouse, keys and text on. Frame size, zoom and retina factor are shared state that together
 * decide window size, viewport scaling and cursor position.
 */
#include "platform/GLView.h"

#include "director/Director.h"
#include "foundation/Log.h"
#include "foundation/Utils.h"
#include "platform/InputSink.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <new>
#include <thread>
#include <unordered_map>
#include <vector>

namespace brim {

namespace {

// If glfwInit() keeps failing, the constructor blocks for 4 x 250 ms, one second in total, because
// the pause also follows the last attempt.
constexpr int kDisplayOpenAttempts = 4;
constexpr auto kDisplayOpenRetryDelay = std::chrono::milliseconds(250);

// Set by the constructor and changed again only by the destructor. It holds no reference, so it
// never keeps a view alive.
GLView* g_currentGLView = nullptr;

// Every view alive, oldest first: the newest becomes current again when the
// current one goes.
std::vector<GLView*>& liveViews()
{
    // A function-local static is built on first use, so the order in which globals are initialised
    // does not matter. The pointers are not owned: the constructor appends and the destructor
    // erases.
    static std::vector<GLView*> views;
    return views;
}

// A plain aggregate, which lets the table below be constexpr. Several GLFW keys may share one
// engine code: both Shift keys give 12, and keypad digits give the same codes as the main row.
struct KeyRow {
    int glfwKey;
    int keyCode;
};

// GLFW key to engine key code. Rows are applied in order with replacement,
// so a later row for the same key wins: GLFW_KEY_LAST is the menu key and
// its row makes that key 0.
constexpr KeyRow kKeyCodeTable[] = {
    {GLFW_KEY_UNKNOWN, 0},
    {GLFW_KEY_SPACE, 56},
    {GLFW_KEY_APOSTROPHE, 64},
    {GLFW_KEY_COMMA, 69},
    {GLFW_KEY_MINUS, 70},
    {GLFW_KEY_PERIOD, 71},
    {GLFW_KEY_SLASH, 72},
    {GLFW_KEY_0, 73}, {GLFW_KEY_1, 74}, {GLFW_KEY_2, 75}, {GLFW_KEY_3, 76}, {GLFW_KEY_4, 77},
    {GLFW_KEY_5, 78}, {GLFW_KEY_6, 79}, {GLFW_KEY_7, 80}, {GLFW_KEY_8, 81}, {GLFW_KEY_9, 82},
    {GLFW_KEY_SEMICOLON, 84},
    {GLFW_KEY_EQUAL, 86},
    {GLFW_KEY_A, 121}, {GLFW_KEY_B, 122}, {GLFW_KEY_C, 123}, {GLFW_KEY_D, 124}, {GLFW_KEY_E, 125},
    {GLFW_KEY_F, 126}, {GLFW_KEY_G, 127}, {GLFW_KEY_H, 128}, {GLFW_KEY_I, 129}, {GLFW_KEY_J, 130},
    {GLFW_KEY_K, 131}, {GLFW_KEY_L, 132}, {GLFW_KEY_M, 133}, {GLFW_KEY_N, 134}, {GLFW_KEY_O, 135},
    {GLFW_KEY_P, 136}, {GLFW_KEY_Q, 137}, {GLFW_KEY_R, 138}, {GLFW_KEY_S, 139}, {GLFW_KEY_T, 140},
    {GLFW_KEY_U, 141}, {GLFW_KEY_V, 142}, {GLFW_KEY_W, 143}, {GLFW_KEY_X, 144}, {GLFW_KEY_Y, 145},
    {GLFW_KEY_Z, 146},
    {GLFW_KEY_LEFT_BRACKET, 116},
    {GLFW_KEY_BACKSLASH, 117},
    {GLFW_KEY_RIGHT_BRACKET, 118},
    {GLFW_KEY_GRAVE_ACCENT, 120},
    {GLFW_KEY_WORLD_1, 120},
    {GLFW_KEY_WORLD_2, 0},
    {GLFW_KEY_ESCAPE, 6},
    {GLFW_KEY_ENTER, 32},
    {GLFW_KEY_TAB, 8},
    {GLFW_KEY_BACKSPACE, 7},
    {GLFW_KEY_INSERT, 17},
    {GLFW_KEY_DELETE, 20},
    {GLFW_KEY_RIGHT, 24},
    {GLFW_KEY_LEFT, 23},
    {GLFW_KEY_DOWN, 26},
    {GLFW_KEY_UP, 25},
    {GLFW_KEY_PAGE_UP, 35},
    {GLFW_KEY_PAGE_DOWN, 41},
    {GLFW_KEY_HOME, 33},
    {GLFW_KEY_END, 21},
    {GLFW_KEY_CAPS_LOCK, 11},
    {GLFW_KEY_SCROLL_LOCK, 2},
    {GLFW_KEY_NUM_LOCK, 27},
    {GLFW_KEY_PRINT_SCREEN, 3},
    {GLFW_KEY_PAUSE, 1},
    {GLFW_KEY_F1, 44}, {GLFW_KEY_F2, 45}, {GLFW_KEY_F3, 46}, {GLFW_KEY_F4, 47}, {GLFW_KEY_F5, 48},
    {GLFW_KEY_F6, 49}, {GLFW_KEY_F7, 50}, {GLFW_KEY_F8, 51}, {GLFW_KEY_F9, 52}, {GLFW_KEY_F10, 53},
    {GLFW_KEY_F11, 54}, {GLFW_KEY_F12, 55},
    {GLFW_KEY_F13, 0}, {GLFW_KEY_F14, 0}, {GLFW_KEY_F15, 0}, {GLFW_KEY_F16, 0}, {GLFW_KEY_F17, 0},
    {GLFW_KEY_F18, 0}, {GLFW_KEY_F19, 0}, {GLFW_KEY_F20, 0}, {GLFW_KEY_F21, 0}, {GLFW_KEY_F22, 0},
    {GLFW_KEY_F23, 0}, {GLFW_KEY_F24, 0}, {GLFW_KEY_F25, 0},
    {GLFW_KEY_KP_0, 73}, {GLFW_KEY_KP_1, 74}, {GLFW_KEY_KP_2, 75}, {GLFW_KEY_KP_3, 76}, {GLFW_KEY_KP_4, 77},
    {GLFW_KEY_KP_5, 78}, {GLFW_KEY_KP_6, 79}, {GLFW_KEY_KP_7, 80}, {GLFW_KEY_KP_8, 81}, {GLFW_KEY_KP_9, 82},
    {GLFW_KEY_KP_DECIMAL, 71},
    {GLFW_KEY_KP_DIVIDE, 31},
    {GLFW_KEY_KP_MULTIPLY, 30},
    {GLFW_KEY_KP_SUBTRACT, 29},
    {GLFW_KEY_KP_ADD, 28},
    {GLFW_KEY_KP_ENTER, 32},
    {GLFW_KEY_KP_EQUAL, 86},
    {GLFW_KEY_LEFT_SHIFT, 12},
    {GLFW_KEY_LEFT_CONTROL, 13},
    {GLFW_KEY_LEFT_ALT, 14},
    {GLFW_KEY_LEFT_SUPER, 16},
    {GLFW_KEY_RIGHT_SHIFT, 12},
    {GLFW_KEY_RIGHT_CONTROL, 13},
    {GLFW_KEY_RIGHT_ALT, 14},
    {GLFW_KEY_RIGHT_SUPER, 16},
    {GLFW_KEY_MENU, 15},
    {GLFW_KEY_LAST, 0},
};

// Shared by all views. It is empty until the first view is constructed, so keyCodeOf() answers 0
// for any key before that.
std::unordered_map<int, int>& keyCodeMap()
{
    static std::unordered_map<int, int> map;
    return map;
}

void rebuildKeyCodeMap()
{
    std::unordered_map<int, int>& map = keyCodeMap();
    // Each new view refills the map, and clearing first makes the result depend on the table
    // alone.
    map.clear();
    for (const KeyRow& row : kKeyCodeTable) {
        // Assignment through operator[] overwrites an earlier entry; insert() or emplace() would
        // keep the first row and break the later-row-wins rule of the table.
        map[row.glfwKey] = row.keyCode;
    }
}

// GLFW reports why a window or context could not be made only through this.
void logGlfwError(int code, const char* description)
{
    // Passing a null pointer for %s is undefined, hence the empty string.
    log("GLFW error %d: %s", code, description ? description : "");
}

// There is no modal box on this platform: the text goes to stderr and the log.
void showMessageBox(const char* text, const char* title)
{
    std::fprintf(stderr, "%s: %s\n", title, text);
    log("%s: %s", title, text);
}

// Encodes one code point as UTF-8; returns the byte count (0 for values that
// are no code point).
int encodeUtf8(unsigned int codePoint, char out[4])
{
    // The branches run from the smallest range up, so each one needs to test only its upper limit.
    // No terminator is written, and callers must use the returned length.
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        // Two bytes carry 5 + 6 bits: U+00E9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    // This has to come before the three-byte branch, whose range 0x800 to 0xFFFF would otherwise
    // take the surrogates in.
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
        return 0;  // surrogates stand for nothing on their own
    }
    if (codePoint < 0x10000) {
        // Three bytes carry 4 + 6 + 6 bits: U+20AC gives E2 82 AC.
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    if (codePoint <= 0x10FFFF) {
        // Four bytes carry 3 + 6 + 6 + 6 bits: U+1F600 gives F0 9F 98 80. Values above 0x10FFFF
        // fall through to the 0 at the end.
        out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 4;
    }
    return 0;
}

// Loads the frame-buffer entry points by name with the given suffix.
void loadFramebufferEntryPoints(const char* suffix)
{
    auto load = [suffix](const char* name) {
        // The longest name, glGetFramebufferAttachmentParameterivEXT, takes 40 characters and a
        // terminator. A longer name added here must still fit, since snprintf would cut it and the
        // lookup would ask for the wrong function.
        char fullName[64];
        std::snprintf(fullName, sizeof fullName, "%s%s", name, suffix);
        return glfwGetProcAddress(fullName);
    };
    // The results go into GLEW's own function pointers, the ones behind the plain gl... names.
    // Callers can therefore use the unsuffixed names even when the driver supplied the EXT
    // variants.
    __glewIsRenderbuffer = reinterpret_cast<PFNGLISRENDERBUFFERPROC>(load("glIsRenderbuffer"));
    __glewBindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(load("glBindRenderbuffer"));
    __glewDeleteRenderbuffers = reinterpret_cast<PFNGLDELETERENDERBUFFERSPROC>(load("glDeleteRenderbuffers"));
    __glewGenRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(load("glGenRenderbuffers"));
    __glewRenderbufferStorage = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(load("glRenderbufferStorage"));
    __glewGetRenderbufferParameteriv =
        reinterpret_cast<PFNGLGETRENDERBUFFERPARAMETERIVPROC>(load("glGetRenderbufferParameteriv"));
    __glewIsFramebuffer = reinterpret_cast<PFNGLISFRAMEBUFFERPROC>(load("glIsFramebuffer"));
    __glewBindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(load("glBindFramebuffer"));
    __glewDeleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(load("glDeleteFramebuffers"));
    __glewGenFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(load("glGenFramebuffers"));
    __glewCheckFramebufferStatus =
        reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(load("glCheckFramebufferStatus"));
    __glewFramebufferTexture1D = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE1DPROC>(load("glFramebufferTexture1D"));
    __glewFramebufferTexture2D = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(load("glFramebufferTexture2D"));
    __glewFramebufferTexture3D = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE3DPROC>(load("glFramebufferTexture3D"));
    __glewFramebufferRenderbuffer =
        reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(load("glFramebufferRenderbuffer"));
    __glewGetFramebufferAttachmentParameteriv = reinterpret_cast<PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC>(
        load("glGetFramebufferAttachmentParameteriv"));
    __glewGenerateMipmap = reinterpret_cast<PFNGLGENERATEMIPMAPPROC>(load("glGenerateMipmap"));
}

// Older drivers offer frame buffers only through an extension.
bool bindFramebufferEntryPoints()
{
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // With GLEW this name is a function pointer that glewInit() fills, so the test asks whether
    // the core entry points were found. It is meaningful only after glewInit().
    if (glGenFramebuffers) {
        return true;
    }
    log("OpenGL: glGenFramebuffers is nullptr, try to detect an extension");
    // ARB is tried before EXT. The ARB extension defines its functions without a suffix, which is
    // why the loader gets an empty one, while the EXT functions carry "EXT" in their names.
    if (extensions && std::strstr(extensions, "ARB_framebuffer_object")) {
        log("OpenGL: ARB_framebuffer_object is supported");
        loadFramebufferEntryPoints("");
        return true;
    }
    if (extensions && std::strstr(extensions, "EXT_framebuffer_object")) {
        log("OpenGL: EXT_framebuffer_object is supported");
        loadFramebufferEntryPoints("EXT");
        return true;
    }
    log("OpenGL: No framebuffers extension is supported");
    log("OpenGL: Any call to Fbo will crash!");
    return false;
}

// Shared by the create functions: init is a callable that takes the new view and returns whether
// it could be set up. autorelease() is called only on success, so a failed view can be deleted
// directly without a second release following later.
template <typename Init>
GLView* createWith(Init init)
{
    auto* view = new (std::nothrow) GLView();
    if (view && init(view)) {
        view->autorelease();
        return view;
    }
    // Deleting null is harmless, which covers a failed allocation. For a view whose init failed,
    // the destructor destroys any window already made and hands the current role back to the
    // newest remaining view.
    delete view;
    return nullptr;
}

}  // namespace

// Creation -----------------------------------------------------------------

GLView* GLView::create(const std::string& viewName)
{
    // Without a given size the frame is 960 x 640 points at zoom 1, which a smaller display still
    // shrinks.
    return createWithRect(viewName, Rect(0, 0, 960, 640), 1.0f);
}

GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor)
{
    return createWith([&](GLView* view) { return view->initWithRect(viewName, rect, frameZoomFactor); });
}

GLView* GLView::createWithFullScreen(const std::string& viewName)
{
    return createWith([&](GLView* view) { return view->initWithFullScreen(viewName); });
}

GLView* GLView::createWithFullScreen(const std::string& viewName, const GLFWvidmode& videoMode, GLFWmonitor* monitor)
{
    return createWith([&](GLView* view) { return view->initWithFullScreen(viewName, videoMode, monitor); });
}

GLView* GLView::getCurrent()
{
    return g_currentGLView;
}

// Makes the view current at once, before it has a window. Callbacks and getCurrent() can therefore
// meet a view whose _mainWindow is still null.
GLView::GLView()
{
    _viewName = "brim2d";
    rebuildKeyCodeMap();
    g_currentGLView = this;
    liveViews().push_back(this);
    // GLFW allows the error callback to be set before glfwInit(), and setting it here gets the
    // reasons for a failed init into the log as well.
    glfwSetErrorCallback(logGlfwError);
    // GLFW is one per process and starts with the first view (a repeated
    // init does nothing); a failed init shows as a failed window creation.
    // A busy X server can refuse a connection once, so a failed open is
    // tried a few more times first.
    for (int attempt = 0; attempt < kDisplayOpenAttempts && !glfwInit(); ++attempt) {
        std::this_thread::sleep_for(kDisplayOpenRetryDelay);
    }
}

GLView::~GLView()
{
    std::vector<GLView*>& views = liveViews();
    // The view leaves the list first, so that views.back() and views.empty() below speak only of
    // the views that remain.
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    // Has to be asked before the window is destroyed, because destroying a window whose context is
    // current leaves the thread with no current context.
    const bool hadContext = _ownedWindow && glfwGetCurrentContext() == _ownedWindow;
    if (_ownedWindow) {
        // Goes by _ownedWindow and not _mainWindow, since end() clears the latter and the window
        // would otherwise stay open.
        glfwDestroyWindow(_ownedWindow);
    }
    if (g_currentGLView == this) {
        g_currentGLView = views.empty() ? nullptr : views.back();
    }
    // GLFW ends only with the last view: terminating it under a live window
    // would destroy that window too.
    if (views.empty()) {
        glfwTerminate();
    } else if (hadContext && g_currentGLView->_mainWindow) {
        // Hands the context to the surviving current view, so its GL calls keep a target. A view
        // that has been through end() has no _mainWindow, and then no context is made current.
        glfwMakeContextCurrent(g_currentGLView->_mainWindow);
    }
}

// Starts from a square of the viewport limit and narrows each side by the monitor's work area. A
// limit of 16384 and a work area of 1920 x 1040 give 1920 x 1040. With no monitor, or an empty
// work area, the viewport limit alone counts.
Size GLView::largestWindow() const
{
    Size largest(_maxViewport, _maxViewport);
    if (GLFWmonitor* monitor = _monitor ? _monitor : glfwGetPrimaryMonitor()) {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        glfwGetMonitorWorkarea(monitor, &x, &y, &width, &height);
        if (width > 0 && height > 0) {
            largest.width = std::min(largest.width, static_cast<float>(width));
            largest.height = std::min(largest.height, static_cast<float>(height));
        }
    }
    return largest;
}

// Width and height are limited separately, so shrinking may change the aspect ratio. *frame is
// written only when the size really changes and stays as it was on refusal.
bool GLView::fitFrameToDisplay(Size* frame, float zoomFactor) const
{
    // Written as a negated test so that NaN is refused too, since any comparison with NaN is
    // false. Infinity passes "zoom > 0" and needs its own check.
    if (!(frame->width >= 1 && frame->height >= 1 && zoomFactor > 0) || std::isinf(zoomFactor)) {
        log("GLView: frame %g x %g at zoom %g is no window size; refused", frame->width, frame->height, zoomFactor);
        return false;
    }
    const Size largest = largestWindow();
    // The limit is divided by the zoom because the frame is in points. Rounding down keeps the
    // zoomed window inside the display: at 1920 x 1040 and zoom 3 the limit is 640 x 346, a window
    // of 1920 x 1038. A frame of 800 x 300 becomes 640 x 300.
    const Size fitted(std::min(frame->width, std::floor(largest.width / zoomFactor)),
                      std::min(frame->height, std::floor(largest.height / zoomFactor)));
    // A large zoom can round the limit down to 0: 1040 / 2000 gives 0.
    if (!(fitted.width >= 1 && fitted.height >= 1)) {
        log("GLView: zoom %g leaves no room for a window; refused", zoomFactor);
        return false;
    }
    if (fitted.width != frame->width || fitted.height != frame->height) {
        log("GLView: frame %g x %g does not fit the display (%g x %g); using %g x %g", frame->width, frame->height,
            largest.width, largest.height, fitted.width, fitted.height);
        *frame = fitted;
    }
    return true;
}

// Only the size of rect is used; its origin has no effect. On false the window may already exist,
// and the destructor is what removes it.
bool GLView::initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor)
{
    setViewName(viewName);
    Size frame = rect.size;
    if (!fitFrameToDisplay(&frame, frameZoomFactor)) {
        return false;
    }
    _frameZoomFactor = frameZoomFactor;

    // Hints affect only windows created afterwards, so they must come before glfwCreateWindow().
    // The user cannot drag the window to another size; resizeWindow() still can change it.
    glfwWindowHint(GLFW_RESIZABLE, GL_FALSE);
    // A compatibility context: the renderer uses fixed-function state too.
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    // The size is in screen units, points times zoom, with fractions cut off. A non-null _monitor
    // makes the window full screen on that monitor; null gives an ordinary window.
    _mainWindow = glfwCreateWindow(static_cast<int>(frame.width * _frameZoomFactor),
                                   static_cast<int>(frame.height * _frameZoomFactor), viewName.c_str(), _monitor,
                                   nullptr);
    if (!_mainWindow) {
        return false;
    }
    // Recorded straight after creation, so that a failure in any later step still leaves the
    // destructor a window to destroy.
    _ownedWindow = _mainWindow;
    // The GL queries below and glewInit() need a current context on this thread.
    glfwMakeContextCurrent(_mainWindow);
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    if (maxViewport[0] > 0 && maxViewport[1] > 0) {
        // The smaller side is kept because largestWindow() applies one limit to both width and
        // height. If the query gives nothing usable, the default limit stays.
        _maxViewport = static_cast<float>(std::min(maxViewport[0], maxViewport[1]));
    }

    glfwSetMouseButtonCallback(_mainWindow, onMouseButton);
    glfwSetCursorPosCallback(_mainWindow, onCursorPosition);
    glfwSetScrollCallback(_mainWindow, onScroll);
    glfwSetCharCallback(_mainWindow, onCharacter);
    glfwSetKeyCallback(_mainWindow, onKey);
    glfwSetWindowPosCallback(_mainWindow, onWindowPosition);
    glfwSetFramebufferSizeCallback(_mainWindow, onFramebufferSize);
    glfwSetWindowSizeCallback(_mainWindow, onWindowSize);

    // Runs the fit again, now with the context's real viewport limit, and then settles the retina
    // factor and window size. _frameZoomFactor must be set by this point, as the fit reads it.
    setFrameSize(frame.width, frame.height);

    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // GL_VERSION begins with the version number, so a string starting "4.6" passes and one
    // starting "1.4" is refused.
    if (utils::atof(version) < 1.5) {
        char message[256] = {};
        std::snprintf(message, sizeof message,
                      "OpenGL 1.5 or higher is required (your version is %s). Please upgrade the driver of your "
                      "video card.",
                      version ? version : "");
        showMessageBox(message, "OpenGL version too old");
        return false;
    }
    // Going on without the entry points would crash at the first GL call
    // that needs them.
    if (!initGlew()) {
        return false;
    }
    // Lets vertex shaders set the point size through gl_PointSize.
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    return true;
}

bool GLView::initWithFullScreen(const std::string& viewName)
{
    // Stored before initWithRect(), which passes it to glfwCreateWindow() and, through
    // largestWindow(), measures against this monitor.
    _monitor = glfwGetPrimaryMonitor();
    if (!_monitor) {
        return false;
    }
    const GLFWvidmode* mode = glfwGetVideoMode(_monitor);
    if (!mode) {
        return false;
    }
    return initWithRect(viewName, Rect(0, 0, static_cast<float>(mode->width), static_cast<float>(mode->height)),
                        1.0f);
}

bool GLView::initWithFullScreen(const std::string& viewName, const GLFWvidmode& videoMode, GLFWmonitor* monitor)
{
    _monitor = monitor;
    if (!_monitor) {
        return false;
    }
    // These hints must be set before initWithRect() creates the window. For a full-screen window
    // GLFW uses the size and refresh rate to choose the closest video mode the monitor supports.
    glfwWindowHint(GLFW_REFRESH_RATE, videoMode.refreshRate);
    glfwWindowHint(GLFW_RED_BITS, videoMode.redBits);
    glfwWindowHint(GLFW_BLUE_BITS, videoMode.blueBits);
    glfwWindowHint(GLFW_GREEN_BITS, videoMode.greenBits);
    return initWithRect(viewName,
                        Rect(0, 0, static_cast<float>(videoMode.width), static_cast<float>(videoMode.height)), 1.0f);
}

// Must run with the window's context current. Missing shader support or OpenGL 2.0 is only logged;
// a failed GLEW start or missing frame buffers makes the whole init fail.
bool GLView::initGlew()
{
    const GLenum result = glewInit();
    if (result != GLEW_OK) {
        showMessageBox(reinterpret_cast<const char*>(glewGetErrorString(result)), "OpenGL error");
        return false;
    }
    if (GLEW_ARB_vertex_shader && GLEW_ARB_fragment_shader) {
        log("Ready for GLSL");
    } else {
        log("Not totally ready :(");
    }
    if (glewIsSupported("GL_VERSION_2_0")) {
        log("Ready for OpenGL 2.0");
    } else {
        log("OpenGL 2.0 not supported");
    }
    if (!bindFramebufferEntryPoints()) {
        showMessageBox("No OpenGL framebuffer support. Please upgrade the driver of your video card.",
                       "OpenGL error");
        return false;
    }
    return true;
}

// Operations ---------------------------------------------------------------

void GLView::end()
{
    if (_mainWindow) {
        glfwSetWindowShouldClose(_mainWindow, 1);
        // From here on the view counts as closed: isOpenGLReady() is false, windowShouldClose() is
        // true and swapBuffers() does nothing. The window itself lives on in _ownedWindow until
        // the destructor.
        _mainWindow = nullptr;
    }
}

void GLView::swapBuffers()
{
    if (_mainWindow) {
        glfwSwapBuffers(_mainWindow);
    }
}

bool GLView::windowShouldClose()
{
    return !_mainWindow || glfwWindowShouldClose(_mainWindow) != 0;
}

void GLView::pollEvents()
{
    glfwPollEvents();
}

// A refused size leaves the earlier frame in place, and one too large for the display is stored in
// its shrunken form, so the stored frame can differ from the arguments.
void GLView::setFrameSize(float width, float height)
{
    Size frame(width, height);
    if (!fitFrameToDisplay(&frame, _frameZoomFactor)) {
        return;
    }
    GLViewProtocol::setFrameSize(frame.width, frame.height);
    updateFrameSize();
}

void GLView::setViewPortInPoints(float x, float y, float w, float h)
{
    // Scales frame pixels to framebuffer pixels: at retina factor 2 and zoom 1.5 one unit covers 3
    // pixels.
    const float factor = static_cast<float>(_retinaFactor) * _frameZoomFactor;
    int box[4];
    // When wholePixelBox() returns false, the GL viewport keeps its earlier value.
    if (wholePixelBox(boxInFramePixels(x, y, w, h), factor, "setViewPortInPoints", box)) {
        glViewport(box[0], box[1], box[2], box[3]);
    }
}

void GLView::setScissorInPoints(float x, float y, float w, float h)
{
    const float factor = static_cast<float>(_retinaFactor) * _frameZoomFactor;
    int box[4];
    // Uses the same scale and conversion as setViewPortInPoints(), so that scissor and viewport
    // boxes line up.
    if (wholePixelBox(boxInFramePixels(x, y, w, h), factor, "setScissorInPoints", box)) {
        glScissor(box[0], box[1], box[2], box[3]);
    }
}

void GLView::setFrameZoomFactor(float zoomFactor)
{
    if (std::fabs(zoomFactor - _frameZoomFactor) < FLT_EPSILON) {
        return;
    }
    Size frame = _frameSize;
    // The frame is fitted at the new zoom before anything is stored, so a refused zoom leaves both
    // zoom and frame untouched. Without a window the zoom is simply stored.
    if (_mainWindow && !fitFrameToDisplay(&frame, zoomFactor)) {
        return;
    }
    _frameZoomFactor = zoomFactor;
    if (frame.width != _frameSize.width || frame.height != _frameSize.height) {
        // Calls the base class directly: the frame is fitted already, and this class's
        // setFrameSize() would fit it again and resize the window a second time.
        GLViewProtocol::setFrameSize(frame.width, frame.height);
    }
    updateFrameSize();
}

void GLView::resizeWindow(float width, float height)
{
    if (!_mainWindow) {
        return;
    }
    // The frame was fitted to the display already; this only keeps a
    // rounding from asking for more than the display holds.
    const Size largest = largestWindow();
    // The lower bound is applied last, so the size is at least 1 x 1 whatever the limit is.
    const float fittedWidth = std::max(1.0f, std::min(width, largest.width));
    const float fittedHeight = std::max(1.0f, std::min(height, largest.height));
    glfwSetWindowSize(_mainWindow, static_cast<int>(fittedWidth), static_cast<int>(fittedHeight));
}

// Detects a retina display by a framebuffer exactly twice the window in both directions, then
// sizes the window to match. _retinaFactor is 2 exactly when _isInRetinaMonitor is true, and
// framebufferSize() keeps the same pairing.
void GLView::updateFrameSize()
{
    if (!(_frameSize.width > 0 && _frameSize.height > 0) || !_mainWindow) {
        return;
    }
    int windowW = 0;
    int windowH = 0;
    int framebufferW = 0;
    int framebufferH = 0;
    glfwGetWindowSize(_mainWindow, &windowW, &windowH);
    glfwGetFramebufferSize(_mainWindow, &framebufferW, &framebufferH);
    if (framebufferW == 2 * windowW && framebufferH == 2 * windowH) {
        _retinaFactor = 2;
        // The 0.5 cancels the retina factor, as window sizes are in screen units and not
        // framebuffer pixels: a 960-point frame at zoom 1 gives 960 * 0.5 * 2 = 960.
        resizeWindow(_frameSize.width * 0.5f * _retinaFactor * _frameZoomFactor,
                     _frameSize.height * 0.5f * _retinaFactor * _frameZoomFactor);
        _isInRetinaMonitor = true;
        return;
    }
    if (_isInRetinaMonitor) {
        _retinaFactor = 1;
    }
    resizeWindow(_retinaFactor * _frameSize.width * _frameZoomFactor,
                 _retinaFactor * _frameSize.height * _frameZoomFactor);
    _isInRetinaMonitor = false;
}

// Input ----------------------------------------------------------------------

int GLView::keyCodeOf(int glfwKey)
{
    auto found = keyCodeMap().find(glfwKey);
    // Unknown keys and keys mapped to 0 look the same to the caller.
    return found == keyCodeMap().end() ? 0 : found->second;
}

Vec2 GLView::sceneCursor() const
{
    // The touch path's conversion, so that a click's mouse event and its
    // touch name the same scene point under every policy and projection.
    const Vec2 inView = toViewCoordinates(_mouseX, _mouseY);
    Director* director = Director::getInstance();
    if (director->getOpenGLView() == this) {
        return director->convertToGL(inView);
    }
    // A view the Director does not draw through has no projection: design
    // units with y upward.
    return Vec2(inView.x, _designResolutionSize.height - inView.y);
}

void GLView::mouseButton(int button, int action)
{
    // The mouse acts as a single touch, so its id is always 0; cursorPosition() uses the same id
    // for the moves.
    intptr_t id = 0;
    if (button == GLFW_MOUSE_BUTTON_LEFT) {
        if (action == GLFW_PRESS) {
            _captured = true;
            // A zero viewport rectangle sets no limit. Otherwise a touch begins only inside it,
            // although the press counts as captured either way.
            if (_viewPortRect.equals(Rect::ZERO) || _viewPortRect.containsPoint(Vec2(_mouseX, _mouseY))) {
                handleTouchesBegin(1, &id, &_mouseX, &_mouseY);
            }
        } else if (action == GLFW_RELEASE && _captured) {
            _captured = false;
            handleTouchesEnd(1, &id, &_mouseX, &_mouseY);
        }
    }
    // The touch calls come first and the mouse event follows. The event is sent for every button
    // and also outside the viewport, unlike the touch.
    if (action != GLFW_PRESS && action != GLFW_RELEASE) {
        return;
    }
    if (InputSink* sink = InputSink::installed()) {
        sink->mouseButton(button, action == GLFW_PRESS, sceneCursor());
    }
}

void GLView::cursorPosition(double x, double y)
{
    // Stored as frame points without the zoom: a cursor at 300 with zoom 2 gives 150.
    // mouseButton() and scroll() get no position from GLFW and rely on the last one stored here.
    _mouseX = static_cast<float>(x) / _frameZoomFactor;
    _mouseY = static_cast<float>(y) / _frameZoomFactor;
    if (_captured) {
        intptr_t id = 0;
        handleTouchesMove(1, &id, &_mouseX, &_mouseY);
    }
    InputSink* sink = InputSink::installed();
    if (!sink) {
        return;
    }
    const Vec2 cursor = sceneCursor();
    // One button at most is reported, the first held in the order left, right, middle; -1 means
    // none.
    int pressed = -1;
    if (_mainWindow) {
        if (glfwGetMouseButton(_mainWindow, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS) {
            pressed = GLFW_MOUSE_BUTTON_LEFT;
        } else if (glfwGetMouseButton(_mainWindow, GLFW_MOUSE_BUTTON_RIGHT) == GLFW_PRESS) {
            pressed = GLFW_MOUSE_BUTTON_RIGHT;
        } else if (glfwGetMouseButton(_mainWindow, GLFW_MOUSE_BUTTON_MIDDLE) == GLFW_PRESS) {
            pressed = GLFW_MOUSE_BUTTON_MIDDLE;
        }
    }
    sink->mouseMove(pressed, cursor);
}

void GLView::scroll(double x, double y)
{
    if (InputSink* sink = InputSink::installed()) {
        // GLFW counts scrolling up as positive y; the sink gets the opposite sign, while x is
        // passed unchanged.
        sink->mouseScroll(static_cast<float>(x), -static_cast<float>(y), sceneCursor());
    }
}

void GLView::key(int key, int action)
{
    // Comes before the repeat check, because a held Backspace reaches editText() only as repeats.
    // The sink's key event is sent just for press and release.
    editText(key, action);
    if (action == GLFW_REPEAT) {
        return;
    }
    if (InputSink* sink = InputSink::installed()) {
        // Keys without an engine code are still reported, as code 0.
        sink->key(keyCodeOf(key), action == GLFW_PRESS);
    }
}

// The character callback brings no control characters: the keys that edit
// text reach the attached text field from here. A held Backspace keeps
// deleting; Enter ends the entry with the newline text fields take for that.
void GLView::editText(int key, int action)
{
    InputSink* sink = InputSink::installed();
    if (!sink) {
        return;
    }
    if (key == GLFW_KEY_BACKSPACE && (action == GLFW_PRESS || action == GLFW_REPEAT)) {
        sink->deleteBackward();
    } else if ((key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER) && action == GLFW_PRESS) {
        sink->insertText("\n", 1);
    }
}

void GLView::framebufferSize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        return;  // a minimised window
    }
    // Compares the framebuffer expected with the one reported. For a 960-point frame at zoom 1, a
    // width of 1920 under factor 1 gives 0.5 and switches retina on; a width of 960 under factor 2
    // gives 2 and switches it off. A matching framebuffer gives 1 and changes nothing.
    const float factor = static_cast<float>(_retinaFactor) * _frameZoomFactor;
    const float fx = _frameSize.width / static_cast<float>(width) * factor;
    const float fy = _frameSize.height / static_cast<float>(height) * factor;
    if (std::fabs(fx - 0.5f) < FLT_EPSILON && std::fabs(fy - 0.5f) < FLT_EPSILON) {
        _isInRetinaMonitor = true;
        _retinaFactor = 2;
        resizeWindow(_frameSize.width * 0.5f * _retinaFactor * _frameZoomFactor,
                     _frameSize.height * 0.5f * _retinaFactor * _frameZoomFactor);
    } else if (std::fabs(fx - 2.0f) < FLT_EPSILON && std::fabs(fy - 2.0f) < FLT_EPSILON) {
        _isInRetinaMonitor = false;
        _retinaFactor = 1;
        resizeWindow(_frameZoomFactor * _frameSize.width, _frameZoomFactor * _frameSize.height);
    }
}

void GLView::windowSize()
{
    // Until a resolution policy is set there is no design size to recompute, and the event is
    // ignored.
    if (_resolutionPolicy != ResolutionPolicy::UNSET) {
        updateDesignResolutionSize();
        Director::getInstance()->setViewport();
    }
}

// The GLFW callbacks -----------------------------------------------------------

void GLView::onMouseButton(GLFWwindow* /*window*/, int button, int action, int /*modify*/)
{
    // GLFW takes plain function pointers, so the callbacks are static and find their view through
    // the global. The window argument is ignored: an event from another live window also goes to
    // the current view.
    if (g_currentGLView) {
        g_currentGLView->mouseButton(button, action);
    }
}

void GLView::onCursorPosition(GLFWwindow* /*window*/, double x, double y)
{
    if (g_currentGLView) {
        g_currentGLView->cursorPosition(x, y);
    }
}

void GLView::onScroll(GLFWwindow* /*window*/, double x, double y)
{
    if (g_currentGLView) {
        g_currentGLView->scroll(x, y);
    }
}

void GLView::onKey(GLFWwindow* /*window*/, int key, int /*scancode*/, int action, int /*mods*/)
{
    if (g_currentGLView) {
        g_currentGLView->key(key, action);
    }
}

void GLView::onCharacter(GLFWwindow* /*window*/, unsigned int codePoint)
{
    if (!g_currentGLView) {
        return;
    }
    // Holds the longest encoding, four bytes without a terminator, which is why the length goes
    // along to insertText().
    char text[4];
    const int length = encodeUtf8(codePoint, text);
    InputSink* sink = InputSink::installed();
    if (length > 0 && sink) {
        sink->insertText(text, static_cast<std::size_t>(length));
    }
}

void GLView::onWindowPosition(GLFWwindow* /*window*/, int /*x*/, int /*y*/)
{
    if (g_currentGLView) {
        // The new position itself is not used; a move only makes the Director set its viewport
        // again.
        Director::getInstance()->setViewport();
    }
}

void GLView::onFramebufferSize(GLFWwindow* /*window*/, int width, int height)
{
    if (g_currentGLView) {
        g_currentGLView->framebufferSize(width, height);
    }
}

void GLView::onWindowSize(GLFWwindow* /*window*/, int /*width*/, int /*height*/)
{
    if (g_currentGLView) {
        g_currentGLView->windowSize();
    }
}

}  // namespace brim
