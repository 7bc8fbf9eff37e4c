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

}  // namespace brim
