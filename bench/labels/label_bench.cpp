// TrueType label costs, each against a baseline measured in the same
// iteration: laying out a 1,000-character text wrapped at 300 px against
// the same text unwrapped, and a frame of 500 counter labels whose texts
// change against the same frame with the texts left alone, and a frame of
// 500 changing and 500 still labels against the same glyph quads drawn from
// one hand-filled buffer (the renderer's limit for that text). Run with
// tools/with-display.sh.
#include "2d/Scene.h"
#include "2d/labels/Label.h"
#include "director/Director.h"
#include "foundation/AutoreleasePool.h"
#include "platform/GLView.h"
#include "renderer/GLProgramState.h"
#include "renderer/QuadCommand.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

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

// The clock is steady, so a change of the system time cannot distort a measurement.
double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Words of 2 to 9 letters, 1,000 characters in all; `variant` changes the letters, not the lengths.
std::string prose(int variant)
{
    std::string text;
    for (int word = 0; text.size() < 1000; ++word) {
        // Since 7 and 8 share no factor, the lengths run through all of 2 to 9 every eight words:
        // 2, 9, 8, 7 and so on, which is 52 characters with the spaces.
        const int length = 2 + (word * 7) % 8;
        for (int i = 0; i < length; ++i) {
            text += char('a' + (word * 5 + i * 3 + variant) % 26);
        }
        text += ' ';
    }
    // The loop checks the size only between words, so it can overshoot: it stops at 1,001
    // characters here, and the cut drops the last space.
    text.resize(1000);
    return text;
}

// Times only the layout. The new text is set before the clock starts, and asking for the size then
// forces the layout that setString left pending.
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
    // Neither label joins a scene, so these references keep them alive until the matching releases
    // at the end.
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
        // Only the wrapped layout counts as the iteration's time, given in seconds; the unwrapped
        // one shows up in the counters alone.
        state.SetIterationTime(wrappedMs / 1000.0);
    }
    state.counters["lines"] = wrapped->getStringNumLines();
    state.counters["unwrapped_ms"] = unwrappedTotal / double(state.iterations());
    state.counters["wrapped_over_unwrapped"] = wrappedTotal / unwrappedTotal;
    wrapped->release();
    unwrapped->release();
}
BENCHMARK(BM_LayoutOf1000CharactersWrappedAt300)->UseManualTime()->Unit(benchmark::kMillisecond);

// Takes a copy, so sorting leaves the caller's samples in order. The list must not be empty. An
// even count gives the upper of the two middle values: of 120 samples, the 61st.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_FrameOf500ChangingCounterLabels(benchmark::State& state)
{
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    // Plain pointers: the scene owns the labels, so they are valid only until the scene is
    // replaced at the end.
    std::vector<Label*> labels;
    for (int i = 0; i < kCounterLabels; ++i) {
        Label* label = Label::createWithTTF(TTFConfig(kFont, 14), "0");
        if (!label) {
            state.SkipWithError("DejaVu Sans cannot be opened");
            return;
        }
        // Twenty columns and 25 rows: the last label, 499, lands at (742, 548), still inside the
        // 800 x 600 view.
        label->setPosition(float(20 + (i % 20) * 38), float(20 + (i / 20) * 22));
        scene->addChild(label);
        labels.push_back(label);
    }
    director->replaceScene(scene);

    int counter = 0;
    // Draws one frame and returns its milliseconds. Setting the texts is inside the timed span, so
    // a changing frame pays for the new strings, their layout and the draw, and a still frame for
    // the draw alone.
    auto frame = [&](bool changeTexts) {
        const auto start = Clock::now();
        if (changeTexts) {
            ++counter;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                // Each label's number rises by 7 per changing frame, so no label is given the text
                // it already shows: in the first frame label 0 gets 7 and label 499 gets 506.
                labels[i]->setString(std::to_string(counter * 7 + int(i)));
            }
        }
        director->drawScene();
        // Waits until GL has finished, so that the time covers the drawing and not just the
        // queuing of it.
        glFinish();
        // The benchmark drives the frames itself, so it also has to empty the autorelease pool, or
        // temporary objects would pile up from frame to frame.
        PoolManager::getInstance()->getCurrentPool()->clear();
        return millisecondsSince(start);
    };
    // Untimed frames: they take in the scene change and the first use of the digits.
    for (int i = 0; i < 5; ++i) {
        frame(true);
    }

    std::vector<double> changing;
    std::vector<double> still;
    std::ptrdiff_t drawCalls = 0;
    for (auto _ : state) {
        const double ms = frame(true);
        // Read before the still frame below, so that the count belongs to a changing frame; the
        // highest one is reported.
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
// The fixed count gives each median 120 samples, one changing and one still frame per iteration.
BENCHMARK(BM_FrameOf500ChangingCounterLabels)->Iterations(120)->UseManualTime()->Unit(benchmark::kMillisecond);

// The glyph quads of a set of labels, copied into one buffer in world space
// and handed to the renderer as one quad command: the draw a single batch of
// that text costs, with no per-label work.
class HandFilledText : public Node {
public:
    // The node comes back autoreleased, so the caller must add it to a parent before the pool is
    // next cleared.
    static HandFilledText* create()
    {
        auto* node = new HandFilledText;
        node->autorelease();
        return node;
    }

    // Copies the labels' quads as they stand; their colour is the text colour
    // over the white letters, as the labels' own program draws them.
    void fillFrom(const std::vector<Label*>& labels)
    {
        // Refills from scratch on each call. One command carries one texture and one blend
        // function, and those of the last label stand for all, so the labels passed in must share
        // them; here they all use the same font and size.
        _quads.clear();
        for (Label* label : labels) {
            TextureAtlas* atlas = label->getTextureAtlas();
            const Mat4 toWorld = label->getNodeToWorldTransform();
            const Color4B colour = label->getTextColor();
            _texture = atlas->getTexture()->getName();
            _blend = label->getBlendFunc();
            for (std::ptrdiff_t i = 0; i < atlas->getTotalQuads(); ++i) {
                // A copy, so that moving and colouring the corners leaves the label's own quads
                // alone.
                V3F_C4B_T2F_Quad quad = atlas->getQuads()[i];
                for (V3F_C4B_T2F* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
                    toWorld.transformPoint(&corner->vertices);
                    corner->colors = colour;
                }
                _quads.push_back(quad);
            }
        }
    }

    std::size_t quadCount() const { return _quads.size(); }

    void draw(Renderer* renderer, const Mat4& /*transform*/, uint32_t /*flags*/) override
    {
        // The quads are in world space already: the program's model-view is the identity.
        _command.init(_globalZOrder, _texture, _program, _blend, _quads.data(), std::ptrdiff_t(_quads.size()),
                      Mat4::IDENTITY);
        // The renderer is handed the command's address, and the command that of the quads, so both
        // are members rather than locals. Refill the buffer between frames, not during a draw.
        renderer->addCommand(&_command);
    }

private:
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _command;
    GLProgramState* _program = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureA8Color");
    unsigned int _texture = 0;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

// Switches between two scenes: one with the 1,000 labels, one with a single node holding the same
// quads. The label frames include setting 500 new texts; the buffer frames only draw, since the
// copying happens outside their clock.
void BM_FrameOf500ChangingAnd500StillLabels(benchmark::State& state)
{
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    Scene* labelScene = Scene::create();
    Scene* bufferScene = Scene::create();
    // Replacing a scene makes the director let go of it, yet both scenes come back every round.
    // These references keep them, with their labels and buffer, alive until the releases at the
    // end.
    labelScene->retain();
    bufferScene->retain();
    std::vector<Label*> changing;
    std::vector<Label*> all;
    for (int i = 0; i < 2 * kCounterLabels; ++i) {
        const bool still = i >= kCounterLabels;
        Label* label = Label::createWithTTF(TTFConfig(kFont, 14), still ? "still " + std::to_string(i) : "0");
        if (!label) {
            state.SkipWithError("DejaVu Sans cannot be opened");
            return;
        }
        if (still) {
            label->setTextColor(Color4B(255, 220, 80, 255));
        }
        // A changing label and the still one 500 places later share a slot, the still one 38
        // points to the right. The last slot, 499, puts them at x 722 and 760, y 575.5, inside the
        // view.
        const int slot = i % kCounterLabels;
        label->setPosition(float(20 + (slot % 10) * 78 + (still ? 38 : 0)), float(12 + (slot / 10) * 11.5f));
        labelScene->addChild(label);
        (still ? all : changing).push_back(label);
    }
    // Until here the list holds only the still labels. Putting the changing ones in front gives
    // the order in which the labels joined their scene, so the buffer holds the quads in that
    // order too.
    all.insert(all.begin(), changing.begin(), changing.end());
    HandFilledText* buffer = HandFilledText::create();
    bufferScene->addChild(buffer);

    int counter = 0;
    auto labelFrame = [&] {
        const auto start = Clock::now();
        ++counter;
        for (std::size_t i = 0; i < changing.size(); ++i) {
            changing[i]->setString(std::to_string(counter * 7 + int(i)));
        }
        director->drawScene();
        glFinish();
        PoolManager::getInstance()->getCurrentPool()->clear();
        return millisecondsSince(start);
    };
    // The same steps as a label frame without the new texts, so the two times can be compared.
    auto bufferFrame = [&] {
        const auto start = Clock::now();
        director->drawScene();
        glFinish();
        PoolManager::getInstance()->getCurrentPool()->clear();
        return millisecondsSince(start);
    };
    // Switching scenes includes a frame of its own, so that no timed frame pays for the change.
    auto showLabels = [&] {
        director->replaceScene(labelScene);
        director->drawScene();  // the scene change takes effect at the next frame
    };
    auto showBuffer = [&] {
        director->replaceScene(bufferScene);
        director->drawScene();
    };

    showLabels();
    for (int i = 0; i < 5; ++i) {
        labelFrame();
    }
    std::vector<double> labelTimes;
    std::vector<double> bufferTimes;
    std::ptrdiff_t labelDraws = 0;
    std::ptrdiff_t bufferDraws = 0;
    for (auto _ : state) {
        // Rounds of each side in turn, so drift in the machine's load falls on both.
        showLabels();
        // Ends up holding the fourth label frame, which becomes the iteration's time; the medians
        // use all four, 120 samples a side over 30 iterations.
        double ms = 0;
        for (int i = 0; i < 4; ++i) {
            ms = labelFrame();
            labelTimes.push_back(ms);
        }
        // Must be read before the buffer scene is drawn, which would replace the count.
        labelDraws = renderer->getDrawnBatches();
        // The texts have not changed since the last label frame, so the copy matches exactly what
        // that frame drew.
        buffer->fillFrom(all);
        showBuffer();
        for (int i = 0; i < 4; ++i) {
            bufferTimes.push_back(bufferFrame());
        }
        bufferDraws = renderer->getDrawnBatches();
        state.SetIterationTime(ms / 1000.0);
    }
    const double labelMs = median(labelTimes);
    const double bufferMs = median(bufferTimes);
    state.counters["median_ms"] = labelMs;
    state.counters["one_buffer_ms"] = bufferMs;
    state.counters["labels_over_one_buffer"] = labelMs / bufferMs;
    state.counters["draw_calls"] = double(labelDraws);
    state.counters["one_buffer_draw_calls"] = double(bufferDraws);
    state.counters["quads"] = double(buffer->quadCount());
    std::printf("500 changing + 500 still labels: median %.2f ms, %td draw calls; one buffer of the same %zu quads: "
                "%.2f ms, %td draw calls; ratio %.2f\n",
                labelMs, labelDraws, buffer->quadCount(), bufferMs, bufferDraws, labelMs / bufferMs);
    // The extra frame makes the replacement take effect, so the director has moved on before the
    // scenes lose their last references here.
    director->replaceScene(Scene::create());
    director->drawScene();
    labelScene->release();
    bufferScene->release();
}
BENCHMARK(BM_FrameOf500ChangingAnd500StillLabels)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    GLView* view = GLView::createWithRect("labels", Rect(0, 0, kWidth, kHeight));
    if (!view) {
        std::fprintf(stderr, "no GL window: run under tools/with-display.sh\n");
        return 1;
    }
    // The design size equals the window size, so positions in the benchmarks are window pixels.
    view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::STRETCH);
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    director->setProjection(Director::Projection::_2D);
    // Gives the director a running scene, which the benchmarks then replace with their own.
    director->runWithScene(Scene::create());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
