// Fast tile maps scrolled one tile per frame in a 1136 x 640 window: an
// orthogonal map of 200 x 200 and one of 1,000 x 1,000 cells of 32-pixel
// tiles, each frame drawn through the Director. Each run reports the median
// and 95th-percentile frame time, its ratio to an empty frame measured in
// the same process, and the draw calls of a frame (one per layer without
// vertex Z, checked). The 128 x 128 and 200 x 200 maps are also scrolled as
// classic maps for comparison. Run with tools/with-display.sh.
#include "../../tests/tilemaps/tmx_test_data.h"
#include "../sprites/BunnymarkScene.h"
#include "2d/FastTMXTiledMap.h"
#include "2d/TMXTiledMap.h"
#include "foundation/AutoreleasePool.h"
#include "renderer/Renderer.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace brim;
using bunnymark::percentile;

constexpr float kWindowWidth = 1136;
constexpr float kWindowHeight = 640;
constexpr int kTile = 32;
constexpr int kFrames = 120;
constexpr int kWarmUpFrames = 5;

std::string writeTileset()
{
    constexpr int kSide = 256;
    std::vector<unsigned char> pixels(kSide * kSide * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<unsigned char>(i % 4 == 3 ? 255 : i * 31 % 251);
    }
    const std::string path = "/tmp/brim-fast-tmx-bench-tiles.png";
    Image image;
    image.initWithRawData(pixels.data(), ssize_t(pixels.size()), kSide, kSide, 8, false);
    image.saveToFile(path, false);
    return path;
}

std::string mapXml(int side)
{
    brim::testing::Cells cells(std::size_t(side) * std::size_t(side));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = uint32_t((i * 7 + i / std::size_t(side)) % 64 + 1);
    }
    const std::string size = std::to_string(side);
    return brim::testing::tmxMap(
        R"(<tileset firstgid="1" tilewidth="32" tileheight="32"><image source=")" + writeTileset() +
            R"("/></tileset><layer name="ground" width=")" + size + R"(" height=")" + size +
            R"("><data encoding="base64">)" + brim::testing::base64(brim::testing::cellBytes(cells)) +
            "</data></layer>",
        "width=\"" + size + "\" height=\"" + size + R"(" tilewidth="32" tileheight="32")");
}

struct FrameTimes {
    double median;
    double p95;
    std::ptrdiff_t drawCalls;
};

// Shows the node (or nothing) and times frames; `step` moves it before each frame.
template <typename Step>
FrameTimes timeFrames(benchmark::State* state, Node* content, int frames, Step&& step)
{
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    if (content) {
        scene->addChild(content);
    }
    director->replaceScene(scene);
    auto frame = [&](int index) {
        step(index);
        director->drawScene();
        glFinish();
        PoolManager::getInstance()->getCurrentPool()->clear();
    };
    for (int i = 0; i < kWarmUpFrames; ++i) {
        frame(i);
    }
    std::vector<double> frameMs;
    std::ptrdiff_t drawCalls = 0;
    auto timeOne = [&](int index) {
        const auto start = std::chrono::steady_clock::now();
        frame(index);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        frameMs.push_back(elapsed.count());
        drawCalls = std::max(drawCalls, director->getRenderer()->getDrawnBatches());
        return elapsed.count();
    };
    if (state) {
        int index = 0;
        for (auto _ : *state) {
            state->SetIterationTime(timeOne(index++) / 1000.0);
        }
    } else {
        for (int i = 0; i < frames; ++i) {
            timeOne(i);
        }
    }
    return {percentile(frameMs, 0.5), percentile(frameMs, 0.95), drawCalls};
}

FrameTimes emptyFrames()
{
    return timeFrames(nullptr, nullptr, kFrames, [](int) {});
}

template <typename MapClass>
void scrollMap(benchmark::State& state, const char* kind)
{
    const int side = int(state.range(0));
    const FrameTimes empty = emptyFrames();

    MapClass* map = MapClass::createWithXML(mapXml(side), "");
    if (!map) {
        state.SkipWithError("the map was not built");
        return;
    }
    map->retain();
    // One tile to the left per frame, back to the start before the map's right edge shows.
    const int columns = side - int(kWindowWidth) / kTile - 1;
    const FrameTimes scrolled = timeFrames(&state, map, kFrames, [map, columns](int index) {
        map->setPosition(Vec2(-float((index % columns) * kTile), 0));
    });
    map->release();

    state.counters["median_ms"] = scrolled.median;
    state.counters["p95_ms"] = scrolled.p95;
    state.counters["draw_calls"] = double(scrolled.drawCalls);
    state.counters["empty_median_ms"] = empty.median;
    state.counters["ratio_to_empty_frame"] = scrolled.median / empty.median;
    std::printf("%s %d x %d scrolled: median %.2f ms, p95 %.2f ms, %td draw calls; empty frame %.2f ms (ratio %.2f)\n",
                kind, side, side, scrolled.median, scrolled.p95, scrolled.drawCalls, empty.median,
                scrolled.median / empty.median);
    if (scrolled.drawCalls != 1) {
        state.SkipWithError("a layer without vertex Z took more than one draw call");
    }
}

void BM_FastMapScroll(benchmark::State& state)
{
    scrollMap<experimental::TMXTiledMap>(state, "fast map");
}
BENCHMARK(BM_FastMapScroll)
    ->Arg(128)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ClassicMapScroll(benchmark::State& state)
{
    scrollMap<TMXTiledMap>(state, "classic map");
}
BENCHMARK(BM_ClassicMapScroll)
    ->Arg(128)
    ->Arg(200)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!bunnymark::openView("fast tile maps", kWindowWidth, kWindowHeight)) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
