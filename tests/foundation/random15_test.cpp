/*
 * Checks the range and repeatability of a seeded generator whose state is shared, so a test must
 * seed it before drawing for its results to be predictable.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/Random.h"

namespace brim {
namespace {

std::vector<int> draws(int count) {
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i) numbers.push_back(random15());
    return numbers;
}

TEST(Random15, StaysWithinFifteenBitsAndReachesBothEnds) {
    seedRandom15(1);
    // Each bound starts at the opposite end, so the draws themselves have to move it.
    int lowest = kRandom15Max;
    int highest = 0;
    for (int number : draws(200000)) {
        ASSERT_GE(number, 0);
        ASSERT_LE(number, kRandom15Max);
        lowest = std::min(lowest, number);
        highest = std::max(highest, number);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, kRandom15Max);
}

TEST(Random15, ASeedRepeatsItsSequence) {
    seedRandom15(42);
    const std::vector<int> first = draws(8);
    seedRandom15(7);
    // A different seed must lead elsewhere, or the repeat below would prove nothing.
    EXPECT_NE(draws(8), first);
    seedRandom15(42);
    EXPECT_EQ(draws(8), first);
    // The C standard's example generator, whatever the platform's rand() does.
    seedRandom15(1);
    EXPECT_EQ(draws(3), (std::vector<int>{16838, 5758, 10113}));
}

}  // namespace
}  // namespace brim
