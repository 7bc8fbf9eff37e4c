// The distance-field fill of the ASCII set at size 50, against the plain
// fill of the same set in the same iteration: the ratio is what the
// distance transform costs. Run with tools/with-display.sh.
#include "../../tests/support/BenchmarkWindow.h"
#include "director/Director.h"
#include "renderer/FontAtlas.h"
#include "renderer/FontFreeType.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace brim;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Seconds to make an atlas that fills the ASCII set at once.
double fillSeconds(bool distanceField)
{
    const auto start = std::chrono::steady_clock::now();
    FontFreeType* font = FontFreeType::create(kFont, 50, GlyphCollection::ASCII, nullptr, distanceField, 0);
    if (!font) {
        return -1;
    }
    FontAtlas* atlas = font->createFontAtlas();
    glFinish();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    atlas->release();
    return elapsed.count();
}

void BM_DistanceFieldFillOfAscii(benchmark::State& state)
{
    // The first fill also starts GL's texture machinery: keep that out of both.
    static const bool warm = fillSeconds(false) >= 0 && fillSeconds(true) >= 0;
    (void)warm;
    double plainTotal = 0;
    double fieldTotal = 0;
    for (auto _ : state) {
        const double plain = fillSeconds(false);
        const double field = fillSeconds(true);
        if (plain < 0 || field < 0) {
            state.SkipWithError("DejaVu Sans cannot be opened");
            return;
        }
        plainTotal += plain;
        fieldTotal += field;
        state.SetIterationTime(field);
    }
    state.counters["plain_ms"] = plainTotal * 1000 / double(state.iterations());
    state.counters["field_over_plain"] = fieldTotal / plainTotal;
}
BENCHMARK(BM_DistanceFieldFillOfAscii)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    GLFWwindow* window = brim::testing::openBenchmarkWindow(64, 64, "distance field fill");
    if (!window) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    brim::testing::closeHiddenGLWindow(window);
    return 0;
}
