#include <gtest/gtest.h>

#include "AnswerSearch.h"
#include "CardTestUtil.h"

using namespace cardtest;

namespace {

TEST(BeatWithThreeAndKicker, LowestThreeAndSmallKickerLeaveTheGroups) {
  SeatState s = seatWithGroups({"Q Q Q", "K K K", "5", "2"});
  const CardMove answer = beatWithThreeAndKicker(s, play("3 3 3 4"));
  EXPECT_EQ(spell(answer), "Q Q Q 5");
  EXPECT_EQ(answer.type, MoveType::ThreeWithKicker);
  EXPECT_EQ(answer.max_value, 9);
  ASSERT_EQ(s.groupCount, 2);
  EXPECT_EQ(spell(s.groups[0]), "K K K");
  EXPECT_EQ(spell(s.groups[1]), "2");
}

TEST(BeatWithThreeAndKicker, BigKickerRefusedWhileManyGroupsRemain) {
  SeatState s = seatWithGroups({"Q Q Q", "K K K", "2", "8 8"});
  EXPECT_TRUE(beatWithThreeAndKicker(s, play("3 3 3 4")).empty());
  EXPECT_EQ(s.groupCount, 4);
  // With three groups the "2" may go.
  SeatState few = seatWithGroups({"Q Q Q", "2", "8 8"});
  EXPECT_EQ(spell(beatWithThreeAndKicker(few, play("3 3 3 4"))), "Q Q Q 2");
  // A pair kicker for a five-card target, a bare three for a three.
  SeatState pairs = seatWithGroups({"9 9 9", "6 6", "5"});
  EXPECT_EQ(spell(beatWithThreeAndKicker(pairs, play("3 3 3 4 4"))), "9 9 9 6 6");
  SeatState bare = seatWithGroups({"9 9 9", "6 6"});
  const CardMove three = beatWithThreeAndKicker(bare, play("3 3 3"));
  EXPECT_EQ(spell(three), "9 9 9");
  EXPECT_EQ(three.type, MoveType::Three);
}

TEST(BreakGroupsToBeat, CutsOfEachKind) {
  struct Case {
    std::vector<std::string> groups;
    const char* target;
    const char* answer;
  } cases[] = {
      // The highest rank above the target, not the lowest.
      {{"10 J Q K A"}, "5", "A"},
      {{"K K K", "3"}, "8 8", "K K"},
      {{"7 7 7 8 8 8", "5"}, "3 3 3 4", "8 8 8 5"},
      // A long straight gives its top, a shorter one its lowest fitting window.
      {{"5 6 7 8 9 10 J Q K A"}, "3 4 5 6 7", "10 J Q K A"},
      {{"4 5 6 7 8 9 10"}, "3 4 5 6 7", "4 5 6 7 8"},
      {{"5 5 6 6 7 7 8 8"}, "3 3 4 4 5 5", "5 5 6 6 7 7"},
      // Nothing to cut from, or a kind that is never cut.
      {{"3 4 5 6 7"}, "9", ""},
      {{"9 9 9 9"}, "3 3 3 3 5 6", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const SeatState s = seatWithGroups(c.groups);
    EXPECT_EQ(spell(breakGroupsToBeat(s, play(c.target))), c.answer);
  }
}

TEST(BuildFromRanks, AnswersFromTheRankTable) {
  struct Case {
    const char* hand;
    const char* target;
    const char* answer;
    int type;
  } cases[] = {
      {"7 7 7 Q Q Q", "9 9", "Q Q", MoveType::Pair},
      {"7 7 7 Q Q Q K K A A", "9 9", "A A", MoveType::Pair},
      {"7 7 7 Q Q Q", "8 8 8", "Q Q Q", MoveType::Three},
      {"7 7 7 3 9 9", "4 4 4 5", "7 7 7 3", MoveType::ThreeWithKicker},
      {"7 7 7 3 9 9", "4 4 4 5 5", "7 7 7 9 9", MoveType::ThreeWithKicker},
      // The highest window, listed from its top down.
      {"8 9 10 J Q K", "3 4 5 6 7", "K Q J 10 9", MoveType::Straight},
      {"5 5 6 6 7 7 8 8", "3 3 4 4 5 5", "8 8 7 7 6 6", MoveType::PairSequence},
      {"8 8 8 9 9 9 J Q 2", "3 3 3 4 4 4 5 6", "9 9 9 8 8 8 J Q", MoveType::Airplane},
      // Nothing is built for a four with two: the lowest bomb answers.
      {"5 5 5 5 x X 9", "3 3 3 3 7 8", "5 5 5 5", MoveType::Bomb},
      {"x X 9", "2 2 2 2 7 8", "x X", MoveType::Rocket},
      {"3 4 6", "K", "", MoveType::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hand) + " vs " + c.target);
    const CardMove answer = buildFromRanks(seatHolding(c.hand), play(c.target));
    EXPECT_EQ(spell(answer), c.answer);
    EXPECT_EQ(answer.type, c.type);
  }
}

}  // namespace
