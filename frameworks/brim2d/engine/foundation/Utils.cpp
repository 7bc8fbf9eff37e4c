/*
 * Rounds integers up to powers of two, and reads numbers, points, sizes and rectangles from text.
 * The three geometry readers share one path: readPair splits a braced pair into string views and
 * passes each half through utils::atof, so coordinates follow the same decimal rule as other
 * numbers. RectFromString first cuts its text into two such pairs.
 */
#include "foundation/Utils.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace brim {

int ccNextPOT(int x) {
  if (x <= 0) return 0;
  // Smear the highest set bit of x - 1 into every lower bit, then step to the next power.
  uint32_t v = static_cast<uint32_t>(x) - 1;
  // Starting from x - 1 keeps exact powers: 64 gives 63 and comes back to 64, while 65 gives 64,
  // smears to 127 and steps to 128.
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  ++v;
  return v > static_cast<uint32_t>(INT32_MAX) ? 0 : static_cast<int>(v);
}

namespace utils {

double atof(const char* text) {
  if (!text) return 0.0;
  constexpr size_t kCopied = 255;      // characters looked at
  constexpr size_t kPointWindow = 248;  // a point beyond this is not cut after
  constexpr size_t kKeptAfterPoint = 8;  // the point and seven decimals
  char buffer[kCopied + 1];
  std::strncpy(buffer, text, kCopied);
  // strncpy writes no terminator when text has 255 characters or more.
  buffer[kCopied] = '\0';
  const char* point = std::strchr(buffer, '.');
  if (point && static_cast<size_t>(point - buffer) < kPointWindow) {
    // "1.23456789" is cut at index 9 to "1.2345678". For shorter text the write lands in strncpy's
    // zero padding, and the window keeps the index at 255 or less.
    buffer[(point - buffer) + kKeptAfterPoint] = '\0';
  }
  return std::atof(buffer);
}

}  // namespace utils

namespace {

// Views into the text given to splitBracedPair, valid only while that text lives.
struct BracedPair {
  std::string_view first;
  std::string_view second;
};

// "{a,b}" to its two parts; text outside the first braces is ignored.
bool splitBracedPair(std::string_view text, BracedPair* pair) {
  if (text.empty()) return false;
  const size_t open = text.find('{');
  const size_t close = text.find('}');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return false;
  }
  const std::string_view content = text.substr(open + 1, close - open - 1);
  if (content.empty() || content.find('{') != std::string_view::npos) return false;
  const size_t comma = content.find(',');
  if (comma == std::string_view::npos) return false;
  if (content.find(',', comma + 1) != std::string_view::npos) return false;
  pair->first = content.substr(0, comma);
  pair->second = content.substr(comma + 1);
  return !pair->first.empty() && !pair->second.empty();
}

// The view has no terminator of its own, hence the copy. Text that is no number reads as 0, so
// "{a,b}" is accepted as a pair of zeros.
double readNumber(std::string_view text) { return utils::atof(std::string(text).c_str()); }

bool readPair(std::string_view text, float* first, float* second) {
  BracedPair pair;
  if (!splitBracedPair(text, &pair)) return false;
  *first = static_cast<float>(readNumber(pair.first));
  *second = static_cast<float>(readNumber(pair.second));
  return true;
}

}  // namespace

Vec2 PointFromString(const std::string& text) {
  Vec2 point;
  if (!readPair(text, &point.x, &point.y)) return Vec2::ZERO;
  return point;
}

Size SizeFromString(const std::string& text) {
  Size size;
  if (!readPair(text, &size.width, &size.height)) return Size::ZERO;
  return size;
}

Rect RectFromString(const std::string& text) {
  const std::string_view view(text);
  if (view.empty()) return Rect::ZERO;
  // The outer braces: the first '{' and the third '}'.
  const size_t open = view.find('{');
  if (open == std::string_view::npos) return Rect::ZERO;
  size_t close = open;
  for (int i = 0; i < 3; ++i) {
    close = view.find('}', close + 1);
    if (close == std::string_view::npos) return Rect::ZERO;
  }
  const std::string_view content = view.substr(open + 1, close - open - 1);
  const size_t originEnd = content.find('}');
  if (originEnd == std::string_view::npos) return Rect::ZERO;
  // Searching from the origin's closing brace skips the comma inside the first pair. For
  // "{{1,2},{3,4}}" the content is "{1,2},{3,4}", originEnd is 4 and comma is 5.
  const size_t comma = content.find(',', originEnd);
  if (comma == std::string_view::npos) return Rect::ZERO;

  Rect rect;
  if (!readPair(content.substr(0, comma), &rect.origin.x, &rect.origin.y) ||
      !readPair(content.substr(comma + 1), &rect.size.width, &rect.size.height)) {
    return Rect::ZERO;
  }
  return rect;
}

}  // namespace brim
