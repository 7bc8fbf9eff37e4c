/*
 * Implements 2D vector arithmetic, angles and rotation, then tests on lines and segments given by
 * their end points. The static forms write through dst, while the in-place forms change the vector
 * itself. The line tests share one set of cross products: a zero denominator means the directions
 * are parallel, and the numerators then tell overlapping lines from separate ones. The segment
 * tests narrow those results to the stretch between the end points.
 */
#include "foundation/math/Vec2.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/MathConstants.h"

namespace brim {

using math_detail::kFloatEpsilon;
using math_detail::kTiny;

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::UNIT_X(1.0f, 0.0f);
const Vec2 Vec2::UNIT_Y(0.0f, 1.0f);
// Anchors are fractions of a size: x runs from 0 at the left to 1 at the right, y from 0 at the
// bottom to 1 at the top.
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);

Vec2::Vec2(const float* array) { set(array); }

Vec2::Vec2(const Vec2& p1, const Vec2& p2) { set(p1, p2); }

void Vec2::set(float xx, float yy) {
  x = xx;
  y = yy;
}

void Vec2::setPoint(float xx, float yy) { set(xx, yy); }

void Vec2::set(const float* array) { set(array[0], array[1]); }

void Vec2::set(const Vec2& v) { set(v.x, v.y); }

// The vector from p1 to p2: (1, 2) and (4, 6) give (3, 4).
void Vec2::set(const Vec2& p1, const Vec2& p2) { set(p2.x - p1.x, p2.y - p1.y); }

Vec2& Vec2::operator+=(const Vec2& v) {
  add(v);
  return *this;
}

Vec2& Vec2::operator-=(const Vec2& v) {
  subtract(v);
  return *this;
}

Vec2& Vec2::operator*=(float s) {
  scale(s);
  return *this;
}

Vec2& Vec2::operator/=(float s) {
  // Divides directly; multiplying by 1 / s could round differently.
  x /= s;
  y /= s;
  return *this;
}

void Vec2::add(const Vec2& v) {
  x += v.x;
  y += v.y;
}

void Vec2::subtract(const Vec2& v) {
  x -= v.x;
  y -= v.y;
}

void Vec2::scale(float s) {
  x *= s;
  y *= s;
}

void Vec2::scale(const Vec2& s) {
  x *= s.x;
  y *= s.y;
}

void Vec2::negate() {
  x = -x;
  y = -y;
}

void Vec2::add(const Vec2& p, const Vec2& q, Vec2* dst) { dst->set(p.x + q.x, p.y + q.y); }

void Vec2::subtract(const Vec2& p, const Vec2& q, Vec2* dst) { dst->set(p.x - q.x, p.y - q.y); }

float Vec2::length() const { return std::sqrt(lengthSquared()); }

float Vec2::distance(const Vec2& w) const { return std::sqrt(distanceSquared(w)); }

float Vec2::distanceSquared(const Vec2& w) const {
  const float dx = w.x - x;
  const float dy = w.y - y;
  return dx * dx + dy * dy;
}

void Vec2::normalize() {
  float n = lengthSquared();
  // A unit vector stays bit for bit as it is.
  if (n == 1.0f) return;
  n = std::sqrt(n);
  // Guards the division below. The root of even the smallest positive float is far above kTiny, so
  // this catches a squared length of 0, including one that underflowed.
  if (n < kTiny) return;
  n = 1.0f / n;
  x *= n;
  y *= n;
}

Vec2 Vec2::getNormalized() const {
  Vec2 v(*this);
  v.normalize();
  return v;
}

bool Vec2::equals(const Vec2& w) const {
  // An absolute bound: two different floats of magnitude 1 or more with the same sign are at least
  // this far apart, so there it amounts to exact equality.
  return std::fabs(x - w.x) < kFloatEpsilon && std::fabs(y - w.y) < kFloatEpsilon;
}

bool Vec2::fuzzyEquals(const Vec2& w, float variance) const {
  // Tests a box with its edges included, not a circle: with variance 1, (0, 0) matches (1, 1).
  return x - variance <= w.x && w.x <= x + variance && y - variance <= w.y &&
         w.y <= y + variance;
}

void Vec2::clamp(const Vec2& min, const Vec2& max) { clamp(*this, min, max, this); }

void Vec2::clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst) {
  // Raise, then lower: with min > max the result is max, never a mix.
  dst->set(std::min(std::max(v.x, min.x), max.x), std::min(std::max(v.y, min.y), max.y));
}

// Unsigned, from 0 to pi. The lengths need no normalising because they scale both atan2 arguments
// alike.
float Vec2::angle(const Vec2& p, const Vec2& q) {
  // The tiny bias keeps atan2 away from (0, 0) for parallel vectors.
  return std::atan2(std::fabs(p.cross(q)) + 1e-37f, p.dot(q));
}

float Vec2::getAngle() const { return std::atan2(y, x); }

float Vec2::getAngle(const Vec2& w) const {
  const Vec2 a = getNormalized();
  const Vec2 b = w.getNormalized();
  // The sign of the cross product gives the direction of the turn from this vector to w, unlike
  // the two-argument angle().
  const float angle = std::atan2(a.cross(b), a.dot(b));
  if (std::fabs(angle) < kFloatEpsilon) return 0.0f;
  return angle;
}

Vec2 Vec2::forAngle(float angle) { return Vec2(std::cos(angle), std::sin(angle)); }

void Vec2::rotate(const Vec2& point, float angle) {
  const float s = std::sin(angle);
  const float c = std::cos(angle);
  if (point.isZero()) {
    // The new x waits in rx because the y line still needs the old x.
    const float rx = x * c - y * s;
    y = y * c + x * s;
    x = rx;
    return;
  }
  // Moves the pivot to the origin, turns, and moves back: (2, 1) about (1, 1) by a quarter turn
  // gives (1, 2).
  const float dx = x - point.x;
  const float dy = y - point.y;
  x = dx * c - dy * s + point.x;
  y = dy * c + dx * s + point.y;
}

// A complex product: the angles add and the lengths multiply, so only a unit w leaves the length
// alone. rotateByAngle passes such a vector from forAngle.
Vec2 Vec2::rotate(const Vec2& w) const { return Vec2(x * w.x - y * w.y, x * w.y + y * w.x); }

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const {
  return pivot + (*this - pivot).rotate(forAngle(angle));
}

Vec2 Vec2::getMidpoint(const Vec2& w) const { return Vec2((x + w.x) * 0.5f, (y + w.y) * 0.5f); }

void Vec2::smooth(const Vec2& target, float elapsedTime, float responseTime) {
  // Covers a share of the remaining distance: elapsed 1 with response 3 moves a quarter of the
  // way. A response of 0 lands on the target at once.
  if (elapsedTime > 0) *this += (target - *this) * (elapsedTime / (elapsedTime + responseTime));
}

namespace {

// The three quantities of the line tests; comparisons with 0 are exact on purpose.
struct LineTerms {
  // Cross product of AB and CD. Dividing by it turns the numerators into positions along AB and
  // CD, 0 at the first point and 1 at the second. For A (0, 0), B (2, 0), C (1, -1), D (1, 1) the
  // terms are 4, 2 and 2, so the lines meet halfway along both.
  float denominator;
  float sNumerator;
  float tNumerator;
};

LineTerms lineTerms(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
  LineTerms t;
  t.denominator = (B.x - A.x) * (D.y - C.y) - (B.y - A.y) * (D.x - C.x);
  t.sNumerator = (A.y - C.y) * (D.x - C.x) - (A.x - C.x) * (D.y - C.y);
  t.tNumerator = (A.y - C.y) * (B.x - A.x) - (A.x - C.x) * (B.y - A.y);
  return t;
}

bool linesDefined(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
  // Coinciding points give no direction and would make the denominator 0, which the callers would
  // take for parallel lines.
  return !(A == B) && !(C == D);
}

}  // namespace

bool Vec2::isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S,
                           float* T) {
  if (!linesDefined(A, B, C, D)) return false;
  const LineTerms t = lineTerms(A, B, C, D);
  // Parallel and overlapping lines have no single crossing point; S and T stay unwritten on every
  // false return.
  if (t.denominator == 0) return false;
  if (S) *S = t.sNumerator / t.denominator;
  if (T) *T = t.tNumerator / t.denominator;
  return true;
}

bool Vec2::isLineOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
  if (!linesDefined(A, B, C, D)) return false;
  const LineTerms t = lineTerms(A, B, C, D);
  // One zero numerator is enough, as rounding can leave the other slightly off.
  return t.denominator == 0 && (t.sNumerator == 0 || t.tNumerator == 0);
}

bool Vec2::isLineParallel(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
  if (!linesDefined(A, B, C, D)) return false;
  const LineTerms t = lineTerms(A, B, C, D);
  // Overlapping lines do not count as parallel here: y = 0 and y = 1 pass, y = 0 against itself
  // does not.
  return t.denominator == 0 && t.sNumerator != 0 && t.tNumerator != 0;
}

bool Vec2::isSegmentOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, Vec2* S,
                            Vec2* E) {
  if (!isLineOverlap(A, B, C, D)) return false;
  // The lines coincide by now, so comparing their extents on each axis settles it. The x pass may
  // fill its outputs before the y pass fails, so S and E mean something only on true.
  return isOneDimensionSegmentOverlap(A.x, B.x, C.x, D.x, S ? &S->x : nullptr,
                                      E ? &E->x : nullptr) &&
         isOneDimensionSegmentOverlap(A.y, B.y, C.y, D.y, S ? &S->y : nullptr,
                                      E ? &E->y : nullptr);
}

bool Vec2::isSegmentIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
  float s = 0;
  float t = 0;
  // Touching end points count. Segments on the same line yield false even where they overlap,
  // since their denominator is 0.
  return isLineIntersect(A, B, C, D, &s, &t) && s >= 0.0f && s <= 1.0f && t >= 0.0f &&
         t <= 1.0f;
}

Vec2 Vec2::getIntersectPoint(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
  float s = 0;
  float t = 0;
  // The zero vector also stands for a real crossing at the origin; isLineIntersect tells the two
  // apart. The crossing may lie beyond the segments.
  if (!isLineIntersect(A, B, C, D, &s, &t)) return Vec2::ZERO;
  return Vec2(A.x + s * (B.x - A.x), A.y + s * (B.y - A.y));
}

bool Vec2::isOneDimensionSegmentOverlap(float A, float B, float C, float D, float* S,
                                        float* E) {
  // End points may come in either order: 1, 4 and 6, 2 become [1, 4] and [2, 6], which overlap
  // from 2 to 4.
  const float abMin = std::min(A, B);
  const float abMax = std::max(A, B);
  const float cdMin = std::min(C, D);
  const float cdMax = std::max(C, D);
  // Strict comparisons, so ranges sharing a single point overlap, with start equal to end.
  if (cdMin > abMax || abMin > cdMax) return false;
  float start;
  float end;
  if (cdMin <= abMin && abMin <= cdMax) {
    start = abMin;
    end = std::min(abMax, cdMax);
  } else if (cdMin <= abMax && abMax <= cdMax) {
    start = cdMin;
    end = abMax;
  } else {
    // Neither end of the first range lies in the second, so the second is wholly inside: [1, 9]
    // and [2, 3] give [2, 3].
    start = cdMin;
    end = cdMax;
  }
  if (S) *S = start;
  if (E) *E = end;
  return true;
}

}  // namespace brim
