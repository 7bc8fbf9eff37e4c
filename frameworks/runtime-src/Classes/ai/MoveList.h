#pragma once
#include "CardModel.h"

// A bounded list of moves on the stack. Room for every group a hand can
// form, plus the extra rank groups the searches add; pushes past the end are
// dropped rather than written out of bounds.
struct MoveList {
  static constexpr int kCapacity = 40;
  CardMove items[kCapacity];
  int size = 0;

  void push(const CardMove& m) {
    if (size < kCapacity) items[size++] = m;
  }
  void removeAt(int i) {
    for (int j = i + 1; j < size; ++j) items[j - 1] = items[j];
    --size;
  }
  CardMove& back() { return items[size - 1]; }
  CardMove* begin() { return items; }
  CardMove* end() { return items + size; }
  const CardMove* begin() const { return items; }
  const CardMove* end() const { return items + size; }
  CardMove& operator[](int i) { return items[i]; }
  const CardMove& operator[](int i) const { return items[i]; }
};
