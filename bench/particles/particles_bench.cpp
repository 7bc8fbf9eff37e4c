// The per-frame cost of particles: the update step with its quad writing,
// for one system of N particles and for ten batched systems of N / 10 each,
// on a hidden window. Ends with the batched cost as a ratio of the single
// system's, measured in the same run. Run with tools/with-display.sh.
#include "../support/BenchGLWindow.h"
#include "2d/ParticleBatchNode.h"
#include "2d/ParticleSystemQuad.h"
#include "director/Director.h"
#include "foundation/AutoreleasePool.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace brim;

// A fixed step, not measured time, so that each update advances the particles by the same amount
// however long the iteration took.
constexpr float kFrame = 1.0f / 60.0f;

// Built on the first call and shared by all systems afterwards. That first call uploads to GL, so
// a context must be current by then; main opens the window before it runs the benchmarks.
Texture2D* whiteTexture()
{
    static Texture2D* texture = [] {
        const uint8_t white[4] = {255, 255, 255, 255};
        auto* made = new Texture2D();
        made->initWithData(white, 4, PixelFormat::RGBA8888, 1, 1, Size(1, 1));
        return made;
    }();
    return texture;
}

// A system whose pool fills in the first frame and stays full: long lives,
// every variance in use, turning particles (the rotated quad path).
ParticleSystemQuad* fullSystem(int count)
{
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(count);
    system->setTexture(whiteTexture());
    system->setDuration(ParticleSystem::kDurationInfinity);
    // At 1/60 s a step, a life of a million seconds spans about 60 million updates, so expiry and
    // rebirth stay out of the timing.
    system->setLife(1.0e6f);
    // One step of 1/60 s asks for about 16.7 million births, far more than the largest pool of
    // 50,000, so the pool size is what limits the count.
    system->setEmissionRate(1.0e9f);
    system->setPosition(480, 320);
    system->setPosVar(Vec2(200, 150));
    system->setAngleVar(180);
    system->setSpeed(20);
    system->setSpeedVar(10);
    system->setGravity(Vec2(0, -1));
    system->setStartSize(6);
    system->setStartSizeVar(2);
    system->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
    system->setStartColor(Color4F(1, 0.5f, 0.2f, 1));
    system->setStartColorVar(Color4F(0.2f, 0.2f, 0.2f, 0));
    system->setEndColor(Color4F(1, 1, 1, 1));
    system->setStartSpinVar(90);
    system->setEndSpin(360);
    system->updateWithNoTime();
    system->update(kFrame);
    return system;
}

void BM_OneSystem(benchmark::State& state)
{
    ParticleSystemQuad* system = fullSystem(int(state.range(0)));
    system->retain();
    for (auto _ : state) {
        system->update(kFrame);
        benchmark::DoNotOptimize(system->getQuads());
    }
    state.counters["particles"] = system->getParticleCount();
    system->release();
    // No main loop runs here, so the autorelease pool is emptied by hand, after the benchmark's
    // own reference is dropped; otherwise objects would pile up from one run to the next.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// One iteration updates all ten systems, so it covers as many particles as an iteration of
// BM_OneSystem with the same argument: 10,000 gives ten systems of 1,000.
void BM_TenBatchedSystems(benchmark::State& state)
{
    const int each = int(state.range(0)) / 10;
    // Argument 50,000 gives 5,000 a system and 50,000 quads in all, over the limit, so that run
    // ends here before anything needs releasing. 10,000 passes.
    if (each * 10 > TextureAtlas::kMaxQuads) {
        state.SkipWithError("ten batched systems of this size exceed the atlas limit of 16,384 quads");
        return;
    }
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(whiteTexture(), each * 10);
    batch->retain();
    std::vector<ParticleSystemQuad*> systems;
    for (int i = 0; i < 10; ++i) {
        ParticleSystemQuad* system = fullSystem(each);
        batch->addChild(system);
        systems.push_back(system);
    }
    for (auto _ : state) {
        for (ParticleSystemQuad* system : systems) {
            system->update(kFrame);
        }
        benchmark::DoNotOptimize(batch->getTextureAtlas()->getQuads());
    }

    // Drawn once after the timed loop, so the draw adds nothing to the reported time; it only
    // checks that the batch collapses into a single draw call.
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->clean();
    batch->visit(renderer, Mat4::IDENTITY, 0);
    renderer->render();
    glFinish();
    state.counters["draw_calls"] = double(renderer->getDrawnBatches());
    if (renderer->getDrawnBatches() != 1) {
        // Marks the run as failed, which keeps its time out of the ratios, but does not return, so
        // the cleanup below still happens.
        state.SkipWithError("ten batched systems took more than one draw call");
    }
    batch->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

BENCHMARK(BM_OneSystem)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenBatchedSystems)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// Prints the usual table and keeps each run's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred) {
                // The key is the full name with its argument, such as BM_OneSystem/10000. Repeated
                // runs share a name, so the last one's time stays.
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    GLFWwindow* window = brim::bench::openBenchWindow(960, 640, "particles");
    if (!window) {
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These sizes must match the registered arguments, and options that add to a benchmark's name
    // would make the lookup miss. A size prints only when both runs succeeded: 440 µs against 400
    // µs would give 1.10, while 50,000 prints nothing because its batched run is skipped.
    for (const char* size : {"10000", "50000"}) {
        const auto one = reporter.times.find(std::string("BM_OneSystem/") + size);
        const auto ten = reporter.times.find(std::string("BM_TenBatchedSystems/") + size);
        if (one != reporter.times.end() && ten != reporter.times.end() && one->second > 0) {
            std::printf("%s particles: ten batched systems cost %.2f times one system\n", size,
                        ten->second / one->second);
        }
    }
    benchmark::Shutdown();
    brim::testing::closeHiddenGLWindow(window);
    return 0;
}
