#pragma once
// The simulator shell around the game window: orientation, zoom, the
// screen-size presets of "config.json", keep-on-top, restart, close and
// about, as a model of the "view" and "control" menus. Commands arrive
// through keyboard accelerators on the window or through dispatch.

#include <functional>
#include <map>
#include <string>

#include "foundation/math/Geometry.h"

namespace brim {
class GLView;
}

namespace simulator {

// The menu commands, numbered as the menus have always numbered them.
enum Command : int {
    kPortrait = 32775,
    kLandscape = 32776,
    kAbout = 32778,
    kExit = 32779,
    kRestart = 32784,
    kZoom100 = 32785,
    kZoom75 = 32786,
    kZoom50 = 32787,
    kZoom25 = 32788,
    kKeepOnTop = 32793,
    kFirstScreenSize = 30001,  // + the preset's index in "config.json"
};

class SimulatorShell {
public:
    static SimulatorShell* getInstance();

    // Opens the game window and installs it as the director's view, once;
    // later calls do nothing. False when no window could be opened.
    bool create(const std::string& title, float width, float height, bool landscape, float zoom);

    // The window a size opens: the longer side across in landscape, up in
    // portrait.
    static brim::Size windowSizeFor(float width, float height, bool landscape);

    // Carries out a menu command; unknown commands and presets beyond the
    // list are ignored.
    void dispatch(int command);
    // The command an accelerator stands for, or 0: F5 restart, Ctrl+Q exit,
    // Ctrl+P portrait, Ctrl+L landscape, Ctrl+1..4 zoom 100/75/50/25 %,
    // Ctrl+T keep on top, F1 about, Alt+1..9 the first nine presets.
    static int commandForKey(int glfwKey, int glfwMods);

    // Whether the command's menu item carries a check mark.
    bool isChecked(int command) const;

    brim::GLView* view() const { return view_; }
    bool isLandscape() const { return landscape_; }
    bool isKeptOnTop() const { return keepOnTop_; }

    // What restart does; the process restart unless a test replaces it.
    void setRestartAction(std::function<void()> action) { restart_ = std::move(action); }

private:
    SimulatorShell();

    void onOrientation(int command);
    void onZoom(int command);
    void onScreenSize(int command);
    void applyFrameSize();
    void updateMenuChecks();
    void close();
    void showAbout();
    void installAccelerators();

    brim::GLView* view_ = nullptr;
    bool landscape_ = false;
    brim::Size frameSize_;
    bool keepOnTop_ = true;
    std::map<int, bool> checks_;
    std::function<void()> restart_;
};

}  // namespace simulator

// Opens the simulator window; the launch calls it when the director has no
// view yet. False when the window could not be opened.
bool createSimulator(const char* title, float width, float height, bool landscape, float zoom);

// The machine's IPv4 address as dotted text (from its host name), or "".
std::string getLocalIPAddress();
// The absolute folder of the running executable, without a trailing "/";
// "" when it cannot be found.
std::string getExecutableFolder();
