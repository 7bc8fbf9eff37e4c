#pragma once

#include <atomic>
#include <cstdint>

namespace musicplayer {

// A thread object with a cooperative stop: run() polls state() and ends once
// it is no longer kRunning. The thread is detached; the destructor waits
// until it has left the object.
class Runnable {
public:
    enum State : int32_t { kRunning = 1, kStopRequested = 2, kStopped = 3 };

    Runnable() = default;
    virtual ~Runnable();
    Runnable(const Runnable&) = delete;
    Runnable& operator=(const Runnable&) = delete;

    virtual bool start();
    virtual void stop();
    virtual bool onThreadStart() { return true; }
    virtual void run() = 0;
    virtual void onThreadExit() {}

    uint32_t threadId() const { return _threadId.load(); }
    int32_t runState() const { return _state.load(); }
    bool isIdle() const { return _idle.load(); }

protected:
    // Derived destructors whose members the thread uses call this first.
    void waitUntilIdle() const;

private:
    static void runnableThreadProc(Runnable* self);

    std::atomic<int32_t> _state{kStopped};
    std::atomic<uint32_t> _threadId{0};
    std::atomic<bool> _idle{true};
};

// Runs function(argument) on a detached thread; false when no thread could
// be started.
bool startThread(void (*function)(void*), void* argument);

}  // namespace musicplayer
