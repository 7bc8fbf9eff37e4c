// A bound method against the least a script call to the same engine
// operation can cost: a plain lua_CFunction, registered in the same VM, that
// takes the object as a light userdata and makes the same C++ call with the
// same arguments, checking nothing. Each case makes 1,000,000 calls from one
// Lua loop; the figures are the fastest of several runs, net of the empty
// loop, in the thread's CPU time (a busy machine slows runs, never speeds
// them), the bound and plain runs of a case taken in turn. "C call" is the
// VM's own cost of calling a C function that does nothing, the floor under
// both columns. Run under tools/with-display.sh: the sprite needs a GL
// context. An argument runs only the cases whose name holds it, for a
// profiler. The last line gives what the checks a bound setVisible makes
// beyond the plain one cost at least: the plain function making the same
// three extra VM calls (the block's size, the argument count and the
// boolean's type) and checking nothing with them. Under callgrind the
// program counts instructions instead, the same on every run whatever else
// the machine does: each loop runs once warm and once between a zeroing and
// a dump of the counters named after it, which tools/bench-lua.sh reads.
// On LuaJIT the hot methods (setPosition, getPositionX, setRotation,
// setVisible) call the engine through the FFI; the cases "its binding" call
// the lua_CFunction they fall back to, the only form on Lua 5.1.
#include "../sprites/BunnymarkScene.h"

#include "2d/Sprite.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaStack.h"
#include "ui/UIScrollView.h"

#include <lua.hpp>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace brim;

constexpr int kCalls = 1000000;
constexpr int kRuns = 7;
// Calls a counted loop makes under callgrind: fewer than timed, since the
// program runs many times slower there and a count needs no repeats.
constexpr int kCountedCalls = 200000;

Node* nodeArg(lua_State* L) { return static_cast<Node*>(lua_touserdata(L, 1)); }

int plainNothing(lua_State*) { return 0; }

int plainSetPosition(lua_State* L)
{
    nodeArg(L)->setPosition(float(lua_tonumber(L, 2)), float(lua_tonumber(L, 3)));
    return 0;
}

// The bound getPosition answers two numbers, x and y.
int plainGetPosition(lua_State* L)
{
    const Vec2& position = nodeArg(L)->getPosition();
    lua_pushnumber(L, position.x);
    lua_pushnumber(L, position.y);
    return 2;
}

int plainGetPositionX(lua_State* L)
{
    lua_pushnumber(L, nodeArg(L)->getPositionX());
    return 1;
}

int plainSetRotation(lua_State* L)
{
    nodeArg(L)->setRotation(float(lua_tonumber(L, 2)));
    return 0;
}

int plainSetVisible(lua_State* L)
{
    nodeArg(L)->setVisible(lua_toboolean(L, 2) != 0);
    return 0;
}

// The VM calls the bound setVisible makes beyond the plain one, their
// answers thrown away: the least its checks can cost through the Lua API.
int plainSetVisibleWithCheckCalls(lua_State* L)
{
    Node* node = nodeArg(L);
    volatile size_t blockSize = lua_objlen(L, 1);
    volatile int argc = lua_gettop(L);
    volatile int type = lua_type(L, 2);
    (void)blockSize, (void)argc, (void)type;
    node->setVisible(lua_toboolean(L, 2) != 0);
    return 0;
}

int plainScrollToPercentHorizontal(lua_State* L)
{
    static_cast<ui::ScrollView*>(lua_touserdata(L, 1))
        ->scrollToPercentHorizontal(float(lua_tonumber(L, 2)), float(lua_tonumber(L, 3)), lua_toboolean(L, 4) != 0);
    return 0;
}

struct Pair {
    const char* name;
    const char* bound;  // the loop body through the bindings, i the counter
    const char* plain;  // the same call through the plain function
};

const Pair kPairs[] = {
    {"setPosition(x, y)", "sprite:setPosition(i, i)", "plainSetPosition(spriteAddress, i, i)"},
    {"setPosition(x, y), its binding", "binding.setPosition(sprite, i, i)", "plainSetPosition(spriteAddress, i, i)"},
    {"getPosition()", "sprite:getPosition()", "plainGetPosition(spriteAddress)"},
    {"getPositionX()", "sprite:getPositionX()", "plainGetPositionX(spriteAddress)"},
    {"getPositionX(), its binding", "binding.getPositionX(sprite)", "plainGetPositionX(spriteAddress)"},
    {"setRotation(r)", "sprite:setRotation(i)", "plainSetRotation(spriteAddress, i)"},
    {"setRotation(r), its binding", "binding.setRotation(sprite, i)", "plainSetRotation(spriteAddress, i)"},
    {"setVisible(b)", "sprite:setVisible(true)", "plainSetVisible(spriteAddress, true)"},
    {"setVisible(b), its binding", "binding.setVisible(sprite, true)", "plainSetVisible(spriteAddress, true)"},
    {"scrollToPercentHorizontal(p, t, b)", "scroll:scrollToPercentHorizontal(50, 1, false)",
     "plainScrollToPercentHorizontal(scrollAddress, 50, 1, false)"},
    {"setVisible(b): plain + 3 VM calls", "plainSetVisibleWithCheckCalls(spriteAddress, true)",
     "plainSetVisible(spriteAddress, true)"},
};

void setUpGlobals(lua_State* L)
{
    lua_register(L, "plainNothing", plainNothing);
    lua_register(L, "plainSetPosition", plainSetPosition);
    lua_register(L, "plainGetPosition", plainGetPosition);
    lua_register(L, "plainGetPositionX", plainGetPositionX);
    lua_register(L, "plainSetRotation", plainSetRotation);
    lua_register(L, "plainSetVisible", plainSetVisible);
    lua_register(L, "plainSetVisibleWithCheckCalls", plainSetVisibleWithCheckCalls);
    lua_register(L, "plainScrollToPercentHorizontal", plainScrollToPercentHorizontal);
    Sprite* sprite = Sprite::create();
    sprite->retain();
    pushObjectToLua(L, "cc.Sprite", sprite);
    lua_setglobal(L, "sprite");
    lua_pushlightuserdata(L, static_cast<Node*>(sprite));
    lua_setglobal(L, "spriteAddress");
    ui::ScrollView* scroll = ui::ScrollView::create();
    scroll->retain();
    pushObjectToLua(L, "ccui.ScrollView", scroll);
    lua_setglobal(L, "scroll");
    lua_pushlightuserdata(L, scroll);
    lua_setglobal(L, "scrollAddress");
    // On LuaJIT a hot method is a Lua function calling the engine through
    // the FFI, which keeps the binding (a lua_CFunction) for the calls it
    // does not take: "binding" holds those, for the cases that call them
    // directly. On Lua 5.1 the binding is the method.
    luaL_dostring(L, R"(
      binding = {}
      for _, name in ipairs({"setPosition", "getPositionX", "setRotation", "setVisible"}) do
        local f = cc.Node[name]
        binding[name] = f
        for i = 1, 32 do
          local upvalue, value = debug.getupvalue(f, i)
          if upvalue == nil then break end
          if upvalue == "fallback" then binding[name] = value end
        end
      end
    )");
}

/** The loop "for i = 1, n do BODY end" as a function on the stack; false
 *  (with a line naming the body) when it does not compile. */
bool pushLoop(lua_State* L, const char* body)
{
    const std::string code = std::string("return function(n) for i = 1, n do ") + body + " end end";
    if (luaL_loadstring(L, code.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0) {
        return true;
    }
    std::fprintf(stderr, "%s: %s\n", body, lua_tostring(L, -1));
    lua_pop(L, 1);
    return false;
}

/** Runs the loop at the stack index, leaving it there; false (with a line
 *  naming the body) when it raises. */
bool runLoop(lua_State* L, int index, const char* body, int calls)
{
    lua_pushvalue(L, index);
    lua_pushinteger(L, calls);
    if (lua_pcall(L, 1, 0, 0) == 0) {
        return true;
    }
    std::fprintf(stderr, "%s: %s\n", body, lua_tostring(L, -1));
    lua_pop(L, 1);
    return false;
}

/** The fastest of the runs of each loop body, in ns per call, in the order
 *  given; empty when a loop does not compile or raises. The bodies run in
 *  turn, so a slow phase of a shared machine slows each of them alike rather
 *  than only the one measured while it lasts. */
std::vector<double> fastestNs(lua_State* L, const std::vector<const char*>& bodies)
{
    const int base = lua_gettop(L);
    for (const char* body : bodies) {
        if (!pushLoop(L, body)) {
            lua_settop(L, base);
            return {};
        }
    }
    std::vector<double> fastest(bodies.size(), 1e30);
    // The first round warms the caches and lets LuaJIT compile its traces.
    for (int run = 0; run <= kRuns; ++run) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            const double start = bunnymark::threadSeconds();
            const bool ran = runLoop(L, base + 1 + int(i), bodies[i], kCalls);
            const double elapsed = bunnymark::threadSeconds() - start;
            if (!ran) {
                lua_settop(L, base);
                return {};
            }
            if (run > 0) fastest[i] = std::min(fastest[i], elapsed * 1e9 / kCalls);
        }
    }
    lua_settop(L, base);
    return fastest;
}

/** Under callgrind: a warm run of the loop body, then a counted one between
 *  a zeroing and a dump of the counters named "calls=N case=NAME". */
bool countLoop(lua_State* L, const std::string& name, const char* body)
{
    if (!pushLoop(L, body)) {
        return false;
    }
    bool ran = runLoop(L, -1, body, kCountedCalls);
    if (ran) {
        CALLGRIND_ZERO_STATS;
        ran = runLoop(L, -1, body, kCountedCalls);
        const std::string dump = "calls=" + std::to_string(kCountedCalls) + " case=" + name;
        CALLGRIND_DUMP_STATS_AT(dump.c_str());
    }
    lua_pop(L, 1);
    return ran;
}

/** The instruction counts tools/bench-lua.sh reads: the empty loop, the
 *  call of a function doing nothing, and each case's two sides. */
int countInstructions(lua_State* L, const std::string& only)
{
    bool ran = countLoop(L, "empty loop", "") && countLoop(L, "C call", "plainNothing()");
    for (const Pair& pair : kPairs) {
        if (!ran) break;
        if (std::string(pair.name).find(only) == std::string::npos) continue;
        ran = countLoop(L, std::string("bound ") + pair.name, pair.bound) &&
              countLoop(L, std::string("plain ") + pair.name, pair.plain);
    }
    return ran ? 0 : 1;
}

void printLoad(const char* when)
{
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) {
        std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
    }
}

}  // namespace

/** One argument runs only the cases whose name holds it (for a profiler). */
int main(int argc, char** argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    if (!bunnymark::openView("lua bound call")) {
        return 1;
    }
    lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
    lua_getglobal(L, "jit");
    const bool luajit = lua_istable(L, -1);
    lua_pop(L, 1);
    setUpGlobals(L);
    if (RUNNING_ON_VALGRIND) {
        return countInstructions(L, only);
    }
    printLoad("before");
    const std::vector<double> floor = fastestNs(L, {"", "plainNothing()"});
    if (floor.empty()) {
        return 1;
    }
    const double loop = floor[0];
    const double nothing = floor[1];
    std::printf("script VM: %s, %d calls per case, fastest of %d runs, ns per call net of the loop (%.2f ns)\n",
                luajit ? "LuaJIT" : "Lua 5.1", kCalls, kRuns, loop);
    std::printf("  %-36s %8.1f ns\n", "C call (a function doing nothing)", nothing - loop);
    std::printf("  %-36s %8s %8s %7s\n", "call", "bound", "plain", "ratio");
    bool ran = true;
    for (const Pair& pair : kPairs) {
        if (std::string(pair.name).find(only) == std::string::npos) continue;
        const std::vector<double> sides = fastestNs(L, {pair.bound, pair.plain});
        if (sides.empty()) {
            ran = false;
            continue;
        }
        const double bound = sides[0];
        const double plain = sides[1];
        std::printf("  %-36s %8.1f %8.1f %7.2f\n", pair.name, bound - loop, plain - loop,
                    (bound - loop) / std::max(plain - loop, 1e-3));
    }
    printLoad("after");
    return ran ? 0 : 1;
}
