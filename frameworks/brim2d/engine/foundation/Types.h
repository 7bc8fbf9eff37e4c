#pragma once

#include <cstdint>

#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"

namespace brim {

struct Color4B;
struct Color4F;

/** An opaque colour of three bytes. */
struct Color3B {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;

  constexpr Color3B() = default;
  constexpr Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
  /** Drops the alpha. */
  explicit Color3B(const Color4B& color);
  /** Each channel times 255, truncated. */
  explicit Color3B(const Color4F& color);

  bool operator==(const Color3B& right) const;
  bool operator==(const Color4B& right) const;
  bool operator==(const Color4F& right) const;
  bool operator!=(const Color3B& right) const { return !(*this == right); }
  bool operator!=(const Color4B& right) const { return !(*this == right); }
  bool operator!=(const Color4F& right) const { return !(*this == right); }

  static const Color3B WHITE;
  static const Color3B YELLOW;
  static const Color3B BLUE;
  static const Color3B GREEN;
  static const Color3B RED;
  static const Color3B MAGENTA;
  static const Color3B BLACK;
  static const Color3B ORANGE;
  static const Color3B GRAY;
};

/** A colour with alpha, four bytes. */
struct Color4B {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;

  constexpr Color4B() = default;
  constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
      : r(red), g(green), b(blue), a(alpha) {}
  /** Opaque: alpha 255. */
  explicit Color4B(const Color3B& color);
  /** Each channel times 255, truncated. */
  explicit Color4B(const Color4F& color);

  bool operator==(const Color4B& right) const;
  bool operator==(const Color3B& right) const;
  bool operator==(const Color4F& right) const;
  bool operator!=(const Color4B& right) const { return !(*this == right); }
  bool operator!=(const Color3B& right) const { return !(*this == right); }
  bool operator!=(const Color4F& right) const { return !(*this == right); }

  static const Color4B WHITE;
  static const Color4B YELLOW;
  static const Color4B BLUE;
  static const Color4B GREEN;
  static const Color4B RED;
  static const Color4B MAGENTA;
  static const Color4B BLACK;
  static const Color4B ORANGE;
  static const Color4B GRAY;
};

/** A colour with alpha, four floats from 0 to 1. */
struct Color4F {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr Color4F() = default;
  constexpr Color4F(float red, float green, float blue, float alpha)
      : r(red), g(green), b(blue), a(alpha) {}
  /** Each byte / 255, alpha 1. */
  explicit Color4F(const Color3B& color);
  /** Each byte / 255. */
  explicit Color4F(const Color4B& color);

  bool operator==(const Color4F& right) const;
  bool operator==(const Color3B& right) const;
  bool operator==(const Color4B& right) const;
  bool operator!=(const Color4F& right) const { return !(*this == right); }
  bool operator!=(const Color3B& right) const { return !(*this == right); }
  bool operator!=(const Color4B& right) const { return !(*this == right); }

  static const Color4F WHITE;
  static const Color4F YELLOW;
  static const Color4F BLUE;
  static const Color4F GREEN;
  static const Color4F RED;
  static const Color4F MAGENTA;
  static const Color4F BLACK;
  static const Color4F ORANGE;
  static const Color4F GRAY;
};

/** Texture coordinates. */
struct Tex2F {
  float u = 0.0f;
  float v = 0.0f;

  constexpr Tex2F() = default;
  constexpr Tex2F(float uu, float vv) : u(uu), v(vv) {}
};

/** A vertex of drawn primitives: 2D position, colour, texture coordinates. */
struct V2F_C4B_T2F {
  Vec2 vertices;
  Color4B colors;
  Tex2F texCoords;
};

/** Three consecutive vertices of a drawn triangle. */
struct V2F_C4B_T2F_Triangle {
  V2F_C4B_T2F a;
  V2F_C4B_T2F b;
  V2F_C4B_T2F c;
};

/** A vertex of quads: 3D position, colour, texture coordinates. */
struct V3F_C4B_T2F {
  Vec3 vertices;
  Color4B colors;
  Tex2F texCoords;
};

/** The unit of sprites, texture atlases and particles, corners in this order. */
struct V3F_C4B_T2F_Quad {
  V3F_C4B_T2F tl;
  V3F_C4B_T2F bl;
  V3F_C4B_T2F tr;
  V3F_C4B_T2F br;
};

// These records go to GL as raw vertex arrays: their layout is part of the interface.
static_assert(sizeof(Tex2F) == 8, "Tex2F is two floats");
static_assert(sizeof(V2F_C4B_T2F) == 20, "V2F_C4B_T2F is 20 bytes");
static_assert(sizeof(V2F_C4B_T2F_Triangle) == 60, "a triangle is three vertices");
static_assert(sizeof(V3F_C4B_T2F) == 24, "V3F_C4B_T2F is 24 bytes");
static_assert(sizeof(V3F_C4B_T2F_Quad) == 96, "V3F_C4B_T2F_Quad is 96 bytes");

/** A pair of GL blend factors (GLenum values). */
struct BlendFunc {
  uint32_t src = 0;
  uint32_t dst = 0;

  constexpr BlendFunc() = default;
  constexpr BlendFunc(uint32_t source, uint32_t destination) : src(source), dst(destination) {}

  bool operator==(const BlendFunc& other) const { return src == other.src && dst == other.dst; }
  bool operator!=(const BlendFunc& other) const { return !(*this == other); }

  /** GL_ONE, GL_ZERO: blending off. */
  static const BlendFunc DISABLE;
  /** GL_ONE, GL_ONE_MINUS_SRC_ALPHA. */
  static const BlendFunc ALPHA_PREMULTIPLIED;
  /** GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA. */
  static const BlendFunc ALPHA_NON_PREMULTIPLIED;
  /** GL_SRC_ALPHA, GL_ONE. */
  static const BlendFunc ADDITIVE;
};

}  // namespace brim
