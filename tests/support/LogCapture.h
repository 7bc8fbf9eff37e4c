#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "foundation/Log.h"

namespace brim {
namespace testing {

// Collects the engine's log lines while it lives, so a test can tell a
// refusal that was reported from one that passed in silence.
class LogCapture {
public:
    LogCapture()
    {
        take();
        _previous = setLogSink(&collect);
    }
    ~LogCapture() { setLogSink(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines logged so far (each with its newline), and forgets them.
    std::vector<std::string> take()
    {
        std::lock_guard<std::mutex> lock(mutex());
        std::vector<std::string> taken;
        taken.swap(lines());
        return taken;
    }

private:
    // The sink is a plain function and may be called from any thread.
    static void collect(const char* line)
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().emplace_back(line);
    }
    static std::mutex& mutex()
    {
        static std::mutex guard;
        return guard;
    }
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> collected;
        return collected;
    }

    LogSink _previous = nullptr;
};

}  // namespace testing
}  // namespace brim
