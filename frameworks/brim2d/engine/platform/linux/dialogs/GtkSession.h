#pragma once

namespace brim {
namespace platform {

/**
 * Initialises GTK once, on first use, without letting it switch the
 * process locale (number parsing follows that locale). False, with one log
 * line for the whole process, when there is no display to show dialogs on.
 */
bool ensureGtk();

/**
 * Runs the GTK events still pending, so that a dialog that was just
 * destroyed really leaves the screen before the game draws again.
 */
void flushGtkEvents();

}  // namespace platform
}  // namespace brim
