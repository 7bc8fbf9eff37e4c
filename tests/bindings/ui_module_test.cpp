// The module "ccui" against the class list its documentation gives (kept
// apart from the generator's tables, in data/ccui_classes.txt): every class
// with its Lua base and exactly its functions, its type-name entries, and
// after a full start-up the hand-written listener and margin functions in
// place of the generated ones.

#include <set>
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
#include "ui/Helper.h"
#include "ui/LayoutBoxes.h"
#include "ui/LayoutParameter.h"
#include "ui/ListView.h"
#include "ui/RichElement.h"
#include "ui/Text.h"

#include "ClassListing.h"

namespace {

using bindtest::baseOf;
using bindtest::ClassLine;
using bindtest::functionOf;

std::vector<ClassLine> expectedClasses() { return bindtest::readClassLines(BRIM_BINDINGS_DATA "/ccui_classes.txt"); }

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
        EXPECT_EQ(bindtest::ownFunctions(L, expected.lua), expected.functions);
        EXPECT_TRUE(bindtest::reachableByShortName(L, expected.lua));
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
        {&typeid(brim::ui::ScrollView), "ccui.ScrollView"},
        {&typeid(brim::ui::ListView), "ccui.ListView"},
        {&typeid(brim::ui::Helper), "ccui.Helper"},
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
        {"ccui.PageView", "addEventListener"},    {"ccui.ScrollView", "addEventListener"},
        {"ccui.ListView", "addEventListener"},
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
    const std::pair<const char*, const char*> added[] = {
        {"ccui.LayoutParameter", "setMargin"},
        {"ccui.LayoutParameter", "getMargin"},
        {"ccui.ListView", "addScrollViewEventListener"},
    };
    for (const auto& [luaName, name] : added) {
        EXPECT_EQ(functionOf(L, luaName, name), nullptr) << name;
        EXPECT_NE(functionOf(full, luaName, name), nullptr) << name;
    }
    // The list's two listeners are different functions.
    EXPECT_NE(functionOf(full, "ccui.ListView", "addScrollViewEventListener"),
              functionOf(full, "ccui.ListView", "addEventListener"));
}

// The extension's scroll view registers its short name before "ccui" does:
// the later module's class is the one the deprecated cast finds.
TEST(UiModuleNames, TheLaterModuleOwnsASharedShortName) {
    brim::luaTypeNameByShortName["ScrollView"] = "cc.ScrollView";
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    brim::register_core_bindings(L);
    brim::register_ui_bindings(L);
    EXPECT_EQ(brim::luaTypeNameByShortName["ScrollView"], "ccui.ScrollView");
    lua_close(L);
}

TEST(UiManualBindings, ANullStateIsLeftAlone) { EXPECT_EQ(brim::register_ui_manual_bindings(nullptr), 0); }

}  // namespace
