// Runs the Lua scripts under lua/ in a real Lua 5.1 state that offers the
// game's libraries through package.preload, as the script start does.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../scripting/LuaScriptSuite.h"
#include "HelperModule.h"
#include "LpackModule.h"
#include "ScriptKey.h"
#include "platform/FileUtils.h"

namespace {

// A stand-in for the desktop's file chooser: it records its arguments in
// args.txt and prints choice.txt, or reports a cancel when there is none.
const char kFakeZenity[] =
    "#!/bin/sh\n"
    "dir=$(dirname \"$0\")\n"
    "printf '%s\\n' \"$@\" > \"$dir/args.txt\"\n"
    "[ -f \"$dir/choice.txt\" ] || exit 1\n"
    "cat \"$dir/choice.txt\"\n";

class HostLuaScript : public testing::TestWithParam<std::string> {
protected:
    // Every path the scripts touch lies under one temporary folder: the
    // writable folder follows XDG_DATA_HOME, the chooser comes first on PATH.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/host-lua-XXXXXX";
        root_ = mkdtemp(pattern);
        std::filesystem::create_directories(root_ + "/data");
        std::filesystem::create_directories(root_ + "/bin");
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        const std::string zenity = root_ + "/bin/zenity";
        std::ofstream(zenity) << kFakeZenity;
        std::filesystem::permissions(zenity, std::filesystem::perms::owner_all);
        setenv("PATH", (root_ + "/bin:" + std::getenv("PATH")).c_str(), 1);
        setScriptKeyMaterial("0123456789abcdef0123456789abcdef");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(root_); }

    void SetUp() override {
        L_ = brimtest::newLuaStateWithPreloads({{"lpack", openLpackModule}, {"helper", openHelperModule}});
        const std::string scratch = root_ + "/scratch/";
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch);
        setGlobal("SCRATCH", scratch);
        setGlobal("CHOOSER_DIR", root_ + "/bin/");
        setGlobal("WRITABLE", brim::FileUtils::getInstance()->getWritablePath());
        setGlobal("SCRIPT_KEY", getScriptKey());
    }
    void TearDown() override { lua_close(L_); }

    void setGlobal(const char* name, const std::string& value) {
        lua_pushlstring(L_, value.data(), value.size());
        lua_setglobal(L_, name);
    }

    static std::string root_;

    lua_State* L_ = nullptr;
};

std::string HostLuaScript::root_;

TEST_P(HostLuaScript, Passes) {
    const std::string path = std::string(HOST_LUA_TEST_DIR) + "/" + GetParam();
    const int status = luaL_dofile(L_, path.c_str());
    EXPECT_EQ(status, 0) << (lua_isstring(L_, -1) ? lua_tostring(L_, -1) : "");
}

INSTANTIATE_TEST_SUITE_P(Scripts, HostLuaScript,
                         testing::ValuesIn(brimtest::luaTestScripts(HOST_LUA_TEST_DIR)),
                         brimtest::luaScriptTestName);

}  // namespace
