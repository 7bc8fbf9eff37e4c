// The extension classes of "cc" and the module "ccexp" against the class
// lists their documentation gives (kept apart from the generator's tables,
// in data/extension_classes.txt and data/ccexp_classes.txt): every class with
// its Lua base and exactly its functions, its type-name entries, nothing of
// them left in the manifest of unbound methods, and the object and array
// conversions of the builder classes.

#include <fstream>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "2d/FastTMXLayer.h"
#include "2d/FastTMXTiledMap.h"
#include "editors/brimbuilder/CCBAnimationManager.h"
#include "editors/brimbuilder/CCBReader.h"
#include "editors/brimbuilder/CCBSequence.h"
#include "extensions/AssetsManager.h"
#include "extensions/ControlButton.h"
#include "extensions/ControlColourPicker.h"
#include "extensions/ControlHuePicker.h"
#include "extensions/ControlPotentiometer.h"
#include "extensions/ControlSaturationBrightnessPicker.h"
#include "extensions/ControlSlider.h"
#include "extensions/ControlStepper.h"
#include "extensions/ControlSwitch.h"
#include "extensions/EditBox.h"
#include "extensions/ExtensionScrollView.h"
#include "extensions/Scale9Sprite.h"
#include "extensions/TableView.h"
#include "extensions/TableViewCell.h"
#include "foundation/AutoreleasePool.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/LuaTypeNames.h"
#include "scripting/lua/generated/LuaCoreBindings.h"
#include "scripting/lua/generated/LuaExperimentalBindings.h"
#include "scripting/lua/manual/ExtensionBindings.h"

#include "BindingTestSupport.h"
#include "ClassListing.h"

namespace {

using bindtest::baseOf;
using bindtest::ClassLine;
using bindtest::reachableByShortName;

std::vector<ClassLine> expectedClasses(const char* file) {
    return bindtest::readClassLines(std::string(BRIM_BINDINGS_DATA "/") + file);
}

// "cc" with the extension classes and "ccexp" with its addition, before any
// other hand-written addition: each class table holds exactly the functions
// the lists name.
class ExtensionModule : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        brim::register_core_bindings(L);
        ASSERT_EQ(brim::register_extension_bindings(L), 1);
        ASSERT_EQ(brim::register_experimental_bindings(L), 1);
        brim::register_experimental_manual_bindings(L);
        ASSERT_EQ(lua_gettop(L), 0);
    }
    void TearDown() override {
        brim::PoolManager::getInstance()->getCurrentPool()->clear();
        lua_close(L);
    }

    lua_State* L = nullptr;
};

TEST_F(ExtensionModule, EveryClassHasItsBaseAndExactlyItsFunctions) {
    for (const char* file : {"extension_classes.txt", "ccexp_classes.txt"}) {
        const std::vector<ClassLine> classes = expectedClasses(file);
        ASSERT_FALSE(classes.empty()) << file;
        for (const ClassLine& expected : classes) {
            SCOPED_TRACE(expected.lua);
            EXPECT_EQ(baseOf(L, expected.lua), expected.base);
            EXPECT_EQ(bindtest::ownFunctions(L, expected.lua), expected.functions);
            EXPECT_TRUE(reachableByShortName(L, expected.lua));
        }
    }
}

TEST_F(ExtensionModule, TheManifestOfUnboundMethodsNamesNoneOfTheseClasses) {
    std::vector<ClassLine> lines;
    for (const char* file : {"extension_classes.txt", "ccexp_classes.txt"}) {
        for (const ClassLine& line : expectedClasses(file)) lines.push_back(line);
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(bindtest::repeatedNames(lines, [](const ClassLine& line) { return line.lua; }), std::set<std::string>{});
    std::set<std::string> listed;
    for (const ClassLine& line : lines) listed.insert(line.lua);
    // Every class the tables give the module "ccexp" is listed.
    for (const auto& [luaName, methods] : bindtest::listedMethods(BRIM_BINDINGS_METHODS)) {
        if (luaName.rfind("ccexp.", 0) == 0) {
            EXPECT_TRUE(listed.count(luaName)) << luaName;
        }
    }
    const auto manifest = bindtest::readWords(BRIM_BINDINGS_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    for (const auto& fields : manifest) EXPECT_FALSE(listed.count(fields.at(0))) << fields.at(0) << " " << fields.at(1);
}

TEST_F(ExtensionModule, ClassesEnterBothTypeNameMaps) {
    namespace ext = brim::extension;
    const std::pair<const std::type_info*, const char*> types[] = {
        {&typeid(ext::Control), "cc.Control"},
        {&typeid(ext::ControlHuePicker), "cc.ControlHuePicker"},
        {&typeid(ext::TableViewCell), "cc.TableViewCell"},
        {&typeid(ext::Scale9Sprite), "cc.Scale9Sprite"},
        {&typeid(ext::AssetsManager), "cc.AssetsManager"},
        {&typeid(ext::ControlColourPicker), "cc.ControlColourPicker"},
        {&typeid(brim::CCBAnimationManager), "cc.CCBAnimationManager"},
        {&typeid(ext::ControlButton), "cc.ControlButton"},
        {&typeid(ext::ControlSlider), "cc.ControlSlider"},
        {&typeid(ext::ControlSaturationBrightnessPicker), "cc.ControlSaturationBrightnessPicker"},
        {&typeid(ext::ScrollView), "cc.ScrollView"},
        {&typeid(ext::ControlPotentiometer), "cc.ControlPotentiometer"},
        {&typeid(ext::ControlStepper), "cc.ControlStepper"},
        {&typeid(ext::TableView), "cc.TableView"},
        {&typeid(ext::EditBox), "cc.EditBox"},
        {&typeid(brim::CCBReader), "cc.CCBReader"},
        {&typeid(ext::ControlSwitch), "cc.ControlSwitch"},
        {&typeid(brim::experimental::TMXTiledMap), "ccexp.TMXTiledMap"},
        {&typeid(brim::experimental::TMXLayer), "ccexp.TMXLayer"},
    };
    for (const auto& [type, luaName] : types) {
        const char* found = brim::findLuaTypeName(*type);
        ASSERT_NE(found, nullptr) << luaName;
        EXPECT_STREQ(found, luaName);
        const std::string name(luaName);
        EXPECT_EQ(brim::luaTypeNameByShortName[name.substr(name.find('.') + 1)], name);
    }
    // The builder's sequence classes have no Lua class.
    EXPECT_EQ(brim::findLuaTypeName(typeid(brim::CCBSequence)), nullptr);
}

// Under a whole start-up, whose object push records what it pushes.
TEST(ExtensionConversions, BuilderObjectsCrossAsTheirRegisteredClassesOnly) {
    bindtest::ScopedCoreState core;
    lua_State* L = core.state();
    auto* managers = new brim::CCBAnimationManager();
    auto* other = new brim::CCBAnimationManager();
    brim::Vector<brim::CCBAnimationManager*> both;
    both.pushBack(managers);
    both.pushBack(other);
    managers->release();
    other->release();
    brim::pushVectorToLua(L, both);
    ASSERT_EQ(lua_objlen(L, -1), 2u);
    lua_rawgeti(L, -1, 2);
    brim::CCBAnimationManager* read = nullptr;
    EXPECT_TRUE(brim::readObjectFromLua(L, -1, "cc.CCBAnimationManager", &read));
    EXPECT_EQ(read, other);
    lua_pop(L, 1);

    // A table of engine objects none of which is a sequence gives no sequences.
    brim::Vector<brim::CCBSequence*> sequences;
    EXPECT_TRUE(brim::readVectorFromLua(L, -1, &sequences));
    EXPECT_TRUE(sequences.empty());
    lua_pop(L, 1);

    // Sequences have no Lua class: an array of them is empty, not holed.
    sequences.pushBack(brim::CCBSequence::create());
    brim::pushVectorToLua(L, sequences);
    EXPECT_EQ(lua_objlen(L, -1), 0u);
    lua_pop(L, 1);

    // A reader pushed through its base pointer arrives as a reader.
    auto* reader = new brim::CCBReader();
    reader->autorelease();
    brim::pushObjectToLua(L, "cc.Ref", static_cast<brim::Ref*>(reader));
    brim::CCBReader* readReader = nullptr;
    EXPECT_TRUE(brim::readObjectFromLua(L, -1, "cc.CCBReader", &readReader));
    EXPECT_EQ(readReader, reader);
    brim::CCBAnimationManager* notAManager = nullptr;
    EXPECT_FALSE(brim::readObjectFromLua(L, -1, "cc.CCBAnimationManager", &notAManager));
    lua_pop(L, 1);
}

}  // namespace
