#include "TimeOut.h"

#include "Utils.h"
#include "UtilsAssert.h"

#include <algorithm>

std::atomic<uint64_t> CTimeOut::s_loopTime{monotonicTimeMs()};
std::atomic<void (*)()> CTimeOut::s_wakeHook{nullptr};

void CTimeOut::wakeLoop()
{
    if (void (*hook)() = s_wakeHook.load())
        hook();
}

void CTimeOut::setTimer(int32_t durationMs, int32_t id)
{
    UTILS_ASSERT(durationMs >= 0, "dur >= 0", "timeout");
    // The loop's time may lag by up to one pass when another thread arms
    // the timer; the fresher clock keeps the period from being cut short.
    m_startTime = std::max(loopTime(), monotonicTimeMs());
    m_duration = durationMs;
    m_timerId = id;
    wakeLoop();
}

void CTimeOut::postNotify()
{
    m_notifyPending = true;
    wakeLoop();
}

void CTimeOut::check()
{
    // Cleared before the call so that a notification posted meanwhile is
    // served by the next pass instead of being lost.
    if (m_notifyPending.exchange(false))
        onNotify();
    if (m_enabled && m_duration >= 0 && loopTime() >= m_startTime + static_cast<uint64_t>(m_duration)) {
        m_startTime = loopTime();
        onTimeOut(m_timerId);
    }
}

int64_t CTimeOut::msUntilDue(uint64_t now) const
{
    if (m_notifyPending.load())
        return 0;
    if (!m_enabled || m_duration < 0)
        return -1;
    uint64_t due = m_startTime + static_cast<uint64_t>(m_duration);
    return due > now ? static_cast<int64_t>(due - now) : 0;
}
