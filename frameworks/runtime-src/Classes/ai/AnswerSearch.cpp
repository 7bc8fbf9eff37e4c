/*
 * Searches a seat's cards for a move that beats a target, in three ways. beatWithThreeAndKicker
 * joins existing groups and takes them out of the seat; breakGroupsToBeat tries cuts from the
 * groups one by one; buildFromRanks ignores the grouping and counts the hand by rank. The last one
 * works on a RankGroups record, whose table stays whole while its group list loses the ranks
 * already used, so the remaining groups can serve as kickers or wings.
 */
#include "AnswerSearch.h"

#include <algorithm>

#include "GroupCutting.h"
#include "MoveList.h"
#include "MoveRules.h"
#include "SeatState.h"

namespace {

// Index of the lowest-valued group that the filter accepts (first on ties).
template <typename Accept>
int lowestGroup(const SeatState& seat, Accept accept) {
  int best = -1;
  for (int i = 0; i < seat.groupCount; ++i)
    if (accept(seat.groups[i]) && (best < 0 || seat.groups[i].max_value < seat.groups[best].max_value))
      best = i;
  return best;
}

CardMove built(CardMove m, int type) {
  m.type = type;
  m.weight = m.max_value = moveValue(m);
  return m;
}

// Adds fewer than n cards without notice when the group is smaller, so callers check the count
// first.
void addCards(CardMove& to, const RankGroup& g, int n) {
  for (int c = 0; c < n && c < g.count; ++c) to.addCard(g.cards[c]);
}

// The rank groups of a hand, in rank order, with the rank each stands for.
struct RankGroups {
  MoveList groups;
  RankTable table;

  explicit RankGroups(const SeatState& seat) {
    countRanks(seat.hand, std::clamp(seat.cardCount, 0, kMaxHandCards), table);
    for (const RankGroup& g : table)
      if (g.count > 0) groups.push(moveFromRankGroup(g));
  }

  void remove(int rank) {
    for (int i = 0; i < groups.size; ++i)
      if (cardRank(groups[i].cards[0]) == rank) {
        groups.removeAt(i);
        return;
      }
  }

  // Kicker order: by value, then the fitting sizes first.
  void orderAsKickers(int kickerSize) {
    sortMovesByMaxValue(groups.items, groups.size, false);
    // This overwrites weight, which holds a sorting priority from here on. The value order
    // survives among equal priorities only if the second sort keeps ties in place.
    for (CardMove& g : groups) g.weight = kickerPriority(g.count, kickerSize);
    sortMovesByWeight(groups.items, groups.size, true);
  }

  static int kickerPriority(int cards, int kickerSize) {
    // For a single-card kicker a lone card ranks 100, a pair 90 and a triple 80; four of a kind
    // gets 0, so it is broken last.
    if (kickerSize == 1) return cards == 1 ? 100 : cards == 2 ? 90 : cards == 3 ? 80 : 0;
    return cards == 2 ? 100 : cards == 3 ? 90 : 0;
  }
};

// Highest rank above `above` holding exactly `n` cards, or -1.
int highestRankHolding(const RankTable& t, int n, int above) {
  // An exact count leaves larger groups whole; the r >= 0 test ends the search when above is
  // negative.
  for (int r = kRankJoker; r > above && r >= 0; --r)
    if (t[r].count == n) return r;
  return -1;
}

// Top rank of the highest run of `length` ranks (each with `perRank` or more
// cards) whose top lies above `above`, or -1.
int highestRun(const RankTable& t, int length, int perRank, int above) {
  for (int d = kSequenceRankLimit - 1; d > above && d >= 0; --d) {
    // A run of 5 topped by rank 3 would start at rank -1, and lower tops fit even less, so the
    // search ends.
    if (d - length + 1 < 0) return -1;
    bool all = true;
    for (int r = d; r > d - length && all; --r) all = t[r].count >= perRank;
    if (all) return d;
  }
  return -1;
}

CardMove runFromTop(const RankTable& t, int top, int length, int perRank, int type) {
  CardMove m = emptyMove();
  for (int r = top; r > top - length; --r) addCards(m, t[r], perRank);
  return built(m, type);
}

CardMove buildPair(const RankTable& t, int tv) {
  // A true pair is preferred; failing that, two cards come out of a triple. Four of a kind is not
  // split here.
  int r = highestRankHolding(t, 2, tv);
  if (r >= 0) return moveFromRankGroup(t[r]);
  r = highestRankHolding(t, 3, tv);
  if (r < 0) return emptyMove();
  CardMove m = emptyMove();
  addCards(m, t[r], 2);
  return built(m, MoveType::Pair);
}

CardMove buildThreeWithKicker(RankGroups& ranks, const CardMove& target) {
  const int k = target.count - 3;
  int three = -1;
  // Counts upward and so takes the lowest triple that beats the target, unlike the searches above,
  // which start from the highest rank.
  for (int r = target.max_value + 1; r < kRankCount && three < 0; ++r)
    if (r >= 0 && ranks.table[r].count == 3) three = r;
  if (three < 0 || k < 1 || k > 2) return emptyMove();
  ranks.remove(three);
  ranks.orderAsKickers(k);
  for (const CardMove& g : ranks.groups) {
    if (g.count < k) continue;
    CardMove m = emptyMove();
    addCards(m, ranks.table[three], 3);
    for (int c = 0; c < k; ++c) m.addCard(g.cards[c]);
    return built(m, MoveType::ThreeWithKicker);
  }
  return emptyMove();
}

CardMove buildAirplane(RankGroups& ranks, const CardMove& target) {
  RankTable tt;
  countRanks(target, tt);
  int threes = 0;
  for (const RankGroup& g : tt)
    if (g.count == 3) ++threes;
  if (threes == 0) return emptyMove();
  // With two triples, 8 cards leave 2 for the wings, one each; 10 cards leave 4, so each wing is a
  // pair.
  const int wingSize = target.count - 3 * threes == threes ? 1 : 2;
  const int top = highestRun(ranks.table, threes, 3, target.max_value);
  if (top < 0) return emptyMove();
  CardMove m = runFromTop(ranks.table, top, threes, 3, MoveType::Airplane);
  // The run's ranks must leave the list, or their cards could be added again as wings.
  for (int r = top; r > top - threes; --r) ranks.remove(r);
  ranks.orderAsKickers(wingSize);
  int wings = 0;
  for (const CardMove& g : ranks.groups) {
    if (wingSize == 1) {
      // One group may supply several single wings: a pair fills two.
      for (int c = 0; c < g.count && wings < threes; ++c, ++wings) m.addCard(g.cards[c]);
    } else if (g.count >= 2 && wings < threes) {
      m.addCard(g.cards[0]);
      m.addCard(g.cards[1]);
      ++wings;
    }
  }
  if (wings < threes || m.count != target.count) return emptyMove();
  return built(m, MoveType::Airplane);
}

CardMove buildAnswer(RankGroups& ranks, const CardMove& target) {
  const RankTable& t = ranks.table;
  const int tv = target.max_value;
  switch (target.type) {
    case MoveType::Pair: return buildPair(t, tv);
    case MoveType::Three: {
      const int r = highestRankHolding(t, 3, tv);
      return r >= 0 ? moveFromRankGroup(t[r]) : emptyMove();
    }
    case MoveType::ThreeWithKicker: return buildThreeWithKicker(ranks, target);
    case MoveType::Straight:
    case MoveType::PairSequence:
    case MoveType::TripleSequence: {
      const int width = target.type == MoveType::Straight ? 1 : target.type == MoveType::PairSequence ? 2 : 3;
      const int length = target.count / width;
      if (length <= 0) return emptyMove();
      const int top = highestRun(t, length, width, tv);
      return top >= 0 ? runFromTop(t, top, length, width, target.type) : emptyMove();
    }
    case MoveType::Airplane: return buildAirplane(ranks, target);
    default: return emptyMove();
  }
}

}  // namespace

CardMove beatWithThreeAndKicker(SeatState& seat, const CardMove& target) {
  const int k = target.count - 3;
  if (k < 0 || k > 2) return emptyMove();
  const int three = lowestGroup(seat, [&](const CardMove& g) {
    return g.type == MoveType::Three && g.max_value > target.max_value;
  });
  const int kickerType = k == 1 ? MoveType::Single : MoveType::Pair;
  const int kicker = k == 0 ? -1 : lowestGroup(seat, [&](const CardMove& g) {
    // A big move is spared as kicker while the seat holds more than three groups; with three or
    // fewer it may be used.
    return g.type == kickerType && !(isBigMove(g) && seat.groupCount > 3);
  });
  // Nothing has been removed yet, so giving up here leaves the seat unchanged.
  if (three < 0 || (k > 0 && (kicker < 0 || seat.groups[kicker].count != k))) return emptyMove();

  CardMove answer = seat.groups[three];
  if (k > 0)
    for (int c = 0; c < k; ++c) answer.addCard(seat.groups[kicker].cards[c]);
  answer.type = k > 0 ? MoveType::ThreeWithKicker : MoveType::Three;
  answer.weight = answer.max_value = seat.groups[three].max_value;
  // Remove the later index first so the earlier one stays valid.
  if (k > 0 && kicker > three) removeGroup(seat, kicker);
  removeGroup(seat, three);
  if (k > 0 && kicker < three) removeGroup(seat, kicker);
  return answer;
}

CardMove breakGroupsToBeat(const SeatState& seat, const CardMove& target) {
  if (!canCutFor(target)) return emptyMove();
  MoveList sources;
  for (int i = 0; i < seat.groupCount; ++i) sources.push(seat.groups[i]);
  orderCutSources(sources, CutPriorities::Answer, target);

  MoveList singles, pairs;
  collectKickerLists(seat, target, singles, pairs);
  for (const CardMove& g : sources) {
    const CardMove candidate = cutFromGroup(g, target, singles, pairs);
    if (target.type == MoveType::ThreeWithKicker && !candidate.empty()) traceMove(candidate);
    // The first cut that answers wins, so the order given to sources decides which group is
    // broken.
    if (answersTarget(candidate, target)) return candidate;
  }
  return emptyMove();
}

CardMove buildFromRanks(const SeatState& seat, const CardMove& target) {
  RankGroups ranks(seat);
  const CardMove answer = buildAnswer(ranks, target);
  if (!answer.empty()) return answer;
  // Reached when no answer of the target's kind was built, also for types without a case in
  // buildAnswer: a whole rank group that beats the target is taken instead.
  for (const CardMove& g : ranks.groups)
    if (canBeat(g, target, true)) return g;
  return emptyMove();
}
