#pragma once

namespace brim {

/** A 2D vector or point of two floats. Angles are in radians. */
class Vec2 {
 public:
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}
  /** Reads x and y from the first two floats of the array. */
  explicit Vec2(const float* array);
  /** The vector from p1 to p2. */
  Vec2(const Vec2& p1, const Vec2& p2);

  void set(float xx, float yy);
  void setPoint(float xx, float yy);
  void set(const float* array);
  void set(const Vec2& v);
  void set(const Vec2& p1, const Vec2& p2);

  Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
  Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
  Vec2 operator-() const { return Vec2(-x, -y); }
  Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
  Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
  Vec2& operator+=(const Vec2& v);
  Vec2& operator-=(const Vec2& v);
  Vec2& operator*=(float s);
  Vec2& operator/=(float s);
  /** Exact comparison; use equals or fuzzyEquals for computed values. */
  bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
  bool operator!=(const Vec2& v) const { return !(*this == v); }

  void add(const Vec2& v);
  void subtract(const Vec2& v);
  void scale(float s);
  /** Component-wise product. */
  void scale(const Vec2& s);
  void negate();
  static void add(const Vec2& p, const Vec2& q, Vec2* dst);
  static void subtract(const Vec2& p, const Vec2& q, Vec2* dst);

  float dot(const Vec2& w) const { return x * w.x + y * w.y; }
  static float dot(const Vec2& p, const Vec2& q) { return p.dot(q); }
  float cross(const Vec2& w) const { return x * w.y - y * w.x; }
  float length() const;
  float lengthSquared() const { return x * x + y * y; }
  float distance(const Vec2& w) const;
  float distanceSquared(const Vec2& w) const;

  /** Scales to unit length; a vector of length 1 or of (near) zero length is kept as is. */
  void normalize();
  Vec2 getNormalized() const;

  /** True when both components differ by less than the float epsilon. */
  bool equals(const Vec2& w) const;
  /** True when w lies within variance of this on both axes (bounds included). */
  bool fuzzyEquals(const Vec2& w, float variance) const;
  bool isZero() const { return x == 0.0f && y == 0.0f; }
  bool isOne() const { return x == 1.0f && y == 1.0f; }

  void clamp(const Vec2& min, const Vec2& max);
  static void clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst);

  /** The unsigned angle between p and q, in [0, pi]. */
  static float angle(const Vec2& p, const Vec2& q);
  /** The angle of this vector from the x axis, atan2(y, x). */
  float getAngle() const;
  /** The signed angle from this to w; 0 when it is below the float epsilon. */
  float getAngle(const Vec2& w) const;
  /** The unit vector (cos angle, sin angle). */
  static Vec2 forAngle(float angle);

  /** Rotates this point by angle about point, in place. */
  void rotate(const Vec2& point, float angle);
  /** The complex product of this and w: rotates this by w's angle and scales by w's length. */
  Vec2 rotate(const Vec2& w) const;
  /** This point rotated by angle about pivot. */
  Vec2 rotateByAngle(const Vec2& pivot, float angle) const;
  Vec2 getMidpoint(const Vec2& w) const;
  /** This vector turned a quarter counter-clockwise: (-y, x). */
  Vec2 getPerp() const { return Vec2(-y, x); }
  /** Moves this towards target by elapsedTime / (elapsedTime + responseTime) of the way. */
  void smooth(const Vec2& target, float elapsedTime, float responseTime);

  // Line A-B against line C-D. Every test fails when A equals B or C equals D.
  /** Writes the hit parameters S (along A-B) and T (along C-D); false for parallel lines. */
  static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D,
                              float* S = nullptr, float* T = nullptr);
  /** True when the two lines coincide. */
  static bool isLineOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
  /** True when the lines are parallel and distinct. */
  static bool isLineParallel(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
  /** True when the coinciding segments share a stretch; writes its start S and end E. */
  static bool isSegmentOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D,
                               Vec2* S = nullptr, Vec2* E = nullptr);
  /** True when the segments cross or touch, end points included. */
  static bool isSegmentIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
  /** The crossing point of the two lines, or ZERO when they do not cross. */
  static Vec2 getIntersectPoint(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
  /** Overlap of the 1D ranges A..B and C..D; writes its start S and end E. */
  static bool isOneDimensionSegmentOverlap(float A, float B, float C, float D, float* S = nullptr,
                                           float* E = nullptr);

  static const Vec2 ZERO;
  static const Vec2 ONE;
  static const Vec2 UNIT_X;
  static const Vec2 UNIT_Y;
  static const Vec2 ANCHOR_MIDDLE;
  static const Vec2 ANCHOR_BOTTOM_LEFT;
  static const Vec2 ANCHOR_TOP_LEFT;
  static const Vec2 ANCHOR_BOTTOM_RIGHT;
  static const Vec2 ANCHOR_TOP_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_LEFT;
  static const Vec2 ANCHOR_MIDDLE_TOP;
  static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

}  // namespace brim
