// Runs the Lua scripts under lua/ against a real Lua 5.1 state with "ai" in
// package.preload, the way the game's script start provides it.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "../scripting/LuaScriptSuite.h"
#include "CardTestUtil.h"
#include "lua/AiLuaModule.h"

namespace {

// A fresh state with the standard libraries and "ai" waiting in
// package.preload.
lua_State* newStateWithAi() { return brimtest::newLuaStateWithPreloads({{"ai", openAiModule}}); }

class AiLuaScript : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // A neutral draw: no whim bids, the first of tied splits.
    setAiRandomSource(&random_);
    L_ = newStateWithAi();
    lua_pushstring(L_, AI_LUA_TEST_DIR);
    lua_setglobal(L_, "AI_TEST_DIR");
  }
  void TearDown() override {
    lua_close(L_);
    setAiRandomSource(nullptr);
  }

  cardtest::ConstantRandom random_{50};
  lua_State* L_ = nullptr;
};

TEST_P(AiLuaScript, Passes) {
  const std::string path = std::string(AI_LUA_TEST_DIR) + "/" + GetParam();
  if (luaL_dofile(L_, path.c_str()) != 0) FAIL() << lua_tostring(L_, -1);
}

INSTANTIATE_TEST_SUITE_P(Scripts, AiLuaScript,
                         testing::ValuesIn(brimtest::luaTestScripts(AI_LUA_TEST_DIR)),
                         brimtest::luaScriptTestName);

TEST(AiModule, RequireGivesTheTableWithBothFunctions) {
  lua_State* L = newStateWithAi();
  ASSERT_EQ(luaL_dostring(L, "local ai = require('ai')\n"
                             "assert(type(ai.can_bid) == 'function')\n"
                             "assert(type(ai.get_draft_cards) == 'function')\n"
                             "assert(package.loaded.ai == ai)\n"),
            0)
      << lua_tostring(L, -1);
  lua_close(L);
}

}  // namespace
