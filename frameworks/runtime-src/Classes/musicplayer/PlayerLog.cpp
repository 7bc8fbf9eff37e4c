#include "PlayerLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<int> s_trace{-1};

void writeLine(const char* format, va_list args)
{
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    std::printf("%s\n", line);
    std::fflush(stdout);
}

}  // namespace

void playerLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeLine(format, args);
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
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

void setPlayerTrace(bool on) { s_trace.store(on ? 1 : 0); }
