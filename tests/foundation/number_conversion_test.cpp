// Pixel boxes and sizes come from scripts as any double: the conversion to
// an int must have an answer for each, where a plain cast of NaN or a value
// past the range is undefined (the sanitizer build stops on one).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "foundation/NumberConversion.h"

namespace {

TEST(ClampToInt, TruncatesAndClampsEveryDouble) {
    const struct {
        double value;
        int expected;
    } cases[] = {
        {0.0, 0},
        {-0.9, 0},
        {41.99, 41},
        {-41.99, -41},
        {2147483647.0, INT_MAX},
        {2147483647.5, INT_MAX},
        {4294967296.0, INT_MAX},
        {-2147483648.0, INT_MIN},
        {-2147483649.0, INT_MIN},
        {1e300, INT_MAX},
        {-1e300, INT_MIN},
        {INFINITY, INT_MAX},
        {-INFINITY, INT_MIN},
        {NAN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(brim::clampToInt(c.value), c.expected) << c.value;
    }
}

}  // namespace
