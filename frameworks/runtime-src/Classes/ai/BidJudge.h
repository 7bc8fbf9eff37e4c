#pragma once
#include <cstdint>

class RandomSource;

// Whether a seat holding these cards takes up a bid of size `asked`. Makes
// exactly one draw.
bool canBid(const int32_t* cards, int n, int asked, RandomSource& random);
