// 100 skinned 3D sprites of one model (600 vertices, 20 bones, 30 keys a
// bone), each playing its skeletal animation, drawn in a 512 x 512 window:
// the median and 95th-percentile frame time (action steps, palettes, draws
// and glFinish). The baseline, in the same process, draws the same sprites
// in a still pose: the ratio shows what the animation costs per frame.
// Also the load of a generated OBJ of about 60,000 vertices against the raw
// read of the same file. Needs a display (tools/with-display.sh).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "3d/Animate3D.h"
#include "3d/Animation3D.h"
#include "3d/ObjLoader.h"
#include "3d/Sprite3D.h"
#include "foundation/AutoreleasePool.h"
#include "platform/FileUtils.h"

#include "../../tests/3d/BundleWriter.h"
#include "../support/BenchGLWindow.h"

namespace {

using namespace brim;

constexpr int kSprites = 100;
constexpr int kWarmUpFrames = 20;
constexpr int kFrames = 240;
constexpr float kFrame = 1.0f / 60;

// The folder is made on the first call and shared by both benchmarks, which write different file
// names into it.
std::string tempFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/brim-3d-bench-XXXXXX";
        return std::string(mkdtemp(pattern)) + "/";
    }();
    return folder;
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    // The index is rounded to the nearest rank. For 240 frames the median is 0.5 x 239 + 0.5 =
    // 120, and the 95th percentile is 227.55, cut to 227. The values must not be empty, since
    // size() - 1 is unsigned. Sorting works on a copy, so the caller's order survives.
    return values[size_t(fraction * double(values.size() - 1) + 0.5)];
}

template <class Frame>
std::vector<double> timeFrames(Frame&& frame) {
    std::vector<double> frameMs;
    // Warm-up frames run the same work as the measured ones but leave no sample, so first-use
    // costs stay out of the percentiles. They also advance the animation by 20 steps.
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    for (int i = 0; i < kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return frameMs;
}

// This needs a current GL context, so the window must be open before the first call. The sprites
// are visited by hand with an identity parent transform, without a scene around them.
void drawFrame(const std::vector<Sprite3D*>& sprites) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Sprite3D* sprite : sprites) sprite->visit(renderer, Mat4::IDENTITY, 0);
    renderer->render();
    renderer->clean();
    // Waiting for the GL to finish puts the drawing itself inside the measured time, not just the
    // submission of commands.
    glFinish();
}

void BM_SkinnedSpritesAnimating(benchmark::State& state) {
    if (!bench::openBenchWindow(512, 512, "skinned sprites")) {
        state.SkipWithError("no display");
        return;
    }
    AutoreleasePool pool;
    const std::string path = tempFolder() + "walker.c3b";
    bundletest::Model model = bundletest::gridModel(600, 20, 30);
    model.texture.clear();  // drawn with texture name 0: the texture is not what is measured
    std::ofstream(path, std::ios::binary) << bundletest::toC3b(model);
    // A single animation object is shared by all 100 actions, so the key frames are loaded once
    // and the frame time reflects playback.
    Animation3D* animation = Animation3D::create(path);
    if (!animation) {
        state.SkipWithError("the model did not load");
        return;
    }
    std::vector<Sprite3D*> sprites;
    std::vector<Animate3D*> actions;
    for (int i = 0; i < kSprites; ++i) {
        Sprite3D* sprite = Sprite3D::create(path);
        // The sprites form ten columns and ten rows, 50 apart. Sprite 37 lands in column 7 and row
        // 3, at (360, 160), and the last one at (460, 460), so the positions stay inside the 512 x
        // 512 window.
        sprite->setPosition(float(i % 10) * 50 + 10, float(i / 10) * 50 + 10);
        sprite->setScale(0.15f);
        // The sprite and its action are retained because the pool is cleared after this loop while
        // both are still needed. The releases at the end of the function balance these calls.
        sprite->retain();
        Animate3D* action = Animate3D::create(animation);
        action->retain();
        // Actions are started directly on their sprites and stepped by the frame function below,
        // so no action manager's work enters the figure.
        action->startWithTarget(sprite);
        sprites.push_back(sprite);
        actions.push_back(action);
    }
    pool.clear();

    std::vector<double> animatedMs, stillMs;
    for (auto _ : state) {
        animatedMs = timeFrames([&] {
            for (Animate3D* action : actions) {
                // A finished action is restarted on its own sprite before the step. Warm-up and
                // measured frames together cover 260 / 60, about 4.3 seconds, so a shorter
                // animation would otherwise stop moving partway through the run.
                if (action->isDone()) action->startWithTarget(action->getOriginalTarget());
                action->step(kFrame);
            }
            drawFrame(sprites);
        });
        // The still pass draws the same sprites without stepping their actions. It comes second,
        // so the sprites keep the pose of the last animated frame.
        stillMs = timeFrames([&] { drawFrame(sprites); });
        double total = 0;
        for (double ms : animatedMs) total += ms;
        // The reported time is the sum of the measured animated frames, converted from
        // milliseconds to the seconds the library expects. Warm-up and still frames are left out.
        state.SetIterationTime(total / 1000.0);
    }
    const double median = percentile(animatedMs, 0.5), p95 = percentile(animatedMs, 0.95);
    const double still = percentile(stillMs, 0.5);
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = p95;
    state.counters["still_median_ms"] = still;
    state.counters["ratio_to_still"] = median / still;
    std::printf("%d skinned sprites animating: median %.3f ms, p95 %.3f ms; still pose %.3f ms (ratio %.2f)\n",
                kSprites, median, p95, still, median / still);
    for (Animate3D* action : actions) action->release();
    for (Sprite3D* sprite : sprites) sprite->release();
}
// One iteration is enough because it already holds 240 measured frames of each kind. A second
// would overwrite both sample vectors.
BENCHMARK(BM_SkinnedSpritesAnimating)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 245 x 245 grid of positions with normals and texture coordinates: about
// 60,000 vertices, each face quad written as v/vt/vn triples.
const std::string& objPath() {
    static const std::string path = [] {
        constexpr int kSide = 245;
        std::string text;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                text += "v " + std::to_string(x) + " " + std::to_string(y) + " 0.5\n";
                text += "vt " + std::to_string(float(x) / kSide) + " " + std::to_string(float(y) / kSide) + "\n";
            }
        }
        // The single normal is shared by all faces, which is why each corner reference ends in
        // "/1".
        text += "vn 0 0 1\ng grid\n";
        for (int y = 0; y + 1 < kSide; ++y) {
            for (int x = 0; x + 1 < kSide; ++x) {
                // OBJ indices start at 1, hence the + 1. In the first cell a = 1, b = 2, c = 246
                // and d = 247. The face is written a, b, d, c to walk around the quad, since a, b,
                // c, d would cross over itself. The grid gives 244 x 244 = 59,536 quads.
                const int a = y * kSide + x + 1, b = a + 1, c = a + kSide, d = c + 1;
                // A position and a texture coordinate are written together for each grid point, so
                // one index serves for both.
                auto ref = [](int i) { return std::to_string(i) + "/" + std::to_string(i) + "/1"; };
                text += "f " + ref(a) + " " + ref(b) + " " + ref(d) + " " + ref(c) + "\n";
            }
        }
        const std::string written = tempFolder() + "grid.obj";
        std::ofstream(written, std::ios::binary) << text;
        return written;
    }();
    return path;
}

double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadObj(benchmark::State& state) {
    size_t vertices = 0;
    std::vector<double> readMs, loadMs;
    for (auto _ : state) {
        readMs.push_back(millisecondsOf(
            [] { benchmark::DoNotOptimize(FileUtils::getInstance()->getStringFromFile(objPath())); }));
        // The shapes are declared anew in each iteration, so a load starts from an empty result
        // and the vertex count belongs to that load alone.
        ObjShapes shapes;
        std::string error;
        loadMs.push_back(millisecondsOf([&] { error = ObjLoader::loadObj(&shapes, objPath(), ""); }));
        // The loader reports failure through its returned text, and an empty one means success.
        // The test sits outside the timed call.
        if (!error.empty()) {
            state.SkipWithError("the OBJ did not load");
            return;
        }
        vertices = shapes.positions.size() / 3;
        // Only the load is reported as the iteration's time. The raw read is kept aside for the
        // ratio.
        state.SetIterationTime(loadMs.back() / 1000.0);
    }
    const double load = percentile(loadMs, 0.5), read = percentile(readMs, 0.5);
    state.counters["vertices"] = double(vertices);
    state.counters["load_median_ms"] = load;
    state.counters["ratio_to_raw_read"] = load / read;
    std::printf("OBJ of %zu vertices: loaded in %.2f ms (median), %.1fx the raw read of %.2f ms\n", vertices, load,
                load / read, read);
}
// Ten iterations give ten samples of each kind, so percentile picks index 5, the sixth smallest.
BENCHMARK(BM_LoadObj)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
