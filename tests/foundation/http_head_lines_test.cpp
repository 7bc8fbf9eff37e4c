/*
 * Checks how raw HTTP head text is split into ordered lines and how a status line is taken apart.
 * The two steps are tested separately: the splitter keeps the status line as plain text, and the
 * reader is given single lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/HttpHeadLines.h"

using namespace brim;

TEST(HttpHeadLines, KeepEveryLineInOrderWithRepeatedNames) {
  // The last CRLF ends the blank line and starts no further one: status, three headers and the
  // blank make five.
  const std::vector<HttpHeadLine> lines =
      splitHttpHeadLines("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\n X-Pad :  two words \r\nset-cookie: b=2\r\n\r\n");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_FALSE(lines[0].isHeader);
  EXPECT_EQ(lines[0].text, "HTTP/1.1 200 OK");
  struct Expected {
    const char* name;
    const char* value;
  };
  const Expected headers[] = {{"Set-Cookie", "a=1"}, {"X-Pad", "two words"}, {"set-cookie", "b=2"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(lines[i + 1].isHeader) << i;
    EXPECT_EQ(lines[i + 1].name, headers[i].name);
    EXPECT_EQ(lines[i + 1].value, headers[i].value);
  }
  EXPECT_FALSE(lines[4].isHeader) << "the blank line that ends the head";
  EXPECT_TRUE(lines[4].text.empty());
  // Both share "content-" when case is ignored, and l sorts before t; a case-sensitive compare
  // would put 'C' before 'c' and answer false.
  EXPECT_TRUE(HeaderNameLess()("content-length", "Content-Type"));
  EXPECT_FALSE(HeaderNameLess()("Set-Cookie", "set-cookie"));
}

TEST(HttpHeadLines, StatusLinesGiveVersionCodeAndReason) {
  struct Case {
    const char* line;
    bool read;
    const char* version;
    const char* code;
    bool hasReason;
    const char* reason;
  };
  const Case cases[] = {
      {"HTTP/1.1 404 Not Found\r", true, "HTTP/1.1", "404", true, "Not Found"},
      {"HTTP/1.0   301   Moved  ", true, "HTTP/1.0", "301", true, "Moved"},
      {"HTTP/1.1 200", true, "HTTP/1.1", "200", false, ""},
      {"HTTP/1.1 200 ", true, "HTTP/1.1", "200", true, ""},
      {"HTTP/1.1", false, "", "", false, ""},
      {"HTTP/1.1   ", false, "", "", false, ""},
      {"no status here", false, "", "", false, ""},
  };
  for (const Case& c : cases) {
    HttpStatusLine status;
    ASSERT_EQ(readHttpStatusLine(c.line, status), c.read) << c.line;
    if (!c.read) continue;
    EXPECT_EQ(status.version, c.version) << c.line;
    EXPECT_EQ(status.code, c.code) << c.line;
    // Tells "200 " with an empty reason from "200" with none; the reason text is empty in both.
    EXPECT_EQ(status.hasReason, c.hasReason) << c.line;
    EXPECT_EQ(status.reason, c.reason) << c.line;
  }
}
