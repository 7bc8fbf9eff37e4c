/*
 * Checks the card-move rules with tables of spelled-out hands: naming a shape and its value,
 * deciding whether one play beats another, and rating a play as big or small. Classification
 * starts from raw moves, because it fills in the move it is handed; the later tests build their
 * moves with play() and look only at the answers of canBeat, isBigMove and isSmallMove. Each loop
 * traces its cards, so a failure names its row.
 */
#include <gtest/gtest.h>

#include "CardTestUtil.h"
#include "MoveRules.h"

using namespace cardtest;

namespace {

TEST(ClassifyMove, KindsAndValues) {
  // Values count ranks up from 0 for "3": "Q" is 9, "A" 11, "2" 12, "x" 13 and "X" 14. A run takes
  // the rank of its highest card, so 3 4 5 6 7 8 gives 5. Attached cards do not count: threes of
  // "3" and "4" give 1 with or without them.
  struct Case {
    const char* cards;
    int type;
    int value;
  } cases[] = {
      {"x X", MoveType::Rocket, 2000},
      {"7 7 7 7", MoveType::Bomb, 500},
      {"3 3 3 3 5 6", MoveType::FourWithTwo, 0},
      {"3 3 3 3 5 5 6 6", MoveType::FourWithTwo, 0},
      {"3 3 3 4 4 4 5 6", MoveType::Airplane, 1},
      {"3 3 3 4 4 4 5 5", MoveType::Airplane, 1},
      {"3 3 3 4 4 4 5 5 6 6", MoveType::Airplane, 1},
      {"3 3 3 4 4 4", MoveType::TripleSequence, 1},
      {"3 3 3 4", MoveType::ThreeWithKicker, 0},
      {"3 3 3 4 4", MoveType::ThreeWithKicker, 0},
      {"Q Q Q", MoveType::Three, 9},
      {"3 3 4 4 5 5", MoveType::PairSequence, 2},
      {"10 J Q K A", MoveType::Straight, 11},
      {"3 4 5 6 7 8", MoveType::Straight, 5},
      {"8 8", MoveType::Pair, 5},
      {"X", MoveType::Single, 14},
      {"x", MoveType::Single, 13},
      {"2", MoveType::Single, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    CardMove m = rawMove(cards(c.cards));
    ASSERT_TRUE(classifyMove(m));
    EXPECT_EQ(m.type, c.type);
    EXPECT_EQ(m.max_value, c.value);
    EXPECT_EQ(m.weight, c.value);
  }
}

TEST(ClassifyMove, ShapesOfNoKindLeaveTheMoveUntouched) {
  const char* cases[] = {
      "3 3 3 3 5 5",      // a four with only one side rank
      "J Q K A 2",        // the "2" never joins a run
      "3 3 3 4 5",        // a three with two loose cards
      "3 4 5 6",          // too short for a straight
      "3 3 4 4",          // too short for a pair sequence
      "3 5 6 7 8",        // a gap
      "3 4",              // two ranks
      "3 3 3 5 5 5",      // threes that do not touch
      "",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    CardMove m = rawMove(cards(text));
    // No rank reaches 77, so a weight written before the shape is turned down would show.
    m.weight = 77;
    EXPECT_FALSE(classifyMove(m));
    EXPECT_EQ(m.type, 0);
    EXPECT_EQ(m.weight, 77);
  }
}

TEST(CanBeat, SameKindHigherOrABomb) {
  struct Case {
    const char* a;
    const char* b;
    // Lets a bomb or the rocket cross kinds; without it even the rocket does not beat a single
    // "3".
    bool bombs;
    bool beats;
  } cases[] = {
      {"9", "8", false, true},
      {"8", "8", false, false},
      {"9 9", "8", false, false},           // other kind
      {"4 5 6 7 8", "3 4 5 6 7", false, true},
      {"4 5 6 7 8 9", "3 4 5 6 7", false, false},  // other length
      {"3 3 3 3", "2 2 2 2 5 6", true, true},      // a bomb over four-with-two of "2"s
      {"3 3 3 3", "2 2 2 2 5 6", false, false},
      {"4 4 4 4", "3 3 3 3", true, true},
      {"3 3 3 3", "4 4 4 4", true, false},
      {"x X", "2 2 2 2", true, true},
      {"2 2 2 2", "x X", true, false},
      {"x X", "3", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(canBeat(play(c.a), play(c.b), c.bombs), c.beats);
  }
}

// A single "K" is small, "A" is neither and "2" is big, so neither answer can be derived by
// negating the other.
TEST(MoveStrength, BigAndSmallAreNotComplements) {
  struct Case {
    const char* cards;
    bool big;
    bool small;
  } cases[] = {
      {"2", true, false},
      {"A", false, false},
      {"K", false, true},
      {"A A", true, false},
      {"Q Q", false, false},
      {"K K", false, false},
      {"J J", false, true},
      {"Q Q Q", true, false},
      {"3 4 5 6 7 8 9 10", true, true},    // long but low: both at once
      {"3 4 5 6 7", false, true},
      {"10 J Q K A", true, true},
      {"3 3 4 4 5 5 6 6 7 7", true, true},
      {"10 10 J J Q Q K K A A", true, false},
      {"3 3 3 4 4 4 5 5 5", true, true},   // three threes: both at once
      {"3 3 3 3", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    const CardMove m = play(c.cards);
    EXPECT_EQ(isBigMove(m), c.big);
    EXPECT_EQ(isSmallMove(m), c.small);
  }
  EXPECT_FALSE(isBigMove(emptyMove()));
  EXPECT_FALSE(isSmallMove(emptyMove()));
}

}  // namespace
