// The bunnymark: N textured 32 x 32 sprites of one texture moving and
// bouncing in an 800 x 600 window, drawn through the Director's frame. A
// fixed seed and a fixed number of frames per N make runs comparable; each
// run reports the median and 95th-percentile frame time, the draw calls and
// the minor page faults of a frame, and the resident size. Each N runs first
// with the allocator as a process starts and then with the thresholds the
// game host sets (platform/linux/HeapTuning.h), and the output ends with the
// second's frame and faults against the first's. Run with
// tools/with-display.sh.
#include "BunnymarkScene.h"
#include "../support/FrameTimer.h"
#include "../support/HeapFaults.h"

#include "2d/Sprite.h"
#include "foundation/AutoreleasePool.h"
#include "platform/linux/HeapTuning.h"
#include "renderer/Renderer.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <map>
#include <random>

namespace {

using namespace brim;
using bunnymark::kHeight;
using bunnymark::kWidth;

constexpr int kFrames = 120;
constexpr int kWarmUpFrames = 5;
constexpr float kGravity = -0.5f;

struct HeapRun {
    double medianMs = 0;
    double faultsPerFrame = 0;
    long residentKiB = 0;
};
// By sprite count: index 0 with the allocator as the process started it,
// index 1 with the host's thresholds.
std::map<std::size_t, HeapRun[2]> gRuns;

struct Bunny {
    Sprite* sprite;
    Vec2 position;
    Vec2 velocity;
};

void step(Bunny& bunny)
{
    bunny.position += bunny.velocity;
    bunny.velocity.y += kGravity;
    if (bunny.position.x < 0 || bunny.position.x > kWidth) {
        bunny.velocity.x = -bunny.velocity.x;
        bunny.position.x = std::clamp(bunny.position.x, 0.0f, kWidth);
    }
    if (bunny.position.y < 0) {
        bunny.velocity.y = -bunny.velocity.y * 0.85f;
        bunny.position.y = 0;
    } else if (bunny.position.y > kHeight) {
        bunny.velocity.y = 0;
        bunny.position.y = kHeight;
    }
    bunny.sprite->setPosition(bunny.position);
}

void BM_Bunnymark(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    const bool tunedHeap = state.range(1) != 0;
    if (tunedHeap && !platform::keepFrameBuffersInHeap()) {
        state.SkipWithError("the environment tunes the heap itself (GLIBC_TUNABLES or MALLOC_*)");
        return;
    }
    Director* director = Director::getInstance();
    Texture2D* texture = bunnymark::bunnyTexture();

    Scene* scene = Scene::create();
    std::mt19937 random(20240601u);
    std::uniform_real_distribution<float> across(0, kWidth);
    std::uniform_real_distribution<float> up(0, kHeight);
    std::uniform_real_distribution<float> speed(-5, 5);
    std::vector<Bunny> bunnies;
    bunnies.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        scene->addChild(sprite);
        bunnies.push_back({sprite, Vec2(across(random), up(random)), Vec2(speed(random), speed(random))});
    }
    director->replaceScene(scene);

    auto frame = [&] {
        for (Bunny& bunny : bunnies) {
            step(bunny);
        }
        director->drawScene();
        glFinish();
        PoolManager::getInstance()->getCurrentPool()->clear();
    };
    const long faultsBefore = bench::minorFaults();
    const bench::FrameTimes times = bench::timeFrames(state, kWarmUpFrames, frame);
    const double median = times.medianMs;
    const double p95 = times.p95Ms;
    const std::ptrdiff_t maxDrawCalls = times.maxDrawCalls;
    const double faults = double(bench::minorFaults() - faultsBefore) / (kFrames + kWarmUpFrames);
    const long resident = bench::residentKiB();
    state.counters["faults_per_frame"] = faults;
    state.counters["resident_mib"] = double(resident) / 1024.0;
    gRuns[count][tunedHeap ? 1 : 0] = {median, faults, resident};
    std::printf("bunnymark N=%zu%s: median %.2f ms, p95 %.2f ms, %td draw calls, %.0f page faults per frame, "
                "resident %ld KiB\n",
                count, tunedHeap ? " (host heap thresholds)" : "", median, p95, maxDrawCalls, faults, resident);

    const auto allowed = std::ptrdiff_t((count + Renderer::VBO_SIZE - 1) / Renderer::VBO_SIZE);
    if (maxDrawCalls > allowed) {
        state.SkipWithError("sprites of one texture took more draw calls than the renderer's buffer needs");
    }
}
BENCHMARK(BM_Bunnymark)
    ->ArgNames({"sprites", "tuned_heap"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({50000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({50000, 1})
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void printHeapEffect()
{
    for (const auto& [count, runs] : gRuns) {
        if (runs[0].medianMs > 0 && runs[1].medianMs > 0) {
            std::printf("host heap thresholds at N=%zu: %.2f ms a frame against %.2f ms: %.2f times; %.0f page "
                        "faults a frame against %.0f; resident %ld KiB against %ld KiB\n",
                        count, runs[1].medianMs, runs[0].medianMs, runs[1].medianMs / runs[0].medianMs,
                        runs[1].faultsPerFrame, runs[0].faultsPerFrame, runs[1].residentKiB, runs[0].residentKiB);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (!bunnymark::openView("bunnymark")) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printHeapEffect();
    benchmark::Shutdown();
    return 0;
}
