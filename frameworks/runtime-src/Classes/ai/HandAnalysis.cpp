#include "HandAnalysis.h"

#include <algorithm>

#include "MoveList.h"
#include "MoveRules.h"
#include "RandomSource.h"
#include "SeatState.h"

namespace {

constexpr int kMaxOpenRanks = 12;
constexpr int kMaxSplits = 1 << kMaxOpenRanks;

int groupWeight(int type) {
  switch (type) {
    case MoveType::Single: return 1;
    case MoveType::Pair: return 3;
    case MoveType::Three: return 5;
    case MoveType::Bomb: return 16;
    case MoveType::Rocket: return 20;
    default: return 0;
  }
}

// The turns a group costs in the split score: threes ride for free with a
// kicker, a triple sequence carries wings, a bomb wins a turn back.
int handCost(int type, int cards) {
  switch (type) {
    case MoveType::Three: return 0;
    case MoveType::TripleSequence: return 1 - cards / 3;
    case MoveType::Bomb: return -1;
    default: return 1;
  }
}

// First rank after `from` that holds fewer than `need` cards or is no
// sequence rank.
int runEnd(const int* avail, int from, int need) {
  int e = from + 1;
  while (e < kSequenceRankLimit && avail[e] >= need) ++e;
  return e;
}

bool holdsCard(const int* avail, int r) { return r < kRankCount && avail[r] > 0; }

// Where a straight that starts at rank i ends (exclusive). A block of
// doubled ranks is crossed only when the cards beyond it cannot start a
// second straight of their own.
int straightEnd(const int* avail, int i) {
  int r = i + 1;
  if (!holdsCard(avail, r)) return r;
  while (r < kSequenceRankLimit) {
    if (avail[r] <= 1) {
      ++r;
      if (!holdsCard(avail, r)) return r;
      continue;
    }
    int q = r;
    while (q < kSequenceRankLimit && avail[q] >= 2) ++q;
    const int length = r - i;
    if (length + (q - r) < 5) {
      r = q;
      if (!holdsCard(avail, r)) return r;
      continue;
    }
    int c = 0;
    while (c < 5 && r + c < kSequenceRankLimit && avail[r + c] > 0) ++c;
    return c >= 5 ? q : r + c;
  }
  return r;
}

struct SplitScore {
  int hands = 0;
  int weightSum = 0;
  bool operator==(const SplitScore& o) const { return hands == o.hands && weightSum == o.weightSum; }
  bool betterThan(const SplitScore& o) const {
    return hands < o.hands || (hands == o.hands && weightSum > o.weightSum);
  }
};

// Walks one candidate split of the open ranks. Scoring only needs the card
// counts, so the exhaustive search runs the counting walk and gathers the
// cards (kBuild) only for the split it keeps.
template <bool kBuild>
class SplitWalk {
 public:
  SplitWalk(const RankTable& pool, const int* counts, MoveList* out) : pool_(pool), out_(out) {
    std::copy(counts, counts + kRankCount, avail_);
    if (kBuild) std::fill(taken_, taken_ + kRankCount, 0);
  }

  SplitScore run(unsigned subset, const int* openRanks, int n) {
    for (int k = 0; k < n; ++k)
      if (subset & (1u << k)) emitRank(openRanks[k]);
    // Open ranks all lie below "2"; the sequence attempts never reach past.
    for (int i = 0; i < kSequenceRankLimit; ++i) {
      if (avail_[i] == 0) continue;
      tryTripleSequence(i);
      tryPairSequence(i);
      if (avail_[i] > 0) tryStraight(i);
    }
    for (int r = 0; r < kSequenceRankLimit; ++r)
      if (avail_[r] > 0) emitRank(r);
    return score_;
  }

 private:
  void tryTripleSequence(int i) {
    if (avail_[i] < 3) return;
    const int e = runEnd(avail_, i, 3);
    if (e >= i + 2) emit(MoveType::TripleSequence, 6 * (e - i), i, e, 3);
  }
  void tryPairSequence(int i) {
    if (avail_[i] < 2) return;
    const int e = runEnd(avail_, i, 2);
    if (e >= i + 3) emit(MoveType::PairSequence, 4 * (e - i), i, e, 2);
  }
  void tryStraight(int i) {
    if (avail_[i + 1] == 0) return;
    const int e = straightEnd(avail_, i);
    if (e - i >= 5) emit(MoveType::Straight, (e - i) + 5, i, e, 1);
  }

  void emitRank(int r) {
    // Open ranks never hold the jokers, so the count alone gives the kind.
    static constexpr int kTypeByCount[] = {MoveType::None, MoveType::Single, MoveType::Pair,
                                           MoveType::Three, MoveType::Bomb};
    const int type = kTypeByCount[avail_[r]];
    emit(type, groupWeight(type), r, r + 1, avail_[r]);
  }

  void emit(int type, int weight, int first, int end, int perRank) {
    score_.hands += handCost(type, (end - first) * perRank);
    score_.weightSum += weight;
    for (int r = first; r < end; ++r) avail_[r] -= perRank;
    if constexpr (kBuild) {
      CardMove m = emptyMove();
      for (int r = first; r < end; ++r) {
        for (int c = 0; c < perRank; ++c) m.addCard(pool_[r].cards[taken_[r] + c]);
        taken_[r] += perRank;
      }
      m.type = type;
      m.weight = weight;
      out_->push(m);
    }
  }

  const RankTable& pool_;
  MoveList* out_;
  int avail_[kRankCount];
  int taken_[kRankCount];
  SplitScore score_;
};

// The walk never crosses a rank without cards, so a split's walk score is
// the sum over its stretches of consecutive ranks left in the working table.
// Each stretch's score is walked once up front; scoring a subset then only
// adds up table entries, which keeps all 4096 subsets of a wide hand cheap.
class StretchScores {
 public:
  StretchScores(const RankTable& pool, const int* counts) {
    for (int a = 0; a < kSequenceRankLimit; ++a)
      for (int b = a + 1; b <= kSequenceRankLimit && counts[b - 1] > 0; ++b) {
        int stretch[kRankCount] = {};
        std::copy(counts + a, counts + b, stretch + a);
        scores_[a][b] = SplitWalk<false>(pool, stretch, nullptr).run(0, nullptr, 0);
      }
  }

  SplitScore score(unsigned subset, const int* counts, const int* openRanks, int n) const {
    SplitScore total;
    int start = -1, last = -1;
    for (int k = 0; k < n; ++k) {
      const int r = openRanks[k];
      const bool own = subset & (1u << k);
      if (start >= 0 && (own || r != last + 1)) {
        add(total, scores_[start][last + 1]);
        start = -1;
      }
      if (own) {
        add(total, ownGroupScore(counts[r]));
      } else {
        if (start < 0) start = r;
        last = r;
      }
    }
    if (start >= 0) add(total, scores_[start][last + 1]);
    return total;
  }

 private:
  static void add(SplitScore& total, const SplitScore& part) {
    total.hands += part.hands;
    total.weightSum += part.weightSum;
  }
  static SplitScore ownGroupScore(int count) {
    static constexpr int kTypeByCount[] = {MoveType::None, MoveType::Single, MoveType::Pair,
                                           MoveType::Three, MoveType::Bomb};
    const int type = kTypeByCount[count];
    SplitScore s;
    s.hands = handCost(type, count);
    s.weightSum = groupWeight(type);
    return s;
  }

  SplitScore scores_[kSequenceRankLimit][kSequenceRankLimit + 1];
};

// Removes from the table every rank that can never join a sequence and
// returns those ranks as groups, in rank order.
void takeFixedGroups(RankTable& t, MoveList& fixed, SplitScore& score) {
  int counts[kRankCount];
  for (int r = 0; r < kRankCount; ++r) counts[r] = t[r].count;
  int b = 0;
  while (b < kRankCount) {
    const int d = counts[b];
    if (d == 0) {
      ++b;
      continue;
    }
    int e = runEnd(counts, b, 1);
    if (e >= b + 5) {
      b = e;
      continue;
    }
    if (d >= 2 && (e = runEnd(counts, b, 2)) >= b + 3) {
      b = e;
      continue;
    }
    if (d >= 3 && (e = runEnd(counts, b, 3)) >= b + 2) {
      b = e;
      continue;
    }
    CardMove m = moveFromRankGroup(t[b]);
    m.weight = groupWeight(m.type);
    score.hands += handCost(m.type, m.count);
    score.weightSum += m.weight;
    fixed.push(m);
    t[b].count = counts[b] = 0;
    ++b;
  }
}

}  // namespace

void analyseHand(SeatState& seat, RandomSource& random) {
  seat.handCount = 0;
  RankTable pool;
  countRanks(seat.hand, std::clamp(seat.cardCount, 0, kMaxHandCards), pool);

  MoveList groups;
  SplitScore fixedScore;
  takeFixedGroups(pool, groups, fixedScore);

  int openRanks[kRankCount];
  int counts[kRankCount];
  int n = 0;
  for (int r = 0; r < kRankCount; ++r) {
    counts[r] = pool[r].count;
    if (counts[r] > 0 && n < kMaxOpenRanks) openRanks[n++] = r;
  }

  // Every subset is scored; the best ones, in subset order, compete for a
  // single draw.
  const unsigned splits = 1u << n;
  uint16_t ties[kMaxSplits];
  int tieCount = 0;
  SplitScore best;
  const StretchScores stretches(pool, counts);
  for (unsigned s = 0; s < splits; ++s) {
    const SplitScore score = stretches.score(s, counts, openRanks, n);
    if (tieCount == 0 || score.betterThan(best)) {
      best = score;
      tieCount = 0;
    } else if (!(score == best)) {
      continue;
    }
    ties[tieCount++] = static_cast<uint16_t>(s);
  }
  const int pick = tieCount > 1 ? random.draw() % tieCount : 0;
  SplitWalk<true>(pool, counts, &groups).run(ties[pick], openRanks, n);

  seat.groupCount = std::min(groups.size, kMaxHandCards);
  for (int i = 0; i < seat.groupCount; ++i) {
    seat.groups[i] = groups[i];
    seat.groups[i].weight = seat.groups[i].max_value = moveValue(groups[i]);
  }
  seat.handCount = fixedScore.hands + best.hands;
}

namespace {

// The k smallest entries of a list sorted by value descending stand last.
const CardMove& kthSmallest(const MoveList& list, int k) { return list[list.size - k]; }

// Appends the cards of the k smallest entries (smallest first) and removes
// them from the list.
void attachSmallest(CardMove& target, MoveList& list, int k) {
  for (int i = 0; i < k; ++i) {
    const CardMove& kicker = list.back();
    for (int c = 0; c < kicker.count; ++c) target.addCard(kicker.cards[c]);
    --list.size;
  }
}

// Whether the k smallest entries may serve as kickers: a big one is kept
// back while many turns remain.
bool mayAttach(const MoveList& list, int k, int hands, int handLimit) {
  return list.size >= k && !(isBigMove(kthSmallest(list, k)) && hands > handLimit);
}

int smallKickerCount(const MoveList& list) {
  int m = 0;
  for (int i = list.size - 1; i >= 0 && !isBigMove(list[i]); --i) ++m;
  return m;
}

int combineKey(const CardMove& g) {
  int base = 50;
  if (g.type == MoveType::Three) base = 500;
  else if (g.type == MoveType::TripleSequence) base = 1000 * (g.count / 3);
  return base - g.max_value;
}

void attachToThree(CardMove& g, MoveList& singles, MoveList& pairs, int& hands) {
  MoveList* from = nullptr;
  if (hands == 3 && singles.size == 1 && pairs.size == 1) {
    from = singles[0].max_value < pairs[0].max_value ? &singles : &pairs;
  } else if (mayAttach(singles, 1, hands, 3)) {
    from = &singles;
  } else if (mayAttach(pairs, 1, hands, 3)) {
    from = &pairs;
  }
  if (!from) return;
  attachSmallest(g, *from, 1);
  --hands;
  g.type = MoveType::ThreeWithKicker;
}

void attachWings(CardMove& g, MoveList& singles, MoveList& pairs, int& hands) {
  const int k = g.count / 3;
  MoveList* from = nullptr;
  if (mayAttach(singles, k, hands, k + 2)) from = &singles;
  else if (mayAttach(pairs, k, hands, k + 2)) from = &pairs;
  if (!from) return;
  attachSmallest(g, *from, k);
  hands -= k;
  g.type = MoveType::Airplane;
}

}  // namespace

void combineKickers(SeatState& seat, bool allowFourWithTwo) {
  MoveList singles, pairs, bombs, others;
  for (int i = 0; i < seat.groupCount; ++i) {
    const CardMove& g = seat.groups[i];
    if (g.type == MoveType::Single) singles.push(g);
    else if (g.type == MoveType::Pair) pairs.push(g);
    else if (g.type == MoveType::Bomb) bombs.push(g);
    else others.push(g);
  }
  sortMovesByMaxValue(singles.items, singles.size, true);
  sortMovesByMaxValue(pairs.items, pairs.size, true);
  sortMovesByMaxValue(bombs.items, bombs.size, true);
  for (CardMove& g : others) g.weight = combineKey(g);
  sortMovesByWeight(others.items, others.size, true);

  int hands = seat.groupCount;
  for (CardMove& g : others) {
    if (g.type == MoveType::TripleSequence) attachWings(g, singles, pairs, hands);
    else if (g.type == MoveType::Three) attachToThree(g, singles, pairs, hands);
  }

  const int smallKickers = smallKickerCount(singles) + smallKickerCount(pairs);
  if (allowFourWithTwo && smallKickers >= 5 && bombs.size > 0) {
    CardMove& bomb = bombs.back();
    MoveList* from = nullptr;
    if (mayAttach(singles, 2, hands, 4)) from = &singles;
    else if (mayAttach(pairs, 2, hands, 4)) from = &pairs;
    if (from) {
      attachSmallest(bomb, *from, 2);
      bomb.type = MoveType::FourWithTwo;
      hands -= 2;
    }
  }

  int n = 0;
  for (const MoveList* list : {&others, &singles, &pairs, &bombs})
    for (const CardMove& g : *list)
      if (n < kMaxHandCards) seat.groups[n++] = g;
  seat.groupCount = n;
  seat.handCount = hands;
}
