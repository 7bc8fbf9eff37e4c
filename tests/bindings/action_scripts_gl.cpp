// Scripts create, combine and run actions, grid effects and transitions
// through "cc" in a real Lua state, with the Director stepping a 480 x 320
// window at a fixed delta, and read the nodes' state back.

#include <gtest/gtest.h>

#include "../support/LogCapture.h"
#include "../transitions/transition_test_context.h"
#include "2d/TiledGrid3D.h"
#include "2d/actions/Actions.h"
#include "BindingTestSupport.h"
#include "scripting/lua/generated/BindingSupport.h"

namespace {

using brim::testing::TransitionTestContext;

class ActionScripts : public TransitionTestContext {
protected:
    void SetUp() override {
        TransitionTestContext::SetUp();
        runOutgoing();
        lua_register(core.state(), "frames", &ActionScripts::frames);
        lua_register(core.state(), "sameTiles", &ActionScripts::sameTiles);
        lua_register(core.state(), "orientation", &ActionScripts::orientation);
        lua_register(core.state(), "pixel", &ActionScripts::pixel);
    }

    std::string runScript(const char* name) {
        return core.run(std::string("dofile('" BRIM_BINDINGS_SCRIPTS "/") + name + "')");
    }

    /** frames(n): n fixed steps of the scheduler, each with its frame. */
    static int frames(lua_State* L) {
        for (int i = 0, n = int(luaL_checkinteger(L, 1)); i < n; ++i) frame();
        return 0;
    }

    /** pixel(fx, fy): the red, green and blue of the window at that share of its size. */
    static int pixel(lua_State* L) {
        const brim::testing::Colour colour = pixelAt(float(luaL_checknumber(L, 1)), float(luaL_checknumber(L, 2)));
        for (int channel : colour) lua_pushinteger(L, channel);
        return 3;
    }

    template <class T>
    static T* objectAt(lua_State* L, int index, const char* type) {
        void* pointer = nullptr;
        if (!brim::bind::objectPointer(L, index, brim::bind::coreClassKey(type), &pointer)) return nullptr;
        return brim::bind::castUserdata<T>(L, index, pointer);
    }

    /** sameTiles(a, b): whether two tiled effects of one grid size hold the
     *  same quad on every tile, which no Lua method shows. */
    static int sameTiles(lua_State* L) {
        auto* a = objectAt<brim::TiledGrid3DAction>(L, 1, "cc.TiledGrid3DAction");
        auto* b = objectAt<brim::TiledGrid3DAction>(L, 2, "cc.TiledGrid3DAction");
        if (!a || !b || !(a->getGridSize() == b->getGridSize())) return 0;
        bool same = true;
        for (int x = 0; x < int(a->getGridSize().width); ++x) {
            for (int y = 0; y < int(a->getGridSize().height); ++y) {
                const brim::Quad3 qa = a->getTile(brim::Vec2(float(x), float(y)));
                const brim::Quad3 qb = b->getTile(brim::Vec2(float(x), float(y)));
                same = same && qa.bl == qb.bl && qa.br == qb.br && qa.tl == qb.tl && qa.tr == qb.tr;
            }
        }
        lua_pushboolean(L, same);
        return 1;
    }

    /** orientation(t): the orientation of an oriented transition, which no Lua method shows. */
    static int orientation(lua_State* L) {
        auto* transition = objectAt<brim::TransitionSceneOriented>(L, 1, "cc.TransitionSceneOriented");
        if (!transition) return 0;
        lua_pushinteger(L, transition->getOrientation());
        return 1;
    }

    bindtest::ScopedCoreState core;
};

TEST_F(ActionScripts, ActionsMadeFromLuaMoveTheirNodes) { EXPECT_EQ(runScript("actions.lua"), ""); }

TEST_F(ActionScripts, GridEffectsDeformOnlyGridNodes) { EXPECT_EQ(runScript("grid_effects.lua"), ""); }

TEST_F(ActionScripts, TransitionsMadeFromLuaHandOverTheirScene) { EXPECT_EQ(runScript("transitions.lua"), ""); }

}  // namespace

namespace {

// Counts and durations a careless script passes: -1 wrapped to 4.3 billion
// repeats run in one frame, a NaN duration never ended, a span outside an
// animation gave NaN and negative durations. Each is refused or taken as no
// time with one line, and the game goes on.
TEST_F(ActionScripts, CountsAndDurationsOutOfRangeAreRefusedWithOneLine) {
    const struct {
        const char* script;
        const char* line;
    } cases[] = {
        {"assert(cc.Repeat:create(cc.Show:create(), -1) == nil)", "got the number -1"},
        {"assert(cc.Repeat:create(cc.Show:create(), 2^32) == nil)", "got the number 4.29497e+09"},
        {"local node = cc.Node:create() cc.Director:getInstance():getRunningScene():addChild(node)\n"
         "node:runAction(cc.MoveBy:create(0/0, {x = 5, y = 0})) frames(2)\n"
         "assert(node:getNumberOfRunningActions() == 0 and node:getPositionX() == 5)",
         "nan is no time span"},
        {"assert(cc.DelayTime:create(-4):getDuration() < 1e-6)", "a duration of -4"},
    };
    // Each refusal a while after the last: repeats of one call are otherwise
    // folded into a count.
    static double now = 0;
    brim::bind::setRefusalClock([] { return now += 2.0; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        brim::testing::LogCapture log;
        EXPECT_EQ(core.run(c.script), "");
        const std::vector<std::string> lines = log.take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    }
    brim::bind::setRefusalClock(nullptr);
    // A count in range still repeats.
    EXPECT_EQ(core.run("assert(cc.Repeat:create(cc.Show:create(), 3))"), "");
}

}  // namespace
