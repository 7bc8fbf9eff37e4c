/*
 * Finds an answer to a played move by breaking up one of a seat's existing groups. Candidate
 * groups are first ordered by how well they suit the target's kind, then a group is spread into a
 * per-rank table and a cutter for that kind picks cards from it. For a three with a kicker, the
 * caller's single and pair lists supply the kicker and are shared between attempts, so they should
 * be filled from the seat's groups before cutting starts. An empty move means no cut, and a final
 * test tells whether a candidate really beats the target.
 */
#include "GroupCutting.h"

#include "MoveList.h"
#include "MoveRules.h"
#include "SeatState.h"

namespace {

// Higher numbers are tried earlier. The two tables differ only in the last three kinds: an
// airplane ranks above pair sequences and the rocket for Answer, but gets 0 for FollowOpponent.
int singleTargetPriority(CutPriorities table, const CardMove& g) {
  // Comes before the switch so that any group valued at rank 12, the "2"s, leads whatever its
  // kind.
  if (g.max_value == 12) return 100;
  const bool answer = table == CutPriorities::Answer;
  switch (g.type) {
    case MoveType::Pair: return 90;
    case MoveType::Single: return 80;
    case MoveType::Three: return 70;
    case MoveType::ThreeWithKicker: return 60;
    case MoveType::TripleSequence: return 50;
    case MoveType::Airplane: return answer ? 40 : 0;
    case MoveType::PairSequence: return answer ? 30 : 40;
    case MoveType::Rocket: return answer ? 20 : 30;
    default: return 0;
  }
}

int pairTargetPriority(CutPriorities table, const CardMove& g) {
  switch (g.type) {
    case MoveType::Three: return 90;
    case MoveType::ThreeWithKicker: return 80;
    // With four or more pairs the sequence can give up its top pair, the one cutSameRank takes,
    // and still keep three in a row: 33445566 loses 66 and leaves 334455.
    case MoveType::PairSequence: return g.count / 2 >= 4 ? 100 : 70;
    case MoveType::TripleSequence: return 60;
    case MoveType::Airplane: return table == CutPriorities::Answer ? 50 : 0;
    default: return 0;
  }
}

int threeTargetPriority(CutPriorities table, const CardMove& g) {
  if (g.type == MoveType::TripleSequence) return 100;
  if (g.type == MoveType::Airplane && table == CutPriorities::Answer) return 90;
  return 0;
}

int straightTargetPriority(const CardMove& g, const CardMove& target) {
  switch (g.type) {
    case MoveType::Straight: return 80;
    // An exact fit scores best because one card of every pair goes and an equally long straight
    // stays behind: five pairs against a five-card straight leave five consecutive singles.
    case MoveType::PairSequence: return g.count / 2 == target.count ? 100 : 70;
    case MoveType::TripleSequence: return g.count / 3 == target.count ? 90 : 60;
    default: return 0;
  }
}

int pairSequenceTargetPriority(const CardMove& g, const CardMove& target) {
  if (g.type == MoveType::PairSequence) return 100;
  // Here the exact fit scores lower, since taking two cards of every triple leaves only loose
  // singles. Against three pairs, nine cards score 80 and twelve score 90; whether the run is long
  // enough is left to the cut.
  if (g.type == MoveType::TripleSequence) return g.count / 3 == target.count / 2 ? 80 : 90;
  return 0;
}

CardMove finishCut(CardMove m, int type) {
  // The type must be set before moveValue, which chooses its rule by it.
  m.type = type;
  m.weight = m.max_value = moveValue(m);
  return m;
}

// `perRank` cards of each rank first..last, lowest rank first; empty when a
// rank of the window falls short.
CardMove takeWindow(const RankTable& u, int first, int last, int perRank, int type) {
  CardMove m = emptyMove();
  // A window longer than the ranks below its top would start before rank 0.
  if (first < 0) return m;
  for (int r = first; r <= last; ++r) {
    if (u[r].count < perRank) return emptyMove();
    for (int c = 0; c < perRank; ++c) m.addCard(u[r].cards[c]);
  }
  return finishCut(m, type);
}

// The lowest window of `length` ranks, each holding at least `perRank`
// cards, whose top rank lies above `above`.
CardMove lowestWindow(const RankTable& u, int length, int perRank, int above, int type) {
  int counted = 0;
  for (int m = 0; m < kRankCount; ++m) {
    if (u[m].count < perRank) continue;
    // Counted ranks are not checked for gaps here, as the groups cut this way are expected to be
    // one run; takeWindow returns empty if a rank inside the window falls short. With ranks 2 to
    // 8, length 5 and above 6, the top becomes 7 and the window 3 to 7.
    if (++counted >= length && m > above) return takeWindow(u, m - length + 1, m, perRank, type);
  }
  return emptyMove();
}

CardMove cutSameRank(const CardMove& group, const RankTable& u, const CardMove& target) {
  const int n = target.count;
  const int tv = target.max_value;
  // Both jokers share rank 13, so once the target's value reaches 13 no higher rank is left to
  // search.
  if (group.max_value <= tv || tv >= 13) return emptyMove();
  // Walks down from the top, so the cut takes the highest rank with enough cards, not the cheapest
  // that would win.
  for (int r = kRankJoker; r > tv && r >= 0; --r) {
    if (u[r].count < n) continue;
    CardMove m = emptyMove();
    for (int c = 0; c < n; ++c) m.addCard(u[r].cards[c]);
    // Two cards of the joker rank form the rocket, whose type gives them the value 2000 instead of
    // 13.
    return finishCut(m, n == 2 && r == kRankJoker ? MoveType::Rocket : target.type);
  }
  return emptyMove();
}

CardMove cutThreeWithKicker(const CardMove& group, const RankTable& u, const CardMove& target,
                            MoveList& singles, MoveList& pairs) {
  if (group.type != MoveType::TripleSequence && group.type != MoveType::Airplane) return emptyMove();
  if (group.max_value <= target.max_value) return emptyMove();
  for (int r = 0; r < kRankCount; ++r) {
    // An airplane's wings become kicker candidates. They are pushed before the search, so they
    // stay in the caller's lists for later groups even if this cut fails.
    if (u[r].count == 1) singles.push(moveFromRankGroup(u[r]));
    if (u[r].count == 2) pairs.push(moveFromRankGroup(u[r]));
  }
  const int kicker = target.count - 3;
  // A four-card target needs a single as kicker and a five-card one a pair; any other size has no
  // list and gives no cut.
  MoveList* from = kicker == 1 ? &singles : kicker == 2 ? &pairs : nullptr;
  if (!from || from->size == 0) return emptyMove();
  for (int r = kRankJoker; r > target.max_value && r >= 0; --r) {
    if (u[r].count != 3) continue;
    // Ascending order puts the cheapest kicker first; this also reorders the caller's list.
    sortMovesByMaxValue(from->items, from->size, false);
    CardMove m = emptyMove();
    for (int c = 0; c < 3; ++c) m.addCard(u[r].cards[c]);
    const CardMove& k = (*from)[0];
    for (int c = 0; c < k.count; ++c) m.addCard(k.cards[c]);
    return finishCut(m, MoveType::ThreeWithKicker);
  }
  return emptyMove();
}

CardMove cutStraight(const CardMove& group, const RankTable& u, const CardMove& target) {
  const int length = target.count;
  if (group.max_value <= target.max_value) return emptyMove();
  // A straight at least twice as long is cut from its top, so the rest is still long enough to be
  // a straight: 3 to Q against five cards gives 8 to Q and keeps 3 to 7. Shorter ones fall through
  // to the lowest window that wins.
  if (group.type == MoveType::Straight && group.count >= 2 * length) {
    int top = -1;
    for (int r = 0; r < kRankCount; ++r)
      if (u[r].count > 0) top = r;
    return takeWindow(u, top - length + 1, top, 1, MoveType::Straight);
  }
  const bool longEnough = (group.type == MoveType::Straight && group.count >= length) ||
                          (group.type == MoveType::PairSequence && group.count / 2 >= length) ||
                          (group.type == MoveType::TripleSequence && group.count / 3 >= length);
  if (!longEnough) return emptyMove();
  return lowestWindow(u, length, 1, target.max_value, MoveType::Straight);
}

CardMove cutPairSequence(const CardMove& group, const RankTable& u, const CardMove& target) {
  if (group.type != MoveType::PairSequence && group.type != MoveType::TripleSequence)
    return emptyMove();
  if (group.max_value <= target.max_value) return emptyMove();
  return lowestWindow(u, target.count / 2, 2, target.max_value, MoveType::PairSequence);
}

}  // namespace

// The kinds listed here must match the cases in cutFromGroup, which returns an empty move for the
// others.
bool canCutFor(const CardMove& target) {
  switch (target.type) {
    case MoveType::Single:
    case MoveType::Pair:
    case MoveType::Three:
    case MoveType::ThreeWithKicker:
    case MoveType::Straight:
    case MoveType::PairSequence: return true;
    default: return false;
  }
}

int cutPriority(CutPriorities table, const CardMove& group, const CardMove& target) {
  switch (target.type) {
    case MoveType::Single: return singleTargetPriority(table, group);
    case MoveType::Pair: return pairTargetPriority(table, group);
    case MoveType::Three:
    case MoveType::ThreeWithKicker: return threeTargetPriority(table, group);
    case MoveType::Straight: return straightTargetPriority(group, target);
    case MoveType::PairSequence: return pairSequenceTargetPriority(group, target);
    default: return 0;
  }
}

void orderCutSources(MoveList& sources, CutPriorities table, const CardMove& target) {
  sortMovesByMaxValue(sources.items, sources.size, false);
  // The entries' weight is overwritten with the priority, which the second sort reads. As that
  // sort is stable, groups of equal priority remain lowest value first.
  for (CardMove& g : sources) g.weight = cutPriority(table, g, target);
  sortMovesByWeight(sources.items, sources.size, true);
}

// Appends without clearing, so the lists should arrive empty. Only standalone groups are gathered;
// wings inside an airplane are added when that group is cut.
void collectKickerLists(const SeatState& seat, const CardMove& target, MoveList& singles,
                        MoveList& pairs) {
  if (target.type != MoveType::ThreeWithKicker) return;
  for (int i = 0; i < seat.groupCount; ++i) {
    if (seat.groups[i].type == MoveType::Single) singles.push(seat.groups[i]);
    if (seat.groups[i].type == MoveType::Pair) pairs.push(seat.groups[i]);
  }
}

CardMove cutFromGroup(const CardMove& group, const CardMove& target, MoveList& singles,
                      MoveList& pairs) {
  if (group.count <= 0) return emptyMove();
  RankTable u;
  countRanks(group, u);
  switch (target.type) {
    case MoveType::Single:
    case MoveType::Pair:
    case MoveType::Three: return cutSameRank(group, u, target);
    case MoveType::ThreeWithKicker: return cutThreeWithKicker(group, u, target, singles, pairs);
    case MoveType::Straight: return cutStraight(group, u, target);
    case MoveType::PairSequence: return cutPairSequence(group, u, target);
    default: return emptyMove();
  }
}

bool answersTarget(const CardMove& c, const CardMove& target) {
  if (c.count <= 0) return false;
  const bool sameKind = c.type == target.type && c.count == target.count;
  const bool bomb = c.type == MoveType::Bomb || c.type == MoveType::Rocket;
  // One comparison covers bombs too: the lowest is worth 100, more than any ordinary value, and
  // the rocket's 2000 exceeds every bomb.
  return (sameKind || bomb) && c.max_value > target.max_value;
}
