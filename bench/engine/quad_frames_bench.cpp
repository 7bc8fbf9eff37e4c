// Frame time and draw calls for N same-texture sprites' quad commands going
// through the renderer, on a hidden window. Run with tools/with-display.sh.
#include "../support/BenchGLWindow.h"
#include "director/Director.h"
#include "foundation/Types.h"
#include "foundation/math/Mat4.h"
#include "renderer/GLProgramState.h"
#include "renderer/QuadCommand.h"
#include "renderer/Renderer.h"

#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace brim;

// Makes a one-pixel opaque white texture and leaves it bound. It needs a current GL context, and
// the caller owns the returned name.
GLuint makeWhiteTexture()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    return texture;
}

void BM_SameTextureQuadFrame(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    // Static, so the texture is made on the first call, after main has opened the window, and then
    // shared by all three sizes.
    static const GLuint texture = makeWhiteTexture();
    GLProgramState* sprites = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
    Renderer* renderer = Director::getInstance()->getRenderer();

    std::vector<V3F_C4B_T2F_Quad> quads(count);
    // The renderer is handed pointers to these commands, and they to the quads, so the vectors get
    // their full size up front and must not grow while frames are drawn.
    std::vector<QuadCommand> commands(count);
    std::vector<Mat4> transforms(count);
    for (std::size_t i = 0; i < count; ++i) {
        V3F_C4B_T2F_Quad& quad = quads[i];
        const Color4B colour(255, 255, 255, 255);
        quad.bl = {Vec3(0, 0, 0), colour, Tex2F(0, 1)};
        quad.br = {Vec3(8, 0, 0), colour, Tex2F(1, 1)};
        quad.tl = {Vec3(0, 8, 0), colour, Tex2F(0, 0)};
        quad.tr = {Vec3(8, 8, 0), colour, Tex2F(1, 0)};
        // The 8-unit quads tile 120 columns by 80 rows, which covers 960 x 640. Quad 250 goes to
        // (80, 16); from quad 9,600 on, placement starts again at the first row and overlaps.
        Mat4::createTranslation(static_cast<float>(i % 120) * 8, static_cast<float>(i / 120 % 80) * 8, 0,
                                &transforms[i]);
    }

    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        for (std::size_t i = 0; i < count; ++i) {
            // Setting up and queueing the commands is part of the timed loop, so the figure
            // includes submission as well as rendering.
            commands[i].init(0, texture, sprites, BlendFunc::ALPHA_PREMULTIPLIED, &quads[i], 1, transforms[i]);
            renderer->addCommand(&commands[i]);
        }
        renderer->render();
        // Without this the loop could end while GL still had drawing to do, and the time would
        // come out too short.
        glFinish();
    }
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawnBatches());
    state.counters["vertices"] = static_cast<double>(renderer->getDrawnVertices());
    // Only the 10,000-quad size is held to the limit; the other two just report their counts.
    if (count == 10000 && renderer->getDrawnBatches() > 2) {
        state.SkipWithError("10,000 quads of one material took more than 2 draw calls");
    }
}
BENCHMARK(BM_SameTextureQuadFrame)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The benchmarks call GL directly, so the window and its context must exist before they run
    // and be closed only afterwards.
    GLFWwindow* window = brim::bench::openBenchWindow(960, 640, "quad frames");
    if (!window) {
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    brim::testing::closeHiddenGLWindow(window);
    return 0;
}
