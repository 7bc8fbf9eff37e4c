// Lua scripts that drive the engine through the module "cc": calling
// conventions, a scene built and read back, and object lifetimes.

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "2d/Grid3D.h"
#include "2d/Node.h"
#include "2d/NodeGrid.h"
#include "2d/ParallaxNode.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/generated/LuaCoreBindings.h"
#include "foundation/AutoreleasePool.h"

#include "BindingTestSupport.h"

namespace {

// Runs Lua scripts and short chunks against the engine classes bound to Lua, then checks the
// outcome both in Lua and on the C++ objects. Each test opens its own ScopedCoreState and takes an
// empty string from its run method as success. Objects cross between the two sides through Lua
// globals: a script leaves one for C++ to read, or C++ sets one before the script runs. The last
// tests register a property and a class by hand through tolua and check how calls on derived and
// foreign classes are resolved.
std::string runScript(bindtest::ScopedCoreState& core, const std::string& name) {
    return core.run("dofile('" BRIM_BINDINGS_SCRIPTS "/" + name + "')");
}

class Scripts : public ::testing::TestWithParam<const char*> {};

TEST_P(Scripts, RunWithoutFailedChecks) {
    bindtest::ScopedCoreState core;
    EXPECT_EQ(runScript(core, GetParam()), "");
}

// scene.lua runs here for its own checks and again below, where C++ inspects the scene it built.
// grid_and_parallax.lua is not listed, because its test sets the global someGrid first.
INSTANTIATE_TEST_SUITE_P(Bindings, Scripts, ::testing::Values("conventions.lua", "scene.lua", "lookup.lua",
                                                                   "protected_node.lua"));

TEST(ScriptObjects, AutoreleasedUnlessRetainedAndEmptiedWhenTheyDie) {
    bindtest::ScopedCoreState core;
    ASSERT_EQ(runScript(core, "lifetime.lua"), "");
    // Clearing the pool drops the references it holds, so whatever the script did not retain dies
    // here. The counts below are exact only after this step.
    brim::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(core.run("assert(kept:getReferenceCount() == 1)"), "");
    EXPECT_EQ(core.run("assert(scheduler:getReferenceCount() == 1)"), "");
    // The dropped node is gone: its userdata answers nothing, without an error.
    EXPECT_EQ(core.run("assert(select('#', dropped:getReferenceCount()) == 0)"), "");
    // The count of each was 1, so these calls free both objects, and the next check finds that
    // kept answers with no results.
    EXPECT_EQ(core.run("kept:release(); scheduler:release()"), "");
    EXPECT_EQ(core.run("assert(select('#', kept:getTag()) == 0)"), "");
}

TEST(ScriptObjects, ASceneBuiltByScriptHoldsWhatItSet) {
    bindtest::ScopedCoreState core;
    ASSERT_EQ(runScript(core, "scene.lua"), "");
    lua_State* L = core.state();
    lua_getglobal(L, "builtScene");
    // The void pointer is read as a Ref first and then cast down to Node, which lets the compiler
    // adjust the address if the Ref part does not start the object.
    auto* scene = static_cast<brim::Node*>(static_cast<brim::Ref*>(tolua_tousertype(L, -1, nullptr)));
    lua_pop(L, 1);
    ASSERT_NE(scene, nullptr);
    brim::Node* layer = scene->getChildByName("layer");
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getChildrenCount(), 2u);
    brim::Node* child = layer->getChildByTag(102);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getColor().g, 255);
    EXPECT_EQ(child->getPosition().y, 40.0f);
}

// Gives null when the global is nil or its object is not a T, since dynamic_cast checks the real
// type. The pointer carries no reference of its own.
template <class T>
T* globalObject(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    auto* object = dynamic_cast<T*>(static_cast<brim::Ref*>(tolua_tousertype(L, -1, nullptr)));
    lua_pop(L, 1);
    return object;
}

TEST(ScriptObjects, GridAndParallaxNodesHoldWhatTheScriptSet) {
    bindtest::ScopedCoreState core;
    lua_State* L = core.state();
    // A grid that was never initialised needs no GL context to be handed around.
    auto* grid = new brim::Grid3D();
    // The pool takes over the reference from new, so the test must not release the grid itself.
    grid->autorelease();
    brim::pushObjectToLua(L, "cc.GridBase", grid);
    lua_setglobal(L, "someGrid");
    ASSERT_EQ(runScript(core, "grid_and_parallax.lua"), "");

    auto* gridNode = globalObject<brim::NodeGrid>(L, "gridNode");
    ASSERT_NE(gridNode, nullptr);
    EXPECT_EQ(gridNode->getGrid(), grid);
    ASSERT_NE(gridNode->getTarget(), nullptr);
    EXPECT_EQ(gridNode->getTarget()->getName(), "target");

    auto* parallax = globalObject<brim::ParallaxNode>(L, "parallax");
    ASSERT_NE(parallax, nullptr);
    ASSERT_EQ(parallax->getParallaxArray().size(), 1u);
    EXPECT_EQ(parallax->getParallaxArray().at(0)->getOffset(), brim::Vec2(1, 2));
    EXPECT_EQ(parallax->getChildrenCount(), 1u);
}

// A tolua getter: the return value 1 tells Lua that one result was pushed. It ignores its
// arguments, so each object answers 42.
int answerProperty(lua_State* L) {
    lua_pushnumber(L, 42);
    return 1;
}

TEST(ClassLookup, PropertiesOfABaseClassStillReachDerivedObjects) {
    bindtest::ScopedCoreState core;
    lua_State* L = core.state();
    // Each call opens a table inside the one before, from the globals to cc to Node, so the
    // property lands on cc.Node. Each needs its own tolua_endmodule to keep the Lua stack level.
    tolua_beginmodule(L, nullptr);
    tolua_beginmodule(L, "cc");
    tolua_beginmodule(L, "Node");
    // The null setter makes the property read-only.
    tolua_variable(L, "answer", answerProperty, nullptr);
    tolua_endmodule(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
    // As when a module adds the property before the classes are completed.
    brim::bind::inheritBaseMethods(L);
    EXPECT_EQ(core.run("local s = cc.Scene:create()\n"
                       "assert(s.answer == 42 and cc.Node:create().answer == 42)\n"
                       "s:setTag(7); assert(s:getTag() == 7)"),
              "");
}

TEST(ClassLookup, ClassesRegisteredByOtherMeansPassTheChecksOfTheirBases) {
    bindtest::ScopedCoreState core;
    lua_State* L = core.state();
    // As a game library registers its own class on top of "cc.Ref".
    tolua_usertype(L, "test.Thing");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_cclass(L, "Thing", "test.Thing", "cc.Ref", nullptr);
    tolua_endmodule(L);
    brim::Node* object = brim::Node::create();
    // The object is a Node in C++, but Lua knows it as test.Thing. The checks go by that
    // registered name, so methods of cc.Ref accept it and those of cc.Node do not.
    brim::pushPlainUserTypeToLua(L, object, "test.Thing");
    lua_setglobal(L, "thing");
    EXPECT_EQ(core.run("assert(thing:getReferenceCount() == 1)\n"
                       "assert(select('#', cc.Node.getTag(thing)) == 0, 'a thing is no node')"),
              "");
}

TEST(ScriptObjects, UnbindableCallbacksLeaveTheNodeAlone) {
    bindtest::ScopedCoreState core;
    brim::Node* node = brim::Node::create();
    bool entered = false;
    node->setOnEnterCallback([&entered] { entered = true; });
    node->setOnExitCallback([] {});
    brim::pushObjectToLua(core.state(), "cc.Node", node);
    lua_setglobal(core.state(), "node");
    EXPECT_EQ(core.run("assert(select('#', node:setOnEnterCallback(function() end)) == 0)\n"
                       "node:setOnExitCallback(nil)"),
              "");
    ASSERT_TRUE(node->getOnEnterCallback());
    EXPECT_TRUE(node->getOnExitCallback());
    // Calling the stored callback proves it is still the C++ lambda; the check above only shows
    // that some callback is set.
    node->getOnEnterCallback()();
    EXPECT_TRUE(entered);
}

}  // namespace
