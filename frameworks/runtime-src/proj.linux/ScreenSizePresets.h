#pragma once
// The screen-size presets the simulator shell offers in its "view" menu.
// They are the host's configuration, which stands above this layer: the
// configuration implements the list and installs it, and the shell reads it
// as it stands whenever a menu command needs it.

#include <string>

struct SimulatorScreenSize {
    std::string title;
    int width = 0;
    int height = 0;
};

namespace simulator {

class ScreenSizePresets {
public:
    virtual int getScreenSizeCount() const = 0;
    // An index in [0, getScreenSizeCount()).
    virtual SimulatorScreenSize getScreenSize(int index) const = 0;

    // The list the shell reads; with none it offers no presets.
    static void install(const ScreenSizePresets* presets);
    static const ScreenSizePresets* installed();

protected:
    ~ScreenSizePresets() = default;
};

}  // namespace simulator
