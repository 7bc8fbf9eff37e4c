// The boxed text of the older interface: number and truth readings,
// splitting, byte input and formatting limits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deprecated/DeprecatedArray.h"
#include "deprecated/DeprecatedString.h"
#include "foundation/AutoreleasePool.h"
#include "foundation/StringUtils.h"

namespace brim {
namespace {

// Checks how __String reads numbers and truth values, splits, takes in raw bytes, formats and
// copies itself. Strings built on the stack serve for plain readings, while those from the create
// functions, clones and split results are autoreleased and go when TearDown clears the pool.
class StringTest : public ::testing::Test {
protected:
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // Copies each text out, so the result does not depend on the array's lifetime. The cast is
    // unchecked: the array must hold __String elements only.
    static std::vector<std::string> texts(const __Array* array) {
        std::vector<std::string> result;
        for (Ref* element : *array) result.push_back(static_cast<__String*>(element)->getCString());
        return result;
    }
};

// The whole text is compared exactly and with regard to case, not read as a number: "00" and " 0"
// count as true although their value is zero.
TEST_F(StringTest, TruthIsFalseOnlyForEmptyZeroAndFalse) {
    const struct {
        const char* text;
        bool value;
    } cases[] = {
        {"", false}, {"0", false}, {"false", false}, {"FALSE", true}, {"False", true},
        {" 0", true}, {"00", true}, {"no", true},    {"1", true},
    };
    for (const auto& c : cases) EXPECT_EQ(__String(c.text).boolValue(), c.value) << '"' << c.text << '"';
}

TEST_F(StringTest, NumbersReadFromTheStartOfTheText) {
    EXPECT_EQ(__String("12abc").intValue(), 12);
    EXPECT_EQ(__String("").intValue(), 0);
    EXPECT_EQ(__String("-1").uintValue(), 4294967295u) << "the bits of the signed reading";
    // The digits after the seventh decimal are cut off, not rounded; rounding would give
    // 3.1415927.
    EXPECT_DOUBLE_EQ(__String("3.14159265358").doubleValue(), 3.1415926) << "seven decimals count";
    EXPECT_FLOAT_EQ(__String("2.5x").floatValue(), 2.5f);
    EXPECT_EQ(__String("").doubleValue(), 0.0);
}

// The argument is a set of characters, not a separator to be found as a whole: ",;" cuts "a,b;;c"
// at the comma and at both semicolons, and the empty piece between these is dropped. With an empty
// set the text stays in one piece.
TEST_F(StringTest, SplittingCutsAtEachDelimiterCharacterAndDropsEmptyPieces) {
    const __String text("a,b;;c");
    EXPECT_EQ(texts(text.componentsSeparatedByString(",;")), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(texts(__String(",,x,").componentsSeparatedByString(",")), std::vector<std::string>{"x"});
    EXPECT_TRUE(texts(__String("").componentsSeparatedByString(",")).empty());
    EXPECT_EQ(texts(text.componentsSeparatedByString("")), std::vector<std::string>{"a,b;;c"});
}

TEST_F(StringTest, BytesAreTakenUpToTheFirstZero) {
    const unsigned char bytes[] = {'a', 0, 'b'};
    __String* text = __String::createWithData(bytes, sizeof bytes);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->getCString(), "a");
    // There is no zero byte here, so the length alone must stop the reading.
    const unsigned char unterminated[] = {'x', 'y'};
    EXPECT_STREQ(__String::createWithData(unterminated, 1)->getCString(), "x") << "never past the length";
    EXPECT_EQ(__String::createWithData(nullptr, 3), nullptr);
}

TEST_F(StringTest, FormattedTextIsCutAtItsLimit) {
    const std::string longText(200000, 'x');
    const std::size_t limit = 102399;
    EXPECT_EQ(StringUtils::kMaxFormattedLength, limit);
    EXPECT_EQ(StringUtils::format("%s", longText.c_str()).size(), limit);
    // The exclamation mark would be character 200001, far behind the cut, so the length stays at
    // the limit.
    EXPECT_EQ(__String::createWithFormat("%s!", longText.c_str())->length(), int(limit));

    __String* text = __String::createWithFormat("%d-%s", 7, "a");
    EXPECT_STREQ(text->getCString(), "7-a");
    text->appendWithFormat("%c", 'z');
    text->append("!");
    EXPECT_STREQ(text->getCString(), "7-az!");
    EXPECT_TRUE(text->initWithFormat("%.2f", 0.5));
    EXPECT_STREQ(text->getCString(), "0.50") << "init replaces the text";
}

TEST_F(StringTest, EqualityCopiesAndClones) {
    __String a("same");
    __String b(a);
    EXPECT_TRUE(a.isEqual(&b));
    // Each object keeps its own _ID, so copying the text must not copy that as well.
    EXPECT_NE(a._ID, b._ID) << "a copy is an object of its own";
    b = __String("other");
    EXPECT_FALSE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(__Array::create())) << "another kind of object";
    // Negative because "s" sorts before "t".
    EXPECT_LT(a.compare("tame"), 0);

    __String* clone = a.clone();
    EXPECT_NE(clone, &a);
    EXPECT_STREQ(clone->getCString(), "same");
    EXPECT_TRUE(PoolManager::getInstance()->getCurrentPool()->contains(clone)) << "clones are autoreleased";
}

}  // namespace
}  // namespace brim
