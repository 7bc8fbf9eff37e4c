#pragma once
// Hands written the way players say them: "3 3 4 10 J Q K A 2 x X", where
// x is the small joker and X the big one. Each repeat of a rank takes the
// next suit, so a spelled hand never repeats a code.

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "CardModel.h"
#include "MoveRules.h"
#include "RandomSource.h"
#include "SeatState.h"

namespace cardtest {

inline int rankOf(const std::string& token) {
  static const char* const kNames[] = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2"};
  for (int r = 0; r < 13; ++r)
    if (token == kNames[r]) return r;
  ADD_FAILURE() << "unknown rank " << token;
  return 0;
}

// `used` carries the suits already dealt per rank, so several hands spelled
// in a row never share a code.
inline std::vector<int> cards(const std::string& text, int* used) {
  std::istringstream in(text);
  std::string token;
  std::vector<int> out;
  while (in >> token) {
    if (token == "x") out.push_back(kSmallJoker);
    else if (token == "X") out.push_back(kBigJoker);
    else {
      const int r = rankOf(token);
      if (used[r] == 4) {
        ADD_FAILURE() << "more than four of rank " << token << " in " << text;
        continue;
      }
      out.push_back(r * 4 + used[r]++);
    }
  }
  return out;
}

inline std::vector<int> cards(const std::string& text) {
  int used[13] = {};
  return cards(text, used);
}

inline CardMove rawMove(const std::vector<int>& codes) {
  CardMove m = emptyMove();
  for (int c : codes) m.addCard(c);
  return m;
}

// A move of the spelled cards, classified as the scripts' last play is.
inline CardMove play(const std::string& text) {
  CardMove m = rawMove(cards(text));
  classifyMove(m);
  return m;
}

inline std::string spell(const CardMove& m) {
  std::string s;
  for (int i = 0; i < m.count; ++i) {
    if (!s.empty()) s += ' ';
    const int code = m.cards[i];
    s += code == kBigJoker ? "X" : code == kSmallJoker ? "x" : rankName(cardRank(code));
  }
  return s;
}

inline SeatState seatHolding(const std::string& text) {
  SeatState s = emptySeat();
  for (int c : cards(text)) {
    if (s.cardCount == kMaxHandCards) {
      ADD_FAILURE() << "hand longer than 20 cards: " << text;
      break;
    }
    s.hand[s.cardCount++] = c;
  }
  return s;
}

// A seat whose groups are given directly, each spelled and classified.
inline SeatState seatWithGroups(const std::vector<std::string>& groups) {
  SeatState s = emptySeat();
  std::string all;
  for (const std::string& g : groups) {
    s.groups[s.groupCount++] = play(g);
    all += " " + g;
  }
  // Hand codes must match the group codes, so spell the hand in one go and
  // re-deal the group cards from it in order.
  const std::vector<int> hand = cards(all);
  int k = 0;
  for (int i = 0; i < s.groupCount; ++i)
    for (int c = 0; c < s.groups[i].count; ++c) s.groups[i].cards[c] = static_cast<int8_t>(hand[k++]);
  for (int c : hand) s.hand[s.cardCount++] = c;
  return s;
}

// Always draws the same value, counting the draws.
class ConstantRandom : public RandomSource {
 public:
  explicit ConstantRandom(int value = 0) : value_(value) {}
  int draw() override {
    ++used_;
    return value_;
  }
  int used() const { return used_; }

 private:
  int value_;
  int used_ = 0;
};

// Hands out the given draws in order; a draw nobody planned for fails the
// test.
class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(std::deque<int> draws = {}) : draws_(std::move(draws)) {}
  int draw() override {
    ++used_;
    if (draws_.empty()) {
      ADD_FAILURE() << "unexpected draw";
      return 0;
    }
    const int d = draws_.front();
    draws_.pop_front();
    return d;
  }
  int used() const { return used_; }
  size_t left() const { return draws_.size(); }

 private:
  std::deque<int> draws_;
  int used_ = 0;
};

}  // namespace cardtest
