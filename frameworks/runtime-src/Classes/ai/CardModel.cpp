/*
 * Turns card codes into ranks, groups and valued moves, and renders moves as text for traces.
 * Values come from one place, moveValue, which reads the type and cards already in a move, so a
 * builder has to set both before asking for the value. The shapes that mix ranks are valued
 * through a per-rank count table, the same table from which whole-rank groups are built. Trace
 * output either goes out as raw GBK or is converted to UTF-8 first for the engine's log.
 */
#include "CardModel.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>

#include "foundation/Log.h"

namespace {

// Consulted by traceMove alone; printMove and describeMove work whatever its value.
bool gTraceEnabled = true;

// Lowest rank holding exactly `want` cards, or the highest when `highest`.
int rankHolding(const RankTable& t, int want, bool highest) {
  int found = -1;
  for (int r = 0; r < kRankCount; ++r) {
    if (t[r].count == want) {
      found = r;
      if (!highest) break;
    }
  }
  // Rank 0 is also the result when nothing matches, so a caller cannot tell that from a real "3"
  // and depends on the move's type fitting its cards.
  return found < 0 ? 0 : found;
}

}  // namespace

bool CardMove::addCard(int code) {
  // A negative count is refused as well, since count is a plain public field and would index
  // before the array.
  if (count < 0 || count >= kMaxMoveCards) return false;
  cards[count++] = static_cast<int8_t>(code);
  return true;
}

CardMove emptyMove() {
  CardMove m;
  std::memset(&m, 0, sizeof m);
  return m;
}

int cardRank(int code) { return code / 4; }

const char* rankName(int rank) {
  static const char* const kNames[kRankCount] = {"3", "4", "5", "6", "7", "8",  "9",
                                                 "10", "J", "Q", "K", "A", "2", "X"};
  return rank >= 0 && rank < kRankCount ? kNames[rank] : "Unkown";
}

const char* moveTypeName(int type) {
  // GBK byte strings, used only by the trace.
  static const char* const kNames[] = {
      "\xB5\xA5\xD5\xC5",          // single
      "\xB6\xD4\xD7\xD3",          // pair
      "\xC8\xFD\xD5\xC5",          // three
      "\xC8\xFD\xB4\xF8\xD2\xBB",  // three with a kicker
      "\xB5\xA5\xCB\xB3",          // straight
      "\xCB\xAB\xCB\xB3",          // pair sequence
      "\xC8\xFD\xCB\xB3",          // triple sequence
      "\xB7\xC9\xBB\xFA",          // airplane
      "\xCB\xC4\xB4\xF8\xB6\xFE",  // four with two
      "\xD5\xA8\xB5\xAF",          // bomb
      "\xBB\xF0\xBC\xFD",          // rocket
  };
  // The table has no entry for type 0, hence the shift by one: Single (1) reads entry 0 and Rocket
  // (11) reads entry 10.
  return type >= MoveType::Single && type <= MoveType::Rocket ? kNames[type - 1] : "Unkown";
}

// Values compare directly only within a kind, except that bombs and the rocket outrank every other
// kind. The one-rank kinds trust cards[0], while mixed shapes search for the rank with the telling
// count, so 7 7 7 9 gives 4, the rank of "7", wherever the kicker stands.
int moveValue(const CardMove& move) {
  if (move.count <= 0) return -1;
  const int firstRank = cardRank(move.cards[0]);
  RankTable t;
  switch (move.type) {
    case MoveType::Single:
      // Both jokers have rank 13; the extra point makes the big one 14 so that it beats the small
      // one.
      return firstRank + (move.cards[0] == kBigJoker ? 1 : 0);
    case MoveType::Pair:
    case MoveType::Three:
      return firstRank;
    case MoveType::Bomb:
      // The lowest bomb is worth 100 and four "2"s (12 + 1) * 100 = 1300, above any ordinary value
      // (at most 14) and below the rocket's 2000.
      return (firstRank + 1) * 100;
    case MoveType::Rocket:
      return 2000;
    case MoveType::ThreeWithKicker:
      countRanks(move, t);
      return rankHolding(t, 3, false);
    case MoveType::FourWithTwo:
      countRanks(move, t);
      return rankHolding(t, 4, false);
    case MoveType::Straight:
      countRanks(move, t);
      // A sequence is valued by its top rank, so 3 4 5 6 7 gives 4.
      return rankHolding(t, 1, true);
    case MoveType::PairSequence:
      countRanks(move, t);
      return rankHolding(t, 2, true);
    case MoveType::TripleSequence:
    case MoveType::Airplane:
      countRanks(move, t);
      return rankHolding(t, 3, true);
    default:
      return -1;
  }
}

int countRanks(const int32_t* cards, int n, RankTable& table) {
  // Only the counts are reset; card slots at or past a rank's count hold leftovers and must not be
  // read.
  for (RankGroup& g : table) g.count = 0;
  int distinct = 0;
  for (int i = 0; i < n; ++i) {
    const int code = cards[i];
    // This has to come before cardRank: integer division would turn code -1 into rank 0 and a code
    // of 56 would index past the table.
    if (code < 0 || code >= kDeckSize) continue;
    RankGroup& g = table[cardRank(code)];
    if (g.count >= kMaxCardsPerRank) continue;
    if (g.count == 0) ++distinct;
    g.cards[g.count++] = static_cast<int8_t>(code);
  }
  return distinct;
}

int countRanks(const CardMove& move, RankTable& table) {
  int32_t codes[kMaxMoveCards];
  // The clamp keeps a bad count from running past either array.
  const int n = std::clamp(move.count, 0, kMaxMoveCards);
  for (int i = 0; i < n; ++i) codes[i] = move.cards[i];
  return countRanks(codes, n, table);
}

CardMove moveFromRankGroup(const RankGroup& group) {
  CardMove m = emptyMove();
  for (int i = 0; i < group.count && i < kMaxCardsPerRank; ++i) m.addCard(group.cards[i]);
  switch (m.count) {
    case 1: m.type = MoveType::Single; break;
    // Two cards of one rank are a pair unless they are the jokers; testing the first card suffices
    // because codes from 52 up all share rank 13.
    case 2: m.type = m.cards[0] >= kSmallJoker ? MoveType::Rocket : MoveType::Pair; break;
    case 3: m.type = MoveType::Three; break;
    case 4: m.type = MoveType::Bomb; break;
    default: break;
  }
  // Comes after the switch because moveValue depends on the type. A group without cards ends with
  // value -1, unlike the 0 of emptyMove.
  m.max_value = m.weight = moveValue(m);
  return m;
}

// Both jokers together pass too, as they share rank 13, so a caller that means four of a kind must
// also look at the count.
bool isOneRank(const CardMove& move) {
  if (move.count <= 0) return false;
  const int rank = cardRank(move.cards[0]);
  for (int i = 1; i < move.count; ++i)
    if (cardRank(move.cards[i]) != rank) return false;
  return true;
}

bool isJokerPair(const CardMove& move) {
  return move.count == 2 && cardRank(move.cards[0]) == kRankJoker &&
         cardRank(move.cards[1]) == kRankJoker;
}

void printMove(const CardMove& move, FILE* out) {
  std::fprintf(out, "%s, max_value:%3d, weight:%3d\n", moveTypeName(move.type), move.max_value,
               move.weight);
  for (int i = 0; i < move.count && i < kMaxMoveCards; ++i)
    std::fprintf(out, "%3s", rankName(cardRank(move.cards[i])));
  std::fprintf(out, "\n");
}

void setMoveTraceEnabled(bool enabled) { gTraceEnabled = enabled; }

namespace {

// The kind names are GBK bytes; the log is UTF-8. A text iconv cannot
// convert is kept as its bytes' hex, never as raw bytes.
std::string gbkToUtf8(const char* text) {
  iconv_t converter = iconv_open("UTF-8", "GBK");
  std::string out;
  if (converter != reinterpret_cast<iconv_t>(-1)) {
    char buffer[64];
    char* in = const_cast<char*>(text);
    size_t inLeft = std::strlen(text);
    char* outPos = buffer;
    size_t outLeft = sizeof buffer;
    // Only a complete conversion is accepted. An error, including a full buffer, leaves the output
    // empty and leads to the hex fallback.
    if (iconv(converter, &in, &inLeft, &outPos, &outLeft) != static_cast<size_t>(-1) && inLeft == 0)
      out.assign(buffer, outPos);
    iconv_close(converter);
    if (!out.empty() || !*text) return out;
  }
  for (const char* p = text; *p; ++p) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(*p));
    out += hex;
  }
  return out;
}

}  // namespace

std::string describeMove(const CardMove& move) {
  char numbers[64];
  // The fixed text takes 29 characters and two ints at most 22 more, so 64 bytes always suffice.
  std::snprintf(numbers, sizeof numbers, ", max_value:%3d, weight:%3d, cards:", move.max_value, move.weight);
  std::string text = gbkToUtf8(moveTypeName(move.type)) + numbers;
  for (int i = 0; i < move.count && i < kMaxMoveCards; ++i) {
    text += ' ';
    text += rankName(cardRank(move.cards[i]));
  }
  return text;
}

void traceMove(const CardMove& move) {
  // Both switches are tested first so that a silent trace never pays for the conversion and string
  // building.
  if (gTraceEnabled && brim::isLogged(brim::LogLevel::kDebug))
    brim::logAt(brim::LogLevel::kDebug, "ai: %s", describeMove(move).c_str());
}

void sortMovesByMaxValue(CardMove* moves, int n, bool descending) {
  // Stability matters to callers that sort by one key and then another: equal entries keep the
  // order of the earlier sort.
  std::stable_sort(moves, moves + n, [descending](const CardMove& a, const CardMove& b) {
    return descending ? a.max_value > b.max_value : a.max_value < b.max_value;
  });
}

void sortMovesByWeight(CardMove* moves, int n, bool descending) {
  std::stable_sort(moves, moves + n, [descending](const CardMove& a, const CardMove& b) {
    return descending ? a.weight > b.weight : a.weight < b.weight;
  });
}

bool isSequenceMove(int type) {
  return type == MoveType::Straight || type == MoveType::PairSequence ||
         type == MoveType::TripleSequence || type == MoveType::Airplane;
}
