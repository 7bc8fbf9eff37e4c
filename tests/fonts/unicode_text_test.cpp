/*
 * Runs tables of short strings through the UTF-8 and UTF-16 conversions, then checks character
 * counts, character classes and helpers on vectors of code units. The two string conversions
 * differ on bad input: utf8ToUtf16 keeps the old output, while utf16ToUtf8 empties it. The
 * variants that return arrays signal failure with null and otherwise hand over memory that the
 * tests put into unique_ptr arrays. No test depends on another.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/UnicodeText.h"

using namespace brim;

namespace {

TEST(Utf8ToUtf16, ConvertsWellFormedTextAndStopsAtZero)
{
    struct Case {
        std::string utf8;
        std::u16string expected;
    };
    // U+1F600 needs a surrogate pair: less 0x10000 it is 0xF600, whose upper ten bits 0x3D give
    // D83D and lower ten bits 0x200 give DE00. The last case passes its length explicitly, as a
    // plain literal would already end at the zero byte.
    const Case cases[] = {
        {"", u""},
        {"score 12345 ~\x7F", u"score 12345 ~\x7F"},
        {"A\xC3\xA9", u"A\u00E9"},
        {"\xE4\xB8\xAD", u"\u4E2D"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {std::string("ab\0cd", 5), u"ab"},
    };
    for (const Case& c : cases) {
        // Starts non-empty so that the cases, the empty one included, show the output being
        // replaced and not appended to.
        std::u16string out = u"old";
        EXPECT_TRUE(utf8ToUtf16(c.utf8, out)) << c.utf8;
        EXPECT_EQ(out, c.expected) << c.utf8;
    }
}

TEST(Utf8ToUtf16, RefusesIllFormedTextAndKeepsTheOutput)
{
    const char* cases[] = {
        "\x80",              // stray continuation byte
        "a\xC3",             // truncated sequence
        "\xC0\xAF",          // overlong '/'
        "\xE0\x80\xAF",      // overlong three-byte form
        "\xED\xA0\x80",      // surrogate code point
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xE4\x41\x41",      // bad continuation
    };
    for (const char* text : cases) {
        std::u16string out = u"kept";
        EXPECT_FALSE(utf8ToUtf16(text, out)) << text;
        EXPECT_EQ(out, u"kept");
        // Ill-formed text counts as 0 as a whole, not up to the fault: "a\xC3" gives 0, not 1.
        EXPECT_EQ(getCharacterCountInUTF8String(text), 0) << text;
    }
}

TEST(Utf16ToUtf8, HandlesByteOrderMarksPairsAndUnpairedSurrogates)
{
    struct Case {
        std::u16string utf16;
        bool ok;
        std::string expected;
    };
    // A leading FEFF is dropped. FFFE is the same mark with its bytes swapped, so the units after
    // it are swapped too: 4100 becomes 0041, "A".
    const Case cases[] = {
        {u"", true, ""},
        {u"\xFEFF\x0041", true, "A"},
        {u"\xFFFE\x4100", true, "A"},
        {u"\xD83D\xDE00", true, "\xF0\x9F\x98\x80"},
        {u"\x00E9", true, "\xC3\xA9"},
        {u"a\xD83D", false, ""},
        {u"\xDE00z", false, ""},
    };
    for (const Case& c : cases) {
        std::string out = "old";
        EXPECT_EQ(utf16ToUtf8(c.utf16, out), c.ok);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(CharacterCount, CountsCodePointsAndTellsNullApart)
{
    EXPECT_EQ(getCharacterCountInUTF8String("h\xC3\xA9llo"), 5);
    // Seven bytes, two code points; the second counts once although UTF-16 needs two units for it.
    EXPECT_EQ(getCharacterCountInUTF8String("\xE4\xB8\xAD\xF0\x9F\x98\x80"), 2);
    EXPECT_EQ(getCharacterCountInUTF8String("ab\xE4\xB8"), 0);
    EXPECT_EQ(getCharacterCountInUTF8CString(nullptr), -1);
    EXPECT_EQ(getCharacterCountInUTF8CString("abc"), 3);
}

TEST(NewArrays, CarryTerminatorsAndLengths)
{
    int length = -5;
    // The stated 99 bytes exceed the text, so the conversion has to end at the terminator. The
    // length reported is 2 because the two bytes of U+00E9 become one unit.
    std::unique_ptr<char16_t[]> utf16(utf8ToNewUtf16("a\xC3\xA9", 99, &length));
    ASSERT_TRUE(utf16);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(utf16[2], 0);
    EXPECT_EQ(utf16Length(utf16.get()), 2);
    EXPECT_EQ(utf8ToNewUtf16(nullptr, 0, &length), nullptr);
    EXPECT_EQ(utf8ToNewUtf16("\x80", 1, nullptr), nullptr);

    // A length of -1 means up to the terminator; otherwise it counts UTF-16 units, so 1 gives just
    // "a".
    std::unique_ptr<char[]> whole(utf16ToNewUtf8(utf16.get(), -1));
    EXPECT_STREQ(whole.get(), "a\xC3\xA9");
    std::unique_ptr<char[]> first(utf16ToNewUtf8(utf16.get(), 1));
    EXPECT_STREQ(first.get(), "a");
    const char16_t unpaired[] = {0xD800, 0};
    EXPECT_EQ(utf16ToNewUtf8(unpaired, -1), nullptr);
    EXPECT_EQ(utf16ToNewUtf8(nullptr, 3), nullptr);
    EXPECT_EQ(utf16Length(nullptr), -1);
    EXPECT_TRUE(utf16VectorFromArray(nullptr).empty());
    EXPECT_EQ(utf16VectorFromArray(u"xy"), (std::vector<char16_t>{u'x', u'y'}));
}

TEST(CodeUnitClasses, FollowTheUnicodeTables)
{
    for (char16_t c : {u'\t', u'\r', u' ', u'\u0085', u'\u00A0', u'\u1680', u'\u2000', u'\u200A', u'\u2028',
                       u'\u202F', u'\u205F', u'\u3000'}) {
        EXPECT_TRUE(isWhitespace16(c)) << int(c);
    }
    // U+200B and U+2060 have no width but are not whitespace. U+200B also lies directly after
    // U+200A, the last space of its block.
    for (char16_t c : {u'a', u'\u200B', u'\u2060', u'\u00A1'}) {
        EXPECT_FALSE(isWhitespace16(c)) << int(c);
    }
    for (char16_t c : {u'\u2E80', u'\u3001', u'\u4E2D', u'\u9FBF', u'\uAC00', u'\uD7AF', u'\uF900', u'\uFE4F'}) {
        EXPECT_TRUE(isCjk16(c)) << int(c);
    }
    // U+9FC0 and U+FE50 directly follow U+9FBF and U+FE4F above, which pins the upper ends of
    // those two ranges.
    for (char16_t c : {u'\u2FE0', u'\u9FC0', u'\uFE50', u'A'}) {
        EXPECT_FALSE(isCjk16(c)) << int(c);
    }
    // The ideographic space is both: the CJK range U+2FF0 to U+30FF holds it.
    EXPECT_TRUE(isCjk16(u'\u3000'));
    // Only the low 16 bits decide here: 0x10020 is judged as 0x0020, a space, and 0x14E2D as
    // 0x4E2D.
    EXPECT_TRUE(isWhitespaceChar(0x10020));
    EXPECT_TRUE(isCjkChar(0x14E2D));
}

TEST(Vectors, TrimFindAndErase)
{
    std::vector<char16_t> text{u'a', u' ', u'\u3000'};
    trimTrailingWhitespace16(text);
    EXPECT_EQ(text, std::vector<char16_t>{u'a'});
    std::vector<char16_t> spaces{u' ', u' '};
    trimVectorWhitespace(&spaces);
    EXPECT_TRUE(spaces.empty());
    trimVectorWhitespace(nullptr);

    // The result is an index, or -1 when the vector is empty or holds nothing but the given
    // character.
    EXPECT_EQ(findLastNotChar16({32, 32}, 32), -1);
    EXPECT_EQ(findLastNotChar16({65, 32}, 32), 0);
    EXPECT_EQ(findLastNotCharInVector({}, 32), -1);

    std::vector<char16_t> word{u'a', u'b', u'c'};
    // An index equal to the size, or a negative one, erases nothing. Index 1 keeps just the first
    // element.
    eraseFromIndex16(word, 3);
    eraseFromIndex16(word, -1);
    EXPECT_EQ(word.size(), 3u);
    eraseFromIndex16(word, 1);
    EXPECT_EQ(word, std::vector<char16_t>{u'a'});
}

}  // namespace
