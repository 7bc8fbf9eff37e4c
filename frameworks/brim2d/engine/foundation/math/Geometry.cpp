/*
 * Implements comparison, hit testing and union for sizes and rectangles. The tests read a
 * rectangle's edges through its min and max getters, which do not sort them, whereas union orders
 * each axis first and so accepts negative sizes.
 */
#include "foundation/math/Geometry.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/MathConstants.h"

namespace brim {

const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

Size& Size::operator=(const Vec2& point) {
  setSize(point.x, point.y);
  return *this;
}

void Size::setSize(float w, float h) {
  width = w;
  height = h;
}

bool Size::equals(const Size& s) const {
  // The difference must be strictly below the epsilon, and a NaN dimension makes the result false.
  return std::fabs(width - s.width) < math_detail::kFloatEpsilon &&
         std::fabs(height - s.height) < math_detail::kFloatEpsilon;
}

void Rect::setRect(float x, float y, float width, float height) {
  origin.set(x, y);
  size.setSize(width, height);
}

bool Rect::equals(const Rect& rect) const {
  return origin.equals(rect.origin) && size.equals(rect.size);
}

bool Rect::containsPoint(const Vec2& point) const {
  // With a negative width the max edge lies below the min edge, so no point can be inside.
  return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() &&
         point.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& rect) const {
  // Two rectangles are apart when one starts beyond the other's end on either axis; the strict
  // comparisons let shared edges count.
  return !(rect.getMinX() > getMaxX() || getMinX() > rect.getMaxX() ||
           rect.getMinY() > getMaxY() || getMinY() > rect.getMaxY());
}

namespace {

struct Span {
  float low;
  float high;
};

Span spanOf(float start, float extent) {
  // A start of 10 with an extent of -4 becomes the span 6 to 10.
  return {std::min(start, start + extent), std::max(start, start + extent)};
}

}  // namespace

Rect Rect::unionWithRect(const Rect& rect) const {
  const Span x1 = spanOf(origin.x, size.width);
  const Span y1 = spanOf(origin.y, size.height);
  const Span x2 = spanOf(rect.origin.x, rect.size.width);
  const Span y2 = spanOf(rect.origin.y, rect.size.height);
  const float left = std::min(x1.low, x2.low);
  const float right = std::max(x1.high, x2.high);
  const float bottom = std::min(y1.low, y2.low);
  const float top = std::max(y1.high, y2.high);
  return Rect(left, bottom, right - left, top - bottom);
}

}  // namespace brim
