// A timeline scene plays every frame, so its step must not search: 500
// nodes with 6 timelines each (position, scale, rotation, skew, colour,
// z order), a key frame every 25 frames over 10,000 frames, stepped one
// frame at a time through the whole animation. The figure is the cost of
// one step of the action; the baseline, timed in the same process, puts
// every timeline at the same frames by random access (the binary search),
// so the ratio shows what the forward cursor saves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "2d/Node.h"
#include "editors/brimstudio/ActionTimeline.h"
#include "foundation/AutoreleasePool.h"

namespace {

using namespace brim;
using namespace brim::brimstudio::timeline;

constexpr int kNodes = 500;
constexpr int kFrames = 10000;
// It divides kFrames evenly, so each timeline gets 10,000 / 25 + 1 = 401 key frames and the last
// lies on the final frame.
constexpr int kKeyFrameSpacing = 25;
constexpr int kRuns = 3;

// Builds one timeline of Kind frames for the node with this tag. The setter receives each frame
// with its ordinal, not its frame index: the key at frame 75 gets 3.
template <class Kind, class Setter>
Timeline* timelineOf(int actionTag, Setter set)
{
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(actionTag);
    for (int index = 0; index <= kFrames; index += kKeyFrameSpacing) {
        Kind* frame = Kind::create();
        frame->setFrameIndex(unsigned(index));
        set(frame, index / kKeyFrameSpacing);
        timeline->addFrame(frame);
    }
    return timeline;
}

void addTimelines(ActionTimeline* action, int actionTag)
{
    // The remainders make neighbouring keys differ, so there is a change between every pair; the x
    // and y pattern repeats after 35 keys.
    action->addTimeline(timelineOf<PositionFrame>(actionTag, [](PositionFrame* f, int k) {
        f->setPosition(Vec2(float(k % 7), float(k % 5)));
    }));
    action->addTimeline(timelineOf<ScaleFrame>(actionTag, [](ScaleFrame* f, int k) { f->setScale(1.0f + float(k % 3)); }));
    action->addTimeline(timelineOf<RotationFrame>(actionTag, [](RotationFrame* f, int k) { f->setRotation(float(k * 10)); }));
    action->addTimeline(timelineOf<SkewFrame>(actionTag, [](SkewFrame* f, int k) { f->setSkewX(float(k % 4)); }));
    // The cast wraps at 256 on purpose of range: key 7 gives 259, stored as 3.
    action->addTimeline(timelineOf<ColorFrame>(actionTag, [](ColorFrame* f, int k) { f->setAlpha(uint8_t(k * 37)); }));
    action->addTimeline(timelineOf<ZOrderFrame>(actionTag, [](ZOrderFrame* f, int k) { f->setZOrder(k % 3); }));
}

// Takes the vector by value, so sorting leaves the caller's order alone.
double medianOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

template <class Run>
double secondsOf(Run run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_StepTimelineScene(benchmark::State& state)
{
    // Root, action, nodes and frames are never retained here; they rely on this pool, which has to
    // outlive every use of them below.
    AutoreleasePool pool;
    Node* root = Node::create();
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(kFrames);
    for (int tag = 1; tag <= kNodes; ++tag) {
        Node* node = Node::create();
        // The tag pairs a node with its six timelines, which were given the same number; tags run
        // from 1 to 500.
        node->setUserObject(ActionTimelineData::create(tag));
        root->addChild(node);
        addTimelines(action, tag);
    }
    action->startWithTarget(root);

    auto stepAll = [&] {
        // Goes back to frame 0 without looping, so every run covers the same 10,000 steps from the
        // same start.
        action->gotoFrameAndPlay(0, kFrames, false);
        for (int frame = 1; frame <= kFrames; ++frame) action->step(ActionTimeline::kDefaultFrameInterval);
    };
    auto seekAll = [&] {
        const Vector<Timeline*>& timelines = action->getTimelines();
        // Counts both ends, so this makes 10,001 seeks per timeline against 10,000 steps above.
        for (int frame = 0; frame <= kFrames; ++frame) {
            for (Timeline* timeline : timelines) timeline->gotoFrame(frame);
        }
    };

    double stepSeconds = 0;
    for (auto _ : state) {
        std::vector<double> times;
        for (int i = 0; i < kRuns; ++i) times.push_back(secondsOf(stepAll));
        stepSeconds = medianOf(times);
        // The reported iteration time is a whole play-through; the cost of one step is worked out
        // below.
        state.SetIterationTime(stepSeconds);
    }
    std::vector<double> seekTimes;
    for (int i = 0; i < kRuns; ++i) seekTimes.push_back(secondsOf(seekAll));
    const double seekSeconds = medianOf(seekTimes);

    const double stepMicros = stepSeconds * 1e6 / kFrames;
    // Divides by kFrames + 1 to match the inclusive loop in seekAll.
    const double seekMicros = seekSeconds * 1e6 / (kFrames + 1);
    state.counters["step_us"] = stepMicros;
    state.counters["search_step_us"] = seekMicros;
    state.counters["step_ratio_to_search"] = stepMicros / seekMicros;
    // The time per timeline spreads a step over 500 * 6 = 3,000 timelines, so a step of 30 us
    // would print as 10 ns. The 6 is written out here and must follow addTimelines.
    std::printf("%d nodes x 6 timelines, a key frame every %d of %d frames: %.1f us per step (%.1f ns per "
                "timeline); seeking every timeline by search %.1f us per frame (step time ratio to search %.2f)\n",
                kNodes, kKeyFrameSpacing, kFrames, stepMicros, stepMicros * 1000 / (kNodes * 6), seekMicros,
                stepMicros / seekMicros);
}

BENCHMARK(BM_StepTimelineScene)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
