// Tile maps: reading a 1,000 x 1,000-cell map (base64 + zlib layer data)
// into its records, against decoding and inflating the same data alone; and
// building a classic layer of 128 x 128 cells, against a sprite batch node
// given one sprite per cell. Each figure is reported as a ratio to its
// baseline, measured in the same process. Needs a display for the layer
// (tools/with-display.sh).
#include "../support/BenchGLWindow.h"
#include "../../tests/tilemaps/tmx_test_data.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/TMXLayer.h"
#include "director/Director.h"
#include "foundation/AutoreleasePool.h"
#include "platform/Image.h"
#include "platform/ZipUtils.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace brim;

// An odd count leaves a single middle value for the median: index 5 / 2 = 2 of the sorted times.
constexpr int kRuns = 5;

// Runs the work kRuns times and returns the middle time, so one slow run does not shift the
// figure: 9, 4, 5, 4 and 30 ms sort to 4, 4, 5, 9, 30 and give 5 ms.
template <typename Work>
double medianMs(Work&& work)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Times the work as the benchmark's figure, then the baseline, and reports
// both medians and their ratio under the given counter names.
template <typename Work, typename Baseline>
void timeAgainstBaseline(benchmark::State& state, Work&& work, Baseline&& baseline, const char* workName,
                         const char* baselineName, const char* label)
{
    // Declared outside the loop because the counters below need the last median after the loop has
    // ended.
    double workMs = 0;
    for (auto _ : state) {
        workMs = medianMs(work);
        // Manual time is given in seconds, so the milliseconds are divided by 1,000.
        state.SetIterationTime(workMs / 1000.0);
    }
    // The baseline runs after the state loop, so its time does not enter the benchmark's own
    // figure and shows up only in the counters and the printed line.
    const double baselineMs = medianMs(baseline);
    state.counters[std::string(workName) + "_ms"] = workMs;
    state.counters[std::string(baselineName) + "_ms"] = baselineMs;
    state.counters[std::string("ratio_to_") + baselineName] = workMs / baselineMs;
    std::printf("%s: %s %.2f ms, %s %.2f ms (ratio %.2f)\n", label, workName, workMs, baselineName, baselineMs,
                workMs / baselineMs);
}

// Cells that vary like a real map's, so the stream does not shrink to nothing.
brim::testing::Cells mapCells(int count)
{
    brim::testing::Cells cells(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The ids stay within 1 to 40, so no cell gets 0, which means an empty cell in the TMX
        // format. The i / 1000 term shifts the pattern at every thousandth cell: cell 0 gets 1,
        // cell 1 gets 8, and cell 1,000 gets (7,000 + 1) % 40 + 1 = 2.
        cells[std::size_t(i)] = uint32_t((i * 7 + i / 1000) % 40 + 1);
    }
    return cells;
}

// Builds the compressed data and the XML once, before timing starts. Both pieces of work then use
// the same base64 text, so the ratio shows what parsing and storing the records add to decoding
// and inflating.
void BM_ReadMillionCellMap(benchmark::State& state)
{
    const std::string compressed = brim::testing::deflated(brim::testing::cellBytes(mapCells(1000 * 1000)), 15);
    const std::string data = brim::testing::base64(compressed);
    const std::string xml = brim::testing::tmxMap(
        R"(<tileset firstgid="1" tilewidth="32" tileheight="32"><image source="t.png"/></tileset>
           <layer name="ground" width="1000" height="1000"><data encoding="base64" compression="zlib">)" + data +
            "</data></layer>",
        R"(width="1000" height="1000" tilewidth="32" tileheight="32")");

    auto read = [&] {
        auto* info = new TMXMapInfo();
        // A failed read aborts the program, since a quick failure would otherwise be timed as a
        // fast read. The layer is looked up only after initWithXML succeeds.
        if (!info->initWithXML(xml, "bench") || !info->getLayers().at(0)->_tiles) {
            std::fprintf(stderr, "the map was not read\n");
            std::abort();
        }
        // Balances the new above within the timed work, so five runs do not pile up five maps.
        info->release();
    };
    auto decodeOnly = [&] {
        // Both pointers start as null, so the frees below have a defined argument even if a call
        // leaves its output unset.
        unsigned char* decoded = nullptr;
        const int length = base64Decode(reinterpret_cast<const unsigned char*>(data.data()), unsigned(data.size()), &decoded);
        unsigned char* inflated = nullptr;
        // The size hint is the exact inflated size: 1,000 x 1,000 cells of 4 bytes each make
        // 4,000,000 bytes.
        ZipUtils::inflateMemoryWithHint(decoded, length, &inflated, 4 * 1000 * 1000);
        std::free(decoded);
        std::free(inflated);
    };
    timeAgainstBaseline(state, read, decodeOnly, "read", "decode_only", "1,000 x 1,000 map");
}
// One iteration is enough because medianMs already repeats the work. Manual time makes the
// reported figure the median instead of the length of the whole loop, which covers all five runs.
BENCHMARK(BM_ReadMillionCellMap)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Writes a 256 x 256 image with 4 bytes a pixel and returns its path. At 32 x 32 a tile it holds 8
// x 8 = 64 tiles, enough for the ids 1 to 40 that mapCells gives out.
std::string writeTileset()
{
    std::vector<unsigned char> pixels(256 * 256 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<unsigned char>(i * 31 % 251);
    }
    const std::string path = "/tmp/brim-tile-map-bench-tiles.png";
    Image image;
    image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 256, 256, 8, false);
    image.saveToFile(path, false);
    return path;
}

// Times making a layer of 16,384 cells against adding 16,384 sprites to a batch node. The map is
// parsed and the texture loaded beforehand, so neither is part of the work handed to the timer.
void BM_BuildClassicLayer128(benchmark::State& state)
{
    constexpr int kSide = 128;
    const std::string image = writeTileset();
    const std::string xml = brim::testing::tmxMap(
        R"(<tileset firstgid="1" tilewidth="32" tileheight="32"><image source=")" + image +
            R"("/></tileset><layer name="ground" width="128" height="128"><data encoding="base64">)" +
            brim::testing::base64(brim::testing::cellBytes(mapCells(kSide * kSide))) + "</data></layer>",
        R"(width="128" height="128" tilewidth="32" tileheight="32")");
    TMXMapInfo* info = TMXMapInfo::createWithXML(xml, "");
    // Paired with the release at the end of the function; both the layer creation and its repeats
    // read the tileset and layer records from this object.
    info->retain();
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(image);

    auto build = [&] {
        // The pool ends with the lambda, so objects autoreleased in a run are let go inside that
        // run's time and do not gather over the five runs. The baseline does the same, which keeps
        // the two comparable.
        AutoreleasePool pool;
        TMXLayer* layer = TMXLayer::create(info->getTilesets().at(0), info->getLayers().at(0), info);
        if (!layer) {
            std::fprintf(stderr, "the layer was not built\n");
            std::abort();
        }
        layer->setupTiles();
        // Reading the quad count through DoNotOptimize keeps the compiler from dropping the result
        // as unused.
        benchmark::DoNotOptimize(layer->getTextureAtlas()->getTotalQuads());
    };
    auto spritesInBatch = [&] {
        AutoreleasePool pool;
        // The size passed is 16,384 / 3 = 5,461, well below the number of sprites added in the
        // loop.
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture, kSide * kSide / 3);
        for (int i = 0; i < kSide * kSide; ++i) {
            // Walks the 64 tiles of the sheet row by row and starts again after the last: sprite
            // 10 takes column 2, row 1, at (64, 32), and sprite 64 is back at (0, 0).
            Sprite* sprite = Sprite::createWithTexture(texture, Rect(float(i % 8) * 32, float(i / 8 % 8) * 32, 32, 32));
            // Lays the sprites out in rows of 128: sprite 130 lands in column 2, row 1, at (64,
            // 32).
            sprite->setPosition(Vec2(float(i % kSide) * 32, float(i / kSide) * 32));
            batch->addChild(sprite);
        }
        benchmark::DoNotOptimize(batch->getTextureAtlas()->getTotalQuads());
    };
    timeAgainstBaseline(state, build, spritesInBatch, "build", "sprite_batch", "128 x 128 classic layer");
    info->release();
}
BENCHMARK(BM_BuildClassicLayer128)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The order matters: the window comes first because OpenGL work needs its context, then the
// renderer is set up, and only then do the benchmarks run. Without a window the program returns 1
// before any of them starts.
int main(int argc, char** argv)
{
    GLFWwindow* window = brim::bench::openBenchGLWindow(64, 64, "tile maps");
    if (!window) {
        return 1;
    }
    brim::Director::getInstance()->getRenderer()->initGLView();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    brim::testing::closeHiddenGLWindow(window);
    return 0;
}
