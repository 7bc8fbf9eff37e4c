#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CardTestUtil.h"
#include "HandAnalysis.h"

using namespace cardtest;

namespace {

std::multiset<std::string> groupsOf(const SeatState& s) {
  std::multiset<std::string> out;
  for (int i = 0; i < s.groupCount; ++i) out.insert(spell(s.groups[i]));
  return out;
}

// Every card of the hand must land in exactly one group.
void expectCardsConserved(const SeatState& s) {
  std::vector<int> hand(s.hand, s.hand + s.cardCount), grouped;
  for (int i = 0; i < s.groupCount; ++i)
    grouped.insert(grouped.end(), s.groups[i].cards, s.groups[i].cards + s.groups[i].count);
  std::sort(hand.begin(), hand.end());
  std::sort(grouped.begin(), grouped.end());
  EXPECT_EQ(grouped, hand);
}

SeatState analysed(const std::string& hand, std::deque<int> draws = {}) {
  SeatState s = seatHolding(hand);
  ScriptedRandom random(std::move(draws));
  analyseHand(s, random);
  EXPECT_EQ(random.left(), 0u) << "planned draws not made";
  expectCardsConserved(s);
  return s;
}

TEST(AnalyseHand, ChoosesTheSplitWithFewestTurns) {
  struct Case {
    const char* hand;
    std::multiset<std::string> groups;
    int handCount;
  } cases[] = {
      // No stretch can become a sequence: fixed groups only, and no draw.
      {"3 3 5 8 8 8 2 x", {"3 3", "5", "8 8 8", "2", "x"}, 4},
      {"3 4 5 6 7", {"3 4 5 6 7"}, 1},
      // The first straight ends after the doubled block, the rest forms a
      // second one.
      {"3 4 5 6 6 7 7 8 9 10", {"3 4 5 6 7", "6 7 8 9 10"}, 2},
      {"3 3 4 4 5 5 K", {"3 3 4 4 5 5", "K"}, 2},
      // The fourth "4" goes into the straight; no card is used twice.
      {"3 3 3 4 4 4 4 5 6 7 8", {"3 3 3 4 4 4", "4 5 6 7 8"}, 0},
      {"x X 2 2", {"x X", "2 2"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hand);
    const SeatState s = analysed(c.hand);
    EXPECT_EQ(groupsOf(s), c.groups);
    EXPECT_EQ(s.handCount, c.handCount);
  }
}

TEST(AnalyseHand, StoredGroupsCarryTheirValue) {
  const SeatState s = analysed("3 3 3 4 4 4 4 5 6 7 8");
  for (int i = 0; i < s.groupCount; ++i) {
    EXPECT_EQ(s.groups[i].max_value, moveValue(s.groups[i]));
    EXPECT_EQ(s.groups[i].weight, s.groups[i].max_value);
  }
}

TEST(AnalyseHand, TiedSplitsShareOneDraw) {
  // 9..K or 10..A as the straight: four turns and the same weight either way.
  const char* hand = "6 9 9 10 J Q K A A";
  const SeatState first = analysed(hand, {0});
  const SeatState second = analysed(hand, {1});
  EXPECT_EQ(first.handCount, 4);
  EXPECT_EQ(second.handCount, 4);
  EXPECT_NE(groupsOf(first), groupsOf(second));
  const std::set<std::multiset<std::string>> expected = {
      {"6", "9 9", "10 J Q K A", "A"}, {"6", "A A", "9 10 J Q K", "9"}};
  EXPECT_EQ(expected, (std::set<std::multiset<std::string>>{groupsOf(first), groupsOf(second)}));
  // Exactly two candidates: the draw is taken modulo 2.
  EXPECT_EQ(groupsOf(analysed(hand, {2})), groupsOf(first));
}

TEST(AnalyseHand, TwelveOpenRanksAreSearchedExhaustively) {
  // Every rank 3..A is open: 4096 candidate splits. The plain walk (pair
  // sequence 3..10, then four singles) costs five turns; the search must do
  // at least as well and still place every card once.
  SeatState s = seatHolding("3 3 4 4 5 5 6 6 7 7 8 8 9 9 10 10 J Q K A");
  ConstantRandom random;
  analyseHand(s, random);
  expectCardsConserved(s);
  EXPECT_LE(s.handCount, 5);
  EXPECT_LE(random.used(), 1);
}

SeatState withGroups(const std::vector<std::string>& groups) {
  SeatState s = seatWithGroups(groups);
  for (int i = 0; i < s.groupCount; ++i) s.groups[i].weight = s.groups[i].max_value;
  return s;
}

TEST(CombineKickers, ThreeTakesTheSmallestSingle) {
  SeatState s = withGroups({"3 3 3", "4", "9", "K K", "A A"});
  combineKickers(s, true);
  ASSERT_EQ(s.groupCount, 4);
  EXPECT_EQ(s.groups[0].type, MoveType::ThreeWithKicker);
  EXPECT_EQ(spell(s.groups[0]), "3 3 3 4");
  EXPECT_EQ(s.groups[0].max_value, 0);
  EXPECT_EQ(s.handCount, 4);
}

TEST(CombineKickers, BigSingleStaysBackWhileManyTurnsRemain) {
  SeatState s = withGroups({"5 5 5", "2", "8 8", "J J", "K K"});
  combineKickers(s, true);
  EXPECT_EQ(spell(s.groups[0]), "5 5 5 8 8");
  // With three turns, one single and one pair, the lower one goes.
  SeatState last = withGroups({"5 5 5", "2", "8 8"});
  combineKickers(last, true);
  EXPECT_EQ(spell(last.groups[0]), "5 5 5 8 8");
  SeatState low = withGroups({"5 5 5", "4", "8 8"});
  combineKickers(low, true);
  EXPECT_EQ(spell(low.groups[0]), "5 5 5 4");
}

TEST(CombineKickers, TripleSequenceGrowsWingsAndThreesGoLowFirst) {
  SeatState s = withGroups({"9 9 9", "3 3 3 4 4 4", "6 6 6", "5", "7", "10", "J"});
  combineKickers(s, true);
  // Triple sequences are served first, then the threes from the lowest.
  ASSERT_EQ(s.groupCount, 3);
  EXPECT_EQ(s.groups[0].type, MoveType::Airplane);
  EXPECT_EQ(spell(s.groups[0]), "3 3 3 4 4 4 5 7");
  EXPECT_EQ(spell(s.groups[1]), "6 6 6 10");
  EXPECT_EQ(spell(s.groups[2]), "9 9 9 J");
  EXPECT_EQ(s.handCount, 3);
}

TEST(CombineKickers, OneBombTakesTwoKickersOnlyWhenAllowed) {
  const std::vector<std::string> groups = {"8 8 8 8", "3", "4", "5", "6", "7", "9 9"};
  SeatState allowed = withGroups(groups);
  combineKickers(allowed, true);
  bool found = false;
  for (int i = 0; i < allowed.groupCount; ++i)
    if (allowed.groups[i].type == MoveType::FourWithTwo) {
      found = true;
      EXPECT_EQ(spell(allowed.groups[i]), "8 8 8 8 3 4");
      EXPECT_EQ(allowed.groups[i].max_value, 600);
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(allowed.handCount, groups.size() - 2);

  SeatState refused = withGroups(groups);
  combineKickers(refused, false);
  EXPECT_EQ(refused.groupCount, static_cast<int>(groups.size()));
}

}  // namespace
