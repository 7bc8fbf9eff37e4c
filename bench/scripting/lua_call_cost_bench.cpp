// What one bound call costs from Lua, net of the loop around it, beside a
// plain C function and a plain userdata method (luaL_checkudata, methods in
// a table as __index) in the same VM. The summary after the runs gives each
// bound call as a multiple of the plain method of the same shape. The
// sprite calls need a GL context: run with tools/with-display.sh. Times are
// the thread's CPU time, so a busy machine slows the runs but not the figures.
// Under callgrind the program counts instructions instead: each case runs
// once warm and once between a zeroing and a dump of the counters named
// after it, which tools/bench-lua.sh reads (the same counts on every run,
// whatever else the machine does).
#include "../sprites/BunnymarkScene.h"

#include "2d/LayerColor.h"
#include "2d/Sprite.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaStack.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace brim;

constexpr int kCalls = 200000;
constexpr const char* kPointClass = "bench.Point";

struct Point {
    double x;
    double y;
};

int pointGetX(lua_State* L)
{
    lua_pushnumber(L, static_cast<Point*>(luaL_checkudata(L, 1, kPointClass))->x);
    return 1;
}

int pointSetPosition(lua_State* L)
{
    auto* point = static_cast<Point*>(luaL_checkudata(L, 1, kPointClass));
    point->x = luaL_checknumber(L, 2);
    point->y = luaL_checknumber(L, 3);
    return 0;
}

int plainFunction(lua_State* L)
{
    lua_pushnumber(L, 1);
    return 1;
}

void pushPoint(lua_State* L)
{
    new (lua_newuserdata(L, sizeof(Point))) Point{0, 0};
    if (luaL_newmetatable(L, kPointClass)) {
        const luaL_Reg methods[] = {{"getX", pointGetX}, {"setPosition", pointSetPosition}, {nullptr, nullptr}};
        lua_newtable(L);
        luaL_register(L, nullptr, methods);
        lua_setfield(L, -2, "__index");
    }
    lua_setmetatable(L, -2);
}

lua_State* scriptState() { return LuaEngine::getInstance()->getLuaStack()->getLuaState(); }

/** The global objects the loops call: o is set per case. */
void setUpObjects(lua_State* L)
{
    pushPoint(L);
    lua_setglobal(L, "point");
    lua_register(L, "plainFunction", plainFunction);
    Node* node = Node::create();
    node->retain();
    pushObjectToLua(L, "cc.Node", node);
    lua_setglobal(L, "node");
    Sprite* sprite = Sprite::create();
    sprite->retain();
    pushObjectToLua(L, "cc.Sprite", sprite);
    lua_setglobal(L, "sprite");
    // Five classes deep: LayerGradient, LayerColor, Layer, Node, Ref.
    LayerGradient* gradient = LayerGradient::create();
    gradient->retain();
    pushObjectToLua(L, "cc.LayerGradient", gradient);
    lua_setglobal(L, "gradient");
}

struct Case {
    const char* name;
    const char* call;       // the loop body, i the loop counter
    const char* plainPeer;  // the plain method it is compared with, or null
};

const Case kCases[] = {
    {"empty loop", "", nullptr},
    {"plain C function", "plainFunction()", nullptr},
    {"userdata getX()", "point:getX()", nullptr},
    {"userdata setPosition(x, y)", "point:setPosition(i, i)", nullptr},
    {"Node:getPositionX()", "node:getPositionX()", "userdata getX()"},
    {"Sprite:getPositionX()", "sprite:getPositionX()", "userdata getX()"},
    {"LayerGradient:getPositionX()", "gradient:getPositionX()", "userdata getX()"},
    {"Sprite:setPosition(x, y)", "sprite:setPosition(i, i)", "userdata setPosition(x, y)"},
};

std::map<std::string, double> nsPerCall;

/** Compiles the loop once; runs it with n calls. */
int compileLoop(lua_State* L, const Case& c)
{
    const std::string code = std::string("return function(n) for i = 1, n do ") + c.call + " end end";
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        std::fprintf(stderr, "%s: %s\n", c.name, lua_tostring(L, -1));
        return LUA_NOREF;
    }
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

void BM_CallCost(benchmark::State& state, const Case& c)
{
    lua_State* L = scriptState();
    const int loop = compileLoop(L, c);
    if (loop == LUA_NOREF) {
        state.SkipWithError("the loop does not compile");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
        lua_pushinteger(L, kCalls);
        const double start = bunnymark::threadSeconds();
        const int status = lua_pcall(L, 1, 0, 0);
        const double elapsed = bunnymark::threadSeconds() - start;
        if (status != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            lua_pop(L, 1);
            break;
        }
        state.SetIterationTime(elapsed);
        samples.push_back(elapsed * 1e9 / kCalls);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, loop);
    if (samples.empty()) {
        return;
    }
    // The fastest run: whatever else the machine does only ever adds time.
    const double fastest = *std::min_element(samples.begin(), samples.end());
    nsPerCall[c.name] = c.call[0] == '\0' ? fastest : std::max(0.0, fastest - nsPerCall["empty loop"]);
    state.counters["ns_per_call"] = nsPerCall[c.name];
    state.SetItemsProcessed(state.iterations() * kCalls);
}

bool runLoop(lua_State* L, int loop, int calls)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
    lua_pushinteger(L, calls);
    if (lua_pcall(L, 1, 0, 0) == 0) {
        return true;
    }
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    lua_pop(L, 1);
    return false;
}

/** One dump per case, named "calls=N case=NAME", of the measured run alone. */
int countInstructions(lua_State* L)
{
    for (const Case& c : kCases) {
        const int loop = compileLoop(L, c);
        // The warm run lets LuaJIT compile its trace outside the count.
        if (loop == LUA_NOREF || !runLoop(L, loop, kCalls)) {
            return 1;
        }
        CALLGRIND_ZERO_STATS;
        const bool ran = runLoop(L, loop, kCalls);
        const std::string name = "calls=" + std::to_string(kCalls) + " case=" + c.name;
        CALLGRIND_DUMP_STATS_AT(name.c_str());
        luaL_unref(L, LUA_REGISTRYINDEX, loop);
        if (!ran) {
            return 1;
        }
    }
    return 0;
}

void printSummary()
{
    std::printf("\nnet ns per call (loop subtracted), and the bound calls against the plain method:\n");
    for (const Case& c : kCases) {
        if (c.call[0] == '\0') {
            continue;
        }
        std::printf("  %-30s %7.1f ns", c.name, nsPerCall[c.name]);
        if (c.plainPeer && nsPerCall[c.plainPeer] > 0) {
            std::printf("   %.2fx %s", nsPerCall[c.name] / nsPerCall[c.plainPeer], c.plainPeer);
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (!bunnymark::openView("lua call cost")) {
        return 1;
    }
    lua_State* L = scriptState();
    lua_getglobal(L, "jit");
    std::printf("script VM: %s\n", lua_istable(L, -1) ? "LuaJIT" : "Lua 5.1");
    lua_pop(L, 1);
    setUpObjects(L);
    if (RUNNING_ON_VALGRIND) {
        return countInstructions(L);
    }
    // Registered in this order, so the empty loop is measured first.
    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark(c.name, [&c](benchmark::State& state) { BM_CallCost(state, c); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
