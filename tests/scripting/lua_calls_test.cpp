// Calls from native code into Lua: results, errors under __G__TRACKBACK__,
// handlers with result readers, asserts, and the values that cross.

#include <gtest/gtest.h>

#include <string>

#include "LuaTestSupport.h"
#include "scripting/lua/LuaStack.h"
#include "scripting/lua/LuaValue.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {
namespace {

using brimtest::ScopedLuaStack;

// Fixture with a ScopedLuaStack per test and a Lua function describe that turns tables into
// comparable text. Tests load chunks or push values through L(), call them through stack, then
// check the result, Lua globals and the stack height. run and handlerFor empty the Lua stack, so a
// value meant to lie below a call has to be pushed after them.
class LuaCallsTest : public ::testing::Test {
protected:
    lua_State* L() const { return stack.state(); }

    void run(const char* code) {
        // A fatal assertion leaves only this helper, so the calling test goes on after a broken
        // chunk. The error text is then on top of the stack, where the failure message reads it.
        ASSERT_EQ(luaL_dostring(L(), code), 0) << lua_tostring(L(), -1);
        lua_settop(L(), 0);
    }

    std::string global(const char* name) {
        lua_getglobal(L(), name);
        // lua_isstring accepts numbers too, so a global 5 reads as "5". Other types come back as
        // their type name, which makes an unset global "<nil>". The text is copied before the pop
        // because the pointer belongs to the Lua value.
        std::string value = lua_isstring(L(), -1) ? lua_tostring(L(), -1) : "<" + std::string(luaL_typename(L(), -1)) + ">";
        lua_pop(L(), 1);
        return value;
    }

    /** A handler id for the function the code returns. */
    int handlerFor(const char* code) {
        EXPECT_EQ(luaL_dostring(L(), code), 0);
        // The function must still be on the stack here, since index -1 names it; after the settop
        // only the id leads to it.
        const int handler = toluafixRefFunction(L(), -1);
        lua_settop(L(), 0);
        return handler;
    }

    /** The value on top described the way the Lua helper "describe" does. */
    std::string describeTop() { return brimtest::describeTop(L()); }

    void SetUp() override {
        // pairs has no fixed order, so the keys are sorted, as text because numbers and strings
        // can't be compared in Lua. The value is looked up by that text first and by its number if
        // that finds nil: {10, x = 1} gives "{1=10,x=1}".
        run(R"(
            function describe(v)
              if type(v) ~= 'table' then return tostring(v) end
              local keys = {}
              for k in pairs(v) do keys[#keys + 1] = tostring(k) end
              table.sort(keys)
              local parts = {}
              for _, k in ipairs(keys) do
                parts[#parts + 1] = k .. '=' .. describe(v[k] ~= nil and v[k] or v[tonumber(k)])
              end
              return '{' .. table.concat(parts, ',') .. '}'
            end)");
    }

    ScopedLuaStack stack;
};

TEST_F(LuaCallsTest, ResultsAreReducedToAnInteger) {
    // Booleans become 1 or 0, numbers lose their fraction and numeric text is converted, while a
    // table or no result at all counts as 0. The cast through lua_Integer takes 42.7 to 42.
    const struct {
        const char* body;
        int expected;
    } cases[] = {
        {"return true", 1}, {"return false", 0}, {"return 42.7", int(lua_Integer(42.7))},
        {"return '12'", 12}, {"return {}", 0},  {"", 0},
    };
    for (const auto& c : cases) {
        lua_settop(L(), 0);
        // Loading only compiles: the chunk stays on the stack as a function, which is what
        // executeFunction expects with zero arguments above it.
        ASSERT_EQ(luaL_loadstring(L(), c.body), 0);
        EXPECT_EQ(stack->executeFunction(0), c.expected) << c.body;
        EXPECT_EQ(lua_gettop(L()), 0) << c.body;
    }
}

TEST_F(LuaCallsTest, ErrorsStayInsideTheCallAndReachTheTraceback) {
    lua_pushinteger(L(), 99);  // a caller's value below the call
    ASSERT_EQ(luaL_loadstring(L(), "error('first')"), 0);
    EXPECT_EQ(stack->executeFunction(0), 0);
    EXPECT_EQ(lua_gettop(L()), 1) << "without a traceback the stack is back to the caller's";

    // run empties the stack, which also drops the 99 from above, so it is pushed again for the
    // height check below.
    run("__G__TRACKBACK__ = function(message) seen = message; return 'handled' end");
    lua_pushinteger(L(), 99);
    lua_getglobal(L(), "error");
    lua_pushstring(L(), "second");
    // Level 0 tells error to add no source position, so seen can be compared with the bare text.
    lua_pushinteger(L(), 0);
    EXPECT_EQ(stack->executeFunction(2), 0);
    EXPECT_EQ(global("seen"), "second");
    EXPECT_EQ(lua_gettop(L()), 1) << "the error and the message handler are popped";

    ASSERT_EQ(luaL_loadstring(L(), "return 5"), 0);
    EXPECT_EQ(stack->executeFunction(0), 5) << "the stack goes on after an error";
    // The depth has to return to zero after the failed calls as well as after the good one, or
    // later code would believe it still runs inside a call.
    EXPECT_EQ(stack->getCallFromLuaDepth(), 0);
}

TEST_F(LuaCallsTest, GlobalFunctionsAndHandlers) {
    // One global can be called, one has the wrong type and one doesn't exist. The last two give 0
    // and must not leave the fetched value on the stack.
    run("function answer() return 3 end; notAFunction = 4");
    EXPECT_EQ(stack->executeGlobalFunction("answer"), 3);
    EXPECT_EQ(stack->executeGlobalFunction("notAFunction"), 0);
    EXPECT_EQ(stack->executeGlobalFunction("missing"), 0);
    EXPECT_EQ(lua_gettop(L()), 0);

    // With "ab" and "cde" the handler stores "abcde" and returns its length, 5. Arguments are
    // pushed in order, the first one lowest.
    const int handler = handlerFor("return function(a, b) joined = a .. b; return #joined end");
    stack->pushString("ab");
    stack->pushString("cde");
    EXPECT_EQ(stack->executeFunctionByHandler(handler, 2), 5);
    EXPECT_EQ(global("joined"), "abcde");
    EXPECT_EQ(lua_gettop(L()), 0);

    lua_pushinteger(L(), 1);
    stack->pushInt(2);
    EXPECT_EQ(stack->executeFunctionByHandler(handler + 1000, 1), 0) << "no function under the id";
    ASSERT_EQ(lua_gettop(L()), 1) << "the argument goes, what lay below it stays";
    EXPECT_EQ(lua_tointeger(L(), 1), 1);
    lua_settop(L(), 0);
}

TEST_F(LuaCallsTest, ResultReaderTakesTheResults) {
    const int handler = handlerFor("return function(n) return n * 2, 'x' .. n end");
    lua_pushinteger(L(), 7);  // below the call
    stack->pushInt(21);
    double number = 0;
    std::string text;
    // One argument and two results. The last result is on top, so -2 holds 21 * 2 = 42 and -1
    // holds "x21". The reader copies both and then pops the count itself.
    const int result = stack->executeFunction(handler, 1, 2, [&](lua_State* state, int count) {
        EXPECT_EQ(count, 2);
        number = lua_tonumber(state, -2);
        text = lua_tostring(state, -1);
        lua_pop(state, count);
    });
    // The 1 reports that the call went through; the Lua results reach the caller only by way of
    // the reader.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(text, "x21");
    EXPECT_EQ(lua_gettop(L()), 1);
    EXPECT_EQ(lua_tointeger(L(), 1), 7);
}

TEST_F(LuaCallsTest, ResultReaderCallsThatFailLeaveNoArguments) {
    run("__G__TRACKBACK__ = function(message) return message end");
    bool called = false;
    const auto reader = [&](lua_State* state, int count) {
        called = true;
        lua_pop(state, count);
    };
    const int failing = handlerFor("return function() error('boom') end");
    const int missing = failing + 1000;
    // One id leads to a function that raises, the other to no function. In both cases the two
    // arguments must go and the 7 must stay, so the height ends at 1.
    for (int handler : {failing, missing}) {
        lua_settop(L(), 0);
        lua_pushinteger(L(), 7);
        stack->pushString("argument");
        stack->pushBoolean(true);
        EXPECT_EQ(stack->executeFunction(handler, 2, 1, reader), 0) << handler;
        EXPECT_EQ(lua_gettop(L()), 1) << "back to the height before the arguments";
    }
    EXPECT_FALSE(called);
}

// Lua-callable wrapper around handleAssert. It finds its LuaStack in the first upvalue and turns a
// nil argument into a null message. If handleAssert raises, the Lua error jumps out of this
// function, so the string is returned only when nothing was raised.
int luaAssert(lua_State* L) {
    auto* stack = static_cast<LuaStack*>(lua_touserdata(L, lua_upvalueindex(1)));
    stack->handleAssert(lua_isnil(L, 1) ? nullptr : lua_tostring(L, 1));
    lua_pushstring(L, "not raised");
    return 1;
}

TEST_F(LuaCallsTest, AssertsRaiseOnlyInsideCallsFromNative) {
    // No call from native code is running here, so there is nothing to catch a Lua error: the
    // assert reports false and leaves the stack alone.
    EXPECT_FALSE(stack->handleAssert("outside"));
    EXPECT_EQ(lua_gettop(L()), 0);

    lua_pushlightuserdata(L(), stack.get());
    lua_pushcclosure(L(), luaAssert, 1);
    lua_setglobal(L(), "nativeAssert");
    run("__G__TRACKBACK__ = function(message) seen = message end");
    // The global reached stays nil only if the error cuts the chunk off right after the assert. A
    // null message is reported as "unknown".
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"nativeAssert('size > 0'); reached = true", "ASSERT FAILED ON LUA EXECUTE: size > 0"},
        {"nativeAssert(nil); reached = true", "ASSERT FAILED ON LUA EXECUTE: unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stack->executeString(c.code), 0);
        EXPECT_EQ(global("seen"), c.message);
        EXPECT_EQ(global("reached"), "<nil>");
        EXPECT_EQ(stack->getCallFromLuaDepth(), 0);
    }
}

TEST_F(LuaCallsTest, EveryPushPushesOneValue) {
    stack->pushInt(-3);
    stack->pushFloat(0.5f);
    // 1L << 30 fits a 32-bit long and is exact as a double, so the comparison below needs no
    // tolerance.
    stack->pushLong(1L << 30);
    stack->pushBoolean(false);
    stack->pushString("a\0b", 3);
    stack->pushString("c\0d");
    stack->pushNil();
    // A null object still pushes a nil, which keeps the rule of one value per push and the indexes
    // below valid.
    stack->pushObject(nullptr, "cc.Ref");
    ASSERT_EQ(lua_gettop(L()), 8);
    EXPECT_EQ(lua_tointeger(L(), 1), -3);
    EXPECT_EQ(lua_tonumber(L(), 2), 0.5);
    EXPECT_EQ(lua_tonumber(L(), 3), double(1L << 30));
    EXPECT_TRUE(lua_isboolean(L(), 4));
    size_t length = 0;
    lua_tolstring(L(), 5, &length);
    EXPECT_EQ(length, 3u);
    lua_tolstring(L(), 6, &length);
    EXPECT_EQ(length, 1u) << "a NUL-terminated text ends at its zero byte";
    EXPECT_TRUE(lua_isnil(L(), 7));
    EXPECT_TRUE(lua_isnil(L(), 8));
}

TEST_F(LuaCallsTest, LuaValuesBecomeTables) {
    LuaValueDict inner;
    inner["name"] = LuaValue::stringValue(std::string("x\0y", 3));
    // List entries get Lua keys from 1 in list order, and the expected text shows name as "x"
    // alone, ended by its zero byte.
    LuaValueArray list{LuaValue::intValue(1), LuaValue::booleanValue(true), LuaValue::floatValue(2.5f)};
    LuaValueDict outer;
    outer["b"] = LuaValue::dictValue(inner);
    outer["a"] = LuaValue::arrayValue(list);
    stack->pushLuaValue(LuaValue::dictValue(outer));
    ASSERT_EQ(lua_gettop(L()), 1);
    EXPECT_EQ(describeTop(), "{a={1=1,2=true,3=2.5},b={name=x}}");
}

TEST_F(LuaCallsTest, ObjectValuesHoldTheirObjectAndArriveAsItsClass) {
    // The new object starts with one reference, which belongs to this test and is given up by the
    // release at the end.
    auto* sprite = new brimtest::TestSprite;
    {
        LuaValue value = LuaValue::ccobjectValue(sprite, "cc.Ref");
        EXPECT_EQ(sprite->getReferenceCount(), 2u);
        LuaValue copy = value;
        EXPECT_EQ(sprite->getReferenceCount(), 3u);
        EXPECT_EQ(copy.getObjectTypename(), "cc.Ref");
        stack->pushLuaValue(copy);
        ASSERT_EQ(lua_gettop(L()), 1);
        // The value was made as "cc.Ref", yet Lua sees the class of the object itself.
        EXPECT_STREQ(tolua_typename(L(), 1), "cc.Sprite");
        lua_settop(L(), 0);
        copy = LuaValue::intValue(4);
        EXPECT_EQ(sprite->getReferenceCount(), 2u) << "assignment releases what the value held";
    }
    EXPECT_EQ(sprite->getReferenceCount(), 1u);
    sprite->release();
}

TEST(LuaValue, CopiesAreDeep) {
    LuaValueDict dict;
    dict["k"] = LuaValue::stringValue("original");
    const LuaValue value = LuaValue::dictValue(dict);
    LuaValue copy = value;
    // Replacing the dictionary in the copy must leave the one in value as it was, so the two can't
    // share storage.
    copy = LuaValue::dictValue(LuaValueDict{{"k", LuaValue::intValue(1)}});
    EXPECT_EQ(value.dictValue().at("k").stringValue(), "original");

    LuaValue text = LuaValue::stringValue("held");
    text = text;  // self-assignment keeps the string
    EXPECT_EQ(text.stringValue(), "held");
    // A change of type has to drop the held string before the integer takes its place.
    text = LuaValue::intValue(3);
    EXPECT_EQ(text.getType(), LuaValueType::INTEGER);
    EXPECT_EQ(text.intValue(), 3);
}

}  // namespace
}  // namespace brim
