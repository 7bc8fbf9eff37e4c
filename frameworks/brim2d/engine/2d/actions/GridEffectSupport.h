#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "foundation/NumberConversion.h"


namespace brim {

// Maths and random draws shared by the grid effects. The effects' formulas
// are tuned in single precision with the library functions evaluated in
// double precision, so that a frame looks the same on every platform.

constexpr float kGridPi = 3.1415927f;
constexpr float kGridHalfPi = 1.5707964f;

inline float sinOf(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float cosOf(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float powOf(float x, float y) {
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}
inline float sqrtOf(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }

/** Truncates towards zero; negative and not-a-number counts give 0, counts
 *  past the type's range its maximum (an eased time can be huge). */
inline unsigned int wholeCount(float value) { return truncateToUnsigned(value); }

/**
 * The one generator every random grid effect draws from: the C library's,
 * so a shuffle seeded at its start fixes what the shakers (and anything else
 * in the program drawing from it) get next. The effects only take remainders,
 * so its range does not matter.
 */
inline int gridRandom() { return std::rand(); }
inline void reseedGridRandom(unsigned int seed) { std::srand(seed); }

/**
 * A whole offset in [-range, range): draw % (2 range) - range. A range of 0
 * has no such offset: it gives 0 without drawing.
 */
inline float randomOffset(int range) {
    if (range == 0) return 0.0f;
    const int64_t span = int64_t(range) * 2;  // twice INT_MAX still fits
    return static_cast<float>(gridRandom() % span - range);
}

}  // namespace brim
