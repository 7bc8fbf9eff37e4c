/*
 * Defines the colour and blend constants, and the conversions and comparisons between byte and
 * float colours. Every float-to-byte conversion goes through one clamping, truncating helper, and
 * every byte-to-float one divides by 255. Comparisons across types first bring both sides to one
 * representation, and which one depends on the operand order, so a float colour can match a byte
 * colour one way round and not the other.
 */
#include "foundation/Types.h"

#include <algorithm>

namespace brim {

namespace {

// A float channel (0 to 1) as a byte, truncated toward zero. Out-of-range channels are
// clamped first, because converting a float outside 0..255 to a byte is undefined.
uint8_t channelByte(float channel) {
  // Truncation makes 0.5 give 127.5 and then 127, while only 1.0 and above reach 255.
  const float scaled = channel * 255.0f;
  if (!(scaled > 0.0f)) return 0;  // also NaN
  return static_cast<uint8_t>(std::min(scaled, 255.0f));
}

float channelFloat(uint8_t channel) { return channel / 255.0f; }

}  // namespace

// The constructors are constexpr and the arguments literal, so these constants are set before any
// dynamic initialiser runs and other static objects can read them.
const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

// Written as floats of their own, not converted from the byte constants: ORANGE has green 0.5,
// whereas byte 127 converts to about 0.498.
const Color4F Color4F::WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Color4F Color4F::YELLOW(1.0f, 1.0f, 0.0f, 1.0f);
const Color4F Color4F::BLUE(0.0f, 0.0f, 1.0f, 1.0f);
const Color4F Color4F::GREEN(0.0f, 1.0f, 0.0f, 1.0f);
const Color4F Color4F::RED(1.0f, 0.0f, 0.0f, 1.0f);
const Color4F Color4F::MAGENTA(1.0f, 0.0f, 1.0f, 1.0f);
const Color4F Color4F::BLACK(0.0f, 0.0f, 0.0f, 1.0f);
const Color4F Color4F::ORANGE(1.0f, 0.5f, 0.0f, 1.0f);
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1.0f);

// Plain GLenum numbers, as no GL header is included here.
const BlendFunc BlendFunc::DISABLE(1, 0);
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED(1, 771);
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED(770, 771);
const BlendFunc BlendFunc::ADDITIVE(770, 1);

Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}

Color3B::Color3B(const Color4F& color)
    : r(channelByte(color.r)), g(channelByte(color.g)), b(channelByte(color.b)) {}

bool Color3B::operator==(const Color3B& right) const {
  return r == right.r && g == right.g && b == right.b;
}

bool Color3B::operator==(const Color4B& right) const {
  // A colour without alpha counts as opaque, so it equals only a four-channel colour whose alpha
  // is full.
  return r == right.r && g == right.g && b == right.b && right.a == 255;
}

bool Color3B::operator==(const Color4F& right) const {
  // Compares as floats, exactly: byte 127 becomes about 0.498 and does not equal 0.5.
  return right.a == 1.0f && Color4F(*this) == right;
}

Color4B::Color4B(const Color3B& color) : r(color.r), g(color.g), b(color.b), a(255) {}

Color4B::Color4B(const Color4F& color)
    : r(channelByte(color.r)),
      g(channelByte(color.g)),
      b(channelByte(color.b)),
      a(channelByte(color.a)) {}

bool Color4B::operator==(const Color4B& right) const {
  return r == right.r && g == right.g && b == right.b && a == right.a;
}

bool Color4B::operator==(const Color3B& right) const {
  return r == right.r && g == right.g && b == right.b && a == 255;
}

// Compares as bytes, so all floats that truncate to the same byte are equal here: 0.5 matches 127.
bool Color4B::operator==(const Color4F& right) const { return *this == Color4B(right); }

Color4F::Color4F(const Color3B& color)
    : r(channelFloat(color.r)), g(channelFloat(color.g)), b(channelFloat(color.b)), a(1.0f) {}

Color4F::Color4F(const Color4B& color)
    : r(channelFloat(color.r)),
      g(channelFloat(color.g)),
      b(channelFloat(color.b)),
      a(channelFloat(color.a)) {}

bool Color4F::operator==(const Color4F& right) const {
  return r == right.r && g == right.g && b == right.b && a == right.a;
}

bool Color4F::operator==(const Color3B& right) const {
  // Compares as bytes, unlike the Color3B operator with the operands swapped. Clamping applies
  // too, so a channel of 2.0 matches 255, but alpha must be exactly 1.
  return a == 1.0f && Color3B(*this) == right;
}

// Compares as floats, so 0.5 does not match byte 127 here.
bool Color4F::operator==(const Color4B& right) const { return *this == Color4F(right); }

}  // namespace brim
