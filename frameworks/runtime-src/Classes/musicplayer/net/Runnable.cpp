#include "Runnable.h"

#include "Utils.h"

#include <system_error>
#include <thread>
#include <unistd.h>

CRunnable::~CRunnable()
{
    m_state = kStopped;
    waitUntilIdle();
}

void CRunnable::waitUntilIdle() const
{
    while (!m_idle.load())
        sleepMs(0);
}

bool CRunnable::start()
{
    bool expected = true;
    if (!m_idle.compare_exchange_strong(expected, false))
        return false;
    m_state = kRunning;
    try {
        std::thread(&CRunnable::runnableThreadProc, this).detach();
    } catch (const std::system_error&) {
        m_state = kStopped;
        m_idle = true;
        return false;
    }
    return true;
}

void CRunnable::stop() { m_state = kStopRequested; }

void CRunnable::runnableThreadProc(CRunnable* self)
{
    self->m_threadId = static_cast<uint32_t>(gettid());
    if (self->onThreadStart())
        self->run();
    self->onThreadExit();
    self->m_state = kStopped;
    // Last access: the owner may destroy the object from here on.
    self->m_idle = true;
}

bool startThread(void (*function)(void*), void* argument)
{
    try {
        std::thread([function, argument] {
            if (function)
                function(argument);
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
