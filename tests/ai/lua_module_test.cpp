// Runs the Lua scripts under lua/ against a real Lua 5.1 state with "ai" in
// package.preload, the way the game's script start provides it.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CardTestUtil.h"
#include "lua/AiLuaModule.h"

namespace {

std::vector<std::string> luaTestScripts() {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(AI_LUA_TEST_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 9 && name.compare(name.size() - 9, 9, "_test.lua") == 0) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A fresh state with the standard libraries and "ai" waiting in
// package.preload.
lua_State* newStateWithAi() {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "preload");
  lua_pushcfunction(L, openAiModule);
  lua_setfield(L, -2, "ai");
  lua_settop(L, 0);
  return L;
}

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

INSTANTIATE_TEST_SUITE_P(Scripts, AiLuaScript, testing::ValuesIn(luaTestScripts()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(0, info.param.size() - 4);
                           std::replace_if(name.begin(), name.end(), [](char c) { return !isalnum(c); }, '_');
                           return name;
                         });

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
