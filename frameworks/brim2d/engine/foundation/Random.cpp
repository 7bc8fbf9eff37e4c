#include "foundation/Random.h"

#include <cstdint>

namespace brim {

namespace {

// The linear congruential generator the C standard gives as its example of
// rand(): well known, portable and exactly 15 bits wide.
uint32_t s_state = 1;

}  // namespace

int random15() {
    s_state = s_state * 1103515245u + 12345u;
    return int((s_state / 65536u) % 32768u);
}

void seedRandom15(unsigned int seed) { s_state = seed; }

}  // namespace brim
