// Decision latency of the card AI over a fixed set of seeded deals: every
// bid and play decision is timed on its own, and the median, p99 and max
// are reported as counters (microseconds).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <vector>

#include "BidJudge.h"
#include "PlayChoice.h"
#include "RandomSource.h"

namespace {

constexpr int kDeals = 10000;
constexpr uint32_t kSeed = 20261216;

class SeededRandom : public RandomSource {
 public:
  explicit SeededRandom(uint32_t seed) : engine_(seed) {}
  // The mask keeps the low 31 bits, so the cast to int cannot give a negative number: 0xffffffff
  // becomes 2147483647.
  int draw() override { return static_cast<int>(engine_() & 0x7fffffff); }

 private:
  std::mt19937 engine_;
};

struct Deal {
  std::vector<int> hands[3];  // seat 0 is the landlord with the bottom cards
};

// The deals are made once and shared by both benchmarks, so bids and plays are measured on the
// same hands. The standard leaves the algorithm of std::shuffle open, so the same seed can give
// other deals under another standard library.
const std::vector<Deal>& deals() {
  static const std::vector<Deal> all = [] {
    std::mt19937 engine(kSeed);
    std::vector<Deal> out(kDeals);
    std::vector<int> deck(kDeckSize);
    for (Deal& d : out) {
      // The deck is put back in order before each shuffle. Seat 0 then takes the first 20 cards,
      // seat 1 the next 17 and seat 2 whatever is left.
      std::iota(deck.begin(), deck.end(), 0);
      std::shuffle(deck.begin(), deck.end(), engine);
      d.hands[0].assign(deck.begin(), deck.begin() + 20);
      d.hands[1].assign(deck.begin() + 20, deck.begin() + 37);
      d.hands[2].assign(deck.begin() + 37, deck.end());
    }
    return out;
  }();
  return all;
}

template <typename F>
double microsecondsOf(F&& decide) {
  const auto start = std::chrono::steady_clock::now();
  decide();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// The samples are sorted in place and must not be empty. With 30,000 of them the median is at
// index 15,000, the p99 at 29,700 and the maximum at 29,999.
void report(benchmark::State& state, std::vector<double>& samples) {
  std::sort(samples.begin(), samples.end());
  state.counters["median_us"] = samples[samples.size() / 2];
  state.counters["p99_us"] = samples[samples.size() * 99 / 100];
  state.counters["max_us"] = samples.back();
  state.counters["decisions"] = static_cast<double>(samples.size());
}

void BM_BidDecision(benchmark::State& state) {
  SeededRandom random(kSeed);
  std::vector<double> samples;
  for (auto _ : state) {
    // Clearing here means the report covers the last pass alone, should the iteration count be
    // raised.
    samples.clear();
    for (const Deal& d : deals())
      for (const std::vector<int>& hand : d.hands) {
        // The hand is copied to the element type canBid takes before the clock starts, so the
        // conversion is not part of the latency.
        const std::vector<int32_t> codes(hand.begin(), hand.end());
        samples.push_back(microsecondsOf([&] {
          benchmark::DoNotOptimize(canBid(codes.data(), static_cast<int>(codes.size()), 60, random));
        }));
      }
  }
  report(state, samples);
}

// Per deal: the landlord leads with its 20 cards, then the next seat answers
// that lead, and the third asks for a hint against it.
void BM_PlayDecision(benchmark::State& state) {
  setMoveTraceEnabled(false);
  SeededRandom random(kSeed);
  std::vector<double> samples;
  for (auto _ : state) {
    samples.clear();
    for (const Deal& d : deals()) {
      DraftRequest r;
      for (int i = 0; i < 3; ++i) r.hands[i] = d.hands[i];
      // Seat 0 gets one role and the other two seats share another, matching the 20-card hand
      // dealt to seat 0.
      r.roles[0] = 1;
      r.roles[1] = r.roles[2] = 2;
      CardMove lead;
      // The lead is kept because the next two requests are built from it.
      samples.push_back(microsecondsOf([&] { lead = chooseDraft(r, random); }));

      DraftRequest answer = r;
      std::vector<int>& landlord = answer.hands[0];
      for (int i = 0; i < lead.count; ++i) {
        answer.lastCards.push_back(lead.cards[i]);
        // Cards that were led leave seat 0's hand, so the later requests show what it still holds.
        // Each led card must be in that hand, because the iterator found is erased directly.
        landlord.erase(std::find(landlord.begin(), landlord.end(), lead.cards[i]));
      }
      answer.played = answer.lastCards;
      answer.lastSeat = 0;
      answer.seat = 1;
      samples.push_back(microsecondsOf([&] { benchmark::DoNotOptimize(chooseDraft(answer, random)); }));
      // The third request reuses the second and changes just the seat and the hint flag. Seat 1's
      // answer is not applied, so seat 2 faces the same lead. Each deal therefore adds three
      // samples.
      answer.seat = 2;
      answer.hint = true;
      samples.push_back(microsecondsOf([&] { benchmark::DoNotOptimize(chooseDraft(answer, random)); }));
    }
  }
  report(state, samples);
}

// One iteration already times 30,000 decisions, and the useful figures are the counters rather
// than the iteration time.
BENCHMARK(BM_BidDecision)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayDecision)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
