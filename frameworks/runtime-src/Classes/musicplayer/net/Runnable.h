#pragma once

#include <atomic>
#include <cstdint>

// A thread object with a cooperative stop: run() polls state() and ends once
// it is no longer kRunning. The thread is detached; the destructor waits
// until it has left the object.
class CRunnable {
public:
    enum State : int32_t { kRunning = 1, kStopRequested = 2, kStopped = 3 };

    CRunnable() = default;
    virtual ~CRunnable();
    CRunnable(const CRunnable&) = delete;
    CRunnable& operator=(const CRunnable&) = delete;

    virtual bool start();
    virtual void stop();
    virtual bool onThreadStart() { return true; }
    virtual void run() = 0;
    virtual void onThreadExit() {}

    uint32_t threadId() const { return m_threadId.load(); }
    int32_t runState() const { return m_state.load(); }
    bool isIdle() const { return m_idle.load(); }

protected:
    // Derived destructors whose members the thread uses call this first.
    void waitUntilIdle() const;

private:
    static void runnableThreadProc(CRunnable* self);

    std::atomic<int32_t> m_state{kStopped};
    std::atomic<uint32_t> m_threadId{0};
    std::atomic<bool> m_idle{true};
};

// Runs function(argument) on a detached thread; false when no thread could
// be started.
bool startThread(void (*function)(void*), void* argument);
