// Ten moving emitters of 1,000 textured, additive particles each, stepped by a
// fixed time step and drawn through the renderer, against a baseline in the
// same process that draws as many quads, turned and sized like the
// particles, with the same texture, program and blend through plain GL (one
// buffer upload and one draw per emitter). Each frame ends in glFinish, so
// both include the rasteriser alike; the output ends with the engine's
// median frame, and the median CPU time the frame takes on the calling
// thread, as ratios of the baseline's. Each run also counts the minor page
// faults a frame takes: the software rasteriser's per-frame memory is
// returned to the system by malloc and faulted in again, which costs more
// than the drawing, and malloc raises its thresholds after the first large
// block freed, so one run changes the next one's figure. Both sides
// therefore run twice, alternately: the second round compares them in the
// same allocator state, the one a game is in once it has freed a block of a
// few megabytes (a decoded 1,024 x 1,024 image, say: measured, that alone
// brings the first round to the second's figures). A third round runs with
// the thresholds the game host sets at start-up (platform/linux/HeapTuning.h)
// and ends the output with its frame and faults against the second round's.
// Run with tools/with-display.sh.
#include "../support/BenchGLWindow.h"
#include "../support/FrameTimer.h"
#include "../support/HeapFaults.h"
#include "2d/Node.h"
#include "2d/ParticleSystemQuad.h"
#include "foundation/AutoreleasePool.h"
#include "platform/linux/HeapTuning.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace brim;

constexpr int kWidth = 960;
constexpr int kHeight = 640;
constexpr int kEmitters = 10;
constexpr int kParticles = 1000;
constexpr int kFrames = 240;
constexpr int kWarmUpFrames = 30;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kTextureSide = 16;

// Each side runs twice, alternately, then once more with the host's heap
// thresholds; index 1 is the second round, kTunedRound the last.
constexpr int kRounds = 3;
constexpr int kTunedRound = 2;
bench::FrameTimes gEngine[kRounds]{};
bench::FrameTimes gBaseline[kRounds]{};
double gEngineFaults[kRounds]{};
long gEngineResidentKiB[kRounds]{};

template <typename Frame>
bench::FrameTimes timedFrames(benchmark::State& state, Frame&& frame, double* faultsPerFrame = nullptr)
{
    if (state.range(0) == kTunedRound && !platform::keepFrameBuffersInHeap()) {
        state.SkipWithError("the environment tunes the heap itself (GLIBC_TUNABLES or MALLOC_*)");
        return {};
    }
    const long faultsBefore = bench::minorFaults();
    const bench::FrameTimes times = bench::timeFrames(state, kWarmUpFrames, frame);
    const double faults = double(bench::minorFaults() - faultsBefore) / (kFrames + kWarmUpFrames);
    state.counters["faults_per_frame"] = faults;
    state.counters["resident_mib"] = double(bench::residentKiB()) / 1024.0;
    if (faultsPerFrame) {
        *faultsPerFrame = faults;
    }
    return times;
}

// A soft round spot, so the texture is sampled as a real one would be.
Texture2D* spotTexture()
{
    static Texture2D* texture = [] {
        std::vector<uint8_t> pixels(kTextureSide * kTextureSide * 4);
        const float centre = (kTextureSide - 1) * 0.5f;
        for (int y = 0; y < kTextureSide; ++y) {
            for (int x = 0; x < kTextureSide; ++x) {
                const float d = std::hypot(float(x) - centre, float(y) - centre) / centre;
                const auto alpha = uint8_t(255.0f * std::max(0.0f, 1.0f - d));
                uint8_t* pixel = &pixels[std::size_t((y * kTextureSide + x) * 4)];
                pixel[0] = pixel[1] = pixel[2] = 255;
                pixel[3] = alpha;
            }
        }
        auto* made = new Texture2D();
        made->initWithData(pixels.data(), pixels.size(), PixelFormat::RGBA8888, kTextureSide, kTextureSide,
                           Size(kTextureSide, kTextureSide));
        return made;
    }();
    return texture;
}

Vec2 emitterPosition(int emitter, int frame)
{
    const float t = float(frame) * kStep + float(emitter) * 0.6f;
    return Vec2(kWidth * 0.5f + std::cos(t * 0.7f) * 380.0f, kHeight * 0.5f + std::sin(t * 1.1f) * 250.0f);
}

// A fountain whose pool stays full: life and rate balance at 1,000 alive.
ParticleSystemQuad* fountain()
{
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(kParticles);
    system->setTexture(spotTexture());
    system->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
    system->setDuration(ParticleSystem::kDurationInfinity);
    system->setPositionType(ParticleSystem::PositionType::FREE);
    system->setLife(2.0f);
    system->setLifeVar(0.0f);
    system->setEmissionRate(kParticles / 2.0f);
    system->setAngle(90);
    system->setAngleVar(40);
    system->setSpeed(120);
    system->setSpeedVar(40);
    system->setGravity(Vec2(0, -80));
    system->setStartSize(12);
    system->setStartSizeVar(4);
    system->setEndSize(4);
    system->setStartColor(Color4F(1, 0.6f, 0.2f, 1));
    system->setStartColorVar(Color4F(0.1f, 0.1f, 0.1f, 0));
    system->setEndColor(Color4F(1, 0.1f, 0.0f, 0));
    system->setStartSpinVar(90);
    system->setEndSpin(180);
    return system;
}

void BM_Emitters(benchmark::State& state)
{
    Renderer* renderer = Director::getInstance()->getRenderer();
    Node* root = Node::create();
    root->retain();
    std::vector<ParticleSystemQuad*> systems;
    for (int i = 0; i < kEmitters; ++i) {
        ParticleSystemQuad* system = fountain();
        root->addChild(system);
        systems.push_back(system);
    }
    int frameNumber = 0;
    auto frame = [&] {
        for (int i = 0; i < kEmitters; ++i) {
            systems[std::size_t(i)]->setPosition(emitterPosition(i, frameNumber));
            systems[std::size_t(i)]->update(kStep);
        }
        ++frameNumber;
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->clean();
        root->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
        glFinish();
    };
    gEngine[state.range(0)] = timedFrames(state, frame, &gEngineFaults[state.range(0)]);
    gEngineResidentKiB[state.range(0)] = bench::residentKiB();
    state.counters["particles"] = double(systems.front()->getParticleCount() * kEmitters);
    root->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// The same number of quads, moved each frame by a plain loop so the CPU
// writes the geometry as the engine must, then uploaded and drawn.
void BM_PlainGL(benchmark::State& state)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor_noMVP");
    if (!program) {
        state.SkipWithError("the quad program is not in the cache");
        return;
    }
    std::vector<V3F_C4B_T2F_Quad> quads(kParticles);
    std::vector<uint16_t> indices(std::size_t(kParticles) * 6);
    TextureAtlas::fillQuadIndices(indices.data(), kParticles);
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(V3F_C4B_T2F_Quad)), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    int frameNumber = 0;
    auto frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        GL::bindVAO(0);
        program->use();
        program->setUniformsForBuiltins(Mat4::IDENTITY);
        GL::blendFunc(GL_SRC_ALPHA, GL_ONE);
        GL::bindTexture2D(spotTexture()->getName());
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        for (int e = 0; e < kEmitters; ++e) {
            const Vec2 at = emitterPosition(e, frameNumber);
            for (int i = 0; i < kParticles; ++i) {
                const float x = at.x + float((i * 37) % 200) - 100.0f;
                const float y = at.y + float((i * 53) % 200) - 100.0f;
                const Color4B colour(255, uint8_t(i), 40, 200);
                // Turned and sized as the particles are (they spin and
                // shrink from about 12 to 4), so the rasteriser gets quads
                // of the same kind: upright ones take a cheaper path.
                const float half = 2.0f + float((i * 29 + frameNumber) % 100) * 0.06f;
                const float radians = float((i * 41 + frameNumber * 3) % 360) * 0.017453292f;
                const float c = std::cos(radians) * half;
                const float sn = std::sin(radians) * half;
                V3F_C4B_T2F_Quad& quad = quads[std::size_t(i)];
                quad.bl = {Vec3(x - c + sn, y - sn - c, 0), colour, Tex2F(0, 1)};
                quad.br = {Vec3(x + c + sn, y + sn - c, 0), colour, Tex2F(1, 1)};
                quad.tl = {Vec3(x - c - sn, y - sn + c, 0), colour, Tex2F(0, 0)};
                quad.tr = {Vec3(x + c - sn, y + sn + c, 0), colour, Tex2F(1, 0)};
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(quads.size() * sizeof(V3F_C4B_T2F_Quad)), quads.data());
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
                                  reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
            glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F),
                                  reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
                                  reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
            glDrawElements(GL_TRIANGLES, kParticles * 6, GL_UNSIGNED_SHORT, nullptr);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        ++frameNumber;
        glFinish();
    };
    gBaseline[state.range(0)] = timedFrames(state, frame);
    glDeleteBuffers(2, buffers);
}

void registerRounds()
{
    for (int round = 0; round < kRounds; ++round) {
        const std::string suffix = round == kTunedRound ? "/tuned_heap" : "/round:" + std::to_string(round + 1);
        benchmark::RegisterBenchmark(("BM_Emitters" + suffix).c_str(), BM_Emitters)
            ->Arg(round)
            ->Iterations(kFrames)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_PlainGL" + suffix).c_str(), BM_PlainGL)
            ->Arg(round)
            ->Iterations(kFrames)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

void printRatios(const char* what, const bench::FrameTimes& engine, const bench::FrameTimes& baseline)
{
    if (engine.medianMs > 0 && baseline.medianMs > 0 && baseline.cpuMedianMs > 0) {
        std::printf("%s: %d emitters of %d particles: %.2f ms a frame against %.2f ms through plain GL: %.2f times; "
                    "CPU time of the drawing thread %.2f ms against %.2f ms: %.2f times\n",
                    what, kEmitters, kParticles, engine.medianMs, baseline.medianMs, engine.medianMs / baseline.medianMs,
                    engine.cpuMedianMs, baseline.cpuMedianMs, engine.cpuMedianMs / baseline.cpuMedianMs);
    }
}

void printHeapEffect(int before, int after)
{
    if (gEngine[before].medianMs > 0 && gEngine[after].medianMs > 0) {
        std::printf("host heap thresholds: engine frame %.2f ms against %.2f ms: %.2f times; %.0f page faults a frame "
                    "against %.0f; resident %ld KiB against %ld KiB\n",
                    gEngine[after].medianMs, gEngine[before].medianMs, gEngine[after].medianMs / gEngine[before].medianMs,
                    gEngineFaults[after], gEngineFaults[before], gEngineResidentKiB[after], gEngineResidentKiB[before]);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    GLFWwindow* window = brim::bench::openBenchWindow(kWidth, kHeight, "emitters");
    if (!window) {
        return 1;
    }
    registerRounds();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printRatios("first round", gEngine[0], gBaseline[0]);
    printRatios("second round", gEngine[1], gBaseline[1]);
    printRatios("host heap thresholds", gEngine[kTunedRound], gBaseline[kTunedRound]);
    printHeapEffect(0, kTunedRound);
    printHeapEffect(1, kTunedRound);
    benchmark::Shutdown();
    brim::testing::closeHiddenGLWindow(window);
    return 0;
}
