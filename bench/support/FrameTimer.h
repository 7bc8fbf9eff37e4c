#pragma once

// Frame-time measures for whole-frame benchmarks: each benchmark iteration
// runs one frame, counted as manual time; the run reports the median and
// 95th-percentile frame time, the median CPU time of the calling thread (the
// one producing and submitting the geometry; a software rasteriser's own
// threads are not in it) and the most draw calls a frame took.

#include "../sprites/BunnymarkScene.h"
#include "director/Director.h"
#include "renderer/Renderer.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstddef>
#include <vector>

namespace brim {
namespace bench {

struct FrameTimes {
    double medianMs;
    double p95Ms;
    std::ptrdiff_t maxDrawCalls;
    double cpuMedianMs;
};

inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

/** Runs warmUpFrames untimed first, so caches and buffers are settled. */
template <typename Frame>
FrameTimes timeFrames(benchmark::State& state, int warmUpFrames, Frame&& frame)
{
    for (int i = 0; i < warmUpFrames; ++i) {
        frame();
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    std::vector<double> frameMs;
    std::vector<double> cpuMs;
    std::ptrdiff_t maxDrawCalls = 0;
    for (auto _ : state) {
        const double cpuStart = threadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        frame();
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        cpuMs.push_back(threadCpuMs() - cpuStart);
        frameMs.push_back(elapsed.count());
        maxDrawCalls = std::max(maxDrawCalls, renderer->getDrawnBatches());
        state.SetIterationTime(elapsed.count() / 1000.0);
    }
    const FrameTimes times{bunnymark::percentile(frameMs, 0.5), bunnymark::percentile(frameMs, 0.95), maxDrawCalls,
                           bunnymark::percentile(cpuMs, 0.5)};
    state.counters["median_ms"] = times.medianMs;
    state.counters["p95_ms"] = times.p95Ms;
    state.counters["draw_calls"] = double(maxDrawCalls);
    state.counters["cpu_median_ms"] = times.cpuMedianMs;
    return times;
}

}  // namespace bench
}  // namespace brim
