#pragma once

struct SeatState;
class RandomSource;

// Splits the seat's hand into the groups that play it out in the fewest
// turns. Draws once, and only when several splits tie for best.
void analyseHand(SeatState& seat, RandomSource& random);
// Attaches single and pair groups as kickers to threes, triple sequences
// and (when allowed) to one bomb.
void combineKickers(SeatState& seat, bool allowFourWithTwo);
