/*
 * Formats printf-style messages into a fixed buffer and passes each to the engine's log under one
 * prefix. Info and debug lines share writeLine, which drops a disabled level before formatting;
 * trace lines depend on an environment variable instead.
 */
#include "PlayerLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "foundation/Log.h"

namespace musicplayer {

namespace {

// -1 until the first playerTrace call looks up the variable, then 0 or 1, so later changes to the
// environment have no effect.
std::atomic<int> s_trace{-1};

void writeLine(brim::LogLevel level, const char* format, va_list args)
{
    if (!brim::isLogged(level))
        return;
    // Longer messages are cut to 1023 characters.
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    brim::logAt(level, "music player: %s", line);
}

}  // namespace

void playerLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeLine(brim::LogLevel::kInfo, format, args);
    va_end(args);
}

void playerDebug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeLine(brim::LogLevel::kDebug, format, args);
    va_end(args);
}

void playerTrace(const char* format, ...)
{
    int trace = s_trace.load();
    if (trace < 0) {
        trace = std::getenv("TUNEBRIM_PLAYER_TRACE") ? 1 : 0;
        s_trace.store(trace);
    }
    if (!trace)
        return;
    // Asked for by name: written whatever the level.
    va_list args;
    va_start(args, format);
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    brim::logAt(brim::LogLevel::kError, "music player: %s", line);
}

}  // namespace musicplayer
