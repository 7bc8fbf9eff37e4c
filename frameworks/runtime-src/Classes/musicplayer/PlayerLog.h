#pragma once

namespace musicplayer {

// The player's diagnostics go to the engine's log, one line each: failures
// at the default level, the steps of each track at debug level only, so a
// track that plays cleanly prints nothing.
void playerLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void playerDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Lines written for every packet; printed only with TUNEBRIM_PLAYER_TRACE
// set in the environment.
void playerTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace musicplayer
