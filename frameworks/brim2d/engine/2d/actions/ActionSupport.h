#pragma once

#include <cmath>

#include "2d/AutoreleasedIfInitialised.h"

namespace brim {

// Helpers shared by the implementations of the concrete actions.

/** Logs "<creator>: no <what> given" and answers true when `object` is null. */
bool refuseNull(const void* object, const char* creator, const char* what);

/** The remainder of x / y, computed in double precision like the rest of the action maths. */
inline float remainderOf(float x, float y) {
    return static_cast<float>(std::fmod(static_cast<double>(x), static_cast<double>(y)));
}

}  // namespace brim
