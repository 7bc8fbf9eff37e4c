/*
 * Works out what kind of move a set of cards forms, how strong it is and whether it beats another.
 * classifyMove counts the cards by rank, then shapeOf tries the shapes in a fixed order on that
 * table, and the first match supplies both type and value. canBeat and the two strength judgements
 * read those fields, so they need a classified move. Bomb and rocket values start at 100, far
 * above plain ones, so one comparison settles a bomb against a plain move or a lower bomb.
 */
#include "MoveRules.h"

#include "CardModel.h"

namespace {

int ranksHolding(const RankTable& t, int want) {
  int n = 0;
  for (const RankGroup& g : t)
    if (g.count == want) ++n;
  return n;
}

int rankWithCount(const RankTable& t, int want) {
  for (int r = 0; r < kRankCount; ++r)
    if (t[r].count == want) return r;
  return -1;
}

// The first stretch of sequence ranks holding exactly `want` cards each:
// its length, and its highest rank in `top`.
int firstRun(const RankTable& t, int want, int& top) {
  int r = 0;
  while (r < kSequenceRankLimit && t[r].count != want) ++r;
  int length = 0;
  top = 0;
  for (; r < kSequenceRankLimit && t[r].count == want; ++r) {
    ++length;
    top = r;
  }
  return length;
}

// Only 4+1+1 and 4+2+2 fit: a four with a single and a pair makes 7 cards, and two fours fail on
// `fours == 1`. `value` may be written even when the match fails; whichever shape matches later
// overwrites it.
bool matchFourWithTwo(const RankTable& t, int n, int& value) {
  if (n != 6 && n != 8) return false;
  int fours = 0, sides = 0;
  for (int r = 0; r < kRankCount; ++r) {
    if (t[r].count == 4) {
      ++fours;
      value = r;
    } else if (t[r].count == 1 || t[r].count == 2) {
      ++sides;
    }
  }
  return fours == 1 && sides == 2;
}

bool matchAirplane(const RankTable& t, int n, int& value) {
  if (n < 8) return false;
  int run = 0;
  int top = 0;
  for (int r = 0; r < kSequenceRankLimit; ++r) {
    if (t[r].count == 3) {
      ++run;
      top = r;
    } else if (run == 1) {
      run = 0;
      top = 0;
    } else if (run > 1) {
      break;
    }
  }
  int wingCards = 0, pairRanks = 0;
  for (const RankGroup& g : t) {
    // Triples outside the run add nothing here, so their cards leave the totals below short of n
    // and the move is refused. Two triples with two loose cards give 2 + 6 = 8; with two pairs, 6
    // + 4 = 10.
    if (g.count <= 2) wingCards += g.count;
    if (g.count == 2) ++pairRanks;
  }
  const bool singleWings = run == wingCards && wingCards + 3 * run == n;
  const bool pairWings = run == pairRanks && 3 * run + 2 * pairRanks == n;
  if (!singleWings && !pairWings) return false;
  value = top;
  return true;
}

bool matchSequence(const RankTable& t, int n, int width, int minCards, int& value) {
  if (n < minCards || n % width != 0) return false;
  // firstRun stops at the first gap, so a stray card leaves the product short of n. Three
  // neighbouring pairs give 3 * 2 = 6.
  return firstRun(t, width, value) * width == n;
}

bool matchThreeWithKicker(const RankTable& t, int n, int& value) {
  if (n != 4 && n != 5) return false;
  if (ranksHolding(t, 3) != 1) return false;
  if (ranksHolding(t, 1) != 1 && ranksHolding(t, 2) != 1) return false;
  value = rankWithCount(t, 3);
  return true;
}

int shapeOf(const CardMove& m, const RankTable& t, int& value) {
  const int n = m.count;
  // Both jokers share one rank, so this must come before the pair test, which would also accept
  // them.
  if (isJokerPair(m)) {
    value = 2000;
    return MoveType::Rocket;
  }
  if (n == 4 && isOneRank(m)) {
    value = (cardRank(m.cards[0]) + 1) * 100;
    return MoveType::Bomb;
  }
  if (matchFourWithTwo(t, n, value)) return MoveType::FourWithTwo;
  if (matchAirplane(t, n, value)) return MoveType::Airplane;
  if (matchSequence(t, n, 3, 6, value)) return MoveType::TripleSequence;
  if (matchThreeWithKicker(t, n, value)) return MoveType::ThreeWithKicker;
  if (n == 3 && isOneRank(m)) {
    value = cardRank(m.cards[0]);
    return MoveType::Three;
  }
  if (matchSequence(t, n, 2, 6, value)) return MoveType::PairSequence;
  if (matchSequence(t, n, 1, 5, value)) return MoveType::Straight;
  if (n == 2 && isOneRank(m)) {
    value = cardRank(m.cards[0]);
    return MoveType::Pair;
  }
  if (n == 1) {
    value = cardRank(m.cards[0]) + (m.cards[0] == kBigJoker ? 1 : 0);
    return MoveType::Single;
  }
  return MoveType::None;
}

// The strength a move has as a bomb: the rocket 2000, a bomb (rank + 1) x 100,
// anything else none (-1).
int bombStrength(const CardMove& m) {
  if (isJokerPair(m)) return 2000;
  if (m.count == 4 && isOneRank(m)) return (cardRank(m.cards[0]) + 1) * 100;
  return -1;
}

}  // namespace

bool classifyMove(CardMove& move) {
  if (move.count <= 0 || move.count > kMaxMoveCards) return false;
  RankTable t;
  countRanks(move, t);
  int value = 0;
  const int type = shapeOf(move, t, value);
  if (type == MoveType::None) return false;
  move.type = type;
  move.weight = move.max_value = value;
  return true;
}

bool canBeat(const CardMove& a, const CardMove& b, bool allowBombs) {
  // Length counts as well as kind: a straight of six never beats one of five. Bomb against bomb is
  // settled here too, even when allowBombs is false.
  if (a.type == b.type && a.count == b.count && a.max_value > b.max_value) return true;
  if (!allowBombs) return false;
  const int strength = bombStrength(a);
  return strength >= 0 && strength > b.max_value;
}

bool isBigMove(const CardMove& m) {
  const int v = m.max_value, n = m.count;
  switch (m.type) {
    case MoveType::Single: return v >= 12;
    case MoveType::Pair: return v >= 11;
    case MoveType::Three:
    case MoveType::ThreeWithKicker: return v >= 9;
    case MoveType::Straight: return v >= 11 || n >= 8;
    case MoveType::PairSequence: return v >= 9 || n / 2 >= 5;
    case MoveType::TripleSequence: return v >= 9 || n / 3 >= 3;
    case MoveType::Airplane:
    case MoveType::FourWithTwo:
    case MoveType::Bomb:
    case MoveType::Rocket: return v >= 0;
    default: return false;
  }
}

// Not the opposite of isBigMove: a single of value 11 is neither, and an eight-card straight
// topping out at 10 is both.
bool isSmallMove(const CardMove& m) {
  const int v = m.max_value, n = m.count;
  switch (m.type) {
    case MoveType::Single: return v <= 10;
    case MoveType::Pair:
    case MoveType::Three:
    case MoveType::ThreeWithKicker: return v <= 8;
    case MoveType::Straight: return v <= 10 || n <= 7;
    case MoveType::PairSequence: return v <= 9 || n / 2 <= 4;
    case MoveType::TripleSequence: return v <= 9 || n / 3 <= 3;
    case MoveType::Airplane:
    case MoveType::FourWithTwo:
    case MoveType::Bomb:
    case MoveType::Rocket: return v <= 0;
    default: return false;
  }
}
