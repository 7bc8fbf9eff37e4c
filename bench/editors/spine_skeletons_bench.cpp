// 50 animated skeletons of 30 region attachments, every region cut from one
// page, in an 800 x 600 window through the Director's frame. The baseline run
// draws the same 1,500 quads as plain sprites of the same page, so the ratio
// of the two medians is what the skeletons' posing and drawing cost over the
// sprite path. Each run reports the median and 95th-percentile frame time and
// the draw calls of a frame; the skeleton run fails when a skeleton of one
// page and one blend mode takes more than one call. Run with
// tools/with-display.sh.
#include "../sprites/BunnymarkScene.h"
#include "../support/FrameTimer.h"

#include "2d/Sprite.h"
#include "editors/spine/SkeletonAnimation.h"
#include "foundation/AutoreleasePool.h"
#include "platform/FileUtils.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace brim;

constexpr int kSkeletons = 50;
constexpr int kRegions = 30;
constexpr int kRegionSide = 8;
constexpr int kPageSide = 64;
constexpr int kFrames = 120;
constexpr int kWarmUpFrames = 5;

double gSpriteMedianMs = 0;

std::string regionName(int index)
{
    return "part" + std::to_string(index);
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A 64 x 64 page of 8 x 8 regions, shaded so every region differs.
void writePage(const std::string& path)
{
    std::vector<unsigned char> pixels(kPageSide * kPageSide * 4, 255);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i + 1] = static_cast<unsigned char>(i / 16 % 256);
    }
    Image image;
    image.initWithRawData(pixels.data(), ssize_t(pixels.size()), kPageSide, kPageSide, 8, false);
    image.saveToFile(path, false);
}

std::string atlasText()
{
    std::string text = "\npage.png\nsize: " + std::to_string(kPageSide) + "," + std::to_string(kPageSide) + "\n";
    const int perRow = kPageSide / kRegionSide;
    for (int index = 0; index < kRegions; ++index) {
        text += regionName(index) + "\n  xy: " + std::to_string(index % perRow * kRegionSide) + ", " +
                std::to_string(index / perRow * kRegionSide) + "\n  size: " + std::to_string(kRegionSide) + ", " +
                std::to_string(kRegionSide) + "\n";
    }
    return text;
}

// A chain of bones, one region slot each, swinging over a looping "wave".
std::string skeletonText()
{
    std::string bones = R"({"name": "root"})";
    std::string slots;
    std::string skin;
    std::string timelines;
    for (int index = 0; index < kRegions; ++index) {
        const std::string bone = "bone" + std::to_string(index);
        const std::string parent = index == 0 ? "root" : "bone" + std::to_string(index - 1);
        const std::string region = regionName(index);
        const std::string comma = index == 0 ? "" : ",";
        bones += R"(, {"name": ")" + bone + R"(", "parent": ")" + parent + R"(", "x": 4, "length": 4})";
        slots += comma + R"({"name": ")" + region + R"(", "bone": ")" + bone + R"(", "attachment": ")" + region + "\"}";
        skin += comma + "\"" + region + R"(": {")" + region + R"(": {"width": 8, "height": 8}})";
        timelines += comma + "\"" + bone + R"(": {"rotate": [{"time": 0, "angle": -6}, {"time": 0.5, "angle": 6},)" +
                     R"( {"time": 1, "angle": -6}]})";
    }
    return R"({"bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "skins": {"default": {)" + skin +
           R"(}}, "animations": {"wave": {"bones": {)" + timelines + "}}}}";
}

// The files in a fresh folder that becomes the first search path; returns the folder.
std::string writeFiles()
{
    char folder[] = "/tmp/spine-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    const std::string path = std::string(folder) + "/";
    writePage(path + "page.png");
    writeText(path + "hero.atlas", atlasText());
    writeText(path + "hero.json", skeletonText());
    FileUtils::getInstance()->setSearchPaths({path});
    return path;
}

Vec2 placeOf(int index)
{
    return Vec2(float(40 + index % 10 * 75), float(60 + index / 10 * 110));
}

bench::FrameTimes runFrames(benchmark::State& state, Scene* scene)
{
    Director* director = Director::getInstance();
    director->replaceScene(scene);
    auto frame = [&] {
        director->drawScene();
        glFinish();
        PoolManager::getInstance()->getCurrentPool()->clear();
    };
    return bench::timeFrames(state, kWarmUpFrames, frame);
}

// The same quads as sprites of the page, one sprite per region of each skeleton.
void BM_SpriteBaseline(benchmark::State& state)
{
    Scene* scene = Scene::create();
    for (int skeleton = 0; skeleton < kSkeletons; ++skeleton) {
        for (int region = 0; region < kRegions; ++region) {
            const int perRow = kPageSide / kRegionSide;
            const Rect cut(float(region % perRow * kRegionSide), float(region / perRow * kRegionSide), kRegionSide,
                           kRegionSide);
            Sprite* sprite = Sprite::create("page.png", cut);
            sprite->setPosition(placeOf(skeleton) + Vec2(float(region * 2), 0));
            sprite->setRotation(float(region));
            scene->addChild(sprite);
        }
    }
    const bench::FrameTimes times = runFrames(state, scene);
    gSpriteMedianMs = times.medianMs;
    std::printf("%d sprites of one page: median %.2f ms, p95 %.2f ms, %td draw calls per frame\n",
                kSkeletons * kRegions, times.medianMs, times.p95Ms, times.maxDrawCalls);
}

void BM_Skeletons(benchmark::State& state)
{
    Scene* scene = Scene::create();
    for (int index = 0; index < kSkeletons; ++index) {
        auto* skeleton = spine::SkeletonAnimation::createWithFile("hero.json", "hero.atlas", 1.0f);
        if (!skeleton) {
            state.SkipWithError("the generated skeleton did not load");
            return;
        }
        skeleton->setPosition(placeOf(index));
        skeleton->setAnimation(0, "wave", true);
        skeleton->update(float(index % 10) / 10.0f);
        scene->addChild(skeleton);
    }
    const bench::FrameTimes times = runFrames(state, scene);
    std::printf("%d skeletons of %d regions: median %.2f ms, p95 %.2f ms, %td draw calls per frame", kSkeletons,
                kRegions, times.medianMs, times.p95Ms, times.maxDrawCalls);
    if (gSpriteMedianMs > 0) {
        std::printf(", %.2f x the sprite baseline", times.medianMs / gSpriteMedianMs);
        state.counters["vs_sprites"] = times.medianMs / gSpriteMedianMs;
    }
    std::printf("\n");
    if (times.maxDrawCalls > kSkeletons) {
        state.SkipWithError("a skeleton of one page and one blend mode took more than one draw call");
    }
}

BENCHMARK(BM_SpriteBaseline)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Skeletons)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!bunnymark::openView("skeletons")) {
        return 1;
    }
    const std::string folder = writeFiles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
