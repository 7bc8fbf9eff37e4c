// Runs the Lua scripts under lua/ in a real Lua 5.1 state that offers the
// game's libraries through package.preload, as the script start does.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "LpackModule.h"

namespace {

std::vector<std::string> luaTestScripts() {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(HOST_LUA_TEST_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 9 && name.compare(name.size() - 9, 9, "_test.lua") == 0) {
            out.push_back(name);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

class HostLuaScript : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        L_ = luaL_newstate();
        luaL_openlibs(L_);
        lua_getglobal(L_, "package");
        lua_getfield(L_, -1, "preload");
        lua_pushcfunction(L_, openLpackModule);
        lua_setfield(L_, -2, "lpack");
        lua_settop(L_, 0);
    }
    void TearDown() override { lua_close(L_); }

    lua_State* L_ = nullptr;
};

TEST_P(HostLuaScript, Passes) {
    const std::string path = std::string(HOST_LUA_TEST_DIR) + "/" + GetParam();
    const int status = luaL_dofile(L_, path.c_str());
    EXPECT_EQ(status, 0) << (lua_isstring(L_, -1) ? lua_tostring(L_, -1) : "");
}

INSTANTIATE_TEST_SUITE_P(Scripts, HostLuaScript, testing::ValuesIn(luaTestScripts()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.size() - 4);
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

}  // namespace
