#pragma once

#include <cmath>

namespace brim {

// Helpers shared by the implementations of the concrete actions.

/**
 * The last step of every action's `create`: a freshly constructed action
 * whose init succeeded goes to the autorelease pool, one whose init failed
 * is deleted and the caller gets null.
 */
template <typename T>
T* autoreleaseIfInitialised(T* action, bool initialised) {
    if (!initialised) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

/** Logs "<creator>: no <what> given" and answers true when `object` is null. */
bool refuseNull(const void* object, const char* creator, const char* what);

/** The remainder of x / y, computed in double precision like the rest of the action maths. */
inline float remainderOf(float x, float y) {
    return static_cast<float>(std::fmod(static_cast<double>(x), static_cast<double>(y)));
}

}  // namespace brim
