#pragma once

namespace brim {

/** The largest number random15 returns. */
constexpr int kRandom15Max = 32767;

/**
 * The engine's own generator of numbers 0 .. kRandom15Max, for code whose
 * arithmetic assumes that range (a draw divided by 32767 is at most 1).
 * The C library's rand() does not: glibc reaches 2^31 - 1. The sequence is
 * the same on every platform for a seed; it starts from seed 1. The random
 * grid effects draw from it, and the shuffling tile effects reseed it when
 * they start with a seed. One process-wide sequence, for the main thread.
 */
int random15();

/** Restarts the sequence; the same seed gives the same numbers again. */
void seedRandom15(unsigned int seed);

}  // namespace brim
