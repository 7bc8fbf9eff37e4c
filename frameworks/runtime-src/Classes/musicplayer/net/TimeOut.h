#pragma once

#include <atomic>
#include <cstdint>

namespace musicplayer {

// The timer mix-in of socket handlers. Its clock is the network loop's time
// of the current pass (loopTime), so every handler of one pass sees the
// same instant. Except postNotify, use it under the owner's lock.
class TimeOut {
public:
    TimeOut() = default;
    virtual ~TimeOut() = default;

    virtual void onTimeOut(int32_t /*id*/) {}
    virtual void onNotify() {}

    void setTimer(int32_t durationMs, int32_t id);
    void restart() { _startTime = loopTime(); }
    void disarm() { _duration = -1; }
    void enable() { _enabled = true; }
    void disable() { _enabled = false; }
    // Cross-thread entry: served by the network thread's next pass.
    void postNotify();
    // Network thread: pending notification first, then expiry.
    void check();

    bool isEnabled() const { return _enabled; }
    // Milliseconds until the timer is due at `now` (0 when overdue), or -1
    // when nothing is due.
    int64_t msUntilDue(uint64_t now) const;

    static uint64_t loopTime() { return s_loopTime.load(); }
    static void setLoopTime(uint64_t now) { s_loopTime = now; }
    // Called when a timer is armed or a notification posted, so that a
    // waiting loop can look again at once.
    static void setWakeHook(void (*hook)()) { s_wakeHook = hook; }

protected:
    static void wakeLoop();

private:

    std::atomic<bool> _notifyPending{false};
    bool _enabled = true;
    int32_t _duration = -1;
    int32_t _timerId = 0;
    uint64_t _startTime = 0;

    static std::atomic<uint64_t> s_loopTime;
    static std::atomic<void (*)()> s_wakeHook;
};

}  // namespace musicplayer
