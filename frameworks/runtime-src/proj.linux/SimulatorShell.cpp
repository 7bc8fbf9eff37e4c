/*
 * Drives the game window from numbered menu commands. A key press becomes a command in
 * commandForKey and goes to dispatch, which changes the orientation, zoom, size or keep-on-top
 * state; such a change ends in applyFrameSize, which resizes the view and refreshes the check
 * marks. create has to succeed first, since dispatch drops commands while there is no view and the
 * handlers behind it use view_ untested. Three free functions at the end open the simulator, look
 * up an IPv4 address and find the executable's folder.
 */
#include "SimulatorShell.h"

#include <GLFW/glfw3.h>
#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "ProcessRestart.h"
#include "ScreenSizePresets.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "platform/GLView.h"

namespace simulator {

namespace {

// The view's own key handling stays first; the shell only looks at the
// keys after it, as a subclassed window procedure would.
GLFWkeyfun s_previousKeyHandler = nullptr;

void onKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    if (s_previousKeyHandler) {
        s_previousKeyHandler(window, key, scancode, action, mods);
    }
    // Repeats and releases are skipped, so a held Ctrl+T toggles once.
    if (action != GLFW_PRESS) {
        return;
    }
    if (const int command = SimulatorShell::commandForKey(key, mods)) {
        SimulatorShell::getInstance()->dispatch(command);
    }
}

float zoomOf(int command) {
    switch (command) {
    case kZoom75: return 0.75f;
    case kZoom50: return 0.5f;
    case kZoom25: return 0.25f;
    default: return 1.0f;
    }
}

}  // namespace

SimulatorShell* SimulatorShell::getInstance() {
    // Allocated once and never deleted, so the shell outlives static destruction at exit.
    static SimulatorShell* shell = new SimulatorShell();
    return shell;
}

SimulatorShell::SimulatorShell() : restart_(restartProcess) {}

bool SimulatorShell::create(const std::string& title, float width, float height, bool landscape, float zoom) {
    if (view_) {
        return true;
    }
    landscape_ = landscape;
    // frameSize_ is kept long side first whatever the orientation: 640 by 960 in portrait is
    // stored as 960 by 640, while the window opens at 640 by 960. applyFrameSize swaps the sides
    // back for portrait.
    frameSize_ = windowSizeFor(width, height, true);
    keepOnTop_ = true;

    const brim::Size window = windowSizeFor(width, height, landscape);
    brim::GLView* view = brim::GLView::createWithRect(title, brim::Rect(brim::Vec2(), window), zoom);
    if (!view) {
        brim::log("Simulator: the game window could not be opened");
        return false;
    }
    view_ = view;
    // The shell keeps its own reference, so view_ stays valid whatever the director does with the
    // view.
    view_->retain();
    brim::Director::getInstance()->setOpenGLView(view_);
    installAccelerators();
    updateMenuChecks();
    return true;
}

brim::Size SimulatorShell::windowSizeFor(float width, float height, bool landscape) {
    const float longSide = std::max(width, height);
    const float shortSide = std::min(width, height);
    return landscape ? brim::Size(longSide, shortSide) : brim::Size(shortSide, longSide);
}

void SimulatorShell::installAccelerators() {
    if (GLFWwindow* window = view_->getWindow()) {
        // GLFW returns the handler it replaces; onKey has to call it, or the view would no longer
        // see keys.
        s_previousKeyHandler = glfwSetKeyCallback(window, onKey);
    }
}

int SimulatorShell::commandForKey(int key, int mods) {
    const bool control = (mods & GLFW_MOD_CONTROL) != 0;
    const bool alt = (mods & GLFW_MOD_ALT) != 0;
    // F5 and F1 work with any modifiers held. Alt is tested before Control, so Ctrl+Alt+3 gives
    // 30001 + 2 = 30003, the third preset, and not a zoom.
    if (key == GLFW_KEY_F5) return kRestart;
    if (key == GLFW_KEY_F1) return kAbout;
    if (alt && key >= GLFW_KEY_1 && key <= GLFW_KEY_9) return kFirstScreenSize + (key - GLFW_KEY_1);
    if (!control) return 0;
    switch (key) {
    case GLFW_KEY_Q: return kExit;
    case GLFW_KEY_P: return kPortrait;
    case GLFW_KEY_L: return kLandscape;
    case GLFW_KEY_1: return kZoom100;
    case GLFW_KEY_2: return kZoom75;
    case GLFW_KEY_3: return kZoom50;
    case GLFW_KEY_4: return kZoom25;
    case GLFW_KEY_T: return kKeepOnTop;
    default: return 0;
    }
}

void SimulatorShell::dispatch(int command) {
    if (!view_) {
        return;
    }
    switch (command) {
    case kPortrait:
    case kLandscape: onOrientation(command); break;
    case kAbout: showAbout(); break;
    case kExit: close(); break;
    case kRestart: if (restart_) restart_(); break;
    case kZoom100:
    case kZoom75:
    case kZoom50:
    case kZoom25: onZoom(command); break;
    case kKeepOnTop:
        keepOnTop_ = !keepOnTop_;
        applyFrameSize();
        break;
    default:
        // Preset numbers have no upper bound here: an unlisted 32780 also passes, as index 2779,
        // and onScreenSize drops it unless the list is that long.
        if (command >= kFirstScreenSize) onScreenSize(command);
        break;
    }
}

bool SimulatorShell::isChecked(int command) const {
    const auto check = checks_.find(command);
    return check != checks_.end() && check->second;
}

void SimulatorShell::onOrientation(int command) {
    const bool wantLandscape = command == kLandscape;
    if (wantLandscape == landscape_) {
        return;
    }
    landscape_ = wantLandscape;
    applyFrameSize();
}

void SimulatorShell::onZoom(int command) {
    // Set first, because updateMenuChecks reads the factor back from the view to place the zoom
    // marks.
    view_->setFrameZoomFactor(zoomOf(command));
    applyFrameSize();
}

void SimulatorShell::onScreenSize(int command) {
    const int index = command - kFirstScreenSize;
    const ScreenSizePresets* presets = ScreenSizePresets::installed();
    if (!presets || index < 0 || index >= presets->getScreenSizeCount()) {
        return;
    }
    const SimulatorScreenSize preset = presets->getScreenSize(index);
    frameSize_ = brim::Size(static_cast<float>(preset.width), static_cast<float>(preset.height));
    applyFrameSize();
}

void SimulatorShell::applyFrameSize() {
    // A game that chose no policy has the first frame as its design size;
    // laid out again unscaled in a turned or resized frame, its scene would
    // be stretched, so it is fitted whole instead.
    brim::ResolutionPolicy policy = view_->getResolutionPolicy();
    if (policy == brim::ResolutionPolicy::UNSET) {
        policy = brim::ResolutionPolicy::CONTAIN;
    }
    // Read before the resize and applied again after it, so the design size survives and the
    // policy is worked out against the new frame.
    const brim::Size design = view_->getDesignResolutionSize();
    if (landscape_) {
        view_->setFrameSize(frameSize_.width, frameSize_.height);
    } else {
        view_->setFrameSize(frameSize_.height, frameSize_.width);
    }
    view_->setDesignResolutionSize(design.width, design.height, policy);
    updateMenuChecks();
}

// Rebuilds the marks from the current state instead of switching single ones, and also hands the
// keep-on-top state to the window.
void SimulatorShell::updateMenuChecks() {
    checks_[kPortrait] = !landscape_;
    checks_[kLandscape] = landscape_;

    if (GLFWwindow* window = view_->getWindow()) {
        glfwSetWindowAttrib(window, GLFW_FLOATING, keepOnTop_ ? GLFW_TRUE : GLFW_FALSE);
    }
    checks_[kKeepOnTop] = keepOnTop_;

    const int a = static_cast<int>(frameSize_.width);
    const int b = static_cast<int>(frameSize_.height);
    const int longSide = std::max(a, b);
    const int shortSide = std::min(a, b);
    const ScreenSizePresets* presets = ScreenSizePresets::installed();
    const int presetCount = presets ? presets->getScreenSizeCount() : 0;
    for (int i = 0; i < presetCount; ++i) {
        const SimulatorScreenSize preset = presets->getScreenSize(i);
        checks_[kFirstScreenSize + i] = preset.width == longSide && preset.height == shortSide;
    }

    // 0.75, 0.5 and 0.25 are exact in binary, so the truncation gives 75, 50 and 25; a start zoom
    // of 0.6 marks none.
    const int percent = static_cast<int>(view_->getFrameZoomFactor() * 100);
    checks_[kZoom100] = percent == 100;
    checks_[kZoom75] = percent == 75;
    checks_[kZoom50] = percent == 50;
    checks_[kZoom25] = percent == 25;
}

void SimulatorShell::close() {
    if (GLFWwindow* window = view_->getWindow()) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
}

void SimulatorShell::showAbout() {
    brim::log("About Simulator: Brim2d-Simulator");
}

}  // namespace simulator

bool createSimulator(const char* title, float width, float height, bool landscape, float zoom) {
    return simulator::SimulatorShell::getInstance()->create(title ? title : "", width, height, landscape, zoom);
}

std::string getLocalIPAddress() {
    char hostName[256] = {};
    // One byte is held back and the buffer starts zeroed, so a name cut to fit still ends in a
    // NUL.
    if (::gethostname(hostName, sizeof hostName - 1) != 0) {
        return "";
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(hostName, nullptr, &hints, &found) != 0 || !found) {
        return "";
    }
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    // Only the first result is used; it lives in the list, so it is converted before the list is
    // freed.
    const bool ok = ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
    ::freeaddrinfo(found);
    return ok ? text : "";
}

std::string getExecutableFolder() {
    std::error_code error;
    // The error_code overload reports failure without throwing. The link holds the program's
    // absolute path, whatever the working directory.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !executable.has_parent_path()) {
        return "";
    }
    return executable.parent_path().string();
}
