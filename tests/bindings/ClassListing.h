#pragma once

// Reading the binding lists of tests/bindings/data and the generator's
// outputs, and telling a class's own functions from those it inherits.

#include <fstream>
#include <map>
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

/** One class of a module's documented list: Lua name, Lua base ("" for
 *  none) and every function of its class table. */
struct ClassLine {
    std::string lua;
    std::string base;
    std::set<std::string> functions;
};

/** The lines of a class list file: name, base ("-" for none), functions. */
inline std::vector<ClassLine> readClassLines(const std::string& path) {
    std::vector<ClassLine> classes;
    for (const auto& fields : readWords(path)) {
        classes.push_back({fields.at(0), fields.at(1) == "-" ? "" : fields.at(1),
                           std::set<std::string>(fields.begin() + 2, fields.end())});
    }
    return classes;
}

/** The Lua name of the class table's base ("" for none). */
inline std::string baseOf(lua_State* L, const std::string& luaName) {
    luaL_getmetatable(L, luaName.c_str());
    std::string base;
    if (lua_istable(L, -1) && lua_getmetatable(L, -1)) {
        lua_rawget(L, LUA_REGISTRYINDEX);  // tolua++ keeps metatable -> class name
        // The binding library hangs a class without base under its common class.
        if (lua_isstring(L, -1) && std::string(lua_tostring(L, -1)) != "tolua_commonclass") base = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return base;
}

/** The methods per class of a generator's listing (class base method kind
 *  counts): cc_methods.txt, checked_methods.txt, manual_methods.txt. */
inline std::map<std::string, std::set<std::string>> listedMethods(const std::string& path) {
    std::map<std::string, std::set<std::string>> methods;
    for (const auto& fields : readWords(path)) methods[fields.at(0)].insert(fields.at(2));
    return methods;
}

/** The names a list's lines start with that it names more than once. */
template <class Line, class Name>
std::set<std::string> repeatedNames(const std::vector<Line>& lines, Name nameOf) {
    std::set<std::string> seen;
    std::set<std::string> repeated;
    for (const Line& line : lines) {
        if (!seen.insert(nameOf(line)).second) repeated.insert(nameOf(line));
    }
    return repeated;
}

/** The Lua names of the class tables the module's table holds, each as often
 *  as a key of the module reaches it. */
inline std::multiset<std::string> reachableClasses(lua_State* L, const char* module) {
    std::multiset<std::string> classes;
    lua_getglobal(L, module);
    const int table = lua_gettop(L);
    if (lua_istable(L, table)) {
        for (lua_pushnil(L); lua_next(L, table); lua_pop(L, 1)) {
            if (!lua_istable(L, -1)) continue;
            lua_pushvalue(L, -1);
            lua_rawget(L, LUA_REGISTRYINDEX);  // tolua++ keeps class table -> class name
            if (lua_isstring(L, -1)) classes.insert(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
    }
    lua_settop(L, table - 1);
    return classes;
}

/** Whether module.<short name> is the class table itself. */
inline bool reachableByShortName(lua_State* L, const std::string& luaName) {
    const size_t dot = luaName.find('.');
    lua_getglobal(L, luaName.substr(0, dot).c_str());
    lua_getfield(L, -1, luaName.substr(dot + 1).c_str());
    luaL_getmetatable(L, luaName.c_str());
    const bool same = lua_istable(L, -1) && lua_rawequal(L, -1, -2);
    lua_pop(L, 3);
    return same;
}

/** The C function the class table holds under name, null for none. */
inline lua_CFunction functionOf(lua_State* L, const std::string& luaName, const char* name) {
    luaL_getmetatable(L, luaName.c_str());
    lua_CFunction function = nullptr;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, name);
        function = lua_tocfunction(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return function;
}

}  // namespace bindtest
