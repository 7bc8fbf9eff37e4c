/*
 * Feeds literal inputs to the free helper functions for URLs, strings, numbers, encodings, clocks
 * and paths, and compares the results with literal answers. Splitting and resolving URLs run from
 * tables, so a new case is one more row. The helpers tested on text keep nothing between calls
 * that the tests rely on. Only the path cases touch the file system, inside a folder that their
 * fixture creates and removes.
 */
#include "musicplayer/net/Utils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace musicplayer;

namespace {

// One row for splitUrl(). When ok is false the test stops after the result, so the remaining
// fields are placeholders. The name becomes part of the test's name, so it must be unique and made
// of letters, digits or underscores.
struct UrlCase {
    const char* name;
    const char* text;
    bool ok;
    const char* url;
    const char* host;
    int port;
    const char* path;
};

class SplitUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(SplitUrlTest, SplitsHostPortAndPath)
{
    const UrlCase& c = GetParam();
    UrlParts parts;
    ASSERT_EQ(splitUrl(parts, c.text), c.ok);
    if (!c.ok)
        return;
    EXPECT_EQ(parts.url, c.url);
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.port, c.port);
    EXPECT_EQ(parts.path, c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, SplitUrlTest,
    ::testing::Values(
        UrlCase{"PortPathAndQuery", "http://h:8080/a/b.mp3?x=1", true, "http://h:8080/a/b.mp3?x=1", "h", 8080, "/a/b.mp3?x=1"},
        UrlCase{"BareHost", "http://h", true, "http://h/", "h", 80, "/"},
        UrlCase{"UpperCaseSchemeAndBlanks", "  HTTP://Media.Host/s.mp3  ", true, "HTTP://Media.Host/s.mp3", "Media.Host", 80, "/s.mp3"},
        UrlCase{"PortZero", "http://h:0/x", true, "http://h:0/x", "h", 80, "/x"},
        UrlCase{"PortLetters", "http://h:ab/x", true, "http://h:ab/x", "h", 80, "/x"},
        // A colon in the path is no port separator.
        UrlCase{"ColonInPath", "http://h/a:1", true, "http://h/a:1", "h", 80, "/a:1"},
        UrlCase{"OtherScheme", "https://h/x", false, "", "", 0, ""},
        UrlCase{"Ftp", "ftp://h/x", false, "", "", 0, ""},
        UrlCase{"EmptyHost", "http:///x", false, "", "", 0, ""},
        UrlCase{"EmptyHostWithPort", "http://:81/x", false, "", "", 0, ""},
        UrlCase{"AllBlank", "   ", false, "", "", 0, ""}),
    [](const ::testing::TestParamInfo<UrlCase>& info) { return std::string(info.param.name); });

// The reference resolution examples of RFC 3986 (sections 5.4.1 and 5.4.2),
// whose base is "http://a/b/c/d;p?q"; fragments are dropped.
TEST(TextUtils, RedirectTargetsResolveAgainstTheRequestedUrl)
{
    // A relative path replaces what follows the last slash, so "g" lands in /b/c/, while "?y"
    // keeps "d;p" and replaces only the query. Each ".." removes one folder and stops at the root:
    // "../../../g" has one too many and still gives "/g".
    const char* base = "http://a/b/c/d;p?q";
    const struct {
        const char* reference;
        const char* resolved;
    } cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"//g:81/x/../y", "http://g:81/y"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q"},
        {"g#s", "http://a/b/c/g"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"http://o:8080/m/./t.mp3", "http://o:8080/m/t.mp3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveUrlReference(base, c.reference), c.resolved) << c.reference;
    // A base without a path: a relative reference starts at the root.
    EXPECT_EQ(resolveUrlReference("http://h:81", "m/t.mp3"), "http://h:81/m/t.mp3");
}

TEST(TextUtils, SplitKeepsInnerEmptyPiecesButNotATrailingOne)
{
    // The old entry proves that split() empties the vector before filling it.
    std::vector<std::string> pieces{"stale"};
    split("a  b", " ", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "", "b"}));
    split("a,b,", ",", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));
    split("abc", ",", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"abc"}));
    split("", ",", pieces);
    EXPECT_TRUE(pieces.empty());
    // The separator matches as a whole string, so the doubled line end yields one empty piece.
    split("k\r\nv\r\n\r\nw", "\r\n", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"k", "v", "", "w"}));
}

TEST(TextUtils, TrimRemovesBlanksTabsAndLineEnds)
{
    std::string text = " \t a b\r\n";
    trim(text);
    EXPECT_EQ(text, "a b");
    std::string blank = " \t\r\n";
    trim(blank);
    EXPECT_EQ(blank, "");
}

TEST(TextUtils, ExtensionIgnoresTheQuery)
{
    EXPECT_EQ(getExtension("song.mp3?token=a.b"), "mp3");
    // Slashes are not looked at: all the text after the dot is returned, so a dot in a folder name
    // counts too.
    EXPECT_EQ(getExtension("dir.v2/file"), "v2/file");
    EXPECT_EQ(getExtension("noext"), "");
    // The cut is made at the last question mark, not the first.
    EXPECT_EQ(stripQuery("a?b?c"), "a?b");
}

TEST(TextUtils, BackslashesReplaceEverySlash)
{
    std::string path = "/a/b//c\\d/";
    toBackslashes(path);
    EXPECT_EQ(path, "\\a\\b\\\\c\\d\\");
}

TEST(TextUtils, NumbersFormatAndParse)
{
    EXPECT_EQ(ceilDiv(4097, 4096), 2u);
    EXPECT_EQ(ceilDiv(4096, 4096), 1u);
    EXPECT_EQ(ceilDiv(0, 4096), 0u);
    // A zero divisor gives 0 instead of a division fault.
    EXPECT_EQ(ceilDiv(5, 0), 0u);
    EXPECT_EQ(parseUInt64("18446744073709551615"), 18446744073709551615ull);
    // 4294967297 is 2^32 + 1; narrowed to 32 bits, 1 is left.
    EXPECT_EQ(parseIntWide("4294967297"), 1);
    // The first pair of digits is the lowest byte, so "01" ends up at the right. Fewer than eight
    // digits give 0.
    EXPECT_EQ(parseHex32("01020304"), 0x04030201u);
    EXPECT_EQ(parseHex32("0102030"), 0u);
    EXPECT_EQ(parseHexByte("1FF"), 0xFF);
    // Only the low 16 bits count: 0x10050 becomes 0x0050, which is 80.
    EXPECT_EQ(formatPort(0x10050), "80");
    const uint8_t bytes[] = {0x00, 0xAB, 0x0F};
    EXPECT_EQ(bytesToHex(bytes, 3), "00ab0f");
    // No leading zero is added here, unlike in bytesToHex() above.
    EXPECT_EQ(urlEscapeByte(10), "%A");
    EXPECT_EQ(urlEscapeByte(255), "%FF");
}

TEST(TextUtils, ControlCharacters)
{
    EXPECT_TRUE(hasControlChars("a\x1f"));
    EXPECT_FALSE(hasControlChars("a b~"));
    // Zero is not counted as a control code; the range tested here ends at 31, just below the
    // blank.
    EXPECT_FALSE(isControlCode(0));
    EXPECT_TRUE(isControlCode(31));
    EXPECT_FALSE(isControlCode(32));
}

TEST(TextUtils, JsonEscape)
{
    EXPECT_EQ(jsonEscape("plain"), "plain");
    EXPECT_EQ(jsonEscape("a\"b\\c\n\t\x01"), "a\\\"b\\\\c\\n\\t\\u0001");
}

TEST(TextUtils, Base64RoundTripsAndRejectsBadText)
{
    struct Case {
        std::string plain, encoded;
    };
    // The rows cover both padding lengths and none. The last one passes its length explicitly,
    // because a string built from the literal alone would end at the zero byte.
    for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                          Case{"user:pa ss", "dXNlcjpwYSBzcw=="}, Case{std::string("\0\xff", 2), "AP8="}}) {
        EXPECT_EQ(encodeBase64(c.plain), c.encoded);
        std::string decoded;
        EXPECT_EQ(decodeBase64(c.encoded, decoded), c.plain.size());
        EXPECT_EQ(decoded, c.plain);
    }
    std::string out;
    // Three characters are no full group of four, and '*' in the next line is outside the
    // alphabet. Both give 0, which is also the size decoded from empty text.
    EXPECT_EQ(decodeBase64("Zm9", out), 0u);
    EXPECT_EQ(decodeBase64("Zm*v", out), 0u);
}

TEST(TextUtils, LogTimePadsMillisecondsToSixDigits)
{
    LocalTime t;
    // tm_year counts from 1900 and tm_mon from 0, so 116 and 7 mean August 2016.
    t.fields.tm_year = 116;
    t.fields.tm_mon = 7;
    t.fields.tm_mday = 1;
    t.fields.tm_hour = 9;
    t.fields.tm_min = 5;
    t.fields.tm_sec = 3;
    t.milliseconds = 42;
    // The six digits hold the millisecond count itself, padded with zeros: 42 becomes 000042, not
    // 042000.
    EXPECT_EQ(formatLogTime(t), "20160801 09:05:03.000042");
}

TEST(TextUtils, ClocksAgree)
{
    TimeValue tv;
    EXPECT_EQ(getTimeOfDay(tv), 0);
    uint64_t ms = currentTimeMs();
    // The clocks are read one after the other and may fall on either side of a second, hence the
    // slack.
    EXPECT_NEAR(static_cast<double>(tv.seconds), static_cast<double>(ms / 1000), 2.0);
    uint64_t a = monotonicTimeMs();
    EXPECT_GE(monotonicTimeMs(), a);
}

class PathUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() /
               ("netutils-paths-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The seed can be the same in the next run, so leftovers of an interrupted run are cleared
        // first.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

TEST_F(PathUtilsTest, CreateParentDirsMakesEveryFolderButNotTheFile)
{
    std::string file = (root / "a" / "b" / "c.bin").string();
    EXPECT_TRUE(createParentDirs(file));
    EXPECT_TRUE(std::filesystem::is_directory(root / "a" / "b"));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(createParentDirs(file));  // existing folders are no error
    // A name without a folder part needs nothing created, which counts as success.
    EXPECT_TRUE(createParentDirs("bare-name"));
    std::ofstream(root / "plain") << "x";
    // "plain" is a regular file, so it cannot serve as a parent folder.
    EXPECT_FALSE(createParentDirs((root / "plain" / "x").string()));
}

TEST_F(PathUtilsTest, MoveFileReplacesTheTarget)
{
    std::string from = (root / "from").string();
    std::string to = (root / "deep" / "to").string();
    std::ofstream(from) << "new";
    // The folder "deep" does not exist yet; moveFile() has to create it.
    EXPECT_TRUE(moveFile(from, to));
    EXPECT_FALSE(fileExists(from));
    std::ifstream in(to);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "new");
    EXPECT_FALSE(moveFile(from, to));
    // Moving a file onto itself must succeed and keep it, as the first deleteFile() below
    // confirms.
    EXPECT_TRUE(moveFile(to, to));
    EXPECT_TRUE(deleteFile(to));
    EXPECT_FALSE(deleteFile(to));
}

} // namespace
