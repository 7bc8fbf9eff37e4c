// The older interface's containers crossing between Lua and native code:
// pushes of arrays and dictionaries, reads of tables and call arguments,
// and call results gathered into an array.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LuaTestSupport.h"
#include "deprecated/DeprecatedArray.h"
#include "deprecated/DeprecatedBoxes.h"
#include "deprecated/DeprecatedDictionary.h"
#include "deprecated/DeprecatedString.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/LuaDeprecatedConversions.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {
namespace {

using brimtest::ScopedLuaStack;

/** What a converted element is, as text: s:<text>, i:<n>, d:<n>, b:<0|1>, the
 *  nested containers in braces, o:<address> for other objects. */
std::string describe(Ref* object) {
    // Null is answered first: a dynamic_cast of null gives null, so it would otherwise fall
    // through to "o:object".
    if (!object) return "null";
    if (auto* text = dynamic_cast<__String*>(object)) return "s:" + std::string(text->getCString());
    if (auto* number = dynamic_cast<__Integer*>(object)) return "i:" + std::to_string(number->getValue());
    // The fraction is cut off, so a 5.0 reads as "d:5" but 0.5 would read as "d:0"; only whole
    // doubles can be told apart here.
    if (auto* number = dynamic_cast<__Double*>(object)) return "d:" + std::to_string(int(number->getValue()));
    if (auto* flag = dynamic_cast<__Bool*>(object)) return std::string("b:") + (flag->getValue() ? "1" : "0");
    if (auto* array = dynamic_cast<__Array*>(object)) {
        std::string text = "[";
        // A size above 1 means something already follows the opening bracket, so the comma lands
        // between elements only. Nested containers are described by the same function.
        for (Ref* element : *array) text += (text.size() > 1 ? "," : "") + describe(element);
        return text + "]";
    }
    if (auto* dictionary = dynamic_cast<__Dictionary*>(object)) {
        // Sorted, since Lua's traversal order is its own.
        std::vector<std::string> entries;
        for (DictElement* e = dictionary->firstElement(); e; e = e->next()) {
            entries.push_back(e->getStrKey() + "=" + describe(e->getObject()));
        }
        std::sort(entries.begin(), entries.end());
        std::string text = "{";
        for (const std::string& entry : entries) text += (text.size() > 1 ? "," : "") + entry;
        return text + "}";
    }
    return "o:object";
}

// Fixture for conversions in both directions. Pushes are checked through the Lua function
// describe, reads through the native describe above. Unlike a helper that resets the stack, run
// leaves the results of the chunk there, and push relies on that; tests that need a known height
// set it themselves.
class LuaDeprecatedConversionsTest : public ::testing::Test {
protected:
    lua_State* L() const { return stack.state(); }

    void SetUp() override {
        // Keys are written with their Lua type, so the number 1 and the string '1' give different
        // text: "number:1=a" against "string:1=a". The sort compares keys as text since the types
        // may be mixed. Userdata is described by its bound class name.
        run(R"(
            function describe(v)
              if type(v) == 'userdata' then return tolua.type(v) end
              if type(v) ~= 'table' then return tostring(v) end
              local keys = {}
              for k in pairs(v) do keys[#keys + 1] = k end
              table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
              local parts = {}
              for _, k in ipairs(keys) do
                parts[#parts + 1] = type(k) .. ':' .. tostring(k) .. '=' .. describe(v[k])
              end
              return '{' .. table.concat(parts, ',') .. '}'
            end)");
        lua_settop(L(), 0);
    }

    // Containers and boxes from create() belong to the autorelease pool, so clearing it frees them
    // between tests. Objects that live on the C++ stack must have left their containers before
    // this runs.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    void run(const char* code) { ASSERT_EQ(luaL_dostring(L(), code), 0) << lua_tostring(L(), -1); }

    /** The value the expression gives, pushed on top of the stack. */
    void push(const std::string& expression) { run(("return " + expression).c_str()); }

    /** The value on top described by the Lua "describe", popped. */
    std::string describeTop() { return brimtest::describeTop(L()); }

    /** Makes the object the Lua global "object". */
    void setGlobalObject(Ref* object, const char* type) {
        // The push puts one value on the stack and lua_setglobal takes it off, so the height is
        // unchanged.
        pushRefToLua(L(), object, type);
        lua_setglobal(L(), "object");
    }

    ScopedLuaStack stack;
};

TEST_F(LuaDeprecatedConversionsTest, ArraysBecomeTablesWithoutHoles) {
    __Dictionary* inner = __Dictionary::create();
    inner->setObject(__Bool::create(true), "k");
    __Array* array = __Array::create();
    array->addObject(__String::create("a"));
    array->addObject(inner);
    array->addObject(__Integer::create(3));
    push__ArrayToLua(L(), array);
    EXPECT_EQ(describeTop(), "{number:1=a,number:2={string:k=true},number:3=3}");

    __Array* broken = __Array::create();
    broken->addObject(__String::create("a"));
    broken->addObject(nullptr);
    // This element lies behind the null and therefore never reaches the table.
    broken->addObject(__String::create("b"));
    push__ArrayToLua(L(), broken);
    EXPECT_EQ(describeTop(), "{number:1=a}") << "the walk ends at the null";

    brimtest::TestNode node;
    brimtest::TestUnregistered unknown;
    __Array* objects = __Array::create();
    // The unregistered object comes first on purpose of the index check: node is second in the
    // array but gets key 1, because keys count the values pushed and not the positions.
    objects->addObject(&unknown);
    objects->addObject(&node);
    objects->addObject(__Double::create(0.5));
    push__ArrayToLua(L(), objects);
    EXPECT_EQ(describeTop(), "{number:1=cc.Node,number:2=0.5}") << "an object with no Lua form leaves no hole";
    EXPECT_EQ(node.getReferenceCount(), 2u) << "held by the array only: Lua takes no reference";
    // node and unknown are locals that die when the test body ends, before TearDown clears the
    // pool, so the array has to drop its references now.
    objects->removeAllObjects();

    // A null array still pushes one value, an empty table, so callers can rely on finding a table
    // on top.
    push__ArrayToLua(L(), nullptr);
    EXPECT_EQ(describeTop(), "{}");
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaDeprecatedConversionsTest, DictionariesBecomeTablesByTheirKeys) {
    __Array* list = __Array::create();
    list->addObject(__String::create("x"));
    __Dictionary* dictionary = __Dictionary::create();
    dictionary->setObject(__String::create("v"), "s");
    dictionary->setObject(list, "list");
    dictionary->setObject(__Float::create(1.5f), "f");
    push__DictionaryToLua(L(), dictionary);
    EXPECT_EQ(describeTop(), "{string:f=1.5,string:list={number:1=x},string:s=v}");

    __Dictionary* numbered = __Dictionary::create();
    // The keys arrive as strings, as the "string:5" below shows, so a script has to index with '5'
    // and not with 5.
    numbered->setObject(__String::create("five"), 5);
    numbered->setObject(__String::create("six"), 6);
    push__DictionaryToLua(L(), numbered);
    EXPECT_EQ(describeTop(), "{string:5=five,string:6=six}") << "integer keys as their decimal text, none lost";

    push__DictionaryToLua(L(), nullptr);
    EXPECT_EQ(describeTop(), "{}");
}

TEST_F(LuaDeprecatedConversionsTest, TablesBecomeDictionaries) {
    // A non-null start value that is not a real object: the null checked below can then only have
    // been written by the read. It must not be dereferenced.
    __Dictionary* dictionary = reinterpret_cast<__Dictionary*>(1);
    push("{}");
    EXPECT_TRUE(read__DictionaryFromLua(L(), -1, &dictionary));
    EXPECT_EQ(dictionary, nullptr) << "a table without keys gives no dictionary";

    brimtest::TestNode node;
    setGlobalObject(&node, "cc.Node");
    // Covers the element kinds at once. The number 1 becomes the string "1", key 2 becomes "2", a
    // table with entries from 1 becomes an array and one with named keys a dictionary. The
    // function value and the entry under the boolean key are left out.
    push("{a = 1, [2] = 'x', list = {1, 'y'}, map = {k = true}, node = object, f = print, [true] = 1}");
    const int height = lua_gettop(L());
    ASSERT_TRUE(read__DictionaryFromLua(L(), -1, &dictionary));
    // Walking a table pushes keys and values; this shows that none of them stays behind, nested
    // tables included.
    EXPECT_EQ(lua_gettop(L()), height);
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(describe(dictionary), "{2=s:x,a=s:1,list=[s:1,s:y],map={k=b:1},node=o:object}");
    EXPECT_EQ(dictionary->objectForKey("node"), &node);
    EXPECT_EQ(node.getReferenceCount(), 2u);
    // The dictionary must let go of the local node before the test body ends and destroys it.
    dictionary->removeAllObjects();

    push("'text'");
    EXPECT_FALSE(read__DictionaryFromLua(L(), -1, &dictionary));
}

TEST_F(LuaDeprecatedConversionsTest, TablesBecomeArrays) {
    __Array* untouched = __Array::create();
    __Array* array = untouched;
    push("{}");
    EXPECT_TRUE(read__ArrayFromLua(L(), -1, &array));
    // This differs from the dictionary read, which sets its output to null for an empty table. A
    // caller has to initialize the array pointer before reading.
    EXPECT_EQ(array, untouched) << "an empty table leaves the output as it was";

    brimtest::TestNode node;
    setGlobalObject(&node, "cc.Node");
    // Numbers become strings as in dictionaries, false stays a boolean, and the function at the
    // end adds no element.
    push("{'a', 5, false, {x = 1}, {2}, object, print}");
    ASSERT_TRUE(read__ArrayFromLua(L(), -1, &array));
    EXPECT_EQ(describe(array), "[s:a,s:5,b:0,{x=s:1},[s:2],o:object]");
    array->removeAllObjects();

    // A table that holds itself is followed only so deep, never forever.
    run("loop = {}; loop[1] = loop");
    push("loop");
    EXPECT_TRUE(read__ArrayFromLua(L(), -1, &array));
    // Valid negative indexes run from -1 down to minus the height. With a height of 3 this gives
    // -4, one step below the lowest value.
    EXPECT_FALSE(read__ArrayFromLua(L(), -1 - lua_gettop(L()), &array)) << "outside the stack";
}

TEST_F(LuaDeprecatedConversionsTest, CallArgumentsBecomeAnArray) {
    lua_settop(L(), 0);
    // The arguments start at index 2, above this nil, so the count of 4 passed below leaves it
    // out.
    lua_pushnil(L());  // the object a method is called on
    lua_pushnumber(L(), 3.9);
    lua_pushstring(L(), "x");
    lua_pushstring(L(), "-2");
    lua_pushboolean(L(), 1);
    __Array* array = nullptr;
    ASSERT_TRUE(readVariadicArgsToArray(L(), 4, &array));
    // 3.9 is cut to 3 and the text "-2" is read as a number, while "x" can't be and stays a
    // string.
    EXPECT_EQ(describe(array), "[i:3,s:x,i:-2]") << "numbers truncated; booleans skipped";
    EXPECT_FALSE(readVariadicArgsToArray(L(), 0, &array));
    ASSERT_TRUE(readVariadicArgsToArray(L(), 10, &array)) << "a count past the arguments reads what is there";
    // Three elements and not six: what the first read collected is not carried over into the
    // second.
    EXPECT_EQ(array->count(), 3);

    run("return io.stdout");  // a userdata that holds no engine object
    lua_pushstring(L(), "after");
    // The userdata is at index 6 and "after" at 7, so six arguments are offered. The read stops at
    // the userdata with false, "after" is not reached, and the array still holds the elements
    // before it.
    ASSERT_FALSE(readVariadicArgsToArray(L(), lua_gettop(L()) - 1, &array));
    EXPECT_EQ(describe(array), "[i:3,s:x,i:-2]") << "what was read before the stop";
}

TEST_F(LuaDeprecatedConversionsTest, CallResultsLandInAnArrayLastFirst) {
    // The global object is looked up when the function runs, so it may be set after the function
    // is referenced.
    run("return function(n) return 'text', n * 5, true, object, nil end");
    const int handler = toluafixRefFunction(L(), -1);
    lua_settop(L(), 0);
    brimtest::TestNode node;
    setGlobalObject(&node, "cc.Node");

    lua_pushinteger(L(), 7);  // below the call
    lua_pushinteger(L(), 1);
    __Array* results = __Array::create();
    // With n = 1 the results are 'text', 5, true, object and nil. They are taken from the top of
    // the stack down, which reverses them, and the number arrives as a double, hence "d:5".
    EXPECT_EQ(stack->executeFunctionReturnArray(handler, 1, 5, *results), 1);
    EXPECT_EQ(describe(results), "[o:object,b:1,d:5,s:text]") << "nil adds nothing";
    EXPECT_EQ(lua_gettop(L()), 1) << "back to the height before the argument";
    // This releases the local node and also empties the array for the count of 0 checked at the
    // end.
    results->removeAllObjects();

    // The argument is pushed anew for each attempt because a call removes its arguments even when
    // it returns 0.
    lua_pushinteger(L(), 1);
    EXPECT_EQ(stack->executeFunctionReturnArray(handler, 1, 0, *results), 0) << "no results asked for";
    lua_pushinteger(L(), 1);
    EXPECT_EQ(stack->executeFunctionReturnArray(handler + 1000, 1, 2, *results), 0) << "no function";
    run("return function() error('boom') end");
    const int failing = toluafixRefFunction(L(), -1);
    // Drops the function that run left on top but keeps the 7 below it, which the last height
    // check counts.
    lua_settop(L(), 1);
    EXPECT_EQ(stack->executeFunctionReturnArray(failing, 0, 1, *results), 0);
    EXPECT_EQ(results->count(), 0);
    EXPECT_EQ(lua_gettop(L()), 1);
}

}  // namespace
}  // namespace brim
