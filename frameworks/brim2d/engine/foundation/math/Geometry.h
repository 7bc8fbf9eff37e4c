#pragma once

#include "foundation/math/Vec2.h"

namespace brim {

/** A width and a height. */
class Size {
 public:
  float width = 0.0f;
  float height = 0.0f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  /** Width from x, height from y. */
  explicit constexpr Size(const Vec2& point) : width(point.x), height(point.y) {}

  Size& operator=(const Vec2& point);
  operator Vec2() const { return Vec2(width, height); }

  void setSize(float w, float h);

  Size operator+(const Size& s) const { return Size(width + s.width, height + s.height); }
  Size operator-(const Size& s) const { return Size(width - s.width, height - s.height); }
  Size operator*(float a) const { return Size(width * a, height * a); }
  Size operator/(float a) const { return Size(width / a, height / a); }
  /** Exact comparison; use equals for computed values. */
  bool operator==(const Size& s) const { return width == s.width && height == s.height; }
  bool operator!=(const Size& s) const { return !(*this == s); }

  /** True when both dimensions differ by less than the float epsilon. */
  bool equals(const Size& s) const;

  static const Size ZERO;
};

/** An axis-aligned rectangle: origin and size. The size may be negative. */
class Rect {
 public:
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float width, float height)
      : origin(x, y), size(width, height) {}
  constexpr Rect(const Vec2& pos, const Size& dimension) : origin(pos), size(dimension) {}

  void setRect(float x, float y, float width, float height);

  float getMinX() const { return origin.x; }
  float getMidX() const { return origin.x + size.width * 0.5f; }
  float getMaxX() const { return origin.x + size.width; }
  float getMinY() const { return origin.y; }
  float getMidY() const { return origin.y + size.height * 0.5f; }
  float getMaxY() const { return origin.y + size.height; }

  /** Origin and size each equal within the float epsilon. */
  bool equals(const Rect& rect) const;
  /** Edges count as inside. */
  bool containsPoint(const Vec2& point) const;
  /** Rectangles that only touch intersect. */
  bool intersectsRect(const Rect& rect) const;
  /** The smallest rectangle holding both; negative sizes are normalised first. */
  Rect unionWithRect(const Rect& rect) const;

  bool operator==(const Rect& r) const { return origin == r.origin && size == r.size; }
  bool operator!=(const Rect& r) const { return !(*this == r); }

  static const Rect ZERO;
};

}  // namespace brim
