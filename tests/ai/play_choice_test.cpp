#include <gtest/gtest.h>

#include "CardTestUtil.h"
#include "PlayChoice.h"

using namespace cardtest;

namespace {

constexpr int kLandlord = 1;
constexpr int kFarmer = 2;

// A table where seat 0 is the landlord and seats 1 and 2 are partners.
// Hands are spelled together so no code repeats; a hand written "#n" is n
// cards nobody else holds, for seats whose cards only count by number.
struct Table {
  std::vector<std::string> hands;
  int seat;
  int lastSeat = -1;
  std::string lastCards = "";
  bool hint = false;
  int roles[3] = {kLandlord, kFarmer, kFarmer};

  DraftRequest request() const {
    DraftRequest r;
    int used[13] = {};
    for (int i = 0; i < 3; ++i)
      if (hands[i].empty() || hands[i][0] != '#') r.hands[i] = cards(hands[i], used);
    r.lastCards = cards(lastCards, used);
    std::vector<bool> taken(kDeckSize, false);
    for (const auto* list : {&r.hands[0], &r.hands[1], &r.hands[2], &r.lastCards})
      for (int c : *list) taken[c] = true;
    // Fillers come from the top of the deck down, so the spelled cards below
    // them stay the highest the mover can see missing.
    int next = 51;  // jokers only where spelled
    for (int i = 0; i < 3; ++i) {
      if (hands[i].empty() || hands[i][0] != '#') continue;
      for (int n = std::stoi(hands[i].substr(1)); n > 0 && next >= 0; --next)
        if (!taken[next]) {
          taken[next] = true;
          r.hands[i].push_back(next);
          --n;
        }
    }
    r.played = r.lastCards;
    std::copy(std::begin(roles), std::end(roles), r.roles);
    r.lastSeat = lastSeat;
    r.seat = seat;
    r.hint = hint;
    return r;
  }
};

CardMove choose(const Table& t, std::deque<int> draws = {}) {
  ScriptedRandom random(std::move(draws));
  const DraftRequest r = t.request();
  EXPECT_TRUE(isValidDraftRequest(r));
  const CardMove m = chooseDraft(r, random);
  EXPECT_EQ(random.left(), 0u) << "planned draws not made";
  return m;
}

const std::string kTen = "#10";

TEST(ChooseLead, LeadsAsLandlordAndAsPartner) {
  struct Case {
    const char* what;
    Table table;
    const char* play;
  } cases[] = {
      {"the last group goes, whatever it is", {{"3 4 5 6 7", kTen, kTen}, 0}, "3 4 5 6 7"},
      {"the play that came round leads again", {{"9 9 K", kTen, kTen}, 0, 0, "5"}, "9 9"},
      // One unsafe group: the plan leads its safest group first.
      {"a plan that keeps control", {{"3 3 3 4 2 2 x X", kTen, kTen}, 0}, "2 2"},
      {"an opponent on one card gets no single", {{"4 6 6 9 K", "#1", kTen}, 0}, "6 6"},
      {"a partner on one card gets the lowest card", {{"#1", "5 5 9 J Q", "#1"}, 1}, "5"},
      {"... or the lowest bomb", {{"#1", "5 5 9 9 9 9 J Q", "#1"}, 1}, "9 9 9 9"},
      {"a partner on two cards gets a small pair", {{kTen, "5 9 9 J K Q", "#2"}, 1}, "9 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(spell(choose(c.table)), c.play);
  }
}

TEST(ChooseLead, EmptyHandPasses) {
  const CardMove m = choose({{"", kTen, kTen}, 0});
  EXPECT_TRUE(m.empty());
}

TEST(FollowPartner, OvertakesOnlyWhenItHelps) {
  struct Case {
    const char* what;
    Table table;
    const char* play;
  } cases[] = {
      {"landlord on one card: overtake with the highest single",
       {{"#1", "#2", "4 6 10 K K A"}, 2, 1, "8"}, "A"},
      {"an unbeatable single is left alone", {{"#1", "#2", "4 6 10 K K A"}, 2, 1, "X"}, ""},
      {"a pair the landlord cannot follow is left alone",
       {{"#1", "#2", "5 6 8 9 9 J Q"}, 2, 1, "3 3"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CardMove m = choose(c.table);
    EXPECT_EQ(spell(m), c.play);
    if (!m.empty()) {
      EXPECT_EQ(m.weight, 0);
    }
  }
}

TEST(FollowOpponent, BombsFirstWhenAnOpponentIsOnOneCard) {
  EXPECT_EQ(spell(choose({{"7 7 7 7 9 K", kTen, "#1"}, 0, 2, "5"})), "7 7 7 7");
  EXPECT_EQ(spell(choose({{"x X 9 K", kTen, "#1"}, 0, 2, "5"})), "x X");
  // Without one the highest card goes.
  EXPECT_EQ(spell(choose({{"6 9 K", kTen, "#1"}, 0, 2, "5"})), "K");
}

TEST(FollowOpponent, UnjustifiedBombIsAGamble) {
  // The landlord holds four loose singles and a bomb against an "A": the
  // plan without the bomb fails, so the draws decide.
  const std::string hand = "3 5 7 9 9 9 9 J";
  struct Case {
    const char* lastHand;
    std::deque<int> draws;
    bool bombs;
  } cases[] = {
      {"#3", {29}, true},
      {"#3", {30}, false},
      {"#2", {69}, true},
      {"#2", {70, 29}, true},
      {"#2", {70, 30}, false},
      {"#2", {199, 99}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lastHand) + " / first draw " + std::to_string(c.draws.front()));
    const CardMove m = choose({{hand, kTen, c.lastHand}, 0, 2, "A"}, c.draws);
    EXPECT_EQ(spell(m), c.bombs ? "9 9 9 9" : "");
  }
}

TEST(FollowOpponent, AnswersWithTheSameKind) {
  // A partner follows the landlord's single with its lowest higher single.
  EXPECT_EQ(spell(choose({{kTen, "4 9 K K A", kTen}, 1, 0, "8"})), "9");
  // Three with a kicker answered from the seat's threes.
  EXPECT_EQ(spell(choose({{kTen, "6 6 6 9 J", kTen}, 1, 0, "4 4 4 3"})), "6 6 6 9");
  // Nothing fits and nothing can be built: pass.
  EXPECT_TRUE(choose({{kTen, "4 5", kTen}, 1, 0, "9 9"}).empty());
}

TEST(ChooseHint, LowestBeatingGroup) {
  Table t{{kTen, "7 K 9 9", kTen}, 1, 0, "5"};
  t.hint = true;
  EXPECT_EQ(spell(choose(t)), "7");
  // Nothing in the groups: cut from a straight.
  Table cut{{kTen, "10 J Q K A", kTen}, 1, 0, "5 5"};
  cut.hint = true;
  EXPECT_TRUE(choose(cut).empty());
  Table three{{kTen, "9 9 9 5", kTen}, 1, 0, "4 4 4 3"};
  three.hint = true;
  EXPECT_EQ(spell(choose(three)), "9 9 9 5");
}

TEST(DraftRequest, OnlyInputThatFitsTheTablesIsAccepted) {
  const Table base{{"3 4 5", "6 7", "8 9"}, 0, 1, "10"};
  struct Case {
    const char* what;
    void (*spoil)(DraftRequest&);
  } cases[] = {
      {"hand of 21", [](DraftRequest& r) { r.hands[1] = cards("3 3 3 3 4 4 4 4 5 5 5 5 6 6 6 6 7 7 7 7 8"); }},
      {"code 54", [](DraftRequest& r) { r.hands[0].push_back(54); }},
      {"code -1", [](DraftRequest& r) { r.hands[2].push_back(-1); }},
      {"duplicate code", [](DraftRequest& r) { r.hands[0].push_back(r.hands[0][0]); }},
      {"played list of 55", [](DraftRequest& r) { r.played.assign(55, 0); }},
      {"played duplicate", [](DraftRequest& r) { r.played = {7, 7}; }},
      {"last play of 21", [](DraftRequest& r) { r.lastCards.assign(21, 1); }},
      {"seat 3", [](DraftRequest& r) { r.seat = 3; }},
      {"seat -1", [](DraftRequest& r) { r.seat = -1; }},
      {"last seat 3", [](DraftRequest& r) { r.lastSeat = 3; }},
      {"last seat -2", [](DraftRequest& r) { r.lastSeat = -2; }},
      {"no landlord", [](DraftRequest& r) { r.roles[0] = 2; }},
      {"two landlords", [](DraftRequest& r) { r.roles[1] = 1; }},
  };
  EXPECT_TRUE(isValidDraftRequest(base.request()));
  for (const Case& c : cases) {
    DraftRequest r = base.request();
    c.spoil(r);
    EXPECT_FALSE(isValidDraftRequest(r)) << c.what;
  }
}

}  // namespace
