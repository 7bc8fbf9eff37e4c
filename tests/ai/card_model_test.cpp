/*
 * Pins down how card codes become ranks, values, names, trace text and sorted lists. Hands are
 * spelled as text and turned into codes by the helpers, then either typed by hand, classified by
 * play, or counted into a RankTable from which moves are made. The limits on codes, cards per rank
 * and cards per move are tested at their edges.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "CardModel.h"
#include "CardTestUtil.h"

using namespace cardtest;

namespace {

// Sets the type directly instead of classifying, so moveValue is tested by itself and can be given
// an unknown type or an empty move.
CardMove typed(const std::string& text, int type) {
  CardMove m = rawMove(cards(text));
  m.type = type;
  return m;
}

// Ranks count from 0 for "3" to 12 for "2". Kickers and wings are ignored: "4 8 8 8" is worth 5,
// the rank of 8. Sequences take their highest rank, and bombs score 100 * (rank + 1), so four "2"s
// give 1300. An empty move or an unknown type gives -1.
TEST(CardModel, MoveValueFollowsTheKind) {
  struct Case {
    const char* cards;
    int type;
    int value;
  } cases[] = {
      {"", MoveType::Single, -1},
      {"5", MoveType::Single, 2},
      {"x", MoveType::Single, 13},
      {"X", MoveType::Single, 14},
      {"9 9", MoveType::Pair, 6},
      {"K K K", MoveType::Three, 10},
      {"3 3 3 3", MoveType::Bomb, 100},
      {"2 2 2 2", MoveType::Bomb, 1300},
      {"x X", MoveType::Rocket, 2000},
      {"4 8 8 8", MoveType::ThreeWithKicker, 5},
      {"5 5 6 6 6 6", MoveType::FourWithTwo, 3},
      {"3 4 5 6 7", MoveType::Straight, 4},
      {"3 3 4 4 5 5", MoveType::PairSequence, 2},
      {"3 3 3 4 4 4 9 J", MoveType::Airplane, 1},
      {"5 5 5 6 6 6", MoveType::TripleSequence, 3},
      {"5", 12, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    EXPECT_EQ(moveValue(typed(c.cards, c.type)), c.value);
  }
}

TEST(CardModel, NamesAndTheirUnknowns) {
  EXPECT_STREQ(rankName(0), "3");
  EXPECT_STREQ(rankName(7), "10");
  EXPECT_STREQ(rankName(13), "X");
  EXPECT_STREQ(rankName(14), "Unkown");
  EXPECT_STREQ(rankName(-1), "Unkown");
  EXPECT_STREQ(moveTypeName(MoveType::Single), "\xB5\xA5\xD5\xC5");
  EXPECT_STREQ(moveTypeName(MoveType::ThreeWithKicker), "\xC8\xFD\xB4\xF8\xD2\xBB");
  EXPECT_STREQ(moveTypeName(MoveType::Rocket), "\xBB\xF0\xBC\xFD");
  EXPECT_STREQ(moveTypeName(0), "Unkown");
  EXPECT_STREQ(moveTypeName(12), "Unkown");
}

TEST(CardModel, RankGroupOfBothJokersIsTheRocket) {
  RankTable t;
  const std::vector<int> hand = cards("x X 7 7");
  EXPECT_EQ(countRanks(hand.data(), static_cast<int>(hand.size()), t), 2);
  // Both jokers share one bucket, so going by its count of two alone would make them a pair.
  const CardMove rocket = moveFromRankGroup(t[kRankJoker]);
  EXPECT_EQ(rocket.type, MoveType::Rocket);
  EXPECT_EQ(rocket.max_value, 2000);
  EXPECT_EQ(rocket.weight, 2000);
  const CardMove pair = moveFromRankGroup(t[4]);
  EXPECT_EQ(pair.type, MoveType::Pair);
  EXPECT_EQ(pair.max_value, 4);
}

TEST(CardModel, CountingDropsWhatTheTableCannotHold) {
  // Out-of-deck codes and a fifth card of a rank would overflow the buckets.
  const int32_t hand[] = {0, 1, 2, 3, 0, 54, -1, 200, 53};
  RankTable t;
  // The second 0 is a fifth card of rank 0, and 54, -1 and 200 are outside the deck. That leaves
  // four cards of rank 0 and the joker 53: two ranks.
  EXPECT_EQ(countRanks(hand, 9, t), 2);
  EXPECT_EQ(t[0].count, 4);
  EXPECT_EQ(t[13].count, 1);
}

TEST(CardModel, MoveNeverGrowsPastTwentyCards) {
  CardMove m = emptyMove();
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(m.addCard(i));
  // A refused card leaves the count unchanged.
  EXPECT_FALSE(m.addCard(20));
  EXPECT_EQ(m.count, 20);
}

TEST(CardModel, PrintMoveWritesTheTraceLines) {
  CardMove m = play("10 10");
  m.weight = 7;
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  printMove(m, f);
  // C requires a reposition between writing and reading the same stream.
  std::rewind(f);
  char buf[128] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buf, n), "\xB6\xD4\xD7\xD3, max_value:  7, weight:  7\n 10 10\n");
}

// The trace goes to the engine's log at debug level, as UTF-8: at the
// default level the AI prints nothing per move.
TEST(CardModel, TraceIsADebugLineInUtf8) {
  CardMove m = play("10 10");
  m.weight = 7;
  // The level outlives the test, so it is saved here and restored below before the last check.
  const brim::LogLevel before = brim::getLogLevel();
  brim::testing::LogCapture log;
  testing::internal::CaptureStdout();
  brim::setLogLevel(brim::LogLevel::kInfo);
  traceMove(m);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(log.take().empty());

  brim::setLogLevel(brim::LogLevel::kDebug);
  testing::internal::CaptureStdout();
  traceMove(m);
  // Ends the capture and drops its text; only the log entry matters at this level.
  testing::internal::GetCapturedStdout();
  brim::setLogLevel(before);
  EXPECT_EQ(log.take(), std::vector<std::string>{"ai: \u5BF9\u5B50, max_value:  7, weight:  7, cards: 10 10\n"});
}

TEST(CardModel, SortsKeepEqualKeysInOrder) {
  CardMove moves[4];
  // The first card records each move's starting place. Descending by key gives 0, 2, 3, 1, with
  // the tied 0 and 2 in their old order.
  const int keys[] = {3, 1, 3, 2};
  for (int i = 0; i < 4; ++i) {
    moves[i] = emptyMove();
    moves[i].addCard(i);
    moves[i].max_value = keys[i];
    moves[i].weight = -keys[i];
  }
  sortMovesByMaxValue(moves, 4, true);
  EXPECT_EQ(moves[0].cards[0], 0);
  EXPECT_EQ(moves[1].cards[0], 2);
  EXPECT_EQ(moves[2].cards[0], 3);
  EXPECT_EQ(moves[3].cards[0], 1);
  // Weights are the negated keys, so ascending order is the order already reached, and the tie
  // must hold again.
  sortMovesByWeight(moves, 4, false);
  EXPECT_EQ(moves[0].cards[0], 0);
  EXPECT_EQ(moves[1].cards[0], 2);
}

}  // namespace
