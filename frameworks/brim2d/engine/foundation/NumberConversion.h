#pragma once

#include <cstdint>
#include <limits>

namespace brim {

// Float-to-integer conversions with a defined answer for every input:
// truncation toward zero, and NaN or a value outside the integer's range
// gives the integer's minimum, as the processor's own conversion does.
// A plain cast of such a value is undefined behaviour.
inline int truncateToInt(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

inline int64_t truncateToInt64(double value) {
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(value);
}

// For sizes and counts: truncation toward zero, where a negative value or NaN
// gives 0 and a value past the range the largest unsigned int.
inline unsigned int truncateToUnsigned(double value) {
    if (!(value > 0.0)) return 0u;
    return value < 4294967296.0 ? static_cast<unsigned int>(value) : std::numeric_limits<unsigned int>::max();
}

// For pixel boxes and sizes, where the integer nearest a value past the range
// is the sensible answer: truncation toward zero, clamped to the range; NaN
// gives 0.
inline int clampToInt(double value) {
    if (!(value > -2147483648.0)) return value != value ? 0 : std::numeric_limits<int>::min();
    if (!(value < 2147483647.0)) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

}  // namespace brim
