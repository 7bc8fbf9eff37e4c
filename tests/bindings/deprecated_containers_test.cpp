// The containers of the older script interface, "CCArray" and "CCString", and
// the matrix globals that take numbers: bindings that check their arguments
// and raise errors naming the function, as scripts of that interface expect.

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "foundation/AutoreleasePool.h"
#include "scripting/lua/manual/DeprecatedBindings.h"

#include "BindingTestSupport.h"
#include "ScriptResults.h"

namespace {

// Runs short Lua chunks against a core state and compares what they return, or the error they
// raise, as text. The constructor makes the globals node, other and array, and every test works on
// them or on objects it creates itself. Those objects live on the reference the autorelease pool
// holds unless a chunk retains them or puts them in an array, so they stay usable from chunk to
// chunk until the pool is cleared. A chunk that succeeds gives an empty string, which is why setup
// steps are compared with "".
class DeprecatedContainers : public ::testing::Test {
protected:
    // EXPECT and not ASSERT, because a fatal gtest assertion returns from its function and cannot
    // be used in a constructor. The core member is already built when this body runs.
    DeprecatedContainers() {
        EXPECT_EQ(core.run("node = cc.Node:create(); other = cc.Node:create(); array = CCArray:create()"), "");
    }

    // Results are compared as printed, so numbers, booleans and nil are all expected as strings.
    std::string eval(const std::string& expression) { return bindtest::evaluate(core, expression); }

    // gtest builds a new fixture object for each test, so globals and array contents never carry
    // over from one test to the next.
    bindtest::ScopedCoreState core;
};

using bindtest::errorMessage;

// One refused call and what its error must name.
struct CheckCase {
    const char* call;
    // The bare function name, without the class or global it was called through.
    const char* function;
    int argument;  // the argument the error names, self or the class table being 1
};

// Each checked function refuses a surplus argument and a value of the wrong
// type, names itself and the argument, and changes nothing.
TEST_F(DeprecatedContainers, EveryCheckNamesItsFunctionAndArgument) {
    // The colon passes the class table or object as argument 1, so the first written argument is
    // number 2: CCArray:create(1) fails at 2, and addObject(node, node) fails at 3, the first
    // surplus one. The kmGL functions are plain globals and count from 1, so kmGLTranslatef(1, 2)
    // names the missing third. An explicit nil counts as surplus as well: kmGLPopMatrix(nil, 1) is
    // refused at 1.
    const CheckCase cases[] = {
        {"CCArray:create(1)", "create", 2},
        {"CCArray.create(array)", "create", 1},
        {"CCArray:createWithObject(1)", "createWithObject", 2},
        {"CCArray:createWithArray(node)", "createWithArray", 2},
        {"CCArray:createWithCapacity('x')", "createWithCapacity", 2},
        {"CCArray:createWithContentsOfFile({})", "createWithContentsOfFile", 2},
        {"array:count(1)", "count", 2},
        {"CCArray.count(node)", "count", 1},
        {"CCArray.count(CCArray)", "count", 1},
        {"array:capacity(false)", "capacity", 2},
        {"array:indexOfObject(1)", "indexOfObject", 2},
        {"array:objectAtIndex('x')", "objectAtIndex", 2},
        {"array:objectAtIndex()", "objectAtIndex", 2},
        {"array:lastObject(0)", "lastObject", 2},
        {"array:randomObject(0)", "randomObject", 2},
        {"array:isEqualToArray(node)", "isEqualToArray", 2},
        {"array:containsObject({})", "containsObject", 2},
        {"array:addObject(node, node)", "addObject", 3},
        {"array:addObject(5)", "addObject", 2},
        {"array:addObjectsFromArray(node)", "addObjectsFromArray", 2},
        {"array:insertObject(node, 'x')", "insertObject", 3},
        {"array:removeLastObject(1)", "removeLastObject", 2},
        {"array:removeObject(node, true, 1)", "removeObject", 4},
        {"array:removeObject(node, 0)", "removeObject", 3},
        {"array:removeObjectAtIndex(0, 'x')", "removeObjectAtIndex", 3},
        {"array:removeObjectsInArray(5)", "removeObjectsInArray", 2},
        {"array:removeAllObjects(1)", "removeAllObjects", 2},
        {"array:fastRemoveObject(1)", "fastRemoveObject", 2},
        {"array:fastRemoveObjectAtIndex({})", "fastRemoveObjectAtIndex", 2},
        {"array:exchangeObject(node, 1)", "exchangeObject", 3},
        {"array:exchangeObjectAtIndex(0)", "exchangeObjectAtIndex", 3},
        {"array:reverseObjects(1)", "reverseObjects", 2},
        {"array:reduceMemoryFootprint(1)", "reduceMemoryFootprint", 2},
        {"array:replaceObjectAtIndex(0, 1)", "replaceObjectAtIndex", 3},
        {"CCString:create({})", "create", 2},
        {"CCString:create('a', 'b')", "create", 3},
        {"CCString:createWithData(nil, 1)", "createWithData", 2},
        {"CCString:createWithData('abc')", "createWithData", 3},
        {"CCString:createWithContentsOfFile()", "createWithContentsOfFile", 2},
        {"CCString:create('1'):intValue(1)", "intValue", 2},
        {"CCString.intValue(array)", "intValue", 1},
        {"CCString:create('1'):uintValue(1)", "uintValue", 2},
        {"CCString:create('1'):floatValue(1)", "floatValue", 2},
        {"CCString:create('1'):doubleValue(1)", "doubleValue", 2},
        {"CCString:create('1'):boolValue(1)", "boolValue", 2},
        {"CCString:create('1'):getCString(1)", "getCString", 2},
        {"CCString:create('1'):length(1)", "length", 2},
        {"CCString:create('1'):compare({})", "compare", 2},
        {"CCString:create('1'):isEqual(1)", "isEqual", 2},
        {"kmGLPushMatrix(1)", "kmGLPushMatrix", 1},
        {"kmGLPopMatrix(nil, 1)", "kmGLPopMatrix", 1},
        {"kmGLTranslatef(1, 2)", "kmGLTranslatef", 3},
        {"kmGLTranslatef(1, 'x', 3)", "kmGLTranslatef", 2},
    };
    // All rows share one state and one array, so the count after the loop covers every call at
    // once.
    for (const CheckCase& check : cases) {
        SCOPED_TRACE(check.call);
        const std::string error = errorMessage(core.run(check.call));
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with this text. The closing quote keeps "create" from matching "createWithObject".
        EXPECT_EQ(error.rfind("error in function '" + std::string(check.function) + "'.\n", 0), 0u) << error;
        EXPECT_NE(error.find("argument #" + std::to_string(check.argument) + " is '"), std::string::npos) << error;
    }
    EXPECT_EQ(eval("array:count()"), "0") << "no refused call changed the array";
}

TEST_F(DeprecatedContainers, ADestroyedObjectAsSelfIsAnInvalidSelf) {
    ASSERT_EQ(core.run("text = CCString:create('abc')"), "");
    // Nothing else retained these objects, so clearing the pool destroys them while the Lua
    // globals still hold their userdata.
    brim::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(errorMessage(core.run("array:addObject(node)")), "invalid 'self' in function 'addObject'");
    EXPECT_EQ(errorMessage(core.run("array:count()")), "invalid 'self' in function 'count'");
    EXPECT_EQ(errorMessage(core.run("text:length()")), "invalid 'self' in function 'length'");
}

TEST_F(DeprecatedContainers, AnArrayHoldsAndReportsItsObjects) {
    EXPECT_EQ(eval("array:count() .. ' ' .. array:capacity()"), "0 7");
    EXPECT_EQ(eval("array:lastObject()"), "nil");
    EXPECT_EQ(eval("array:randomObject()"), "nil");
    // Not found is -1 read as an unsigned 32-bit number, 2^32 - 1.
    EXPECT_EQ(eval("array:indexOfObject(node)"), "4294967295");
    // Inserting at 0 moves node up to index 1, so the order is other, node. The exchange below
    // turns it into node, other, and the reversal turns it back.
    ASSERT_EQ(core.run("array:addObject(node); array:insertObject(other, 0)"), "");
    EXPECT_EQ(eval("array:indexOfObject(node) .. ' ' .. array:indexOfObject(other)"), "1 0");
    EXPECT_EQ(eval("array:objectAtIndex(1) == node"), "true");
    EXPECT_EQ(eval("tolua.type(array:lastObject())"), "cc.Node") << "objects come back as their own class";
    EXPECT_EQ(eval("array:containsObject(other)"), "true");
    ASSERT_EQ(core.run("array:exchangeObjectAtIndex(0, 1)"), "");
    EXPECT_EQ(eval("array:objectAtIndex(0) == node"), "true");
    ASSERT_EQ(core.run("array:reverseObjects()"), "");
    EXPECT_EQ(eval("array:objectAtIndex(0) == other"), "true");
    // A copy clones the elements that can be cloned.
    ASSERT_EQ(core.run("texts = CCArray:createWithObject(CCString:create('a')); texts:addObject(node)"), "");
    ASSERT_EQ(core.run("copy = CCArray:createWithArray(texts)"), "");
    // The source holds a string and a node. Only the string can be cloned, so the copy has one
    // element, and its differing count makes the comparison below false.
    EXPECT_EQ(eval("copy:count() .. ' ' .. tolua.cast(copy:objectAtIndex(0), 'CCString'):getCString()"), "1 a");
    EXPECT_EQ(eval("copy:isEqualToArray(texts)"), "false");
    EXPECT_EQ(eval("texts:isEqualToArray(texts)"), "true");
    EXPECT_EQ(eval("CCArray:createWithCapacity(3):capacity()"), "3");
    // At eight bytes a pointer, 2^31 - 1 slots would take about sixteen gigabytes, so the request
    // is cut to the limit.
    EXPECT_EQ(eval("CCArray:createWithCapacity(2^31 - 1):capacity()"), std::to_string(brim::manual::kMostArrayCapacity))
        << "room any machine has, not sixteen gigabytes";
}

// The engine trusts its caller with indexes: from a script, an index outside
// the array reads nil and changes nothing.
TEST_F(DeprecatedContainers, IndexesOutsideTheArrayAreRefused) {
    // With one element, 0 is the only index that can be read.
    ASSERT_EQ(core.run("array:addObject(node)"), "");
    for (const char* index : {"1", "-1", "2^32 + 1"}) {
        const std::string call = std::string("array:objectAtIndex(") + index + ")";
        // select counts the results, which tells a returned nil ("1 nil") from no result at all.
        // The refused changes below return nothing and give "0".
        EXPECT_EQ(eval("select('#', " + call + ") .. ' ' .. tostring(" + call + ")"), "1 nil") << index;
    }
    // Each call names at least one index outside the one-element array. The exchange pairs a valid
    // index with an invalid one, and the insertion at 2 would leave a gap.
    const char* const calls[] = {
        "array:removeObjectAtIndex(1)", "array:fastRemoveObjectAtIndex(5)", "array:exchangeObjectAtIndex(0, 1)",
        "array:replaceObjectAtIndex(1, other)", "array:insertObject(other, 2)",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        EXPECT_EQ(eval("select('#', " + std::string(call) + ")"), "0");
    }
    EXPECT_EQ(eval("array:count() == 1 and array:objectAtIndex(0) == node"), "true");
    // Insertion accepts an index equal to the count, which the other calls refuse.
    EXPECT_EQ(core.run("array:insertObject(other, 1)"), "") << "one past the end appends";
    EXPECT_EQ(eval("array:objectAtIndex(1) == other"), "true");
}

TEST_F(DeprecatedContainers, RemovingWithoutReleaseKeepsTheReference) {
    ASSERT_EQ(core.run("node:retain(); array:addObject(node); array:addObject(other)"), "");
    EXPECT_EQ(eval("node:getReferenceCount()"), "3") << "the pool, the script's retain and the array";
    ASSERT_EQ(core.run("array:removeObject(node, false)"), "");
    // Passing false takes the element out without releasing it: the count falls from 2 to 1 while
    // node stays at 3 references.
    EXPECT_EQ(eval("array:count() .. ' ' .. node:getReferenceCount()"), "1 3");
    ASSERT_EQ(core.run("array:removeObject(other)"), "");
    // The pool and the array made two references to other, and the removal gives one back.
    EXPECT_EQ(eval("array:count() .. ' ' .. other:getReferenceCount()"), "0 1") << "released by default";
    // Two releases, one for the script's own retain and one for the reference the array left,
    // bring node from 3 to 1, the pool's own.
    ASSERT_EQ(core.run("node:release(); node:release()"), "") << "the reference the array left";
}

TEST_F(DeprecatedContainers, StringsConvertAndCompare) {
    // Only the sign is checked, not the size of the difference.
    EXPECT_EQ(eval("CCString:create('abc'):compare('abd') < 0"), "true");
    EXPECT_EQ(eval("CCString:create('abc'):compare('abc')"), "0");
    for (const char* falseText : {"''", "'0'", "'false'"}) {
        EXPECT_EQ(eval(std::string("CCString:create(") + falseText + "):boolValue()"), "false") << falseText;
    }
    // The false texts are matched whole, not by numeric value, so "00" is true although "0" is
    // false.
    EXPECT_EQ(eval("CCString:create('00'):boolValue()"), "true");
    // -1 wraps to 2^32 - 1.
    EXPECT_EQ(eval("CCString:create('-1'):uintValue()"), "4294967295");
    EXPECT_EQ(eval("CCString:create('42.5'):intValue() .. ' ' .. CCString:create('2.5'):doubleValue()"), "42 2.5");
    EXPECT_EQ(eval("CCString:create('12345'):length()"), "5");
    EXPECT_EQ(eval("CCString:create('a'):isEqual(CCString:create('a'))"), "true");
    // Another kind of object compares as unequal without an error, while a plain number is refused
    // by the argument check.
    EXPECT_EQ(eval("CCString:create('a'):isEqual(node)"), "false");
    EXPECT_EQ(eval("tolua.type(CCString:create('a'))"), "CCString");
}

TEST_F(DeprecatedContainers, StringDataNeverReadsPastTheScriptsBytes) {
    EXPECT_EQ(eval("CCString:createWithData('abcdef', 3):getCString()"), "abc");
    // The length asked for is cut to the two bytes the script's string has.
    EXPECT_EQ(eval("CCString:createWithData('ab', 100000):getCString()"), "ab");
    // The doubled backslash leaves the escape to Lua, so the script's string has three bytes with
    // a zero in the middle, and the length of 3 is within it.
    EXPECT_EQ(eval("CCString:createWithData('a\\0b', 3):length()"), "1") << "the text ends at a zero byte";
}

}  // namespace
