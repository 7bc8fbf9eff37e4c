// TrueType label costs, each against a baseline measured in the same
// iteration: laying out a 1,000-character text wrapped at 300 px against
// the same text unwrapped, and a frame of 500 counter labels whose texts
// change against the same frame with the texts left alone. Run with
// tools/with-display.sh.
#include "2d/Scene.h"
#include "2d/labels/Label.h"
#include "director/Director.h"
#include "foundation/AutoreleasePool.h"
#include "platform/GLView.h"
#include "renderer/Renderer.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace brim;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kWidth = 800;
constexpr float kHeight = 600;
constexpr int kCounterLabels = 500;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Words of 2 to 9 letters, 1,000 characters in all; `variant` changes the letters, not the lengths.
std::string prose(int variant)
{
    std::string text;
    for (int word = 0; text.size() < 1000; ++word) {
        const int length = 2 + (word * 7) % 8;
        for (int i = 0; i < length; ++i) {
            text += char('a' + (word * 5 + i * 3 + variant) % 26);
        }
        text += ' ';
    }
    text.resize(1000);
    return text;
}

double layoutMilliseconds(Label* label, const std::string& text)
{
    label->setString(text);
    const auto start = Clock::now();
    label->getContentSize();  // the layout runs here
    return millisecondsSince(start);
}

void BM_LayoutOf1000CharactersWrappedAt300(benchmark::State& state)
{
    Label* wrapped = Label::createWithTTF(TTFConfig(kFont, 20), "", TextHAlignment::LEFT, 300);
    Label* unwrapped = Label::createWithTTF(TTFConfig(kFont, 20), "");
    if (!wrapped || !unwrapped) {
        state.SkipWithError("DejaVu Sans cannot be opened");
        return;
    }
    wrapped->retain();
    unwrapped->retain();
    const std::string texts[] = {prose(0), prose(1)};
    // The first layouts render the glyphs: keep that out of both.
    for (const std::string& text : texts) {
        layoutMilliseconds(wrapped, text);
        layoutMilliseconds(unwrapped, text);
    }
    double wrappedTotal = 0;
    double unwrappedTotal = 0;
    int round = 0;
    for (auto _ : state) {
        const std::string& text = texts[++round % 2];
        const double wrappedMs = layoutMilliseconds(wrapped, text);
        unwrappedTotal += layoutMilliseconds(unwrapped, text);
        wrappedTotal += wrappedMs;
        state.SetIterationTime(wrappedMs / 1000.0);
    }
    state.counters["lines"] = wrapped->getStringNumLines();
    state.counters["unwrapped_ms"] = unwrappedTotal / double(state.iterations());
    state.counters["wrapped_over_unwrapped"] = wrappedTotal / unwrappedTotal;
    wrapped->release();
    unwrapped->release();
}
BENCHMARK(BM_LayoutOf1000CharactersWrappedAt300)->UseManualTime()->Unit(benchmark::kMillisecond);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_FrameOf500ChangingCounterLabels(benchmark::State& state)
{
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    std::vector<Label*> labels;
    for (int i = 0; i < kCounterLabels; ++i) {
        Label* label = Label::createWithTTF(TTFConfig(kFont, 14), "0");
        if (!label) {
            state.SkipWithError("DejaVu Sans cannot be opened");
            return;
        }
        label->setPosition(float(20 + (i % 20) * 38), float(20 + (i / 20) * 22));
        scene->addChild(label);
        labels.push_back(label);
    }
    director->replaceScene(scene);

    int counter = 0;
    auto frame = [&](bool changeTexts) {
        const auto start = Clock::now();
        if (changeTexts) {
            ++counter;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                labels[i]->setString(std::to_string(counter * 7 + int(i)));
            }
        }
        director->drawScene();
        glFinish();
        PoolManager::getInstance()->getCurrentPool()->clear();
        return millisecondsSince(start);
    };
    for (int i = 0; i < 5; ++i) {
        frame(true);
    }

    std::vector<double> changing;
    std::vector<double> still;
    std::ptrdiff_t drawCalls = 0;
    for (auto _ : state) {
        const double ms = frame(true);
        drawCalls = std::max(drawCalls, director->getRenderer()->getDrawnBatches());
        changing.push_back(ms);
        still.push_back(frame(false));
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["median_ms"] = median(changing);
    state.counters["still_median_ms"] = median(still);
    state.counters["changing_over_still"] = median(changing) / median(still);
    state.counters["draw_calls"] = double(drawCalls);
    std::printf("500 counter labels: median %.2f ms changing, %.2f ms still, %td draw calls per frame\n",
                median(changing), median(still), drawCalls);
    director->replaceScene(Scene::create());
}
BENCHMARK(BM_FrameOf500ChangingCounterLabels)->Iterations(120)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    GLView* view = GLView::createWithRect("labels", Rect(0, 0, kWidth, kHeight));
    if (!view) {
        std::fprintf(stderr, "no GL window: run under tools/with-display.sh\n");
        return 1;
    }
    view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::STRETCH);
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    director->setProjection(Director::Projection::_2D);
    director->runWithScene(Scene::create());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
