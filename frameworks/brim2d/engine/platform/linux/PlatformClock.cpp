/*
 * Reads time through one replaceable function pointer, so a source installed with setClockSource
 * drives both clockTicks and readClock, while yielding and sleeping act on the real thread
 * whatever source is set.
 */
#include "platform/linux/PlatformClock.h"

#include <chrono>
#include <thread>

namespace brim {
namespace platform {

namespace {

int64_t steadyClockTicks()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

ClockSource s_clockSource = steadyClockTicks;

}  // namespace

void setClockSource(ClockSource source)
{
    s_clockSource = source ? source : steadyClockTicks;
}

int64_t clockTicks()
{
    return s_clockSource();
}

bool readClock(int64_t* seconds, int64_t* microseconds)
{
    if (!seconds || !microseconds) {
        return false;
    }
    // One reading feeds both parts so that they agree: 2500000000 ticks give 2 seconds and 500000
    // microseconds.
    const int64_t ticks = clockTicks();
    *seconds = ticks / kClockTicksPerSecond;
    *microseconds = (ticks % kClockTicksPerSecond) / 1000;
    return true;
}

void yieldThread()
{
    std::this_thread::yield();
}

void sleepForTicks(int64_t ticks)
{
    if (ticks > 0) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(ticks));
    }
}

}  // namespace platform
}  // namespace brim
