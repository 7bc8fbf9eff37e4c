// The Lua bunnymark: bunnymark.lua, run by the engine's Lua engine in an
// 800 x 600 window, moves N sprites of one 32 x 32 texture every frame. Each
// run reports the median and 95th-percentile frame time, the draw calls of a
// frame and the time of the script's update alone (the thread's CPU time);
// the "script only" runs leave drawing out. After the runs, the largest N whose frames stay within
// 16.7 ms at the 95th percentile. Run with tools/with-display.sh.
#include "../sprites/BunnymarkScene.h"

#include "foundation/AutoreleasePool.h"
#include "foundation/ScriptSupport.h"
#include "renderer/Renderer.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaStack.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <cstdio>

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
}
BENCHMARK(BM_LuaBunnymark)
    ->ArgNames({"n", "draw"})
    ->ArgsProduct({{1000, 10000, 50000}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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

}  // namespace

int main(int argc, char** argv)
{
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportLargestCountWithinBudget();
    return 0;
}
