/*
 * Checks the log functions through two outputs at once: captured standard output and a sink that
 * stores lines in a shared vector. The fixture empties the vector and installs the sink before
 * each of its tests, then removes it, because the sink is process-wide state. The level test
 * changes another global setting and puts it back itself. Name parsing needs neither, so it runs
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Log.h"

namespace {

std::vector<std::string> g_lines;

// The sink is a plain function pointer and cannot capture, so the lines go to a global.
void collect(const char* line) { g_lines.emplace_back(line); }

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        brim::setLogSink(&collect);
    }
    void TearDown() override { brim::setLogSink(nullptr); }
};

TEST_F(LogTest, FormatsAndAppendsANewline) {
    ::testing::internal::CaptureStdout();
    brim::log("%s %d", "count", 3);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "count 3\n");
    EXPECT_EQ(g_lines, std::vector<std::string>{"count 3\n"});
}

TEST_F(LogTest, LongTextIsCutAtTheLimit) {
    const std::string text(70000, 'x');
    ::testing::internal::CaptureStdout();
    brim::log("%s", text.c_str());
    std::string out = ::testing::internal::GetCapturedStdout();
    // The limit counts text without the newline, which is added after the cut; the 70000
    // characters therefore come out as kMaxLogLength plus one.
    EXPECT_EQ(out.size(), brim::kMaxLogLength + 1);
    EXPECT_EQ(out, text.substr(0, brim::kMaxLogLength) + "\n");
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], out);
}

TEST_F(LogTest, TextOfExactlyTheLimitIsKept) {
    const std::string text(brim::kMaxLogLength, 'y');
    ::testing::internal::CaptureStdout();
    brim::log("%s", text.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), text + "\n");
}

TEST_F(LogTest, SetLogSinkReturnsThePreviousSink) {
    // The returned pointer lets a caller restore the earlier sink. After this call no sink is set,
    // so g_lines must stay empty.
    EXPECT_EQ(brim::setLogSink(nullptr), &collect);
    ::testing::internal::CaptureStdout();
    brim::log("quiet");
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(g_lines.empty());
}

// Each level writes its own lines and those more severe; debug lines cost
// nothing at the default.
TEST_F(LogTest, LevelsWriteTheirOwnAndMoreSevereLines) {
    using brim::LogLevel;
    const LogLevel before = brim::getLogLevel();
    struct Case {
        LogLevel level;
        std::vector<std::string> written;
    };
    const std::vector<Case> cases = {
        {LogLevel::kError, {"e\n"}},
        {LogLevel::kWarning, {"e\n", "w\n"}},
        {LogLevel::kInfo, {"e\n", "w\n", "i\n"}},
        {LogLevel::kDebug, {"e\n", "w\n", "i\n", "d\n"}},
    };
    for (const Case& c : cases) {
        brim::setLogLevel(c.level);
        g_lines.clear();
        ::testing::internal::CaptureStdout();
        brim::logAt(LogLevel::kError, "e");
        brim::logAt(LogLevel::kWarning, "w");
        // log() counts as info: "i" is absent at kWarning and appears from kInfo on.
        brim::log("i");
        brim::logAt(LogLevel::kDebug, "d");
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(g_lines, c.written) << int(c.level);
        std::string joined;
        for (const std::string& line : c.written) joined += line;
        EXPECT_EQ(out, joined);
    }
    brim::setLogLevel(before);
}

TEST(LogLevelNames, NamesParseCaseInsensitivelyAndOthersFail) {
    using brim::LogLevel;
    const std::vector<std::pair<const char*, LogLevel>> good = {
        {"error", LogLevel::kError}, {"WARNING", LogLevel::kWarning}, {"Info", LogLevel::kInfo}, {"debug", LogLevel::kDebug}};
    for (const auto& [name, level] : good) {
        LogLevel parsed = LogLevel::kInfo;
        EXPECT_TRUE(brim::parseLogLevel(name, &parsed)) << name;
        EXPECT_EQ(parsed, level) << name;
    }
    // A trailing space is not trimmed and the short form "warn" is not accepted. The cast gives
    // the null the same type as the literals, which the braced list needs to deduce one element
    // type.
    for (const char* bad : {"", "warn", "debug ", "verbose", static_cast<const char*>(nullptr)}) {
        LogLevel parsed = LogLevel::kWarning;
        EXPECT_FALSE(brim::parseLogLevel(bad, &parsed)) << (bad ? bad : "(null)");
        // A failed parse leaves the output as it was, so a caller can preset a default.
        EXPECT_EQ(parsed, LogLevel::kWarning);
    }
}

}  // namespace
