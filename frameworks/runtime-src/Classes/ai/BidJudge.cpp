/*
 * Decides whether a seat bids by scoring its fours of a kind, jokers and twos, then comparing the
 * asked amount with a limit for that score.
 */
#include "BidJudge.h"

#include "CardModel.h"
#include "RandomSource.h"

namespace {

int scoreHand(const RankTable& t) {
  int score = 0;
  for (const RankGroup& g : t)
    if (g.count == 4) score += 6;
  bool small = false, big = false;
  const RankGroup& jokers = t[kRankJoker];
  for (int i = 0; i < jokers.count; ++i) {
    small = small || jokers.cards[i] == kSmallJoker;
    big = big || jokers.cards[i] == kBigJoker;
  }
  if (small && big) score += 8;
  else if (big) score += 4;
  else if (small) score += 3;
  // Twos add 2 each even when four of them already earned 6, for 14 together; both jokers and one
  // two make 10, enough for the 240 limit.
  return score + 2 * t[kRankTwo].count;
}

int acceptedLimit(int score) {
  if (score >= 10) return 240;
  if (score >= 7) return 120;
  if (score >= 5) return 60;
  if (score >= 3) return 30;
  return 0;
}

}  // namespace

bool canBid(const int32_t* cards, int n, int asked, RandomSource& random) {
  RankTable t;
  countRanks(cards, n, t);
  const int score = scoreHand(t);
  // A fifth of the time the seat bids on a whim, whatever it holds.
  const int r = random.draw() % 100;
  if (r < 10 || r > 90) return true;
  return asked < acceptedLimit(score);
}
