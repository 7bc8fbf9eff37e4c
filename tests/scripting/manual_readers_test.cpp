// The two readers the hand-written bindings share, which turn a Lua array
// or an argument list into a list of engine objects, on a state with the
// real module "cc".

#include <gtest/gtest.h>

#include <lua.hpp>

#include "2d/Node.h"
#include "LuaTestSupport.h"
#include "foundation/AutoreleasePool.h"
#include "scripting/lua/manual/ManualSupport.h"

namespace brim {
namespace {

class ManualReadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stack = LuaStack::create();
        stack->retain();
        ScriptEngineManager::getInstance()->setScriptEngine(new brimtest::ForwardingScriptEngine(stack));
        // a, b: nodes; other: an engine object that is no node.
        ASSERT_EQ(luaL_dostring(L(), "a = cc.Node:create(); a:setName('a')\n"
                                     "b = cc.Node:create(); b:setName('b')\n"
                                     "other = cc.EventListenerKeyboard:create()"),
                  0)
            << lua_tostring(L(), -1);
    }

    void TearDown() override
    {
        lua_settop(L(), 0);
        PoolManager::getInstance()->getCurrentPool()->clear();
        ScriptEngineManager::getInstance()->removeScriptEngine();
        stack->release();
    }

    lua_State* L() const { return stack->getLuaState(); }

    /** Pushes the values of a Lua expression list. */
    void push(const char* values)
    {
        lua_settop(L(), 0);
        ASSERT_EQ(luaL_dostring(L(), (std::string("return ") + values).c_str()), 0) << lua_tostring(L(), -1);
    }

    static std::string names(const Vector<Node*>& nodes)
    {
        std::string text;
        for (Node* node : nodes) text += node->getName();
        return text;
    }

    LuaStack* stack = nullptr;
};

TEST_F(ManualReadersTest, AnArrayGivesItsObjectsOfTheClassInOrder)
{
    Vector<Node*> nodes;
    push("{b, 5, 'text', {}, other, a}");
    ASSERT_TRUE(manual::readTableToVector(L(), 1, &nodes));
    EXPECT_EQ(names(nodes), "ba");
    EXPECT_EQ(nodes.at(0)->getReferenceCount(), 2u) << "the list retains what it holds";

    Vector<Node*> empty;
    push("{}");
    EXPECT_TRUE(manual::readTableToVector(L(), 1, &empty));
    EXPECT_TRUE(empty.empty());

    push("a");
    EXPECT_FALSE(manual::readTableToVector(L(), 1, &empty));
    EXPECT_FALSE(manual::readTableToVector<Node>(L(), 1, nullptr));
}

TEST_F(ManualReadersTest, ArgumentsFailWholeOnAUserdataThatIsNoEngineObject)
{
    Vector<Node*> nodes;
    push("cc.Node, a, 5, nil, b");
    ASSERT_TRUE(manual::readVarargsToVector(L(), 4, &nodes));
    EXPECT_EQ(names(nodes), "ab");

    Vector<Node*> untouched;
    push("cc.Node, a, 5");
    lua_newuserdata(L(), 16);
    EXPECT_FALSE(manual::readVarargsToVector(L(), 3, &untouched));
    EXPECT_TRUE(untouched.empty()) << "a failed read appends nothing";
    EXPECT_FALSE(manual::readVarargsToVector(L(), 0, &untouched));
}

}  // namespace
}  // namespace brim
