#pragma once

// The main loop's queue of functions, run by hand: transfers finish on
// other threads and complete only when the main thread runs its queue.

#include "director/Director.h"
#include "director/Scheduler.h"

#include <chrono>
#include <functional>
#include <thread>

namespace brim {
namespace testing {

inline void runMainThreadQueue() { Director::getInstance()->getScheduler()->update(1.0f / 60); }

/** Runs the queue until done() holds; false when it did not within the time. */
inline bool pumpUntil(const std::function<bool()>& done, int ms = 15000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        runMainThreadQueue();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

/** Runs the queue for a while, for checks that nothing (more) arrives. */
inline void pumpFor(int ms)
{
    pumpUntil([] { return false; }, ms);
}

}  // namespace testing
}  // namespace brim
