#pragma once
// The searches for an answer of the target's kind when no group of the seat
// answers the target as it stands. Each returns an empty move when it finds
// nothing.

struct CardMove;
struct SeatState;

// Builds a three with its kicker out of two groups, removing both from the
// seat on success.
CardMove beatWithThreeAndKicker(SeatState& seat, const CardMove& target);
// Cuts the answer out of a larger group; the groups stay as they are.
CardMove breakGroupsToBeat(const SeatState& seat, const CardMove& target);
// Builds the answer straight from the hand's rank table.
CardMove buildFromRanks(const SeatState& seat, const CardMove& target);
