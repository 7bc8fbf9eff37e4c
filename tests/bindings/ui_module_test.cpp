// The module "ccui" against the class list its documentation gives (kept
// apart from the generator's tables, in data/ccui_classes.txt): every class
// with its Lua base and exactly its functions, its type-name entries, and
// after a full start-up the hand-written listener and margin functions in
// place of the generated ones.

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaTypeNames.h"
#include "scripting/lua/generated/LuaCoreBindings.h"
#include "scripting/lua/generated/LuaUiBindings.h"
#include "ui/Button.h"
#include "ui/LayoutBoxes.h"
#include "ui/LayoutParameter.h"
#include "ui/RichElement.h"
#include "ui/Text.h"

namespace {

struct ClassLine {
    std::string lua;
    std::string base;
    std::set<std::string> functions;
};

std::vector<ClassLine> expectedClasses() {
    std::ifstream in(BRIM_BINDINGS_DATA "/ccui_classes.txt");
    EXPECT_TRUE(in.good());
    std::vector<ClassLine> classes;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        ClassLine entry;
        words >> entry.lua >> entry.base;
        if (entry.base == "-") entry.base.clear();
        for (std::string name; words >> name;) entry.functions.insert(name);
        classes.push_back(entry);
    }
    return classes;
}

/** The class's functions (not the binding library's entries nor metamethods). */
std::set<std::string> functionsOf(lua_State* L, const std::string& luaName) {
    std::set<std::string> names;
    luaL_getmetatable(L, luaName.c_str());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return names;
    }
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1)) {
            const std::string name = lua_tostring(L, -2);
            if (name[0] != '.' && name.rfind("__", 0) != 0) names.insert(name);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return names;
}

/** The Lua name of the class table's base ("" for none). */
std::string baseOf(lua_State* L, const std::string& luaName) {
    luaL_getmetatable(L, luaName.c_str());
    std::string base;
    if (lua_istable(L, -1) && lua_getmetatable(L, -1)) {
        lua_rawget(L, LUA_REGISTRYINDEX);  // tolua++ keeps metatable -> class name
        if (lua_isstring(L, -1)) base = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return base;
}

lua_CFunction functionOf(lua_State* L, const std::string& luaName, const char* name) {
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

// "cc" and "ccui" alone, before any hand-written addition or inheritance
// pass: each class table holds exactly the generated functions.
class UiModule : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        brim::register_core_bindings(L);
        ASSERT_EQ(brim::register_ui_bindings(L), 1);
    }
    void TearDown() override { lua_close(L); }

    lua_State* L = nullptr;
};

TEST_F(UiModule, EveryClassHasItsBaseAndExactlyItsFunctions) {
    const std::vector<ClassLine> classes = expectedClasses();
    ASSERT_FALSE(classes.empty());
    for (const ClassLine& expected : classes) {
        SCOPED_TRACE(expected.lua);
        EXPECT_EQ(baseOf(L, expected.lua), expected.base);
        EXPECT_EQ(functionsOf(L, expected.lua), expected.functions);
        // Reachable from scripts as ccui.<short name>.
        lua_getglobal(L, "ccui");
        lua_getfield(L, -1, expected.lua.substr(5).c_str());
        luaL_getmetatable(L, expected.lua.c_str());
        EXPECT_TRUE(lua_istable(L, -1) && lua_rawequal(L, -1, -2));
        lua_pop(L, 3);
    }
}

TEST_F(UiModule, ClassesEnterBothTypeNameMaps) {
    const std::pair<const std::type_info*, const char*> types[] = {
        {&typeid(brim::ui::Widget), "ccui.Widget"},
        {&typeid(brim::ui::Button), "ccui.Button"},
        {&typeid(brim::ui::Text), "ccui.Text"},
        {&typeid(brim::ui::HBox), "ccui.HBox"},
        {&typeid(brim::ui::RelativeLayoutParameter), "ccui.RelativeLayoutParameter"},
        {&typeid(brim::ui::RichElementCustomNode), "ccui.RichElementCustomNode"},
    };
    for (const auto& [type, luaName] : types) {
        const char* found = brim::findLuaTypeName(*type);
        ASSERT_NE(found, nullptr) << luaName;
        EXPECT_STREQ(found, luaName);
        EXPECT_EQ(brim::luaTypeNameByShortName[std::string(luaName).substr(5)], luaName);
    }
}

// After the whole start-up the listener functions are the hand-written ones:
// other functions than the generated ones of the same name.
TEST_F(UiModule, StartUpReplacesTheGeneratedListenersAndAddsTheMargin) {
    lua_State* full = brim::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    const std::pair<const char*, const char*> replaced[] = {
        {"ccui.Widget", "addTouchEventListener"}, {"ccui.CheckBox", "addEventListener"},
        {"ccui.Slider", "addEventListener"},      {"ccui.TextField", "addEventListener"},
    };
    for (const auto& [luaName, name] : replaced) {
        SCOPED_TRACE(std::string(luaName) + "." + name);
        ASSERT_NE(functionOf(L, luaName, name), nullptr);
        ASSERT_NE(functionOf(full, luaName, name), nullptr);
        EXPECT_NE(functionOf(full, luaName, name), functionOf(L, luaName, name));
    }
    // A derived class reaches the hand-written base function.
    EXPECT_EQ(functionOf(full, "ccui.Button", "addTouchEventListener"),
              functionOf(full, "ccui.Widget", "addTouchEventListener"));
    for (const char* name : {"setMargin", "getMargin"}) {
        EXPECT_EQ(functionOf(L, "ccui.LayoutParameter", name), nullptr) << name;
        EXPECT_NE(functionOf(full, "ccui.LayoutParameter", name), nullptr) << name;
    }
}

TEST(UiManualBindings, ANullStateIsLeftAlone) { EXPECT_EQ(brim::register_ui_manual_bindings(nullptr), 0); }

}  // namespace
