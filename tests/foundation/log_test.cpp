#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Log.h"

namespace {

std::vector<std::string> g_lines;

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
    EXPECT_EQ(brim::setLogSink(nullptr), &collect);
    ::testing::internal::CaptureStdout();
    brim::log("quiet");
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(g_lines.empty());
}

}  // namespace
