#pragma once

// What whole-process CPU benchmarks share: the process's CPU clock, the
// benchmark run itself and the verdict against a share of one core.

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>

namespace brim {
namespace bench {

// CPU seconds of every thread of the process so far.
inline double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Runs the registered benchmarks; false when the arguments were not understood.
inline bool runBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

// Prints the verdict; the process result: 0 when the share is at most the target.
inline int cpuTargetResult(double percent, double targetPercent)
{
    const bool pass = percent <= targetPercent;
    std::printf("%s: target <= %.1f%% of one core\n", pass ? "PASS" : "FAIL", targetPercent);
    return pass ? 0 : 1;
}

}  // namespace bench
}  // namespace brim
