#pragma once

#include "CriticalSection.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

// An auto-reset event: a signal stays set until one wait consumes it.
class CCondition {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    CCondition() = default;
    ~CCondition() = default;
    CCondition(const CCondition&) = delete;
    CCondition& operator=(const CCondition&) = delete;

    // Returns the event to its initial, not signalled state.
    void init();
    void signal();
    // Leaves `lock` once while waiting at most `milliseconds` (kInfinite for
    // no limit) and enters it again; true when the event was signalled.
    bool wait(uint32_t milliseconds, CCriticalSection& lock);
    bool wait(uint32_t milliseconds);

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_signalled = false;
};

// A latched wake-up: a signal before the wait is kept; several signals before
// one wait count as one.
class CSignal {
public:
    void signal();
    void wait();

private:
    bool m_signalled = false;
    CCriticalSection m_lock;
    CCondition m_event;
};
