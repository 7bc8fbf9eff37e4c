/*
 * Checks the Base64 encoder and decoder against fixed pairs and by round trips. Both functions
 * return a length and pass out a malloc'd buffer; Encoded and Decoded make the call in their
 * constructor and free the buffer in their destructor, so a failed ASSERT leaks nothing. Both hold
 * a raw owning pointer, so the tests use them as locals and do not copy them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/Base64.h"

using namespace brim;

namespace {

// Owns the malloc'd buffers the codec hands out.
struct Encoded {
  int length = -1;
  char* text = nullptr;
  explicit Encoded(const std::string& bytes) {
    length = base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<unsigned int>(bytes.size()), &text);
  }
  ~Encoded() { std::free(text); }
};

struct Decoded {
  int length = -1;
  unsigned char* bytes = nullptr;
  explicit Decoded(const std::string& text) {
    length = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<unsigned int>(text.size()), &bytes);
  }
  ~Decoded() { std::free(bytes); }
  // Takes the length explicitly because decoded bytes may contain zeros.
  std::string str() const { return std::string(reinterpret_cast<char*>(bytes), length); }
};

}  // namespace

TEST(Base64Encode, PadsToWholeQuads) {
  struct Case {
    std::string bytes;
    const char* text;
  };
  // One byte fills two characters and needs "==". The bytes 00 FF 10 split into the six-bit values
  // 0, 15, 60 and 16, which are A, P, 8 and Q.
  const Case cases[] = {
      {"abc", "YWJj"}, {"a", "YQ=="}, {"ab", "YWI="}, {"", ""},
      {"abcd", "YWJjZA=="}, {std::string("\0\xff\x10", 3), "AP8Q"},
  };
  for (const Case& c : cases) {
    Encoded e(c.bytes);
    ASSERT_NE(e.text, nullptr);
    EXPECT_STREQ(e.text, c.text);
    EXPECT_EQ(e.length, static_cast<int>(std::strlen(c.text)));
  }
}

TEST(Base64Decode, ReadsPaddingAndSkipsForeignCharacters) {
  struct Case {
    const char* text;
    std::string bytes;
  };
  // Padding ends the input, so what follows "=" is ignored, even after a complete set of four.
  const Case cases[] = {
      {"YQ==", "a"},
      {"YWI=", "ab"},
      {"YW\nJj", "abc"},
      {" Y W J j ", "abc"},
      {"YQ", ""},  // incomplete set dropped
      {"YWJjZA==more text", "abcd"},
      {"YWJj=ZZZZ", "abc"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Decoded d(c.text);
    ASSERT_NE(d.bytes, nullptr);
    EXPECT_EQ(d.str(), c.bytes);
  }
}

TEST(Base64Decode, PaddingAfterOneSextetFails) {
  // One character carries six bits, less than a byte. The whole input fails, even with a good set
  // before it, and bytes is null, whereas empty input yields a buffer.
  for (const char* text : {"Y=", "YWJjZ=", "Y==="}) {
    Decoded d(text);
    EXPECT_EQ(d.length, 0) << text;
    EXPECT_EQ(d.bytes, nullptr) << text;
  }
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  // The lengths leave 1, 0 and 2 bytes after the last group of three, which covers each form of
  // padding.
  for (size_t cut : {size_t{256}, size_t{255}, size_t{254}}) {
    const std::string bytes = all.substr(0, cut);
    Encoded e(bytes);
    Decoded d(std::string(e.text, e.length));
    EXPECT_EQ(d.str(), bytes);
  }
}
