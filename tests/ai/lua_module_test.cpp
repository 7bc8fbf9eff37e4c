// Runs the Lua scripts under lua/ against a real Lua 5.1 state with "ai" in
// package.preload, the way the game's script start provides it.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "foundation/Log.h"

#include "../scripting/LuaScriptSuite.h"
#include "../support/LogCapture.h"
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

// Whole deals played out as a game does, every seat asking for its move.
constexpr const char* kPlayedDeals = R"(
local ai = require("ai")
local seed = 12345
local function draw(n)
  seed = seed * 16807 % 2147483647
  return seed % n
end
local roles = {1, 2, 2}
for deal = 1, 20 do
  local deck = {}
  for code = 0, 53 do deck[#deck + 1] = code end
  for i = #deck, 2, -1 do
    local j = draw(i) + 1
    deck[i], deck[j] = deck[j], deck[i]
  end
  local hands = {{}, {}, {}}
  for i = 1, 51 do table.insert(hands[(i - 1) % 3 + 1], deck[i]) end
  for i = 52, 54 do table.insert(hands[1], deck[i]) end
  local played, seat, lastSeat, last = {}, 1, 0, {}
  for turn = 1, 300 do
    local move = assert(ai.get_draft_cards(hands[1], hands[2], hands[3], played, roles, lastSeat, last, seat))
    if #move.cards > 0 then
      local gone = {}
      for _, code in ipairs(move.cards) do
        gone[code] = true
        played[#played + 1] = code
      end
      local kept = {}
      for _, code in ipairs(hands[seat]) do
        if not gone[code] then kept[#kept + 1] = code end
      end
      hands[seat], last, lastSeat = kept, move.cards, seat
      if #kept == 0 then break end
    end
    seat = seat % 3 + 1
    if seat == lastSeat then lastSeat, last = 0, {} end
  end
end
)";

// At the default level a game's moves print nothing and log nothing; the
// same moves at debug level leave their traces in the log.
TEST_F(AiLuaScript, MovesAreQuietAtTheDefaultLevelAndTracedAtDebug) {
  const brim::LogLevel before = brim::getLogLevel();
  brim::testing::LogCapture log;
  brim::setLogLevel(brim::LogLevel::kInfo);
  testing::internal::CaptureStdout();
  const bool ran = luaL_dostring(L_, kPlayedDeals) == 0;
  const std::string printed = testing::internal::GetCapturedStdout();
  const std::vector<std::string> logged = log.take();
  ASSERT_TRUE(ran) << lua_tostring(L_, -1);
  EXPECT_EQ(printed, "");
  EXPECT_TRUE(logged.empty()) << logged.front();

  brim::setLogLevel(brim::LogLevel::kDebug);
  testing::internal::CaptureStdout();
  const bool ranAgain = luaL_dostring(L_, kPlayedDeals) == 0;
  testing::internal::GetCapturedStdout();
  brim::setLogLevel(before);
  ASSERT_TRUE(ranAgain) << lua_tostring(L_, -1);
  const std::vector<std::string> traced = log.take();
  ASSERT_FALSE(traced.empty()) << "no move was traced at debug level";
  EXPECT_EQ(traced.front().rfind("ai: ", 0), 0u) << traced.front();
}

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
