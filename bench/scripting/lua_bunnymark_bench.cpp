// The Lua bunnymark: bunnymark.lua, run by the engine's Lua engine in an
// 800 x 600 window, moves N sprites of one 32 x 32 texture every frame. Each
// run reports the median and 95th-percentile frame time, the draw calls of a
// frame and the time of the script's update alone (the thread's CPU time);
// the "script only" runs leave drawing out and end with the update against
// the same motion over plain Lua tables (bunnymark.lua's update_plain) in the
// same VM. The plain-GL runs are the
// machine's limit for the drawn ones: the same motion in a C++ loop, the same
// quads written into one buffer, uploaded and drawn by one draw, the buffers
// swapped as the Director swaps them; the drawn runs end with their frame
// against that one's. After the runs, the largest N whose frames stay within
// 16.7 ms at the 95th percentile. Run with tools/with-display.sh.
// Under callgrind the program counts instructions instead, the same on every
// run whatever else the machine does: one update of each of two sprite
// counts and the same two of the plain-table update (bunnymark.lua's
// update_plain), each between a zeroing and a dump of the counters named
// after it, which tools/bench-lua.sh reads. The difference of the two counts
// over the difference of the sprites is the update's cost a sprite with the
// frame's fixed cost taken out.
#include "../sprites/BunnymarkScene.h"

#include "foundation/AutoreleasePool.h"
#include "platform/GLView.h"
#include "platform/linux/HeapTuning.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "foundation/ScriptSupport.h"
#include "renderer/Renderer.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaStack.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

namespace {

using namespace brim;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 120;
constexpr int kWarmUpFrames = 10;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr double kDt = 1.0 / 60.0;

lua_State* scriptState() { return LuaEngine::getInstance()->getLuaStack()->getLuaState(); }

/** Calls the script's global function with the arguments pushed after it. */
bool callScript(lua_State* L, int argc)
{
    if (lua_pcall(L, argc, 0, 0) != 0) {
        std::fprintf(stderr, "bunnymark.lua: %s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
        return false;
    }
    return true;
}

bool setUpScene(int count)
{
    lua_State* L = scriptState();
    lua_getglobal(L, "setup");
    pushObjectToLua(L, "cc.Texture2D", bunnymark::bunnyTexture());
    lua_pushinteger(L, count);
    lua_pushinteger(L, 20240601);
    return callScript(L, 3);
}

struct FrameTimes {
    std::vector<double> frameMs;
    std::vector<double> scriptMs;
    std::ptrdiff_t drawCalls = 0;
};

// The drawn runs' median frame by sprite count, the script's and plain GL's.
std::map<int, double> gScriptDrawnMs;
std::map<int, double> gPlainDrawnMs;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/** One frame: the script's update, then (when drawing) the Director's frame. */
bool frame(bool draw, FrameTimes* times)
{
    lua_State* L = scriptState();
    const auto start = Clock::now();
    const double scriptStart = bunnymark::threadSeconds();
    lua_getglobal(L, "update");
    lua_pushnumber(L, kDt);
    if (!callScript(L, 1)) {
        return false;
    }
    const double scriptMs = (bunnymark::threadSeconds() - scriptStart) * 1e3;
    if (draw) {
        Director::getInstance()->drawScene();
        glFinish();
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    if (times) {
        times->scriptMs.push_back(scriptMs);
        times->frameMs.push_back(millisecondsSince(start));
        times->drawCalls = std::max(times->drawCalls, Director::getInstance()->getRenderer()->getDrawnBatches());
    }
    return true;
}

/** Sets up n sprites and runs the warm-up and the measured frames. */
bool measure(int count, bool draw, int frames, FrameTimes* times)
{
    if (!setUpScene(count)) {
        return false;
    }
    // The first drawn frame replaces the scene; script-only runs still need it once.
    Director::getInstance()->drawScene();
    for (int i = 0; i < kWarmUpFrames; ++i) {
        if (!frame(draw, nullptr)) {
            return false;
        }
    }
    for (int i = 0; i < frames; ++i) {
        if (!frame(draw, times)) {
            return false;
        }
    }
    return true;
}

bool setUpPlain(int count);

/** The median thread time of the plain-table update (update_plain) of n bunnies, in ms. */
double plainUpdateMs(int count)
{
    if (!setUpPlain(count)) return -1;
    lua_State* L = scriptState();
    std::vector<double> ms;
    for (int i = 0; i < kWarmUpFrames + kFrames; ++i) {
        const double start = bunnymark::threadSeconds();
        lua_getglobal(L, "update_plain");
        lua_pushnumber(L, kDt);
        if (!callScript(L, 1)) return -1;
        if (i >= kWarmUpFrames) ms.push_back((bunnymark::threadSeconds() - start) * 1e3);
    }
    return bunnymark::percentile(ms, 0.5);
}

void BM_LuaBunnymark(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool draw = state.range(1) != 0;
    FrameTimes times;
    for (auto _ : state) {
        times = FrameTimes();
        if (!measure(count, draw, kFrames, &times)) {
            state.SkipWithError("the script failed");
            return;
        }
    }
    const double median = bunnymark::percentile(times.frameMs, 0.5);
    const double p95 = bunnymark::percentile(times.frameMs, 0.95);
    const double script = bunnymark::percentile(times.scriptMs, 0.5);
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = p95;
    state.counters["script_ms"] = script;
    state.counters["draw_calls"] = double(draw ? times.drawCalls : 0);
    std::printf("lua bunnymark N=%d %s: median %.2f ms, p95 %.2f ms, script update %.2f ms, %td draw calls\n",
                count, draw ? "drawn" : "script only", median, p95, script, draw ? times.drawCalls : 0);
    if (draw) gScriptDrawnMs[count] = median;
    if (!draw) {
        // The same motion over plain Lua tables in this VM, timed the same way.
        const double plain = plainUpdateMs(count);
        double load[3] = {0, 0, 0};
        const bool loadKnown = getloadavg(load, 3) == 3;
        std::printf("lua bunnymark N=%d script update %.2f ms against %.2f ms over plain Lua tables: %.2f times "
                    "(load average %.2f)\n",
                    count, script, plain, plain > 0 ? script / plain : 0.0, loadKnown ? load[0] : -1.0);
    }
}
BENCHMARK(BM_LuaBunnymark)
    ->ArgNames({"n", "draw"})
    ->ArgsProduct({{1000, 10000, 50000}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

/** The bunnies as bunnymark.lua moves them, in plain arrays. */
struct PlainBunnies {
    std::vector<float> x, y, vx, vy;

    explicit PlainBunnies(int count) : x(count), y(count), vx(count), vy(count)
    {
        std::mt19937 random(20240601);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < count; ++i) {
            x[i] = unit(random) * bunnymark::kWidth;
            y[i] = unit(random) * bunnymark::kHeight;
            vx[i] = (unit(random) - 0.5f) * 600;
            vy[i] = (unit(random) - 0.5f) * 600;
        }
    }

    void move(int i, float dt)
    {
        constexpr float kGravity = -1800, kBounce = 0.85f;
        float nx = x[i] + vx[i] * dt, ny = y[i] + vy[i] * dt, nvy = vy[i] + kGravity * dt;
        if (nx < 0) {
            nx = 0, vx[i] = -vx[i];
        } else if (nx > bunnymark::kWidth) {
            nx = bunnymark::kWidth, vx[i] = -vx[i];
        }
        if (ny < 0) {
            ny = 0, nvy = -nvy * kBounce;
        } else if (ny > bunnymark::kHeight) {
            ny = bunnymark::kHeight, nvy = 0;
        }
        x[i] = nx, y[i] = ny, vy[i] = nvy;
    }
};

void setVertexPointers()
{
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F),
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
}

/** Indices of count quads in one buffer: 32-bit, so one draw holds them all. */
std::vector<GLuint> quadIndices(int count)
{
    std::vector<GLuint> indices(std::size_t(count) * 6);
    for (GLuint q = 0; q < GLuint(count); ++q) {
        const GLuint corner = q * 4;
        const GLuint quad[6] = {corner, corner + 1, corner + 2, corner + 3, corner + 2, corner + 1};
        std::copy(quad, quad + 6, indices.begin() + std::ptrdiff_t(q) * 6);
    }
    return indices;
}

/** The machine's limit for the drawn bunnymark of N: see the top of the file. */
void BM_PlainGLBunnymark(benchmark::State& state)
{
    const int count = int(state.range(0));
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor_noMVP");
    if (!program) {
        state.SkipWithError("the quad program is not in the cache");
        return;
    }
    PlainBunnies bunnies(count);
    std::vector<V3F_C4B_T2F_Quad> quads(static_cast<std::size_t>(count));
    const std::vector<GLuint> indices = quadIndices(count);
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(quads[0])), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const GLuint texture = bunnymark::bunnyTexture()->getName();
    const Color4B white(255, 255, 255, 255);
    constexpr float kHalf = 16;
    auto frame = [&] {
        for (int i = 0; i < count; ++i) {
            bunnies.move(i, float(kDt));
            const float x = bunnies.x[std::size_t(i)], y = bunnies.y[std::size_t(i)];
            V3F_C4B_T2F_Quad& quad = quads[std::size_t(i)];
            quad.bl = {Vec3(x - kHalf, y - kHalf, 0), white, Tex2F(0, 1)};
            quad.br = {Vec3(x + kHalf, y - kHalf, 0), white, Tex2F(1, 1)};
            quad.tl = {Vec3(x - kHalf, y + kHalf, 0), white, Tex2F(0, 0)};
            quad.tr = {Vec3(x + kHalf, y + kHalf, 0), white, Tex2F(1, 0)};
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        GL::bindVAO(0);
        program->use();
        program->setUniformsForBuiltins(Mat4::IDENTITY);
        GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        GL::bindTexture2D(texture);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(quads.size() * sizeof(quads[0])), quads.data());
        setVertexPointers();
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        Director::getInstance()->getOpenGLView()->swapBuffers();
        glFinish();
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    std::vector<double> frameMs;
    for (auto _ : state) {
        const auto start = Clock::now();
        frame();
        frameMs.push_back(millisecondsSince(start));
    }
    // The program, blend, texture and attributes went through the GL state
    // cache, so the engine's next draw still finds it true.
    glDeleteBuffers(2, buffers);
    const double median = bunnymark::percentile(frameMs, 0.5);
    state.counters["median_ms"] = median;
    gPlainDrawnMs[count] = median;
    std::printf("plain GL bunnymark N=%d: median %.2f ms, 1 draw call\n", count, median);
}
BENCHMARK(BM_PlainGLBunnymark)->ArgName("n")->Arg(10000)->Arg(50000)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void reportAgainstPlainGL()
{
    double load[3] = {0, 0, 0};
    const bool loadKnown = getloadavg(load, 3) == 3;
    for (const auto& [count, plainMs] : gPlainDrawnMs) {
        const auto script = gScriptDrawnMs.find(count);
        if (script == gScriptDrawnMs.end() || plainMs <= 0) continue;
        std::printf("lua bunnymark N=%d drawn: %.2f ms a frame against %.2f ms through plain GL: %.2f times "
                    "(load average %.2f)\n",
                    count, script->second, plainMs, script->second / plainMs, loadKnown ? load[0] : -1.0);
    }
}

double p95FrameMs(int count)
{
    FrameTimes times;
    if (!measure(count, true, 60, &times)) {
        return 1e9;
    }
    return bunnymark::percentile(times.frameMs, 0.95);
}

/** Doubles N until a frame misses the budget, then halves the gap to 100 sprites. */
void reportLargestCountWithinBudget()
{
    int within = 0;
    int beyond = 1000;
    while (p95FrameMs(beyond) <= kFrameBudgetMs) {
        within = beyond;
        beyond *= 2;
    }
    while (beyond - within > 100) {
        const int middle = (within + beyond) / 2;
        (p95FrameMs(middle) <= kFrameBudgetMs ? within : beyond) = middle;
    }
    std::printf("lua bunnymark: largest N with p95 <= %.1f ms: %d\n", kFrameBudgetMs, within);
}

bool setUpPlain(int count)
{
    lua_State* L = scriptState();
    lua_getglobal(L, "setup_plain");
    lua_pushinteger(L, count);
    lua_pushinteger(L, 20240601);
    return callScript(L, 2);
}

/** Under callgrind: warm frames of the update, then one counted between a
 *  zeroing and a dump named "calls=N case=NAME". */
bool countUpdate(const char* update, int count)
{
    lua_State* L = scriptState();
    for (int i = 0; i <= kWarmUpFrames; ++i) {
        if (i == kWarmUpFrames) CALLGRIND_ZERO_STATS;
        lua_getglobal(L, update);
        lua_pushnumber(L, kDt);
        if (!callScript(L, 1)) return false;
    }
    // calls=: one update moves each sprite once.
    const std::string dump = "calls=" + std::to_string(count) + " case=" + update;
    CALLGRIND_DUMP_STATS_AT(dump.c_str());
    return true;
}

constexpr int kCountedSprites[] = {2000, 10000};

int countInstructions()
{
    for (int count : kCountedSprites) {
        if (!setUpScene(count)) return 1;
        // The first drawn frame puts the scene in place, as in the timed runs;
        // the rasteriser's threads finish it before the counting starts.
        Director::getInstance()->drawScene();
        glFinish();
        if (!countUpdate("update", count) || !setUpPlain(count) || !countUpdate("update_plain", count)) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // As the game host does before its window: both sides keep the
    // rasteriser's per-frame buffers in the heap.
    platform::keepFrameBuffersInHeap();
    if (!bunnymark::openView("lua bunnymark")) {
        return 1;
    }
    LuaEngine* engine = LuaEngine::getInstance();
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    lua_State* L = scriptState();
    lua_getglobal(L, "jit");
    const bool jit = lua_istable(L, -1);
    lua_pop(L, 1);
    std::printf("script VM: %s\n", jit ? "LuaJIT" : "Lua 5.1");
    if (luaL_dofile(L, BRIM_BUNNYMARK_SCRIPT) != 0) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        return 1;
    }
    if (RUNNING_ON_VALGRIND) {
        return countInstructions();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportAgainstPlainGL();
    reportLargestCountWithinBudget();
    return 0;
}
