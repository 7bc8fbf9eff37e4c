// The module "ccs" against the class list its documentation gives (kept
// apart from the generator's tables, in data/ccs_classes.txt): every class
// with its Lua base and exactly its generated functions, its type-name
// entries, and after a full start-up the hand-written additions.

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "editors/brimstudio/ActionTimeline.h"
#include "editors/brimstudio/Armature.h"
#include "editors/brimstudio/ArmatureDatas.h"
#include "editors/brimstudio/Bone.h"
#include "editors/brimstudio/ComAudio.h"
#include "editors/brimstudio/TimelineFrame.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaTypeNames.h"
#include "scripting/lua/generated/LuaCoreBindings.h"
#include "scripting/lua/generated/LuaStudioBindings.h"
#include "scripting/lua/generated/LuaUiBindings.h"

#include "ClassListing.h"

namespace {

// Named as the base of the two animation players, registered by no module.
const char kUnregisteredBase[] = "ccs.ProcessBase";

using bindtest::baseOf;
using bindtest::ClassLine;
using bindtest::functionOf;

bool hasFunction(lua_State* L, const std::string& luaName, const char* name) {
    return functionOf(L, luaName, name) != nullptr;
}

// "cc", "ccui" and "ccs" alone, before any hand-written addition or
// inheritance pass: each class table holds exactly the generated functions.
class StudioModule : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        brim::register_core_bindings(L);
        brim::register_ui_bindings(L);
        ASSERT_EQ(brim::register_studio_bindings(L), 1);
    }
    void TearDown() override { lua_close(L); }

    lua_State* L = nullptr;
};

TEST_F(StudioModule, EveryClassHasItsBaseAndExactlyItsFunctions) {
    const std::vector<ClassLine> classes = bindtest::readClassLines(BRIM_BINDINGS_DATA "/ccs_classes.txt");
    ASSERT_FALSE(classes.empty());
    EXPECT_EQ(bindtest::repeatedNames(classes, [](const ClassLine& line) { return line.lua; }),
              std::set<std::string>{});
    // The module's table reaches each class once, and every class it reaches is listed.
    const std::multiset<std::string> reachable = bindtest::reachableClasses(L, "ccs");
    std::set<std::string> listed;
    for (const ClassLine& line : classes) listed.insert(line.lua);
    EXPECT_EQ(std::set<std::string>(reachable.begin(), reachable.end()), listed);
    for (const std::string& lua : listed) EXPECT_EQ(reachable.count(lua), 1u) << lua;
    for (const ClassLine& expected : classes) {
        SCOPED_TRACE(expected.lua);
        // A base no module registers leaves the class without a parent.
        EXPECT_EQ(baseOf(L, expected.lua), expected.base == kUnregisteredBase ? "" : expected.base);
        EXPECT_EQ(bindtest::ownFunctions(L, expected.lua), expected.functions);
        EXPECT_TRUE(bindtest::reachableByShortName(L, expected.lua));
    }
    luaL_getmetatable(L, kUnregisteredBase);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(StudioModule, ClassesEnterBothTypeNameMaps) {
    namespace studio = brim::brimstudio;
    const std::pair<const std::type_info*, const char*> types[] = {
        {&typeid(studio::Armature), "ccs.Armature"},
        {&typeid(studio::Bone), "ccs.Bone"},
        {&typeid(studio::BoneData), "ccs.BoneData"},
        {&typeid(studio::SpriteDisplayData), "ccs.SpriteDisplayData"},
        {&typeid(studio::ComAudio), "ccs.ComAudio"},
        {&typeid(studio::timeline::ActionTimeline), "ccs.ActionTimeline"},
        {&typeid(studio::timeline::RotationSkewFrame), "ccs.RotationSkewFrame"},
    };
    for (const auto& [type, luaName] : types) {
        const char* found = brim::findLuaTypeName(*type);
        ASSERT_NE(found, nullptr) << luaName;
        EXPECT_STREQ(found, luaName);
        EXPECT_EQ(brim::luaTypeNameByShortName[std::string(luaName).substr(4)], luaName);
    }
    EXPECT_EQ(brim::luaTypeNameByShortName.count("ProcessBase"), 0u);
}

// After the whole start-up the hand-written functions are in place; the
// timeline's frame-event setter replaces the generated one.
TEST_F(StudioModule, StartUpAddsTheHandWrittenFunctions) {
    lua_State* full = brim::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    const std::pair<const char*, const char*> added[] = {
        {"ccs.ActionTimelineCache", "getInstance"},
        {"ccs.ArmatureAnimation", "setMovementEventCallFunc"},
        {"ccs.ArmatureAnimation", "setFrameEventCallFunc"},
        {"ccs.ArmatureDataManager", "addArmatureFileInfoAsync"},
        {"ccs.Bone", "setIgnoreMovementBoneData"},
        {"ccs.Bone", "getIgnoreMovementBoneData"},
        {"ccs.NodeReader", "getInstance"},
    };
    for (const auto& [luaName, name] : added) {
        SCOPED_TRACE(std::string(luaName) + "." + name);
        EXPECT_FALSE(hasFunction(L, luaName, name));
        EXPECT_TRUE(hasFunction(full, luaName, name));
    }
    const lua_CFunction generated = functionOf(L, "ccs.ActionTimeline", "setFrameEventCallFunc");
    const lua_CFunction started = functionOf(full, "ccs.ActionTimeline", "setFrameEventCallFunc");
    ASSERT_TRUE(generated && started);
    EXPECT_NE(generated, started);
}

// Scripts see the module as a whole: the armature answers to every node
// method through its base, the animation players to none of the base's.
TEST(StudioModuleScripts, InheritanceReachesTheBasesThatExist) {
    lua_State* L = brim::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    const char* script = R"(
        local missing = {}
        for name, f in pairs(cc.Node) do
            local method = type(name) == "string" and type(f) == "function"
                and name:sub(1, 2) ~= "__" and name:sub(1, 1) ~= "."
            if method and not ccs.Armature[name] then
                missing[#missing + 1] = name
            end
        end
        assert(#missing == 0, "ccs.Armature lacks " .. table.concat(missing, " "))
        assert(ccs.Tween.retain == nil and ccs.ArmatureAnimation.release == nil)
        assert(ccs.BoneData.getColor ~= nil and ccs.RotationSkewFrame.getSkewX ~= nil)
        assert(ccs.Frame.new == nil and ccs.Frame.create == nil)
    )";
    ASSERT_EQ(luaL_dostring(L, script), 0) << lua_tostring(L, -1);
}

TEST(StudioModuleManifest, NoClassOfTheModuleWaitsForItsBindings) {
    for (const auto& fields : bindtest::readWords(BRIM_BINDINGS_MANIFEST)) {
        EXPECT_NE(fields.at(0).rfind("ccs.", 0), 0u) << fields.at(0) << " " << fields.at(1);
    }
}

TEST(StudioManualBindings, ANullStateIsLeftAlone) { EXPECT_EQ(brim::register_studio_manual_bindings(nullptr), 0); }

}  // namespace
