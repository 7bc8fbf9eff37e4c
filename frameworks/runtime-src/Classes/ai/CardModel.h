#pragma once
// Card codes, the move record and the per-rank counting table shared by the
// card game AI. A card is a code 0..53; its rank is code / 4 (rank 0 is "3",
// rank 12 is "2", rank 13 holds the jokers 52 and 53).

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

constexpr int kDeckSize = 54;
constexpr int kRankCount = 14;
constexpr int kMaxMoveCards = 20;
constexpr int kMaxHandCards = 20;
constexpr int kMaxPlayedCards = 54;
constexpr int kMaxCardsPerRank = 4;
constexpr int kSmallJoker = 52;
constexpr int kBigJoker = 53;
constexpr int kRankTwo = 12;
constexpr int kRankJoker = 13;
// Sequences only use ranks below "2".
constexpr int kSequenceRankLimit = 12;

// The combination kinds; the values travel to the scripts as "type".
struct MoveType {
  enum : int32_t {
    None = 0,
    Single = 1,
    Pair = 2,
    Three = 3,
    ThreeWithKicker = 4,
    Straight = 5,
    PairSequence = 6,
    TripleSequence = 7,
    Airplane = 8,
    FourWithTwo = 9,
    Bomb = 10,
    Rocket = 11,
  };
};

// One combination: a hand group, a candidate, the last play or an answer.
// A plain value that is always copied whole.
struct CardMove {
  int8_t cards[kMaxMoveCards];
  int32_t count;
  int32_t type;
  int32_t weight;
  int32_t max_value;

  // Appends a card; false (and nothing changes) when the move is full.
  bool addCard(int code);
  bool empty() const { return count == 0; }
};

// An empty move (a pass): no cards, type 0, value 0.
CardMove emptyMove();

struct RankGroup {
  int8_t cards[kMaxCardsPerRank];
  int32_t count;
};
using RankTable = std::array<RankGroup, kRankCount>;

int cardRank(int code);
const char* rankName(int rank);
const char* moveTypeName(int type);
int moveValue(const CardMove& move);

// Clears the table and buckets the cards by rank in input order; returns the
// number of distinct ranks. Codes outside the deck and a fifth card of a rank
// are dropped, so the table never overflows.
int countRanks(const int32_t* cards, int n, RankTable& table);
int countRanks(const CardMove& move, RankTable& table);

CardMove moveFromRankGroup(const RankGroup& group);

// Whether the move's cards fill a single rank completely (count cards of one
// rank): the shape test behind bombs.
bool isOneRank(const CardMove& move);
bool isJokerPair(const CardMove& move);
// Straights, pair and triple sequences and airplanes: the kinds judged by the
// rank of their first card rather than their value.
bool isSequenceMove(int type);

// The diagnostic trace line of a move, its kind's name in GBK bytes.
void printMove(const CardMove& move, FILE* out = stdout);
// The same in one line of UTF-8, for the engine's log.
std::string describeMove(const CardMove& move);
// Written by the play choice at its trace points to the engine's log at
// debug level, so a game at the default level prints nothing per move; on by
// default, benchmarks and tests may switch it off.
void setMoveTraceEnabled(bool enabled);
void traceMove(const CardMove& move);

// Stable sorts by max_value or weight.
void sortMovesByMaxValue(CardMove* moves, int n, bool descending);
void sortMovesByWeight(CardMove* moves, int n, bool descending);
