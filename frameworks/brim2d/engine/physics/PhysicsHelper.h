#pragma once

// Conversions between the engine's float types and Chipmunk's doubles. Only
// the physics sources include this header: it pulls in Chipmunk.

#include <chipmunk/chipmunk.h>
// The geometry setters that scaling needs; after chipmunk.h, which it relies on.
#include <chipmunk/chipmunk_unsafe.h>

#include <cmath>
#include <initializer_list>

#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"

namespace brim::physics {

/** Chipmunk's checks end the program on geometry or motion that is not finite. */
inline bool isFinite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool allFinite(std::initializer_list<float> values) {
    for (float value : values) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}
inline bool allFinite(const Vec2* points, int count) {
    for (int i = 0; i < count; ++i) {
        if (!isFinite(points[i])) return false;
    }
    return true;
}

/**
 * The largest size a joint's anchor, groove end, length or limit may have:
 * past 2^24 a float no longer holds every whole unit, and the solver's sums
 * of squared anchor arms lose the precision the library needs (its
 * "Unsolvable constraint" check ends the program).
 */
constexpr float kLargestJointValue = 16777216.0f;
inline bool allWithin(std::initializer_list<float> values, float largest) {
    for (float value : values) {
        if (!(std::fabs(value) <= largest)) return false;
    }
    return true;
}

inline cpVect toCp(const Vec2& v) { return cpv(v.x, v.y); }
inline Vec2 toVec2(const cpVect& v) { return Vec2(static_cast<float>(v.x), static_cast<float>(v.y)); }
inline cpFloat toCp(float f) { return static_cast<cpFloat>(f); }
/** The library turns bodies in radians, the engine in degrees. */
constexpr double kRadiansPerDegree = M_PI / 180.0;

inline float toFloat(cpFloat f) { return static_cast<float>(f); }

/** Writes `count` converted points into `out`, which holds at least `count`. */
inline void toCp(const Vec2* points, int count, cpVect* out) {
    for (int i = 0; i < count; ++i) out[i] = toCp(points[i]);
}
inline void toVec2(const cpVect* points, int count, Vec2* out) {
    for (int i = 0; i < count; ++i) out[i] = toVec2(points[i]);
}

inline cpBB toCp(const Rect& rect) {
    return cpBBNew(rect.origin.x, rect.origin.y, rect.origin.x + rect.size.width,
                   rect.origin.y + rect.size.height);
}
inline Size toSize(const cpVect& v) { return Size(static_cast<float>(v.x), static_cast<float>(v.y)); }

}  // namespace brim::physics
