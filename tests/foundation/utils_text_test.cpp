/*
 * Checks rounding up to a power of two, the number reader that keeps seven decimals, and the
 * readers that turn braced text into points, sizes and rectangles. Malformed text must give zero
 * values, not partial results.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/Utils.h"

using namespace brim;

TEST(NextPOT, SmallestPowerOfTwoAtLeastX) {
  struct Case {
    int x, expected;
  };
  // 1 << 30 is the largest power of two a 32-bit int holds, so one more has no answer and gives 0,
  // as do zero and negative input.
  const Case cases[] = {
      {1, 1},       {2, 2},       {3, 4},           {1024, 1024},  {1025, 2048},
      {0, 0},       {-5, 0},      {1 << 30, 1 << 30}, {(1 << 30) + 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ccNextPOT(c.x), c.expected) << "x = " << c.x;
}

TEST(UtilsAtof, IgnoresDigitsAfterTheSeventhDecimal) {
  struct Case {
    const char* text;
    double expected;
  };
  // Extra decimals are cut, not rounded: 3.14159265358 gives 3.1415926, where rounding would give
  // 3.1415927.
  const Case cases[] = {
      {"3.14159265358", 3.1415926},
      {"0.123456789", 0.1234567},
      {"12", 12.0},
      {"-2.5", -2.5},
      {"  7.25", 7.25},
      {"1.5e3", 1500.0},  // an exponent within the kept characters still counts
      {"1.12345678e3", 1.1234567},  // ... beyond them it is cut off
      {"abc", 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(utils::atof(c.text), c.expected) << c.text;
  EXPECT_EQ(utils::atof(nullptr), 0.0);
}

TEST(UtilsAtof, LongTextIsReadFromItsFirst255Characters) {
  // A point beyond the cut window keeps its decimals; nothing reads past the copy.
  const std::string longNumber = std::string(250, '1') + ".123456789";
  // The first 255 characters are 250 ones, the point and four decimals, so "56789" must not count.
  EXPECT_DOUBLE_EQ(utils::atof(longNumber.c_str()), std::atof(longNumber.substr(0, 255).c_str()));
  const std::string early = "1." + std::string(300, '9');
  EXPECT_EQ(utils::atof(early.c_str()), 1.9999999);
}

TEST(BracedReaders, PointAndSize) {
  struct Case {
    const char* text;
    float x, y;
  };
  // Text around the braces and spaces around the numbers are accepted. A missing number, a third
  // number, nested braces or an unclosed brace makes both coordinates 0.
  const Case cases[] = {
      {"{3,4}", 3, 4},       {"abc{1.5, 2}xyz", 1.5f, 2}, {"{ -1 , 0.25}", -1, 0.25f},
      {"{3,4,5}", 0, 0},     {"{3,}", 0, 0},              {"{,4}", 0, 0},
      {"{}", 0, 0},          {"}3,4{", 0, 0},             {"{{3,4}}", 0, 0},
      {"", 0, 0},            {"3,4", 0, 0},               {"{3,4", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PointFromString(c.text), Vec2(c.x, c.y));
    EXPECT_EQ(SizeFromString(c.text), Size(c.x, c.y));
  }
}

TEST(BracedReaders, Rect) {
  struct Case {
    const char* text;
    Rect expected;
  };
  // Text after the outer brace is ignored, but the outer closing brace, the comma between the
  // pairs and both numbers of each pair are required.
  const Case cases[] = {
      {"{{1,2},{3,4}}", Rect(1, 2, 3, 4)},
      {"{{-1.5, 2}, {30,40}} tail", Rect(-1.5f, 2, 30, 40)},
      {"{{1,2},{3,4}", Rect::ZERO},
      {"{{1,2}{3,4}}", Rect::ZERO},
      {"{{1,2},{3}}", Rect::ZERO},
      {"{1,2,3,4}", Rect::ZERO},
      {"", Rect::ZERO},
  };
  for (const Case& c : cases) EXPECT_EQ(RectFromString(c.text), c.expected) << c.text;
}
