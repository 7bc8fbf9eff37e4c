// The bounded JSON parse: nesting up to the limit reads, deeper text is
// refused before any recursive walk can see it.

#include <gtest/gtest.h>

#include <string>

#include "foundation/JsonDepth.h"

namespace {

// Depth 2 gives "[[]]", a valid text whose deepest level equals the argument.
std::string nestedArrays(unsigned depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonDepth, NestingAtTheLimitReadsOnePastIsRefused) {
    const struct {
        std::string text;
        bool ok;
        bool tooDeep;
    } cases[] = {
        {nestedArrays(brim::kJsonMaxDepth), true, false},
        {nestedArrays(brim::kJsonMaxDepth + 1), false, true},
        {std::string(300000, '['), false, true},
        {std::string(brim::kJsonMaxDepth / 2, '[') + std::string(brim::kJsonMaxDepth / 2, '{'), false, false},
        {R"({"a":[1,{"b":null}],"c":"d"})", true, false},
        {"{\"a\":", false, false},
        {"", false, false},
    };
    // Half the limit in '[' plus half in '{' just reaches the limit, so that text fails as bad
    // JSON and not as too deep; the empty text fails the same way.
    for (const auto& c : cases) {
        rapidjson::Document document;
        const brim::JsonParseResult parsed = brim::parseJsonBounded(document, c.text.data(), c.text.size());
        EXPECT_EQ(parsed.ok, c.ok) << c.text.substr(0, 40);
        EXPECT_EQ(parsed.tooDeep, c.tooDeep) << c.text.substr(0, 40);
        if (!c.ok) {
            // A refused text must leave the document null, so no partial tree can be walked.
            EXPECT_TRUE(document.IsNull());
        }
    }
}

TEST(JsonDepth, TheDescriptionNamesTheLimitOrTheParserError) {
    rapidjson::Document document;
    const std::string deep(2000, '[');
    // Offsets count from 0, so the bracket at offset 1024 is the 1025th and the first past the
    // limit.
    EXPECT_EQ(brim::parseJsonBounded(document, deep.data(), deep.size()).describe(),
              "nested deeper than 1024 levels at offset 1024");
    const std::string broken = "[1,";
    // The three characters end where a value is expected, so the error is at offset 3, the end of
    // the text.
    EXPECT_NE(brim::parseJsonBounded(document, broken.data(), broken.size()).describe().find("at offset 3"),
              std::string::npos);
}

TEST(JsonDepth, TextWithoutATerminatingZeroIsReadOnlyToItsLength) {
    const char text[] = {'[', '1', ']', '[', '['};
    rapidjson::Document document;
    // The two brackets after the given length would make the parse fail if they were read.
    ASSERT_TRUE(brim::parseJsonBounded(document, text, 3));
    ASSERT_TRUE(document.IsArray());
    EXPECT_EQ(document[0].GetInt(), 1);
}

}  // namespace
