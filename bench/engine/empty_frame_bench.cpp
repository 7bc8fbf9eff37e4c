// An empty frame drawn through the Director in a 1136 x 640 window, against
// the least a frame can do: a plain GL clear of the colour buffer and a swap.
// Beside them a plain clear of colour and depth, which is what a frame that
// clears depth pays. Rounds of each side run in turn so that drift in the
// machine's load falls on all three; the run reports the medians and their
// ratios. Run with tools/with-display.sh.
#include "../sprites/BunnymarkScene.h"
#include "director/Director.h"
#include "foundation/AutoreleasePool.h"
#include "platform/GLView.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace brim;

constexpr float kWidth = 1136;
constexpr float kHeight = 640;
constexpr int kFramesPerRound = 20;

template <typename Frame>
double medianFrameMs(Frame&& frame)
{
    std::vector<double> ms;
    for (int i = 0; i < kFramesPerRound; ++i) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return bunnymark::percentile(ms, 0.5);
}

void BM_EmptyFrame(benchmark::State& state)
{
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    const auto engineFrame = [director] {
        director->drawScene();
        PoolManager::getInstance()->getCurrentPool()->clear();
    };
    const auto plainClear = [view](GLbitfield buffers) {
        return [view, buffers] {
            glClear(buffers);
            view->swapBuffers();
        };
    };
    const auto colourOnly = plainClear(GL_COLOR_BUFFER_BIT);
    const auto colourAndDepth = plainClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::vector<double> engine;
    std::vector<double> colour;
    std::vector<double> withDepth;
    for (auto _ : state) {
        engine.push_back(medianFrameMs(engineFrame));
        colour.push_back(medianFrameMs(colourOnly));
        withDepth.push_back(medianFrameMs(colourAndDepth));
        state.SetIterationTime(engine.back() / 1000.0);
    }
    const double engineMs = bunnymark::percentile(engine, 0.5);
    const double colourMs = bunnymark::percentile(colour, 0.5);
    const double depthMs = bunnymark::percentile(withDepth, 0.5);
    state.counters["median_ms"] = engineMs;
    state.counters["colour_clear_ms"] = colourMs;
    state.counters["colour_and_depth_clear_ms"] = depthMs;
    state.counters["engine_over_colour_clear"] = engineMs / colourMs;
    state.counters["depth_clear_over_colour_clear"] = depthMs / colourMs;
    std::printf("empty frame %.3f ms; plain colour clear %.3f ms; plain colour and depth clear %.3f ms; "
                "engine / colour clear %.2f, colour and depth / colour clear %.2f\n",
                engineMs, colourMs, depthMs, engineMs / colourMs, depthMs / colourMs);
}
BENCHMARK(BM_EmptyFrame)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!bunnymark::openView("empty frame", kWidth, kHeight)) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
