#pragma once
#include "CardModel.h"

// One seat at the table, rebuilt for every decision.
struct SeatState {
  int32_t hand[kMaxHandCards];
  int32_t cardCount;
  CardMove groups[kMaxHandCards];
  int32_t groupCount;
  // Estimated number of turns the groups need.
  int32_t handCount;
  int32_t role;
  int32_t seatIndex;
  CardMove lastPlay;
};

// A zero-filled seat.
SeatState emptySeat();

// Drops one group, the others keeping their order.
void removeGroup(SeatState& seat, int index);
