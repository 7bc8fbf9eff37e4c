#pragma once

#include <cstddef>

namespace brim {

/** Longest formatted text of one log line; longer texts are cut there. */
constexpr std::size_t kMaxLogLength = 66557;

/**
 * The engine's log: formats printf-style (cut at kMaxLogLength characters),
 * appends a newline, writes the line to stdout and flushes it, then hands it
 * to the log sink if one is set. Safe to call from any thread.
 *
 * Inside namespace brim an unqualified call log(x) with a number finds this
 * function, not the C library's: write std::log for the logarithm.
 */
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/**
 * How much the log says. A line is written when its level is at or above
 * the one in force: error is always written, debug only when asked for.
 * log() writes at info, the default.
 */
enum class LogLevel { kError = 0, kWarning = 1, kInfo = 2, kDebug = 3 };

/** The environment variable that sets the level ("error", "warning", "info",
 *  "debug"); read once, before the first line. It wins over config.json, so
 *  a developer can turn debug on without editing the game. */
constexpr const char* kLogLevelVariable = "BRIM_LOG_LEVEL";

/** log() at the given level: nothing at all when the level is not in force. */
void logAt(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

/** Whether a line of the level would be written; callers whose message costs
 *  work to build ask first. */
bool isLogged(LogLevel level);

LogLevel getLogLevel();
void setLogLevel(LogLevel level);

/** The level named (case-insensitive); false for any other text. */
bool parseLogLevel(const char* name, LogLevel* out);

/** Sets the level a game's configuration asks for, unless the environment
 *  variable set one: that stays. */
void setConfiguredLogLevel(LogLevel level);

/**
 * Receives a copy of every log line, newline included. The debug console
 * installs one to forward lines to its clients. It is called on the thread
 * that logged, so it must be thread-safe and must not log itself.
 */
using LogSink = void (*)(const char* line);

/** Installs the sink (null removes it) and returns the previous one. */
LogSink setLogSink(LogSink sink);

}  // namespace brim
