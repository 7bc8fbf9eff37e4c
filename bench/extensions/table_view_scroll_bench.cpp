// A table view of 40-point cells in a 320 x 640 window, scrolled 6 points
// per frame through the Director: 100 cells as the baseline, then 100,000.
// Each run reports the median and 95th-percentile frame time, its ratio to
// the baseline table measured in the same process, and the cells the data
// source had to create (checked: no more than fit in the view plus two).
// The frame time must not grow with the number of cells. Run with
// tools/with-display.sh.
#include "../sprites/BunnymarkScene.h"
#include "2d/LayerColor.h"
#include "extensions/TableView.h"
#include "foundation/AutoreleasePool.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace brim;
using bunnymark::percentile;
using extension::TableView;
using extension::TableViewCell;

constexpr float kWindowWidth = 320;
constexpr float kWindowHeight = 640;
constexpr float kCellHeight = 40;
constexpr float kSpeed = 6;  // points per frame
constexpr int kFrames = 300;
constexpr int kWarmUpFrames = 5;
constexpr int kBaselineCells = 100;
constexpr int kPaintTag = 1;

// Cells of one colour band each, made only when none can be reused.
class Bands : public extension::TableViewDataSource {
public:
    explicit Bands(ssize_t count) : _count(count) {}

    Size cellSizeForTable(TableView*) override { return Size(kWindowWidth, kCellHeight); }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override
    {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            cell->addChild(LayerColor::create(Color4B::WHITE, kWindowWidth, kCellHeight - 2), 0, kPaintTag);
            ++created;
        }
        const auto shade = static_cast<uint8_t>(idx * 37 % 256);
        cell->getChildByTag(kPaintTag)->setColor(Color3B(shade, uint8_t(255 - shade), 128));
        return cell;
    }
    ssize_t numberOfCellsInTableView(TableView*) override { return _count; }

    int created = 0;

private:
    ssize_t _count;
};

struct Run {
    double median;
    double p95;
    int created;
};

// Shows a table of `cells` and times the frames while it scrolls down from its top.
Run scrollTable(benchmark::State* state, ssize_t cells)
{
    Director* director = Director::getInstance();
    Bands bands(cells);
    TableView* table = TableView::create(&bands, Size(kWindowWidth, kWindowHeight));
    Scene* scene = Scene::create();
    scene->addChild(table);
    director->replaceScene(scene);
    const Vec2 top = table->getContentOffset();
    int index = 0;
    auto frame = [&] {
        table->setContentOffset(top + Vec2(0, kSpeed * float(index++)));
        director->drawScene();
        glFinish();
        PoolManager::getInstance()->getCurrentPool()->clear();
    };
    for (int i = 0; i < kWarmUpFrames; ++i) {
        frame();
    }
    std::vector<double> frameMs;
    auto timeOne = [&] {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        frameMs.push_back(elapsed.count());
        return elapsed.count();
    };
    if (state) {
        for (auto _ : *state) {
            state->SetIterationTime(timeOne() / 1000.0);
        }
    } else {
        for (int i = 0; i < kFrames; ++i) {
            timeOne();
        }
    }
    // The scene goes with the next replacement; the data source must not outlive the table.
    table->setDataSource(nullptr);
    director->replaceScene(Scene::create());
    director->drawScene();
    return {percentile(frameMs, 0.5), percentile(frameMs, 0.95), bands.created};
}

void BM_TableViewScroll(benchmark::State& state)
{
    const ssize_t cells = ssize_t(state.range(0));
    const Run baseline = scrollTable(nullptr, kBaselineCells);
    const Run run = scrollTable(&state, cells);
    const double ratio = run.median / baseline.median;
    state.counters["median_ms"] = run.median;
    state.counters["p95_ms"] = run.p95;
    state.counters["cells_created"] = run.created;
    state.counters["baseline_median_ms"] = baseline.median;
    state.counters["ratio_to_baseline"] = ratio;
    std::printf("%zd cells scrolled: median %.3f ms, p95 %.3f ms, %d cells created; %d cells: median %.3f ms "
                "(ratio %.2f)\n",
                cells, run.median, run.p95, run.created, kBaselineCells, baseline.median, ratio);
    const int fitting = int(kWindowHeight / kCellHeight) + 1;
    if (run.created > fitting + 2) {
        state.SkipWithError("the table made more cells than fit in the view");
    }
}
BENCHMARK(BM_TableViewScroll)
    ->Arg(kBaselineCells)
    ->Arg(100000)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!bunnymark::openView("table view", kWindowWidth, kWindowHeight)) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
