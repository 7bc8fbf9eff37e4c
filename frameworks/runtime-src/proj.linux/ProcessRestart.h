#pragma once
// Starting the program again with the command line it was started with.

class SingleInstanceGuard;

// The entry records its command line and its guard before anything can ask
// for a restart.
void setRestartCommandLine(int argc, char** argv, SingleInstanceGuard* guard);

// Replaces this process with a fresh run of the same executable and
// arguments, releasing the guard first so the new run is not refused.
// Returns only when that failed; the guard is then taken back and the game
// goes on.
void restartProcess();
