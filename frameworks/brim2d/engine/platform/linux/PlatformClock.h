#pragma once

#include <cstdint>

namespace brim {
namespace platform {

// The monotonic clock that paces frames, in nanosecond ticks.
constexpr int64_t kClockTicksPerSecond = 1000000000;
int64_t clockTicks();

// Where the ticks come from: the steady clock unless a test steps time by
// hand with its own source; null restores the steady clock.
using ClockSource = int64_t (*)();
void setClockSource(ClockSource source);

// Seconds and microseconds of the same clock; false when it cannot be read.
bool readClock(int64_t* seconds, int64_t* microseconds);

// Gives up the rest of the time slice.
void yieldThread();
// Blocks the calling thread for about the given number of ticks.
void sleepForTicks(int64_t ticks);

}  // namespace platform
}  // namespace brim
