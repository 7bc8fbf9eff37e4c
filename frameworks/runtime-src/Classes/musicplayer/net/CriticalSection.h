#pragma once

#include <mutex>

// A recursive lock: the owning thread may enter again and leaves as often as
// it entered.
class CCriticalSection {
public:
    CCriticalSection() = default;
    virtual ~CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void enter() { m_mutex.lock(); }
    void leave() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a CCriticalSection for the lifetime of a scope.
class CAutoLock {
public:
    explicit CAutoLock(CCriticalSection& lock) : m_lock(lock) { m_lock.enter(); }
    ~CAutoLock() { m_lock.leave(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    CCriticalSection& m_lock;
};
