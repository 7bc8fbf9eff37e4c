/*
 * Formats log lines and passes those that the current level admits to stdout and then to an
 * optional sink. log and logAt both ask isLogged before formatting, so a suppressed line costs
 * little more than an atomic read. The level lives in a function-local static whose first use
 * reads the environment, which is how a level set there can outrank the configured one.
 */
#include "foundation/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace brim {

namespace {

std::atomic<LogSink> s_logSink{nullptr};

struct NamedLevel {
    const char* name;
    LogLevel level;
};
constexpr NamedLevel kLevelNames[] = {{"error", LogLevel::kError},
                                      {"warning", LogLevel::kWarning},
                                      {"info", LogLevel::kInfo},
                                      {"debug", LogLevel::kDebug}};

/** Whether the environment chose the level; a wrong name there is said once
 *  and leaves the default. */
bool levelFromEnvironment(LogLevel* out) {
    const char* text = std::getenv(kLogLevelVariable);
    if (!text || !*text) return false;
    if (parseLogLevel(text, out)) return true;
    // Printed directly because log() would call levelState() again while its static is still being
    // constructed.
    std::fprintf(stdout, "%s=%s is no log level (error, warning, info, debug); using info\n", kLogLevelVariable,
                 text);
    return false;
}

struct LevelState {
    std::atomic<int> level{int(LogLevel::kInfo)};
    bool fromEnvironment = false;

    LevelState() {
        LogLevel chosen = LogLevel::kInfo;
        fromEnvironment = levelFromEnvironment(&chosen);
        level = int(chosen);
    }
};

LevelState& levelState() {
    static LevelState state;
    return state;
}

void writeLine(const char* format, va_list args) {
    // Room for the longest text, the newline and the terminator.
    char buffer[kMaxLogLength + 3];
    int written = std::vsnprintf(buffer, kMaxLogLength + 1, format, args);

    // vsnprintf returns the length the full text would have had, so a cut line must be clamped to
    // stay inside the buffer; a formatting error yields an empty line.
    std::size_t length = written < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(written), kMaxLogLength);
    buffer[length] = '\n';
    buffer[length + 1] = '\0';

    std::fputs(buffer, stdout);
    std::fflush(stdout);

    // Loaded once, so a sink removed by another thread between the test and the call can't become
    // a null call.
    if (LogSink sink = s_logSink.load()) sink(buffer);
}

}  // namespace

void log(const char* format, ...) {
    if (!isLogged(LogLevel::kInfo)) return;
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

void logAt(LogLevel level, const char* format, ...) {
    if (!isLogged(level)) return;
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

// Lower numbers are more severe: with kWarning (1) in force, kError (0) passes and kInfo (2)
// doesn't.
bool isLogged(LogLevel level) { return int(level) <= levelState().level.load(std::memory_order_relaxed); }

LogLevel getLogLevel() { return LogLevel(levelState().level.load()); }

void setLogLevel(LogLevel level) { levelState().level = int(level); }

void setConfiguredLogLevel(LogLevel level) {
    if (!levelState().fromEnvironment) setLogLevel(level);
}

bool parseLogLevel(const char* name, LogLevel* out) {
    for (const NamedLevel& named : kLevelNames) {
        // A null name matches nothing, and out keeps its value when the result is false.
        if (name && strcasecmp(name, named.name) == 0) {
            *out = named.level;
            return true;
        }
    }
    return false;
}

LogSink setLogSink(LogSink sink) { return s_logSink.exchange(sink); }

}  // namespace brim
