#include <gtest/gtest.h>

#include "BidJudge.h"
#include "CardTestUtil.h"

using namespace cardtest;

namespace {

bool bids(const std::string& hand, int asked, int draw) {
  ScriptedRandom random({draw});
  const std::vector<int> c = cards(hand);
  const std::vector<int32_t> codes(c.begin(), c.end());
  const bool result = canBid(codes.data(), static_cast<int>(codes.size()), asked, random);
  EXPECT_EQ(random.used(), 1);
  return result;
}

TEST(CanBid, ScoreSetsTheLargestAcceptedBid) {
  struct Case {
    const char* hand;
    int limit;
  } cases[] = {
      {"x X 2 5 7", 240},        // jokers 8 + one "2": 10
      {"8 8 8 8 3", 60},         // a bomb: 6
      {"8 8 8 8 x", 120},        // bomb and small joker: 9
      {"X 4", 30},               // big joker: 4
      {"2 2 2 2 x X", 240},      // bomb 6, jokers 8, four "2"s 8
      {"2 9", 0},                // one "2": 2
      {"3 4 5 6 7", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hand);
    // A neutral draw: the score alone decides, and the limit itself is refused.
    if (c.limit > 0) {
      EXPECT_TRUE(bids(c.hand, c.limit - 1, 50));
    }
    EXPECT_FALSE(bids(c.hand, c.limit, 50));
  }
}

TEST(CanBid, TheDrawBidsOnItsOwnAtTheEdges) {
  for (int draw : {0, 9, 91, 99, 109, 191}) EXPECT_TRUE(bids("3 4", 1000, draw)) << draw;
  for (int draw : {10, 50, 90, 110}) EXPECT_FALSE(bids("3 4", 0, draw)) << draw;
}

}  // namespace
