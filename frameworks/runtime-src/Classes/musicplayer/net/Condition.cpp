/*
 * Builds auto-reset events from a mutex, a flag and a condition variable. Signal puts its own
 * latch on top and uses a Condition to sleep without holding its lock.
 */
#include "Condition.h"

#include <chrono>

namespace musicplayer {

void Condition::init()
{
    std::lock_guard<std::mutex> guard(_mutex);
    _signalled = false;
}

void Condition::signal()
{
    {
        std::lock_guard<std::mutex> guard(_mutex);
        _signalled = true;
    }
    _cv.notify_one();
}

bool Condition::wait(uint32_t milliseconds)
{
    std::unique_lock<std::mutex> guard(_mutex);
    // The flag is the predicate: a spurious wake-up sleeps on, and an earlier signal returns at
    // once.
    auto ready = [this] { return _signalled; };
    if (milliseconds == kInfinite)
        _cv.wait(guard, ready);
    else if (!_cv.wait_for(guard, std::chrono::milliseconds(milliseconds), ready))
        return false;
    _signalled = false;
    return true;
}

bool Condition::wait(uint32_t milliseconds, CriticalSection& lock)
{
    // Gives up one level only: a caller that entered twice still holds the lock while waiting.
    lock.leave();
    bool signalled = wait(milliseconds);
    lock.enter();
    return signalled;
}

void Signal::signal()
{
    AutoLock guard(_lock);
    if (!_signalled) {
        _signalled = true;
        _event.signal();
    }
}

void Signal::wait()
{
    AutoLock guard(_lock);
    if (!_signalled)
        _event.wait(Condition::kInfinite, _lock);
    else
        _event.init();  // the signal is taken here: the next wait must block
    _signalled = false;
}

}  // namespace musicplayer
