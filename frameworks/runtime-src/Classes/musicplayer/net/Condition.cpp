#include "Condition.h"

#include <chrono>

void CCondition::init()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_signalled = false;
}

void CCondition::signal()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_signalled = true;
    }
    m_cv.notify_one();
}

bool CCondition::wait(uint32_t milliseconds)
{
    std::unique_lock<std::mutex> guard(m_mutex);
    auto ready = [this] { return m_signalled; };
    if (milliseconds == kInfinite)
        m_cv.wait(guard, ready);
    else if (!m_cv.wait_for(guard, std::chrono::milliseconds(milliseconds), ready))
        return false;
    m_signalled = false;
    return true;
}

bool CCondition::wait(uint32_t milliseconds, CCriticalSection& lock)
{
    lock.leave();
    bool signalled = wait(milliseconds);
    lock.enter();
    return signalled;
}

void CSignal::signal()
{
    CAutoLock guard(m_lock);
    if (!m_signalled) {
        m_signalled = true;
        m_event.signal();
    }
}

void CSignal::wait()
{
    CAutoLock guard(m_lock);
    if (!m_signalled)
        m_event.wait(CCondition::kInfinite, m_lock);
    else
        m_event.init();  // the signal is taken here: the next wait must block
    m_signalled = false;
}
