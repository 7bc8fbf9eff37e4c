/*
 * Checks how JSON members and array elements are read when the data may be missing, null, of
 * another kind or out of range. In those cases a scalar lookup gives the caller's default, and a
 * sub-object lookup gives a value that hasValue() rejects but that can still be passed to further
 * lookups. Most documents come from parsed(), which expects valid text; the last two tests call
 * parseDocument() directly because its failures are their subject. Tests that keep a reference
 * into a document hold that document in a named variable, so it outlives the reference.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <climits>
#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "editors/brimstudio/JsonValueAccess.h"

using brim::JsonValueAccess;

namespace {

// Uses EXPECT because gtest's ASSERT macros need a function returning void; bad text is therefore
// reported and the test carries on. The document cannot be copied and is moved out.
rapidjson::Document parsed(const char* json)
{
    rapidjson::Document document;
    document.Parse(json);
    EXPECT_FALSE(document.HasParseError()) << json;
    return document;
}

const JsonValueAccess& access()
{
    return *JsonValueAccess::getInstance();
}

TEST(JsonValueAccessTest, FloatMemberFallsBackOnlyWhenMissingNullOrNotANumber)
{
    struct Case {
        const char* json;
        float expected;
    };
    // Nothing is converted: "2" and true both give the default 1, and so does a one-element array.
    // The last two roots are not objects, so they have no members to look up.
    const Case cases[] = {
        {R"({})", 1.0f},
        {R"({"scaleX": null})", 1.0f},
        {R"({"scaleX": 2})", 2.0f},
        {R"({"scaleX": 0.25})", 0.25f},
        {R"({"scaleX": -3e2})", -300.0f},
        {R"({"scaleX": "2"})", 1.0f},
        {R"({"scaleX": true})", 1.0f},
        {R"({"scaleX": [2]})", 1.0f},
        {R"([2])", 1.0f},
        {R"(2)", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Exact comparison works because each expected value is representable as a float, 0.25 and
        // -300 included.
        EXPECT_EQ(access().getFloatValue(parsed(c.json), "scaleX", 1.0f), c.expected);
    }
}

TEST(JsonValueAccessTest, ScalarAccessorsGiveTheDefaultForAMemberOfAnotherKind)
{
    const rapidjson::Document doc = parsed(
        R"({"text": "12", "number": 7, "flag": true, "off": false, "list": [1], "object": {"a": 1}})");
    // The text would convert to 12, so -1 proves that strings are not parsed as numbers.
    EXPECT_EQ(access().getIntValue(doc, "text", -1), -1);
    EXPECT_EQ(access().getIntValue(doc, "flag", -1), -1);
    EXPECT_EQ(access().getIntValue(doc, "number", -1), 7);
    EXPECT_STREQ(access().getStringValue(doc, "number", "fallback"), "fallback");
    // With no default passed, a missing string reads as null, which callers must check.
    EXPECT_EQ(access().getStringValue(doc, "missing"), nullptr);
    EXPECT_STREQ(access().getStringValue(doc, "text"), "12");
    EXPECT_TRUE(access().getBoolValue(doc, "number", true));
    EXPECT_FALSE(access().getBoolValue(doc, "text", false));
    // The default is the opposite of the stored flag here and in the next check, so passing shows
    // that the member itself was read.
    EXPECT_FALSE(access().getBoolValue(doc, "off", true));
    EXPECT_TRUE(access().getBoolValue(doc, "flag", false));
    // The object has one member and the text two characters; neither size is taken for an array
    // count, so both give 5.
    EXPECT_EQ(access().getArrayCount(doc, "object", 5), 5);
    EXPECT_EQ(access().getArrayCount(doc, "text", 5), 5);
    EXPECT_EQ(access().getArrayCount(doc, "list", 5), 1);
}

TEST(JsonValueAccessTest, IntegerMemberTakesWholeNumbersAndTruncatesFractionsThatFit)
{
    struct Case {
        const char* json;
        int expected;
    };
    // Fractions are cut toward zero, so -7.9 gives -7. 3000000000 exceeds INT_MAX (2147483647) and
    // gives the default whether written as an integer or as 3e9; casting an out-of-range double to
    // int would be undefined behaviour. INT_MIN itself still fits.
    const Case cases[] = {
        {R"({"v": 255})", 255},
        {R"({"v": -2147483648})", INT_MIN},
        {R"({"v": 255.0})", 255},
        {R"({"v": -7.9})", -7},
        {R"({"v": 1e3})", 1000},
        {R"({"v": 3000000000})", -1},
        {R"({"v": 3e9})", -1},
        {R"({"v": -1e300})", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(access().getIntValue(parsed(c.json), "v", -1), c.expected);
    }
}

TEST(JsonValueAccessTest, NullMemberIsPresentForHasMemberOnly)
{
    const rapidjson::Document doc = parsed(R"({"visible": null})");
    EXPECT_TRUE(access().hasMember(doc, "visible"));
    // Both defaults are tried, so the answer is seen to follow the default rather than null
    // counting as false.
    EXPECT_FALSE(access().getBoolValue(doc, "visible", false));
    EXPECT_TRUE(access().getBoolValue(doc, "visible", true));
    EXPECT_FALSE(access().hasMember(doc, "hidden"));
    EXPECT_FALSE(access().hasValue(access().getSubObject(doc, "visible")));
}

// rapidjson keeps both members in document order, and the lookup stops at the first match, even
// when that one is null and a usable value follows.
TEST(JsonValueAccessTest, FirstOfDuplicateKeysIsRead)
{
    const rapidjson::Document doc = parsed(R"({"name": "first", "name": "second", "n": null, "n": 4})");
    EXPECT_STREQ(access().getStringValue(doc, "name"), "first");
    // The first "n" is null, so the member reads as missing.
    EXPECT_EQ(access().getIntValue(doc, "n", 9), 9);
}

TEST(JsonValueAccessTest, IndexedAccessorsCheckTheArrayAndTheIndex)
{
    const rapidjson::Document doc =
        parsed(R"({"list": [3, 1.5, true, "t", null, {"k": 1}], "notList": {"0": 1}})");
    EXPECT_EQ(access().getIntValueAt(doc, "list", 0, -1), 3);
    EXPECT_EQ(access().getFloatValueAt(doc, "list", 1, -1.0f), 1.5f);
    EXPECT_TRUE(access().getBoolValueAt(doc, "list", 2, false));
    EXPECT_STREQ(access().getStringValueAt(doc, "list", 3), "t");

    // The list has six elements, so valid indexes run from 0 to 5. These are one below, one past
    // the end, and one far beyond it.
    for (int index : {-1, 6, 1 << 30}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(access().getIntValueAt(doc, "list", index, -1), -1);
        EXPECT_FALSE(access().hasValue(access().getSubObjectAt(doc, "list", index)));
    }
    EXPECT_EQ(access().getIntValueAt(doc, "list", 4, -1), -1);   // null element
    EXPECT_EQ(access().getIntValueAt(doc, "list", 3, -1), -1);   // a string
    EXPECT_EQ(access().getStringValueAt(doc, "list", 0), nullptr);
    // The object does have a key "0", but an index is not turned into a key.
    EXPECT_EQ(access().getIntValueAt(doc, "notList", 0, -1), -1);
    EXPECT_EQ(access().getIntValueAt(doc, "missing", 0, -1), -1);

    // hasIndex takes the array itself, unlike the At accessors, which take the parent and a key.
    EXPECT_TRUE(access().hasIndex(doc["list"], 5));
    EXPECT_FALSE(access().hasIndex(doc["list"], 6));
    EXPECT_FALSE(access().hasIndex(doc["list"], -1));
    EXPECT_FALSE(access().hasIndex(doc, 0));
    EXPECT_EQ(access().getIntValue(access().getSubObjectAt(doc, "list", 5), "k", 0), 1);
}

TEST(JsonValueAccessTest, SubObjectsThatAreMissingReadAsAllDefaults)
{
    const rapidjson::Document doc = parsed(R"({"options": {"width": 3}, "list": [[7]], "text": "x"})");
    const rapidjson::Value& options = access().getSubObject(doc, "options");
    EXPECT_EQ(access().getIntValue(options, "width", 0), 3);

    // The missing object can be read like a present one: each lookup in it gives its own default,
    // so callers need no check between steps.
    const rapidjson::Value& missing = access().getSubObject(doc, "layoutParameter");
    EXPECT_FALSE(access().hasValue(missing));
    EXPECT_EQ(access().getIntValue(missing, "type", 2), 2);
    EXPECT_EQ(access().getArrayCount(missing, "children", 0), 0);
    // A key looked up in something that is not an object, and an element of a non-array.
    EXPECT_EQ(access().getIntValue(access().getSubObject(doc, "text"), "width", 4), 4);
    EXPECT_FALSE(access().hasValue(access().getElement(doc, 0)));
    // Indexing a string does not give its characters.
    EXPECT_FALSE(access().hasValue(access().getElement(access().getSubObject(doc, "text"), 0)));

    const rapidjson::Value& inner = access().getSubObjectAt(doc, "list", 0);
    // The list is [[7]], so index 0 gives [7] and its element 0 gives 7. GetInt is rapidjson's own
    // accessor and requires the value to be an int.
    EXPECT_EQ(access().getElement(inner, 0).GetInt(), 7);
}

TEST(JsonValueAccessTest, ParseFailureIsReportedAndLeavesADocumentOfDefaults)
{
    brim::testing::LogCapture log;
    rapidjson::Document doc;
    // The text breaks off after the comma, so the width is read before the parse fails.
    const std::string text = R"({"width": 3,)";
    EXPECT_FALSE(access().parseDocument(&doc, text.data(), text.size(), "layout.json"));
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("layout.json"), std::string::npos) << lines[0];
    EXPECT_FALSE(access().hasValue(doc));
    // The default is 1 and the text said 3, so nothing parsed before the error shows through.
    EXPECT_EQ(access().getIntValue(doc, "width", 1), 1);

    // A null pointer with length zero is refused too. The same document is then reused, showing
    // that earlier failures do not spoil a later parse and that trailing white space is accepted.
    EXPECT_FALSE(access().parseDocument(&doc, nullptr, 0, "empty.json"));
    const std::string good = R"({"width": 3} )";
    EXPECT_TRUE(access().parseDocument(&doc, good.data(), good.size(), "good.json"));
    EXPECT_EQ(access().getIntValue(doc, "width", 1), 3);
}

// The readers walk the tree recursively, so hostile depth is refused at the parse.
TEST(JsonValueAccessTest, DeeplyNestedTextIsRefusedWithOneLine)
{
    constexpr int kDepth = 200000;
    // The brackets balance, so the text is valid JSON and depth is the only ground for refusing
    // it.
    const std::string text = std::string(kDepth, '[') + std::string(kDepth, ']');
    rapidjson::Document doc;
    brim::testing::LogCapture log;
    EXPECT_FALSE(access().parseDocument(&doc, text.data(), text.size(), "deep.json"));
    EXPECT_FALSE(access().hasValue(doc));
    const std::vector<std::string> lines = log.take();
    // Stops the test on a wrong count, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("deep.json"), std::string::npos) << lines[0];
    // The wording tells the depth limit apart from an ordinary syntax error.
    EXPECT_NE(lines[0].find("nested deeper than"), std::string::npos) << lines[0];
}

}  // namespace
