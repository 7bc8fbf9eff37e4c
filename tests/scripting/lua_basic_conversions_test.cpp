/*
 * Moves C++ objects into a Lua state and back through the conversion templates, and checks the
 * class each userdata gets, the pointer that is read back and the balance of the Lua stack. Each
 * test works on a fresh state with a small class tree, and on four objects that the fixture owns.
 * Pushing records an engine object in the registry under its _luaID, and its death passes through
 * the script engine to the stack, after which the userdata reads as null. The container tests also
 * check which elements are skipped and which are retained.
 */
#include "scripting/lua/LuaBasicConversions.h"

#include <gtest/gtest.h>

#include <string>

#include "LuaTestSupport.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {
namespace {

using brimtest::registryPointer;
using brimtest::ScopedLuaStack;
using brimtest::TestNode;
using brimtest::TestSprite;
using brimtest::TestTexture;
using brimtest::TestUnregistered;

struct TestInterface {
    virtual ~TestInterface() = default;
    int marker = 7;
};
/** An engine object whose Ref base is not at the start of the object. */
struct TestMixed : TestInterface, TestNode {};
/** A service that is not an engine object, bound as a plain userdata. */
struct TestService {
    // The virtual destructor makes the type polymorphic, which a run-time cast from it requires.
    virtual ~TestService() = default;
};

// Finds the exact class of a value by comparing its metatable with the registered ones, so a
// sprite gives "cc.Sprite" and never the name of a base. The Lua stack is left as it was on each
// return.
std::string luaClassOf(lua_State* L, int index) {
    // With no metatable nothing is pushed, so a negative index still points at the same value for
    // the nil check.
    if (!lua_getmetatable(L, index)) return lua_isnil(L, index) ? "nil" : "<no class>";
    for (const char* name : {"cc.Ref", "cc.Node", "cc.Sprite", "cc.Texture2D", "cc.Service"}) {
        luaL_getmetatable(L, name);
        const bool same = lua_rawequal(L, -1, -2);
        lua_pop(L, 1);
        if (same) {
            lua_pop(L, 1);
            return name;
        }
    }
    lua_pop(L, 1);
    return "<other>";
}

class ConversionsTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the state is already open. The begin and end
    // calls pair up and leave the Lua stack empty, which the tests rely on when they use indexes
    // such as 1.
    ConversionsTest() {
        tolua_usertype(L(), "cc.Service");
        tolua_module(L(), nullptr, 0);
        tolua_beginmodule(L(), nullptr);
        brimtest::registerTestClass(L(), "Service", "cc.Service", "");
        tolua_endmodule(L());
    }
    // Runs before the members are destroyed, so objects that die here can still be removed from an
    // open Lua state. The casts give the list one common element type.
    ~ConversionsTest() override {
        for (Ref* object : {static_cast<Ref*>(node), static_cast<Ref*>(sprite), static_cast<Ref*>(texture),
                            static_cast<Ref*>(unregistered)})
            object->release();
    }
    lua_State* L() const { return stack.state(); }

    ScopedLuaStack stack;
    TestNode* node = new TestNode;
    TestSprite* sprite = new TestSprite;
    TestTexture* texture = new TestTexture;
    TestUnregistered* unregistered = new TestUnregistered;
};

TEST_F(ConversionsTest, PushedObjectsTakeTheirMostDerivedRegisteredClass) {
    TestNode* nothing = nullptr;
    // Each push names "cc.Node", yet the sprite gets its own class. The unregistered subclass
    // falls back to the given name, and null becomes a nil that still takes a slot.
    pushObjectToLua<TestNode>(L(), "cc.Node", sprite);
    pushObjectToLua<TestNode>(L(), "cc.Node", unregistered);
    pushObjectToLua<TestNode>(L(), "cc.Node", nothing);
    EXPECT_EQ(lua_gettop(L()), 3);
    EXPECT_EQ(luaClassOf(L(), 1), "cc.Sprite");
    EXPECT_EQ(luaClassOf(L(), 2), "cc.Node");
    EXPECT_EQ(luaClassOf(L(), 3), "nil");
    EXPECT_EQ(registryPointer(L(), kToluafixPtrMapping, sprite->_luaID), sprite);
}

TEST_F(ConversionsTest, EngineObjectsSeenThroughOtherBasesAreStillRecorded) {
    auto* mixed = new TestMixed;
    // This pointer differs from the address of the object's Ref part, so neither pushing nor
    // reading may treat the two as interchangeable.
    TestInterface* asInterface = mixed;
    pushObjectToLua<TestInterface>(L(), "cc.Node", asInterface);
    EXPECT_EQ(luaClassOf(L(), -1), "cc.Node");
    EXPECT_NE(mixed->_luaID, 0) << "found to be an engine object at run time";

    TestNode* read = nullptr;
    ASSERT_TRUE(readObjectFromLua<TestNode>(L(), -1, "cc.Node", &read));
    EXPECT_EQ(read, static_cast<TestNode*>(mixed)) << "the pointer comes back adjusted to its class";

    TestService service;
    pushObjectToLua<TestService>(L(), "cc.Service", &service);
    EXPECT_EQ(luaClassOf(L(), -1), "cc.Service");
    TestService* readService = nullptr;
    ASSERT_TRUE(readObjectFromLua<TestService>(L(), -1, "cc.Service", &readService));
    EXPECT_EQ(readService, &service);
    mixed->release();
}

TEST_F(ConversionsTest, ReadObjectAcceptsTheClassItsBasesAndNil) {
    pushObjectToLua<Ref>(L(), "cc.Ref", sprite);   // 1
    pushObjectToLua<Ref>(L(), "cc.Ref", texture);  // 2
    lua_pushnil(L());                              // 3
    lua_pushnumber(L(), 4);                        // 4
    struct Case {
        int index;
        const char* type;
        bool accepted;
        TestNode* expected;
    } cases[] = {
        {1, "cc.Node", true, sprite},   {1, "cc.Sprite", true, sprite}, {2, "cc.Node", false, nullptr},
        {3, "cc.Node", true, nullptr},  {4, "cc.Node", false, nullptr}, {5, "cc.Node", false, nullptr},
        {-4, "cc.Node", true, sprite},
    };
    for (const Case& c : cases) {
        // Starts as a different object, so a null read from nil can be told from a result that was
        // never written. In the table, index 5 lies past the top, and -4 is slot 1 of four.
        TestNode* read = node;
        EXPECT_EQ(readObjectFromLua<TestNode>(L(), c.index, c.type, &read), c.accepted)
            << c.index << " as " << c.type;
        if (c.accepted) {
            EXPECT_EQ(read, c.expected) << c.index;
        }
        EXPECT_EQ(lua_gettop(L()), 4) << "readers leave the stack as it was";
    }
    EXPECT_TRUE(isLuaUserType(L(), 9, "cc.Node", 1)) << "a missing value is accepted when asked";
    EXPECT_FALSE(isLuaUserType(L(), 9, "cc.Node", 0));
}

TEST_F(ConversionsTest, DeadObjectReadsAsNull) {
    auto* doomed = new TestSprite;
    pushObjectToLua<TestNode>(L(), "cc.Node", doomed);
    // Drops the only reference while the userdata is still on the Lua stack. The read below
    // succeeds with null instead of giving back the old address.
    doomed->release();
    TestNode* read = node;
    EXPECT_TRUE(readObjectFromLua<TestNode>(L(), -1, "cc.Node", &read));
    EXPECT_EQ(read, nullptr);
}

TEST_F(ConversionsTest, VectorsAndMapsListOnlyRegisteredObjects) {
    Vector<TestNode*> nodes;
    nodes.pushBack(sprite);
    nodes.pushBack(unregistered);
    nodes.pushBack(node);
    // No fallback class name is passed here, so the unregistered node is left out, and node moves
    // from third place to index 2.
    pushVectorToLua(L(), nodes);
    EXPECT_EQ(lua_objlen(L(), -1), 2u) << "skipped objects leave no hole";
    lua_rawgeti(L(), -1, 1);
    EXPECT_EQ(luaClassOf(L(), -1), "cc.Sprite");
    lua_rawgeti(L(), -2, 2);
    EXPECT_EQ(tolua_tousertype(L(), lua_gettop(L()), nullptr), node);
    lua_settop(L(), 0);

    pushVectorToLua(L(), Vector<TestNode*>());
    EXPECT_TRUE(lua_istable(L(), -1)) << "an empty vector is an empty table";
    lua_settop(L(), 0);

    Map<std::string, TestNode*> named;
    named.insert("hero", sprite);
    named.insert("ground", node);
    named.insert("ghost", unregistered);
    pushStringKeyMapToLua(L(), named);
    lua_getfield(L(), -1, "hero");
    EXPECT_EQ(luaClassOf(L(), -1), "cc.Sprite");
    lua_getfield(L(), -2, "ground");
    EXPECT_EQ(tolua_tousertype(L(), lua_gettop(L()), nullptr), node);
    // The table sits one slot deeper after each lookup, hence -1, -2 and -3. The skipped entry
    // reads as nil.
    lua_getfield(L(), -3, "ghost");
    EXPECT_TRUE(lua_isnil(L(), -1));
}

TEST_F(ConversionsTest, ReadVectorAppendsTheObjectsOfItsClassAndRetainsThem) {
    lua_newtable(L());
    const int table = lua_gettop(L());
    int slot = 1;
    // The null entry marks where a number goes, so the table holds node, 5, sprite and texture in
    // slots 1 to 4.
    for (Ref* element : {static_cast<Ref*>(node), static_cast<Ref*>(nullptr), static_cast<Ref*>(sprite),
                         static_cast<Ref*>(texture)}) {
        if (element) {
            pushObjectToLua<Ref>(L(), "cc.Ref", element);
        } else {
            lua_pushnumber(L(), 5);
        }
        lua_rawseti(L(), table, slot++);
    }

    Vector<TestNode*> nodes;
    nodes.pushBack(unregistered);
    ASSERT_TRUE(readVectorFromLua(L(), table, &nodes));
    // One element from before plus node and sprite. The number and the texture are passed over
    // without making the read fail.
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes.at(0), unregistered) << "appended after what the vector held";
    EXPECT_EQ(nodes.at(1), node);
    EXPECT_EQ(nodes.at(2), static_cast<TestNode*>(sprite));
    // One reference is the fixture's and one the vector's. The texture stays at 1 because it was
    // not taken in.
    EXPECT_EQ(node->getReferenceCount(), 2u);
    EXPECT_EQ(sprite->getReferenceCount(), 2u);
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    EXPECT_EQ(lua_gettop(L()), table);

    lua_pushnumber(L(), 1);
    // A value that is not a table is refused, and so is a null destination.
    EXPECT_FALSE(readVectorFromLua(L(), -1, &nodes));
    EXPECT_FALSE(readVectorFromLua<TestNode>(L(), table, nullptr));
}

}  // namespace
}  // namespace brim
