// The action manager's step per frame: 10,000 nodes, each running an
// endless sequence of a move, a turn and a fade, stepped at 1/60 s. Each
// run reports the median and 95th-percentile step time, the heap
// allocations per frame once running (counted by this program's operator
// new; the step must make none), and the ratio of the median to a baseline
// in the same process: the same three properties written to the same nodes
// by hand, without actions.
#include "2d/Node.h"
#include "2d/actions/ActionManager.h"
#include "2d/actions/Actions.h"
#include "foundation/AutoreleasePool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::size_t gAllocations = 0;

void* countedAllocation(std::size_t size)
{
    ++gAllocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using namespace brim;

constexpr int kNodes = 10000;
constexpr float kFrame = 1.0f / 60;
constexpr int kWarmUpFrames = 10;
// More than one pass of the 3 s sequence, so every measured run restarts it.
constexpr int kFrames = 240;

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * double(values.size() - 1) + 0.5);
    return values[index];
}

std::vector<Node*> makeNodes()
{
    std::vector<Node*> nodes;
    nodes.reserve(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        Node* node = Node::create();
        node->retain();
        nodes.push_back(node);
    }
    return nodes;
}

ActionInterval* moveTurnAndFade()
{
    return RepeatForever::create(Sequence::create(MoveBy::create(1, Vec2(50, 0)), RotateBy::create(1, 90),
                                                  FadeTo::create(1, 100), nullptr));
}

// What the actions do, written by hand: the work any animation of these
// three properties must do, against which the actions' bookkeeping shows.
void writeByHand(const std::vector<Node*>& nodes, int frame)
{
    const float t = float(frame % 60) / 60;
    for (Node* node : nodes) {
        switch (frame / 60 % 3) {
        case 0: node->setPosition(Vec2(50 * t, 0)); break;
        case 1: node->setRotation(90 * t); break;
        default: node->setOpacity(static_cast<uint8_t>(255 - 155 * t)); break;
        }
    }
}

template <typename Frame>
std::vector<double> timeFrames(Frame&& frame, std::size_t* allocations)
{
    std::vector<double> frameMs;
    frameMs.reserve(kFrames);
    for (int i = 0; i < kWarmUpFrames; ++i) frame(i);
    const std::size_t before = gAllocations;
    for (int i = 0; i < kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        frame(kWarmUpFrames + i);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        frameMs.push_back(elapsed.count());
    }
    *allocations = gAllocations - before;
    return frameMs;
}

void BM_ActionManagerStep(benchmark::State& state)
{
    AutoreleasePool pool;
    std::vector<Node*> nodes = makeNodes();
    auto* manager = new ActionManager();
    for (Node* node : nodes) manager->addAction(moveTurnAndFade(), node, false);
    pool.clear();

    std::vector<double> stepMs;
    std::vector<double> byHandMs;
    std::size_t stepAllocations = 0;
    std::size_t byHandAllocations = 0;
    for (auto _ : state) {
        stepMs = timeFrames([&](int) { manager->update(kFrame); }, &stepAllocations);
        byHandMs = timeFrames([&](int frame) { writeByHand(nodes, frame); }, &byHandAllocations);
        double total = 0;
        for (double ms : stepMs) total += ms;
        state.SetIterationTime(total / 1000.0);
    }

    const double median = percentile(stepMs, 0.5);
    const double p95 = percentile(stepMs, 0.95);
    const double byHand = percentile(byHandMs, 0.5);
    const double allocationsPerFrame = double(stepAllocations) / kFrames;
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = p95;
    state.counters["by_hand_median_ms"] = byHand;
    state.counters["ratio_to_by_hand"] = median / byHand;
    state.counters["allocs_per_frame"] = allocationsPerFrame;
    std::printf("action step, %d nodes: median %.3f ms, p95 %.3f ms, %.2f allocations per frame; "
                "by hand %.3f ms (ratio %.2f)\n",
                kNodes, median, p95, allocationsPerFrame, byHand, median / byHand);

    manager->release();
    for (Node* node : nodes) node->release();
    if (gAllocations == 0) state.SkipWithError("operator new was not counted: the figure means nothing");
    if (stepAllocations != 0) state.SkipWithError("the action manager's step allocated on the heap");
}
BENCHMARK(BM_ActionManagerStep)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
