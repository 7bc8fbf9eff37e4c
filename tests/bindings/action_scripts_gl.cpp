// Scripts create, combine and run actions, grid effects and transitions
// through "cc" in a real Lua state, with the Director stepping a 480 x 320
// window at a fixed delta, and read the nodes' state back.

#include <gtest/gtest.h>

#include "../transitions/transition_test_context.h"
#include "ActionNatives.h"
#include "BindingTestSupport.h"

namespace {

using brim::testing::TransitionTestContext;

class ActionScripts : public TransitionTestContext {
protected:
    void SetUp() override {
        TransitionTestContext::SetUp();
        runOutgoing();
        bindtest::openActionNatives(core.state());
        lua_register(core.state(), "frames", &ActionScripts::frames);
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

    bindtest::ScopedCoreState core;
};

TEST_F(ActionScripts, ActionsMadeFromLuaMoveTheirNodes) { EXPECT_EQ(runScript("actions.lua"), ""); }

TEST_F(ActionScripts, GridEffectsDeformOnlyGridNodes) { EXPECT_EQ(runScript("grid_effects.lua"), ""); }

TEST_F(ActionScripts, TransitionsMadeFromLuaHandOverTheirScene) { EXPECT_EQ(runScript("transitions.lua"), ""); }

}  // namespace
