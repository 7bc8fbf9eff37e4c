#pragma once

// Reading the binding lists of tests/bindings/data and the generator's
// outputs, and telling a class's own functions from those it inherits.

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

namespace bindtest {

using Lines = std::vector<std::vector<std::string>>;

/** Whitespace-separated words per line; blank lines and "#" comments dropped. */
inline Lines readWords(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    Lines lines;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) fields.push_back(word);
        lines.push_back(fields);
    }
    return lines;
}

/** The names of the functions the class table (registry entry luaName)
 *  defines itself: it also holds the methods it inherits, the very functions
 *  of its base. The binding runtime's own entries are left out. */
inline std::set<std::string> ownFunctions(lua_State* L, const std::string& luaName) {
    std::set<std::string> names;
    lua_getfield(L, LUA_REGISTRYINDEX, luaName.c_str());
    const int table = lua_gettop(L);
    if (!lua_istable(L, table)) {
        lua_settop(L, table - 1);
        return names;
    }
    if (!lua_getmetatable(L, table)) lua_pushnil(L);
    const int base = lua_gettop(L);
    for (lua_pushnil(L); lua_next(L, table); lua_pop(L, 1)) {
        if (lua_type(L, -2) != LUA_TSTRING || !lua_isfunction(L, -1)) continue;
        const std::string name = lua_tostring(L, -2);
        bool inherited = false;
        if (lua_istable(L, base)) {
            lua_pushvalue(L, -2);
            lua_rawget(L, base);
            inherited = lua_rawequal(L, -1, -2) != 0;
            lua_pop(L, 1);
        }
        // Metamethods and ".call".
        if (!inherited && name.rfind("__", 0) != 0 && name[0] != '.') names.insert(name);
    }
    lua_settop(L, table - 1);
    return names;
}

}  // namespace bindtest
