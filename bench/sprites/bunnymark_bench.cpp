// The bunnymark: N textured 32 x 32 sprites of one texture moving and
// bouncing in an 800 x 600 window, drawn through the Director's frame. A
// fixed seed and a fixed number of frames per N make runs comparable; each
// run reports the median and 95th-percentile frame time and the draw calls
// of a frame. Run with tools/with-display.sh.
#include "BunnymarkScene.h"
#include "../support/FrameTimer.h"

#include "2d/Sprite.h"
#include "foundation/AutoreleasePool.h"
#include "renderer/Renderer.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace brim;
using bunnymark::kHeight;
using bunnymark::kWidth;

constexpr int kFrames = 120;
constexpr int kWarmUpFrames = 5;
constexpr float kGravity = -0.5f;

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
    const bench::FrameTimes times = bench::timeFrames(state, kWarmUpFrames, frame);
    const double median = times.medianMs;
    const double p95 = times.p95Ms;
    const std::ptrdiff_t maxDrawCalls = times.maxDrawCalls;
    std::printf("bunnymark N=%zu: median %.2f ms, p95 %.2f ms, %td draw calls per frame\n", count, median, p95,
                maxDrawCalls);

    const auto allowed = std::ptrdiff_t((count + Renderer::VBO_SIZE - 1) / Renderer::VBO_SIZE);
    if (maxDrawCalls > allowed) {
        state.SkipWithError("sprites of one texture took more draw calls than the renderer's buffer needs");
    }
}
BENCHMARK(BM_Bunnymark)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!bunnymark::openView("bunnymark")) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
