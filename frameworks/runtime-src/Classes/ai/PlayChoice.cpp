/*
 * Decides which cards one seat plays, or that it passes. chooseDraft builds a CardAI from the
 * request, and choose() splits the mover's hand into groups before branching into leading,
 * hinting, following a partner or following an opponent. The branches lean on isUnbeatable, which
 * judges a single move, and planSafeLead, which judges a whole set of groups. They share the
 * mover's group list and change it as they go: combineKickers merges groups and chooseLead
 * rewrites weights, so indexes and weights taken earlier do not survive those steps.
 */
#include "PlayChoice.h"

#include <algorithm>
#include <bitset>

#include "AnswerSearch.h"
#include "GroupCutting.h"
#include "HandAnalysis.h"
#include "MoveList.h"
#include "MoveRules.h"
#include "RandomSource.h"

namespace {

bool isBombKind(const CardMove& m) { return m.type == MoveType::Bomb || m.type == MoveType::Rocket; }

bool isSingleOrPair(const CardMove& m) { return m.type == MoveType::Single || m.type == MoveType::Pair; }

bool isThreeKind(const CardMove& m) {
  return m.type == MoveType::Three || m.type == MoveType::ThreeWithKicker;
}

// A sequence is judged by where it starts, anything else by its value.
int leadWeight(const CardMove& m) { return isSequenceMove(m.type) ? cardRank(m.cards[0]) : m.max_value; }

// Counts the whole hand, however it has been grouped, so the result stays usable after
// combineKickers has changed the groups. The clamp keeps the count within the hand array.
RankTable handRanks(const SeatState& seat) {
  RankTable t;
  countRanks(seat.hand, std::clamp(seat.cardCount, 0, kMaxHandCards), t);
  return t;
}

// The lowest bomb, or the rocket when there is no bomb below it.
CardMove lowestBombOrRocket(const RankTable& t) {
  for (int r = 0; r < kRankCount; ++r)
    if (t[r].count == 4 || (r == kRankJoker && t[r].count == 2)) return moveFromRankGroup(t[r]);
  return emptyMove();
}

// The seat's highest single card above `above`. When `keepCombos` is set,
// bombs and the rocket are not broken for it.
CardMove highestSingleAbove(const RankTable& t, int above, bool keepCombos) {
  for (int r = kRankJoker; r >= 0; --r) {
    const RankGroup& g = t[r];
    if (g.count == 0) continue;
    if (keepCombos && (g.count == 4 || (r == kRankJoker && g.count == 2))) continue;
    // The jokers share a rank, so the big one is lifted to 14, the value isUnbeatable accepts as
    // the top single.
    const int value = r == kRankJoker && g.cards[0] == kBigJoker ? 14 : r;
    if (value <= above) continue;
    CardMove m = emptyMove();
    m.addCard(g.cards[0]);
    m.type = MoveType::Single;
    m.max_value = m.weight = value;
    return m;
  }
  return emptyMove();
}

// Index of the highest-valued and of the lowest-valued group that beats the
// target with bombs allowed (first on ties); -1 when none does.
void beatingGroups(const SeatState& seat, const CardMove& target, int& highest, int& lowest) {
  highest = lowest = -1;
  for (int i = 0; i < seat.groupCount; ++i) {
    const CardMove& g = seat.groups[i];
    // Both indexes are set by the first group that passes, so callers need to test only one of
    // them. If groups of value 9, 11 and 400 beat the target, `highest` is the 400 and `lowest`
    // the 9.
    if (!canBeat(g, target, true)) continue;
    if (highest < 0 || g.max_value > seat.groups[highest].max_value) highest = i;
    if (lowest < 0 || g.max_value < seat.groups[lowest].max_value) lowest = i;
  }
}

// Ordering key of a candidate when the seat is about to run out of groups:
// the longest strong plays first.
int finishingKey(const CardMove& c, bool strongKinds) {
  // Keys are sorted in descending order and fall into three bands. A strong five-card move of
  // value 8 gets 49992 and a strong single of 14 gets 9986; a four-card bomb of value 400 gets
  // 7600 and the rocket 2000; weak plays keep their small plain value. Bombs therefore come after
  // the strong plays but before the weak ones, and among strong plays of equal length the lower
  // value goes first.
  if (isBombKind(c)) return c.count * 2000 - c.max_value;
  bool strong = isBigMove(c);
  if (strongKinds) {
    switch (c.type) {
      case MoveType::Three:
      case MoveType::ThreeWithKicker:
      case MoveType::Straight:
      case MoveType::PairSequence:
      case MoveType::TripleSequence:
      case MoveType::Airplane:
      case MoveType::FourWithTwo: strong = true; break;
      default: break;
    }
  }
  return strong ? c.count * 10000 - c.max_value : c.max_value;
}

void sortByWeight(std::vector<CardMove>& moves, bool descending) {
  sortMovesByWeight(moves.data(), static_cast<int>(moves.size()), descending);
}

}  // namespace

bool isValidCardList(const std::vector<int>& cards, size_t maxCount) {
  if (cards.size() > maxCount) return false;
  std::bitset<kDeckSize> seen;
  for (int code : cards) {
    // The range test must come first, because `seen` is indexed with the code.
    if (code < 0 || code >= kDeckSize || seen[code]) return false;
    seen[code] = true;
  }
  return true;
}

bool isValidDraftRequest(const DraftRequest& r) {
  for (const std::vector<int>& hand : r.hands)
    if (!isValidCardList(hand, kMaxHandCards)) return false;
  if (!isValidCardList(r.played, kMaxPlayedCards) || !isValidCardList(r.lastCards, kMaxMoveCards))
    return false;
  if (r.seat < 0 || r.seat > 2 || r.lastSeat < -1 || r.lastSeat > 2) return false;
  // Exactly one landlord means the constructor is sure to set landlordSeat_, which otherwise stays
  // -1.
  return std::count(std::begin(r.roles), std::end(r.roles), 1) == 1;
}

CardMove classifiedPlay(const std::vector<int>& cards) {
  CardMove m = emptyMove();
  for (int code : cards) m.addCard(code);
  // A failed match leaves the move as emptyMove and addCard made it, so the result needs no check;
  // followPartner tests for the None type.
  classifyMove(m);
  return m;
}

CardMove chooseDraft(const DraftRequest& request, RandomSource& random) {
  return CardAI(request, random).choose();
}

CardAI::CardAI(const DraftRequest& request, RandomSource& random)
    : lastSeat_(std::clamp(request.lastSeat, -1, 2)),
      seat_(std::clamp(request.seat, 0, 2)),
      hint_(request.hint),
      random_(random) {
  for (int i = 0; i < 3; ++i) {
    SeatState& s = seats_[i];
    s = emptySeat();
    const std::vector<int>& hand = request.hands[i];
    // The length is cut before copying, so copy_n cannot run past the fixed hand array even if the
    // request was not validated.
    s.cardCount = static_cast<int>(std::min<size_t>(hand.size(), kMaxHandCards));
    std::copy_n(hand.begin(), s.cardCount, s.hand);
    s.role = request.roles[i];
    s.seatIndex = i;
    if (s.role == 1) landlordSeat_ = i;
  }
  if (lastSeat_ >= 0) seats_[lastSeat_].lastPlay = classifiedPlay(request.lastCards);
  playedCount_ = static_cast<int>(std::min<size_t>(request.played.size(), kMaxPlayedCards));
  std::copy_n(request.played.begin(), playedCount_, playedCards_);
}

CardMove CardAI::choose() {
  // Must come first: every branch below works on the groups this produces.
  analyseHand(seatToMove(), random_);
  // A last play by this very seat means nobody beat it, so the seat leads again, just as on an
  // empty table.
  if (lastSeat_ < 0 || lastSeat_ == seat_) return chooseLead();
  const CardMove target = seats_[lastSeat_].lastPlay;
  // Tested before partnership, so a hint looks for cards that beat the table even when the play on
  // it is a partner's.
  if (hint_) return chooseHint(target);
  if (arePartners(seat_, lastSeat_)) return followPartner(target);
  return followOpponent(target);
}

// The seat shares its own role, so arePartners leaves it out along with any partner. The starting
// value is one above the largest hand, so any opponent lowers it.
int CardAI::opponentsLeastCards() const {
  int least = kMaxHandCards + 1;
  for (int i = 0; i < 3; ++i)
    if (!arePartners(seat_, i)) least = std::min(least, cardsOf(i));
  return least;
}

// Goes from cheap tests to dear ones: fixed value limits for each kind, then length, then whether
// any opponent holds enough cards to follow, and last a count of the cards this seat has not seen.
// An empty move is never unbeatable, so callers can pass the result of a failed search.
bool CardAI::isUnbeatable(int seat, const CardMove& move) const {
  if (move.count <= 0) return false;
  const int v = move.max_value;
  if (v >= 100) return true;
  switch (move.type) {
    case MoveType::Single:
      if (v == 14) return true;
      break;
    case MoveType::Three:
    case MoveType::ThreeWithKicker:
      if (v > 9) return true;
      break;
    case MoveType::Pair:
      if (v == 12) return true;
      break;
    case MoveType::Straight:
      if (v >= 11) return true;
      break;
    case MoveType::PairSequence:
    case MoveType::TripleSequence:
    case MoveType::Airplane:
    case MoveType::FourWithTwo: return true;
    default: break;
  }
  if (move.count >= 9) return true;

  bool opponentCanFollow = false;
  for (int i = 0; i < 3; ++i)
    if (!arePartners(seat, i) && cardsOf(i) >= move.count) opponentCanFollow = true;
  if (!opponentCanFollow) return true;

  std::bitset<kDeckSize> seen;
  for (int i = 0; i < playedCount_; ++i)
    if (playedCards_[i] >= 0 && playedCards_[i] < kDeckSize) seen[playedCards_[i]] = true;
  const SeatState& own = seats_[seat];
  for (int i = 0; i < own.cardCount; ++i)
    if (own.hand[i] >= 0 && own.hand[i] < kDeckSize) seen[own.hand[i]] = true;
  // What remains is in one of the other two hands. A partner's cards are counted as well, since
  // the seat cannot tell who holds them.
  int unseen[kRankCount] = {};
  for (int code = 0; code < kDeckSize; ++code)
    if (!seen[code]) ++unseen[cardRank(code)];

  int needed = 0;
  int highestRank = kRankJoker;
  switch (move.type) {
    case MoveType::Single:
      // A small joker's value is already the joker rank, so the loop below would not run for it;
      // the big joker has to be checked by its code.
      if (!seen[kBigJoker]) return false;
      needed = 1;
      break;
    case MoveType::Pair:
    case MoveType::PairSequence: needed = 2; break;
    case MoveType::Three:
    case MoveType::ThreeWithKicker:
    case MoveType::TripleSequence:
    case MoveType::Airplane: needed = 3; break;
    case MoveType::Straight:
      needed = 1;
      highestRank = kRankTwo;
      break;
    default: return false;
  }
  // Looks for a higher rank with enough unseen cards to form the same width. For a pair of value
  // 9, two unseen cards of rank 10 make it beatable, while one does not; two unseen jokers count
  // against it as well.
  for (int r = highestRank; r > v && r >= 0; --r)
    if (unseen[r] >= needed) return false;
  return true;
}

// Splits the groups into those nobody can beat and the rest. With at most one beatable group the
// plan holds, because that group can be played last. Otherwise the beatable groups need unbeatable
// ones to win the lead back, and at most one of them may go without. `lead` is set only when the
// result is true. The work is done on a copy, so the caller's groups and weights stay as they
// were.
bool CardAI::planSafeLead(const CardMove* groups, int n, CardMove& lead) const {
  if (n <= 0) {
    // Nothing left to play: the plan holds trivially.
    lead = emptyMove();
    return true;
  }
  MoveList copy;
  for (int i = 0; i < n; ++i) {
    copy.push(groups[i]);
    copy.back().weight = leadWeight(groups[i]);
  }
  sortMovesByWeight(copy.items, copy.size, false);

  // Both lists hold indexes into `copy`, so it must not be sorted again while they are in use. The
  // sort below is harmless because that branch returns straight away.
  std::vector<int> safe, unsafe;
  for (int i = 0; i < copy.size; ++i) {
    if (isUnbeatable(seat_, copy[i])) {
      safe.push_back(i);
    } else {
      unsafe.push_back(i);
      // Pushes a beatable group behind all unbeatable ones in the next sort. Unbeatable weights 12
      // and 11 with a beatable 3 become 11, 12, 10004, so the 11 is led and the 3 goes out last.
      copy[i].weight += 10001;
    }
  }
  if (unsafe.size() <= 1) {
    sortMovesByWeight(copy.items, copy.size, false);
    lead = copy[0];
    return true;
  }
  // All beatable groups but one need their own winner: three of them with one unbeatable group
  // fail here, with two they go on to the matching.
  if (safe.size() + 1 < unsafe.size()) return false;

  int bad = 0;
  int covered = -1;
  for (int u : unsafe) {
    const CardMove& move = copy[u];
    bool opponentMatches = false;
    for (int i = 0; i < 3; ++i)
      if (!arePartners(seat_, i) && cardsOf(i) == move.count) opponentMatches = true;
    // An opponent holding exactly this many cards could go out by following, so the group counts
    // as uncovered whatever else is held.
    if (opponentMatches) {
      ++bad;
      continue;
    }
    bool isCovered = false;
    auto plain = std::find_if(safe.begin(), safe.end(),
                              [&](int s) { return canBeat(copy[s], move, false); });
    if (plain != safe.end()) {
      *plain = safe.back();
      // A winner is used up once it covers a group; otherwise one strong group could vouch for
      // several weak ones.
      safe.pop_back();
      isCovered = true;
    } else {
      // Every bomb that answers it is spent on it; a group moved into a freed
      // place is not looked at again in this pass.
      size_t size = safe.size();
      for (size_t j = 0; j < size; ++j) {
        if (!canBeat(copy[safe[j]], move, true)) continue;
        safe[j] = safe[size - 1];
        --size;
        isCovered = true;
      }
      safe.resize(size);
    }
    if (!isCovered) ++bad;
    else if (covered < 0) covered = u;
  }
  // One uncovered group is tolerated as the final play. The lead is the first covered group, which
  // is the lowest by weight because `unsafe` follows the sorted order.
  if (bad > 1 || covered < 0) return false;
  lead = copy[covered];
  return true;
}

// Asks whether the seat keeps control after playing the given group. If it was the last one,
// nothing is left and planSafeLead answers true, so a play that empties the hand passes.
bool CardAI::planWithout(int groupIndex) const {
  const SeatState& me = seats_[seat_];
  MoveList rest;
  for (int i = 0; i < me.groupCount; ++i)
    if (i != groupIndex) rest.push(me.groups[i]);
  CardMove lead;
  return planSafeLead(rest.items, rest.size, lead);
}

CardMove CardAI::lowestWeightGroup() const {
  const SeatState& me = seats_[seat_];
  int best = -1;
  // The `<=` makes the later of two equal groups win. Weights must be current, since chooseLead
  // rewrites them before calling this.
  for (int i = 0; i < me.groupCount; ++i)
    if (best < 0 || me.groups[i].weight <= me.groups[best].weight) best = i;
  return best < 0 ? emptyMove() : me.groups[best];
}

// Tries the certain cases first: a single remaining group, a plan that keeps control, then a
// partner with one card. Only after that does it weigh the groups, moving singles or pairs forward
// or back according to how few cards the other seats hold, and lead the one with the lowest
// weight.
CardMove CardAI::chooseLead() {
  SeatState& me = seatToMove();
  const RankTable t = handRanks(me);
  combineKickers(me, true);
  if (me.groupCount == 1) return me.groups[0];

  const int next = nextSeat();
  const bool nextIsPartner = arePartners(seat_, next);
  // The plan is skipped when an opponent with one or two cards plays next; the weights below deal
  // with that danger instead.
  if (nextIsPartner || cardsOf(next) > 2) {
    CardMove lead;
    if (planSafeLead(me.groups, me.groupCount, lead)) return lead;
  }
  if (nextIsPartner && cardsOf(next) == 1) {
    // Hand the lead to the partner about to go out.
    const CardMove bomb = lowestBombOrRocket(t);
    if (!bomb.empty()) return bomb;
    // Takes a single card of the lowest rank held, even out of a pair or triple, to give the
    // partner's last card the best chance of beating it.
    for (const RankGroup& g : t)
      if (g.count > 0) {
        RankGroup one = g;
        one.count = 1;
        return moveFromRankGroup(one);
      }
    return emptyMove();
  }

  for (int i = 0; i < me.groupCount; ++i) me.groups[i].weight = leadWeight(me.groups[i]);
  int mark = 0, softMark = 0;
  auto each = [&me](auto accept, auto reweigh) {
    for (int i = 0; i < me.groupCount; ++i)
      if (accept(me.groups[i])) me.groups[i].weight = reweigh(me.groups[i].weight);
  };
  auto singles = [](const CardMove& g) { return g.type == MoveType::Single; };
  auto pairs = [](const CardMove& g) { return g.type == MoveType::Pair; };
  auto smallSingles = [](const CardMove& g) { return g.type == MoveType::Single && isSmallMove(g); };
  auto smallPairs = [](const CardMove& g) { return g.type == MoveType::Pair && isSmallMove(g); };
  auto keepFirst = [](int w) { return w - 54; };  // led early
  // Turns a weight of 3 into 51 and 12 into 42. Both now come after the plain groups but before a
  // bomb at 100 or more, and the higher one goes first if this kind has to be led.
  auto keepLast = [](int w) { return 54 - w; };   // led high, or late

  if (nextIsPartner) {
    if (cardsOf(next) == 2) {
      each(smallPairs, keepFirst);
      softMark = MoveType::Pair;
    } else if (cardsOf(landlordSeat_) == 2) {
      each(pairs, keepLast);
      mark = MoveType::Pair;
    }
    if (cardsOf(landlordSeat_) == 1) {
      each(singles, keepLast);
      mark = MoveType::Single;
    }
  } else {
    const int third = thirdSeat();
    const bool thirdIsPartner = arePartners(seat_, third);
    const int least = thirdIsPartner ? cardsOf(next) : std::min(cardsOf(next), cardsOf(third));
    // Without a partner the 20 stands for a hand too large to trigger the partner rules below.
    const int partnerCards = thirdIsPartner ? cardsOf(third) : 20;
    bool partnerRule = true;
    if (least == 1) {
      each(singles, keepLast);
      mark = MoveType::Single;
    } else {
      if (partnerCards == 1) {
        each(smallSingles, keepFirst);
        softMark = MoveType::Single;
      }
      if (least == 2) {
        // Switches off the small-pair rule further down, which would otherwise pull forward the
        // pairs just held back from an opponent with two cards.
        partnerRule = false;
        each(pairs, keepLast);
        mark = MoveType::Pair;
        const bool onlyPairsAndBigSingles =
            std::all_of(me.groups, me.groups + me.groupCount, [](const CardMove& g) {
              return g.type == MoveType::Pair || (g.type == MoveType::Single && isBigMove(g));
            });
        int lowestPair = -1;
        for (int i = 0; i < me.groupCount; ++i)
          if (me.groups[i].type == MoveType::Pair &&
              (lowestPair < 0 || me.groups[i].max_value < me.groups[lowestPair].max_value))
            lowestPair = i;
        if (onlyPairsAndBigSingles && lowestPair >= 0) {
          // Split the pair so the opponent with two cards cannot follow.
          CardMove single = me.groups[lowestPair];
          single.count = 1;
          single.type = MoveType::Single;
          single.weight = -1000;
          return single;
        }
      }
    }
    if (partnerRule && partnerCards == 2) {
      each(smallPairs, keepFirst);
      softMark = MoveType::Pair;
    }
  }

  // If no group of a marked kind is held, the rules above changed no weight, and the choice goes
  // on by the number of groups.
  const bool marked = std::any_of(me.groups, me.groups + me.groupCount, [&](const CardMove& g) {
    return (mark && g.type == mark) || (softMark && g.type == softMark);
  });
  if (marked) return lowestWeightGroup();
  if (me.groupCount == 3) {
    const CardMove pick = pickAmongThree();
    if (!pick.empty()) return pick;
  } else if (me.groupCount >= 4) {
    return lowestWeightGroup();
  }
  for (int i = 0; i < me.groupCount; ++i) {
    CardMove& g = me.groups[i];
    const bool keptPair = (g.type == MoveType::Pair || isThreeKind(g)) && g.max_value > 10;
    // Favours long groups: a five-card straight starting at 3 drops to 3 - 270 = -267, a single 3
    // only to -51. High pairs and threes keep their weight and so wait until later.
    if (!keptPair) g.weight -= 54 * g.count;
  }
  return lowestWeightGroup();
}

// With three groups left: when one unbeatable group beats another, lead the
// beaten one and come back with the winner.
CardMove CardAI::pickAmongThree() {
  // Reads three groups without checking, so the caller must make sure there are exactly three.
  // Three of the same kind and length return empty, which leaves the choice to the weights.
  const CardMove* g = seatToMove().groups;
  const bool alike = g[0].type == g[1].type && g[1].type == g[2].type &&
                     g[0].count == g[1].count && g[1].count == g[2].count;
  if (alike) return emptyMove();
  for (int a = 0; a < 3; ++a)
    for (int b = a; b < 3; ++b) {
      if (canBeat(g[a], g[b], true) && isUnbeatable(seat_, g[a])) return g[b];
      if (canBeat(g[b], g[a], true) && isUnbeatable(seat_, g[b])) return g[a];
    }
  return emptyMove();
}

CardMove CardAI::chooseHint(const CardMove& target) {
  SeatState& me = seatToMove();
  if (isThreeKind(target)) {
    const CardMove x = beatWithThreeAndKicker(me, target);
    if (!x.empty()) return x;
  } else {
    // Kickers stay loose against a single or pair, because combining would use up the very groups
    // that could answer. False keeps bombs whole instead of making them fours with two.
    if (!isSingleOrPair(target)) combineKickers(me, false);
    int highest, lowest;
    beatingGroups(me, target, highest, lowest);
    if (lowest >= 0) return me.groups[lowest];
  }
  // Reached only when no whole group beats the target: splitting a group comes next, and building
  // from the bare rank counts last.
  const CardMove cut = breakGroupsToBeat(me, target);
  return cut.empty() ? buildFromRanks(me, target) : cut;
}

CardMove CardAI::followPartner(const CardMove& target) {
  SeatState& me = seatToMove();
  const RankTable t = handRanks(me);
  const int next = nextSeat();

  // The partner is one card from going out, so this seat steps in only with its whole hand or a
  // bomb. A bomb that holds brings the turn back to chooseLead, which can lead low for that last
  // card.
  if (nextIsPartnerHolding(1)) {
    combineKickers(me, true);
    if (me.groupCount == 1 && canBeat(me.groups[0], target, true)) return me.groups[0];
    for (int r = 0; r < kRankJoker; ++r) {
      if (t[r].count != 4) continue;
      const CardMove bomb = moveFromRankGroup(t[r]);
      if (canBeat(bomb, target, true)) return bomb;
    }
    return emptyMove();
  }
  const bool nextIsPartner = arePartners(seat_, next);
  const bool targetUnbeatable = isUnbeatable(seat_, target);
  // The landlord plays next with one card and the partner's single can still be beaten, so the
  // highest single is put in the way. It may come out of a pair or triple but not a bomb or the
  // rocket; if none is high enough, the empty move passes.
  if (target.type == MoveType::Single && !nextIsPartner && cardsOf(next) == 1 && !targetUnbeatable) {
    CardMove single = highestSingleAbove(t, target.max_value, true);
    single.weight = 0;
    return single;
  }

  CardMove high = emptyMove(), low = emptyMove();
  if (isThreeKind(target)) {
    const CardMove x = beatWithThreeAndKicker(me, target);
    combineKickers(me, true);
    CardMove lead;
    if (!x.empty() && planSafeLead(me.groups, me.groupCount, lead)) return x;
    high = low = x;
  } else {
    if (!isSingleOrPair(target)) combineKickers(me, true);
    int highest, lowest;
    beatingGroups(me, target, highest, lowest);
    if (highest >= 0) {
      high = me.groups[highest];
      low = me.groups[lowest];
      bool safe;
      if (isSingleOrPair(target)) {
        // Singles and pairs were left loose to answer the target, so the rest must be combined
        // before it is planned. This happens on a copy, because combining in place would make
        // `highest` and `lowest` point at other groups.
        SeatState rest = me;
        removeGroup(rest, highest);
        combineKickers(rest, true);
        CardMove lead;
        safe = planSafeLead(rest.groups, rest.groupCount, lead);
      } else {
        safe = planWithout(highest);
      }
      if (safe) return high;
    }
  }

  // When the partner plays next, the landlord has already let this play stand, so there is no
  // reason to outbid it.
  if (nextIsPartner || target.type == MoveType::None || targetUnbeatable) return emptyMove();
  if (target.type == MoveType::Single && cardsOf(next) == 1) {
    CardMove single = highestSingleAbove(t, target.max_value, true);
    single.weight = 0;
    if (isUnbeatable(seat_, single)) return single;
    if (high.type == MoveType::Bomb) return high;
    return single;
  }
  if (high.empty()) return emptyMove();
  if (target.type == MoveType::Pair && cardsOf(next) == 2) return high;
  // Goes over the partner only when it is cheap: a pair of value 8 is played, one of 9 is kept and
  // the seat passes.
  if (isSmallMove(low)) return low;
  return emptyMove();
}

void CardAI::cutCandidates(const CardMove& target, std::vector<CardMove>& out) const {
  const SeatState& me = seats_[seat_];
  MoveList sources;
  std::vector<CardMove> setAside;
  bool groupBeats = false;
  for (int i = 0; i < me.groupCount; ++i) {
    const CardMove& g = me.groups[i];
    // Bombs are kept out of `sources`, so they are neither cut up nor counted as a group that
    // beats the target. The rocket stays in and can count as one.
    if (g.type == MoveType::Bomb) {
      setAside.push_back(g);
      continue;
    }
    sources.push(g);
    groupBeats = groupBeats || canBeat(g, target, true);
  }
  if (groupBeats) {
    // Some group already beats the target, so nothing is cut. The whole hand is handed over, bombs
    // included, and answersTarget filters it later.
    out.assign(me.groups, me.groups + me.groupCount);
    return;
  }
  if (canCutFor(target)) {
    orderCutSources(sources, CutPriorities::FollowOpponent, target);
    MoveList singles, pairs;
    collectKickerLists(me, target, singles, pairs);
    for (const CardMove& g : sources) {
      const CardMove cut = cutFromGroup(g, target, singles, pairs);
      if (cut.empty()) continue;
      traceMove(cut);
      out.push_back(cut);
      // The first cut that works is enough; orderCutSources has already decided which group is
      // tried first.
      break;
    }
  }
  for (const CardMove& g : sources)
    if (g.type == MoveType::Rocket) setAside.push_back(g);
  out.insert(out.end(), setAside.begin(), setAside.end());
}

void CardAI::orderCandidates(std::vector<CardMove>& candidates) const {
  const int groups = seats_[seat_].groupCount;
  auto byValue = [&candidates]() {
    sortMovesByMaxValue(candidates.data(), static_cast<int>(candidates.size()), false);
  };
  if (seat_ != landlordSeat_) return byValue();
  const int big = static_cast<int>(std::count_if(candidates.begin(), candidates.end(), isBigMove));
  // The landlord is nearly out when at most one group is not big: with five groups and four big
  // candidates, 5 - 4 = 1. Long strong plays then go first instead of the cheapest answer. The
  // second test below is looser and leaves out only singles and pairs that are not big.
  if (groups - big <= 1) {
    for (CardMove& c : candidates) c.weight = finishingKey(c, false);
    return sortByWeight(candidates, true);
  }
  const int strong = static_cast<int>(std::count_if(candidates.begin(), candidates.end(), [](const CardMove& c) {
    return !(isSingleOrPair(c) && !isBigMove(c));
  }));
  if (groups - strong <= 1) {
    for (CardMove& c : candidates) c.weight = finishingKey(c, true);
    return sortByWeight(candidates, true);
  }
  byValue();
}

// Plays a bomb outright when the other groups can keep control afterwards, and otherwise leaves it
// to chance. The answer is matched by type and value, and only one match is removed. With evenly
// spread draws a bomb goes out 30 times in 100 against a player holding three or more cards, and
// 70 + 30 * 0.3 = 79 times against one holding fewer. The second draw is made only when the first
// fails, so the order of these lines affects later random results.
CardMove CardAI::playBombAnswer(const CardMove& answer) {
  const SeatState& me = seats_[seat_];
  MoveList rest;
  for (int i = 0; i < me.groupCount; ++i) rest.push(me.groups[i]);
  for (int i = 0; i < rest.size; ++i)
    if (rest[i].type == answer.type && rest[i].max_value == answer.max_value) {
      rest[i] = rest.back();
      --rest.size;
      break;
    }
  CardMove lead;
  if (planSafeLead(rest.items, rest.size, lead)) return answer;
  if (nextIsPartnerHolding(0)) return answer;
  // A bomb the plan does not justify is still thrown in now and then, more
  // readily when the last player is close to going out.
  if (cardsOf(lastSeat_) >= 3) return random_.draw() % 100 < 30 ? answer : emptyMove();
  if (random_.draw() % 100 < 70) return answer;
  return random_.draw() % 100 < 30 ? answer : emptyMove();
}

CardMove CardAI::followOpponent(const CardMove& target) {
  SeatState& me = seatToMove();
  const RankTable t = handRanks(me);
  const int next = nextSeat();

  if (target.type == MoveType::Single && (opponentsLeastCards() == 1 || nextIsPartnerHolding(1))) {
    const CardMove bomb = lowestBombOrRocket(t);
    if (!bomb.empty()) return bomb;
    // No bomb or rocket is held at this point, so there is none to protect and any group may be
    // broken.
    const CardMove x = highestSingleAbove(t, target.max_value, false);
    if (nextIsPartnerHolding(1)) {
      bool holdsLower = false;
      for (int r = 0; r < target.max_value && r < kRankCount; ++r) holdsLower = holdsLower || t[r].count > 0;
      // With the partner down to one card, winning pays when the single will hold and a lower card
      // is left to lead for the partner. Failing that, a small target is left for the partner to
      // beat.
      if (isUnbeatable(seat_, x) && holdsLower) return x;
      if (isSmallMove(target)) return emptyMove();
    }
    return x;
  }

  CardMove lead;
  if (isThreeKind(target)) {
    const CardMove x = beatWithThreeAndKicker(me, target);
    combineKickers(me, true);
    // The plan is not required when the player to beat has fewer than six cards or the partner
    // next in turn has one; stopping the play matters more then.
    if (!x.empty() && (planSafeLead(me.groups, me.groupCount, lead) || cardsOf(lastSeat_) < 6 ||
                       nextIsPartnerHolding(1)))
      return x;
  } else {
    if (!isSingleOrPair(target)) combineKickers(me, true);
    int highest, lowest;
    beatingGroups(me, target, highest, lowest);
    if (highest >= 0 && (planWithout(highest) || nextIsPartnerHolding(1))) return me.groups[highest];
  }

  std::vector<CardMove> candidates;
  // Runs when no whole group was played outright. Since the first candidate that answers the
  // target wins, the order set by orderCandidates decides between cheap and strong answers.
  cutCandidates(target, candidates);
  orderCandidates(candidates);
  CardMove answer = emptyMove();
  for (const CardMove& c : candidates)
    if (answersTarget(c, target)) {
      answer = c;
      traceMove(answer);
      break;
    }
  if (isBombKind(answer)) return playBombAnswer(answer);
  // Building from bare ranks ignores the grouping and can spoil the hand, so it is used only when
  // the next player is an opponent with fewer than five cards.
  if (answer.empty() && !arePartners(seat_, next) && cardsOf(next) < 5) return buildFromRanks(me, target);
  return answer;
}
