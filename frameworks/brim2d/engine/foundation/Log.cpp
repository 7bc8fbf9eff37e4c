#include "foundation/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace brim {

namespace {
std::atomic<LogSink> s_logSink{nullptr};
}  // namespace

void log(const char* format, ...) {
    // Room for the longest text, the newline and the terminator.
    char buffer[kMaxLogLength + 3];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, kMaxLogLength + 1, format, args);
    va_end(args);

    std::size_t length = written < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(written), kMaxLogLength);
    buffer[length] = '\n';
    buffer[length + 1] = '\0';

    std::fputs(buffer, stdout);
    std::fflush(stdout);

    if (LogSink sink = s_logSink.load()) sink(buffer);
}

LogSink setLogSink(LogSink sink) { return s_logSink.exchange(sink); }

}  // namespace brim
