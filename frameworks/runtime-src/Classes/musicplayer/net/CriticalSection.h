#pragma once

#include <mutex>

namespace musicplayer {

// A recursive lock: the owning thread may enter again and leaves as often as
// it entered.
class CriticalSection {
public:
    CriticalSection() = default;
    virtual ~CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void enter() { _mutex.lock(); }
    void leave() { _mutex.unlock(); }

private:
    std::recursive_mutex _mutex;
};

// Holds a CriticalSection for the lifetime of a scope.
class AutoLock {
public:
    explicit AutoLock(CriticalSection& lock) : _lock(lock) { _lock.enter(); }
    ~AutoLock() { _lock.leave(); }
    AutoLock(const AutoLock&) = delete;
    AutoLock& operator=(const AutoLock&) = delete;

private:
    CriticalSection& _lock;
};

}  // namespace musicplayer
