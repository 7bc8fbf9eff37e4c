#pragma once

#include "CriticalSection.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace musicplayer {

// An auto-reset event: a signal stays set until one wait consumes it.
class Condition {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    Condition() = default;
    ~Condition() = default;
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    // Returns the event to its initial, not signalled state.
    void init();
    void signal();
    // Leaves `lock` once while waiting at most `milliseconds` (kInfinite for
    // no limit) and enters it again; true when the event was signalled.
    bool wait(uint32_t milliseconds, CriticalSection& lock);
    bool wait(uint32_t milliseconds);

private:
    std::mutex _mutex;
    std::condition_variable _cv;
    bool _signalled = false;
};

// A latched wake-up: a signal before the wait is kept; several signals before
// one wait count as one.
class Signal {
public:
    void signal();
    void wait();

private:
    bool _signalled = false;
    CriticalSection _lock;
    Condition _event;
};

}  // namespace musicplayer
