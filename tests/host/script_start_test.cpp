// The script start in-process: what a fresh state offers, what a restart
// removes and keeps, the queued restart of "helper.resetGame", and entry
// scripts encrypted under the configured key.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScriptKey.h"
#include "ScriptStart.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "foundation/ScriptSupport.h"
#include "platform/FileUtils.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/xxtea.h"

namespace fs = std::filesystem;

namespace {

class ScriptStartTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/host-start-XXXXXX";
        folder_ = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
        setScriptKeyMaterial("00112233445566778899aabbccddeeff");
        brim::FileUtils::getInstance()->addSearchPath(folder_, true);
        // Each start appends one mark; a global set by an older state shows
        // through if the state was not fresh.
        write("entry.lua", "starts = (starts or 0) + 1\nmarks = (marks or '') .. 'x'\n");
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }

    static void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    }

    static lua_State* state() { return brim::LuaEngine::getInstance()->getLuaStack()->getLuaState(); }

    static std::string evaluate(const std::string& expression) {
        lua_State* L = state();
        luaL_dostring(L, ("return tostring(" + expression + ")").c_str());
        const std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_settop(L, 0);
        return text;
    }

    static brim::Scheduler* scheduler() { return brim::Director::getInstance()->getScheduler(); }

    static std::string folder_;
};

std::string ScriptStartTest::folder_;

// One test walks the start and its restarts in order: the start count is
// process-wide, as in the game.
TEST_F(ScriptStartTest, StartRestartAndQueuedRestart) {
    int systemCalls = 0;
    int gameCalls = 0;
    int keySystem = 0, keyGame = 0;
    scheduler()->scheduleFrameUpdate([&](float) { ++systemCalls; }, &keySystem, brim::SYSTEM_PRIORITY, false);
    scheduler()->scheduleFrameUpdate([&](float) { ++gameCalls; }, &keyGame, brim::MIN_NON_SYSTEM_PRIORITY, false);

    // The first start removes nothing.
    ASSERT_TRUE(startGame("entry.lua"));
    EXPECT_EQ(getEngineStartCount(), 1);
    EXPECT_EQ(brim::ScriptEngineManager::getInstance()->getScriptEngine(), brim::LuaEngine::getInstance());
    EXPECT_EQ(evaluate("marks"), "x");
    for (const char* module : {"lpack", "helper", "ai"}) {
        EXPECT_EQ(evaluate(std::string("type(package.preload['") + module + "'])"), "function") << module;
    }
    EXPECT_EQ(evaluate("type(zemra)"), "table");
    EXPECT_EQ(evaluate("type(zemra.MusicPlayer) .. type(zemra.MusicPlayer.create)"), "tablefunction");
    EXPECT_EQ(evaluate("require('helper') == helper and type(helper.genMD5)"), "function");
    scheduler()->update(0.016f);
    EXPECT_EQ(systemCalls, 1);
    EXPECT_EQ(gameCalls, 1);

    // A restart closes the old state and removes every non-system update.
    startLuaEngine();
    EXPECT_EQ(getEngineStartCount(), 2);
    EXPECT_EQ(evaluate("marks"), "x");
    EXPECT_EQ(evaluate("type(helper)"), "nil");  // a fresh state: not yet required
    scheduler()->update(0.016f);
    EXPECT_EQ(systemCalls, 2);
    EXPECT_EQ(gameCalls, 1);

    // resetGame waits for the scheduler: twice in one frame is two restarts.
    luaL_dostring(state(), "require 'helper'; helper.resetGame(); helper.resetGame(); left = 'old'");
    EXPECT_EQ(getEngineStartCount(), 2);
    EXPECT_EQ(evaluate("left"), "old");
    scheduler()->update(0.016f);
    EXPECT_EQ(getEngineStartCount(), 4);
    EXPECT_EQ(evaluate("left"), "nil");
    EXPECT_EQ(evaluate("marks"), "x");
    scheduler()->unscheduleUpdate(&keySystem);
}

TEST_F(ScriptStartTest, EncryptedEntryOpensWithTheConfiguredKey) {
    const std::string script = "secret_ran = 'yes'";
    const std::string& key = getScriptKey();
    ASSERT_EQ(key.size(), 32u);
    uint32_t length = 0;
    unsigned char* cipher = brim::xxteaEncryptBuffer(reinterpret_cast<const unsigned char*>(script.data()),
                                                     static_cast<uint32_t>(script.size()),
                                                     reinterpret_cast<const unsigned char*>(key.data()),
                                                     static_cast<uint32_t>(key.size()), &length);
    write("sealed.lua", getScriptSign() + std::string(reinterpret_cast<char*>(cipher), length));
    std::free(cipher);

    startGame("sealed.lua");
    EXPECT_EQ(evaluate("secret_ran"), "yes");
    EXPECT_EQ(getEntryScriptPath(), "sealed.lua");
}

}  // namespace
