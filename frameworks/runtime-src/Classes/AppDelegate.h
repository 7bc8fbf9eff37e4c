#pragma once

#include "platform/Application.h"

// The game's application: its launch reads "config.json", opens the
// simulator window when there is no view yet, sets the frame interval and
// starts the scripts.
class AppDelegate : public brim::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override;

    // False when no window could be opened: the run then ends at once.
    bool onLaunchFinished() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
};
