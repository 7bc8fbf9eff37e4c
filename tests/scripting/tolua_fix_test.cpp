/*
 * Drives the tolua fix functions against real Lua states and checks what they leave on the stack
 * and in the registry. An object is pushed under its id, which is also written to its _luaID
 * field; from then on the pointer mapping and the type mapping in the registry hold a record under
 * that id. Releasing the object's last reference must clear those records and empty the userdata
 * that scripts may still hold. The later tests store Lua functions under ids of their own and test
 * argument checking. Stack height matters throughout, so many checks compare lua_gettop before and
 * after a call.
 */
#include "scripting/lua/tolua_fix.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LuaTestSupport.h"
#include "../support/LogCapture.h"

namespace brim {
namespace {

using brimtest::registryPointer;
using brimtest::registryString;
using brimtest::ScopedLuaStack;
using brimtest::TestNode;
using brimtest::TestSprite;
using brimtest::TestTexture;
using brimtest::TestUnregistered;

// Passes the object's own id and the address of its _luaID, so a successful push records the id in
// the object. The result is 0 on success and -1 on refusal, and one value lands on the stack in
// both cases, nil for a refusal.
int push(lua_State* L, Ref* object, const char* className) {
    return toluafixPushObject(L, int(object->_ID), &object->_luaID, object, className);
}

// Compares the two metatables by identity. The value at index must have a metatable, because
// lua_getmetatable pushes nothing without one and the pop of two would then take a value too many.
// A negative index works because it is used before anything is pushed.
bool hasMetatableOf(lua_State* L, int index, const char* className) {
    lua_getmetatable(L, index);
    luaL_getmetatable(L, className);
    const bool same = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return same;
}

// The userdata block holds a single pointer, so lua_touserdata gives the address of that pointer
// and one more read gives the object. The result is null once the object has died.
void* userdataPointer(lua_State* L, int index) {
    return *static_cast<void**>(lua_touserdata(L, index));
}

TEST(ToluaFix, ObjectAppearsOncePerIdUnderItsMostDerivedRegisteredClass) {
    ScopedLuaStack stack;
    lua_State* L = stack.state();
    struct Case {
        const char* what;
        Ref* object;
        const char* declared;
        const char* expected;
    } cases[] = {
        {"registered subclass", new TestSprite, "cc.Node", "cc.Sprite"},
        {"unregistered subclass", new TestUnregistered, "cc.Node", "cc.Node"},
        {"declared as the base", new TestTexture, "cc.Ref", "cc.Texture2D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.object->_luaID, 0);
        ASSERT_EQ(push(L, c.object, c.declared), 0);
        // The second push declares a different class on purpose: the userdata and its metatable
        // must stay those of the first push.
        ASSERT_EQ(push(L, c.object, "cc.Ref"), 0);
        EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "both pushes give the same userdata";
        EXPECT_TRUE(hasMetatableOf(L, -1, c.expected));
        EXPECT_EQ(userdataPointer(L, -1), c.object);
        EXPECT_EQ(c.object->_luaID, int(c.object->_ID));
        EXPECT_EQ(registryPointer(L, kToluafixPtrMapping, c.object->_luaID), c.object);
        EXPECT_EQ(registryString(L, kToluafixTypeMapping, c.object->_luaID), c.expected);
        lua_pop(L, 2);
        // The object came from new with one reference, so this release destroys it while its state
        // is still open.
        c.object->release();
    }
}

TEST(ToluaFix, DeadObjectLeavesAnEmptiedUserdataAndNoRecords) {
    ScopedLuaStack stack;
    lua_State* L = stack.state();
    auto* node = new TestNode;
    ASSERT_EQ(push(L, node, "cc.Node"), 0);
    // An absolute index, which stays valid while the checks below push further values.
    const int userdata = lua_gettop(L);
    const int id = node->_luaID;
    // A per-object Lua table, as scripts attach through tolua.setpeer.
    lua_newtable(L);
    lua_setfenv(L, userdata);

    node->release();  // the script engine forwards the death to the stack

    EXPECT_EQ(userdataPointer(L, userdata), nullptr);
    EXPECT_EQ(tolua_tousertype(L, userdata, nullptr), nullptr);
    // A userdata's environment serves as its peer table, and the registry in that place stands for
    // having no peer.
    lua_getfenv(L, userdata);
    EXPECT_TRUE(lua_rawequal(L, -1, LUA_REGISTRYINDEX)) << "the peer table is dropped";
    lua_pop(L, 1);
    EXPECT_EQ(registryPointer(L, kToluafixPtrMapping, id), nullptr);
    EXPECT_EQ(registryString(L, kToluafixTypeMapping, id), "");
    EXPECT_EQ(lua_gettop(L), userdata) << "removal leaves the stack as it was";
    EXPECT_EQ(toluafixRemoveObjectByRefId(L, id), -2) << "a second removal finds nothing";
}

TEST(ToluaFix, ObjectThatOutlivesItsStateIsRecordedInTheNextOne) {
    auto* node = new TestNode;
    {
        // This state closes at the end of the block while the node lives on, so the node keeps a
        // non-zero _luaID that the next state knows nothing about.
        ScopedLuaStack first;
        push(first.state(), node, "cc.Node");
    }
    ASSERT_NE(node->_luaID, 0);

    ScopedLuaStack second;
    lua_State* L = second.state();
    // The leftover _luaID must not be taken as proof that a record exists here; the push has to
    // write both mappings again.
    ASSERT_EQ(push(L, node, "cc.Node"), 0);
    EXPECT_EQ(registryPointer(L, kToluafixPtrMapping, node->_luaID), node);
    EXPECT_EQ(registryString(L, kToluafixTypeMapping, node->_luaID), "cc.Node");

    node->release();
    EXPECT_EQ(userdataPointer(L, -1), nullptr) << "the new state's userdata must not dangle";
}

TEST(ToluaFix, ObjectsThatCannotBePushedGiveNilAndNoRecord) {
    ScopedLuaStack stack;
    lua_State* L = stack.state();
    auto* object = new TestUnregistered;
    const int top = lua_gettop(L);

    EXPECT_EQ(push(L, object, "cc.NotRegistered"), -1) << "neither its class nor the declared one is known";
    EXPECT_EQ(object->_luaID, 0);
    // Without a place to store the id, or without an object in the next call, the push is refused
    // even though cc.Node is a registered class.
    EXPECT_EQ(toluafixPushObject(L, 1, nullptr, object, "cc.Node"), -1);
    EXPECT_EQ(toluafixPushObject(L, 1, &object->_luaID, nullptr, "cc.Node"), -1);
    EXPECT_EQ(lua_gettop(L), top + 3) << "each push pushes exactly one value";
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(lua_isnil(L, -i));
    EXPECT_EQ(object->_luaID, 0);
    object->release();
}

TEST(ToluaFix, RemovalReportsWhatIsMissing) {
    ScopedLuaStack stack;
    lua_State* L = stack.state();
    auto* node = new TestNode;
    push(L, node, "cc.Node");
    // Popping takes the value off the stack; the registry records under the node's id stay, and
    // the removal cases below depend on them.
    lua_pop(L, 1);
    const int id = node->_luaID;
    auto* other = new TestNode;
    push(L, other, "cc.Node");
    lua_pop(L, 1);
    const int otherId = other->_luaID;

    // Clears the type entry and keeps the pointer entry, so removal finds the address but no class
    // name for it.
    auto dropType = [&] {
        lua_getfield(L, LUA_REGISTRYINDEX, kToluafixTypeMapping);
        lua_pushnil(L);
        lua_rawseti(L, -2, id);
        lua_pop(L, 1);
    };
    auto recordUnpushed = [&] {
        // A record whose address was never pushed: no userdata to empty.
        static int unpushed;
        lua_getfield(L, LUA_REGISTRYINDEX, kToluafixPtrMapping);
        lua_pushlightuserdata(L, &unpushed);
        lua_rawseti(L, -2, 999999);
        lua_pop(L, 1);
        lua_getfield(L, LUA_REGISTRYINDEX, kToluafixTypeMapping);
        lua_pushstring(L, "cc.Node");
        lua_rawseti(L, -2, 999999);
        lua_pop(L, 1);
    };
    // Puts the number 5 where the tolua_ubox table of cc.Node keeps the userdata for other. The
    // table is keyed by the object's address as light userdata, so removal finds an entry that is
    // not a userdata.
    auto replaceUserdata = [&] {
        luaL_getmetatable(L, "cc.Node");
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        lua_pushlightuserdata(L, other);
        lua_pushnumber(L, 5);
        lua_rawset(L, -3);
        lua_pop(L, 2);
    };
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int luaId;
        int expected;
        std::string line;  // the one line logged, if any
    } cases[] = {
        {"id 0", [] {}, 0, -1, ""},
        {"unknown id", [] {}, 123456, -2, ""},
        {"no userdata", recordUnpushed, 999999, -3, ""},
        {"missing type", dropType, id, -1, "[LUA ERROR] remove CCObject with NULL type, refid: " + std::to_string(id)},
        {"not a userdata", replaceUserdata, otherId, -1,
         "[LUA ERROR] remove CCObject with NULL userdata, refid: " + std::to_string(otherId)},
    };
    // The cases share one state and run in order, and a set-up that damages a record is not undone
    // afterwards. A new case needs an id that no earlier case has used up.
    for (const Case& c : cases) {
        c.setUp();
        const int top = lua_gettop(L);
        // Capturing starts after the set-up, so the lines taken below come from the removal.
        brim::testing::LogCapture log;
        EXPECT_EQ(toluafixRemoveObjectByRefId(L, c.luaId), c.expected) << c.what;
        EXPECT_EQ(lua_gettop(L), top) << c.what;
        const std::vector<std::string> lines = log.take();
        if (c.line.empty()) {
            EXPECT_TRUE(lines.empty()) << c.what;
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.what;
            // Finding the text at position 0 is a prefix test, so the logged line may carry more
            // after the id.
            EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
        }
    }
    node->_luaID = 0;  // its record is gone; nothing to forget at death
    node->release();
    other->_luaID = 0;
    other->release();
}

TEST(ToluaFix, FunctionReferences) {
    // Kept outside the block so that it can be compared with an id from the second state.
    int firstId = 0;
    {
        ScopedLuaStack stack;
        lua_State* L = stack.state();
        lua_pushnumber(L, 5);
        EXPECT_EQ(toluafixRefFunction(L, -1), 0) << "a number is not stored";
        luaL_dostring(L, "return function() return 7 end");
        const int top = lua_gettop(L);
        firstId = toluafixRefFunction(L, -1);
        // The same function through its absolute index, so both kinds of index are covered.
        const int secondId = toluafixRefFunction(L, top);
        EXPECT_GT(firstId, 0);
        EXPECT_GT(secondId, firstId) << "the same function twice gets two ids";
        EXPECT_EQ(lua_gettop(L), top) << "the value stays where it was";

        toluafixGetFunctionByRefId(L, firstId);
        EXPECT_TRUE(lua_rawequal(L, -1, top));
        lua_pop(L, 1);
        toluafixRemoveFunctionByRefId(L, firstId);
        toluafixGetFunctionByRefId(L, firstId);
        EXPECT_TRUE(lua_isnil(L, -1));
        toluafixGetFunctionByRefId(L, secondId);
        EXPECT_TRUE(lua_isfunction(L, -1)) << "removing one id keeps the other";
    }
    ScopedLuaStack restarted;
    lua_State* L = restarted.state();
    luaL_dostring(L, "return function() end");
    // The first state gave out at least two ids. If they were 1 and 2, a counter that began again
    // would give 1 here, while a continuing one gives 3 or more.
    EXPECT_GT(toluafixRefFunction(L, -1), firstId + 1) << "ids keep increasing across states";
}

TEST(ToluaFix, IsFunctionChecksRangeAndFillsTheError) {
    ScopedLuaStack stack;
    lua_State* L = stack.state();
    luaL_dostring(L, "return function() end, 3");
    tolua_Error error{};
    EXPECT_TRUE(toluafixIsFunction(L, 1, "LUA_FUNCTION", 0, &error));
    EXPECT_TRUE(toluafixIsFunction(L, -2, "LUA_FUNCTION", 0, &error));
    // The stack holds two values: 2 is the number, 3 lies above the top and -3 lies below the
    // bottom.
    for (int index : {2, 3, -3}) {
        // Cleared on each pass so that the fields checked below cannot be left over from the
        // previous index.
        error = {};
        EXPECT_FALSE(toluafixIsFunction(L, index, "LUA_FUNCTION", 0, &error)) << index;
        EXPECT_EQ(error.index, index);
        EXPECT_EQ(error.array, 0);
        EXPECT_STREQ(error.type, "[not function]");
    }
}

}  // namespace
}  // namespace brim
