#include "SeatState.h"

#include <cstring>

SeatState emptySeat() {
  SeatState s;
  std::memset(&s, 0, sizeof s);
  return s;
}

void removeGroup(SeatState& seat, int index) {
  if (index < 0 || index >= seat.groupCount) return;
  for (int j = index + 1; j < seat.groupCount; ++j) seat.groups[j - 1] = seat.groups[j];
  --seat.groupCount;
}
