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
 * Receives a copy of every log line, newline included. The debug console
 * installs one to forward lines to its clients. It is called on the thread
 * that logged, so it must be thread-safe and must not log itself.
 */
using LogSink = void (*)(const char* line);

/** Installs the sink (null removes it) and returns the previous one. */
LogSink setLogSink(LogSink sink);

}  // namespace brim
