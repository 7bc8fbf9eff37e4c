/*
 * Runs an object's run() on a detached thread. The state asks it to end, and the idle flag tells
 * that it has let go of the object.
 */
#include "Runnable.h"

#include "Utils.h"

#include <system_error>
#include <thread>
#include <unistd.h>

namespace musicplayer {

Runnable::~Runnable()
{
    _state = kStopped;
    waitUntilIdle();
}

void Runnable::waitUntilIdle() const
{
    while (!_idle.load())
        sleepMs(0);
}

bool Runnable::start()
{
    bool expected = true;
    // Of several starts at once a single one wins; the others get false, as does a start while the
    // thread runs.
    if (!_idle.compare_exchange_strong(expected, false))
        return false;
    _state = kRunning;
    try {
        std::thread(&Runnable::runnableThreadProc, this).detach();
    } catch (const std::system_error&) {
        _state = kStopped;
        // With no thread to set it, waitUntilIdle() would spin forever.
        _idle = true;
        return false;
    }
    return true;
}

void Runnable::stop() { _state = kStopRequested; }

void Runnable::runnableThreadProc(Runnable* self)
{
    self->_threadId = static_cast<uint32_t>(gettid());
    if (self->onThreadStart())
        self->run();
    self->onThreadExit();
    self->_state = kStopped;
    // Last access: the owner may destroy the object from here on.
    self->_idle = true;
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

}  // namespace musicplayer
