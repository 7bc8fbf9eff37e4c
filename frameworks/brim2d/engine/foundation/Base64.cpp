/*
 * Converts between bytes and base64 text in malloc buffers that the caller frees. Both directions
 * null the output pointer first and set it only on success, so a zero return with a non-null
 * pointer means an empty result, not a failure. Encoding splits three bytes into four sextets;
 * decoding gathers sextets in an accumulator and writes three bytes whenever four have arrived.
 */
#include "foundation/Base64.h"

#include <cstddef>
#include <cstdlib>

#include "foundation/Log.h"

namespace brim {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotInAlphabet = -1;
// Encoded lengths must fit the int result, terminator included.
constexpr size_t kMaxEncodable = 1610612733u;  // 3 * floor((2^31 - 2) / 4) - 1
// Decoded byte counts must fit the int result.
constexpr unsigned int kMaxDecodable = 2863311528u;  // 4 * floor(INT_MAX / 3)

// Reverses a lookup in kAlphabet by character range: 'a' gives 26 and '0' gives 52. This relies on
// contiguous letters, as in ASCII.
int sextetOf(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return kNotInAlphabet;
}

}  // namespace

int base64Encode(const unsigned char* in, unsigned int length, char** out) {
  *out = nullptr;
  if ((!in && length > 0) || length > kMaxEncodable) return 0;
  // Rounds up to whole groups of three, so 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  const size_t textLength = (static_cast<size_t>(length) + 2) / 3 * 4;
  char* text = static_cast<char*>(std::malloc(textLength + 1));
  if (!text) return 0;

  size_t o = 0;
  size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    const unsigned int bits = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    text[o++] = kAlphabet[(bits >> 18) & 63];
    text[o++] = kAlphabet[(bits >> 12) & 63];
    text[o++] = kAlphabet[(bits >> 6) & 63];
    text[o++] = kAlphabet[bits & 63];
  }
  const size_t rest = length - i;
  if (rest > 0) {
    // Absent bytes count as zero bits: the lone byte 0x4D yields sextets 19 and 16, hence "TQ==".
    const unsigned int bits = (in[i] << 16) | (rest == 2 ? in[i + 1] << 8 : 0);
    text[o++] = kAlphabet[(bits >> 18) & 63];
    text[o++] = kAlphabet[(bits >> 12) & 63];
    text[o++] = rest == 2 ? kAlphabet[(bits >> 6) & 63] : '=';
    text[o++] = '=';
  }
  text[o] = '\0';
  *out = text;
  return static_cast<int>(o);
}

int base64Decode(const unsigned char* in, unsigned int length, unsigned char** out) {
  *out = nullptr;
  if ((!in && length > 0) || length > kMaxDecodable) return 0;
  // Exact integer form of floor(0.75 * length + 1): every 4 characters give at most 3 bytes.
  const size_t capacity = static_cast<size_t>(length) * 3 / 4 + 1;
  // The extra byte keeps the request nonzero for empty input, where malloc(0) could return null
  // and look like a failure.
  unsigned char* bytes = static_cast<unsigned char*>(std::malloc(capacity));
  if (!bytes) return 0;

  size_t count = 0;
  unsigned int bits = 0;
  int pending = 0;  // sextets collected towards the next 3 bytes
  for (unsigned int i = 0; i < length; ++i) {
    if (in[i] == '=') {
      // Padding ends the data; what is pending decides how many bytes it still holds.
      if (pending == 1) {
        log("base64Decode: padding after a single character at offset %u", i);
        std::free(bytes);
        return 0;
      }
      // Two sextets carry 12 bits, the low 4 being filler: "TQ" accumulates 1232, and 1232 >> 4 is
      // 0x4D. Three carry 18 bits with 2 of filler.
      if (pending == 2) {
        bytes[count++] = static_cast<unsigned char>(bits >> 4);
      } else if (pending == 3) {
        bytes[count++] = static_cast<unsigned char>(bits >> 10);
        bytes[count++] = static_cast<unsigned char>(bits >> 2);
      }
      break;
    }
    const int sextet = sextetOf(in[i]);
    if (sextet == kNotInAlphabet) continue;
    bits = (bits << 6) | static_cast<unsigned int>(sextet);
    if (++pending == 4) {
      bytes[count++] = static_cast<unsigned char>(bits >> 16);
      bytes[count++] = static_cast<unsigned char>(bits >> 8);
      bytes[count++] = static_cast<unsigned char>(bits);
      bits = 0;
      pending = 0;
    }
  }
  *out = bytes;
  return static_cast<int>(count);
}

}  // namespace brim
