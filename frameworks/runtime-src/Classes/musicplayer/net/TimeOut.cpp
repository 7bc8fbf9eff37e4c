#include "TimeOut.h"

#include "Utils.h"
#include "UtilsAssert.h"

#include <algorithm>

namespace musicplayer {

std::atomic<uint64_t> TimeOut::s_loopTime{monotonicTimeMs()};
std::atomic<void (*)()> TimeOut::s_wakeHook{nullptr};

void TimeOut::wakeLoop()
{
    if (void (*hook)() = s_wakeHook.load())
        hook();
}

void TimeOut::setTimer(int32_t durationMs, int32_t id)
{
    UTILS_ASSERT(durationMs >= 0, "dur >= 0", "timeout");
    // The loop's time may lag by up to one pass when another thread arms
    // the timer; the fresher clock keeps the period from being cut short.
    _startTime = std::max(loopTime(), monotonicTimeMs());
    _duration = durationMs;
    _timerId = id;
    wakeLoop();
}

void TimeOut::postNotify()
{
    _notifyPending = true;
    wakeLoop();
}

void TimeOut::check()
{
    // Cleared before the call so that a notification posted meanwhile is
    // served by the next pass instead of being lost.
    if (_notifyPending.exchange(false))
        onNotify();
    if (_enabled && _duration >= 0 && loopTime() >= _startTime + static_cast<uint64_t>(_duration)) {
        _startTime = loopTime();
        onTimeOut(_timerId);
    }
}

int64_t TimeOut::msUntilDue(uint64_t now) const
{
    if (_notifyPending.load())
        return 0;
    if (!_enabled || _duration < 0)
        return -1;
    uint64_t due = _startTime + static_cast<uint64_t>(_duration);
    return due > now ? static_cast<int64_t>(due - now) : 0;
}

}  // namespace musicplayer
