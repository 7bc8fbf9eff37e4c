/*
 * Holds the one process-wide pointer to the installed presets, borrowed and never deleted here,
 * null until install.
 */
#include "ScreenSizePresets.h"

namespace simulator {

namespace {

const ScreenSizePresets* s_installedPresets = nullptr;

}  // namespace

void ScreenSizePresets::install(const ScreenSizePresets* presets) {
    s_installedPresets = presets;
}

const ScreenSizePresets* ScreenSizePresets::installed() {
    return s_installedPresets;
}

}  // namespace simulator
