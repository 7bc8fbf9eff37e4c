#pragma once

// Suites that run every "*_test.lua" of a folder, one test per script, each
// in a fresh Lua 5.1 state that offers native modules through package.preload.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace brimtest {

/** The names of the folder's "*_test.lua" scripts, sorted. */
inline std::vector<std::string> luaTestScripts(const char* folder) {
    static const std::string suffix = "_test.lua";
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            out.push_back(name);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

/** A script's test name: its file name without ".lua", other than letters
 *  and digits made '_'. */
inline std::string luaScriptTestName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param.substr(0, info.param.size() - 4);
    std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

/** A fresh state with the standard libraries and the modules waiting in
 *  package.preload under their names. */
inline lua_State* newLuaStateWithPreloads(
    std::initializer_list<std::pair<const char*, lua_CFunction>> modules) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    for (const auto& [name, open] : modules) {
        lua_pushcfunction(L, open);
        lua_setfield(L, -2, name);
    }
    lua_settop(L, 0);
    return L;
}

}  // namespace brimtest
