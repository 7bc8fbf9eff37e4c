#pragma once
// The play choice: which cards the seat to move plays now.

#include <vector>

#include "SeatState.h"

class RandomSource;

// The table as the scripts describe it. Seats are 0-based.
struct DraftRequest {
  std::vector<int> hands[3];
  // Cards out of every hand.
  std::vector<int> played;
  // Equal roles are partners; role 1 is the landlord.
  int roles[3] = {0, 0, 0};
  // The seat whose play is on the table, -1 for none.
  int lastSeat = -1;
  std::vector<int> lastCards;
  int seat = 0;
  bool hint = false;
};

// Whether the list holds at most `maxCount` codes, each 0..53 and none twice
// (so no rank is held more than four times).
bool isValidCardList(const std::vector<int>& cards, size_t maxCount);

// Whether the request fits the fixed tables of the decision: hands and the
// last play of at most 20 cards, at most 54 played cards, codes 0..53 with
// no repeats within a list, seats in range and exactly one landlord.
bool isValidDraftRequest(const DraftRequest& request);

// The cards of a last play, classified; a play of no known kind keeps type 0.
CardMove classifiedPlay(const std::vector<int>& cards);

// Chooses the play of `request.seat`; an empty move means pass. Expects a
// valid request (out-of-range input is clipped, never overflows).
CardMove chooseDraft(const DraftRequest& request, RandomSource& random);

// The state of one decision, built on the stack and dropped after it.
class CardAI {
 public:
  CardAI(const DraftRequest& request, RandomSource& random);

  CardMove choose();

  // Whether no opponent of `seat` can answer the move, judged from the cards
  // that seat cannot see.
  bool isUnbeatable(int seat, const CardMove& move) const;
  // Whether the seat to move can play out these groups keeping control; the
  // group to lead goes to `lead`.
  bool planSafeLead(const CardMove* groups, int n, CardMove& lead) const;

  SeatState& seatToMove() { return seats_[seat_]; }

 private:
  CardMove chooseLead();
  CardMove chooseHint(const CardMove& target);
  CardMove followPartner(const CardMove& target);
  CardMove followOpponent(const CardMove& target);

  CardMove lowestWeightGroup() const;
  CardMove pickAmongThree();
  void cutCandidates(const CardMove& target, std::vector<CardMove>& out) const;
  void orderCandidates(std::vector<CardMove>& candidates) const;
  CardMove playBombAnswer(const CardMove& answer);
  bool planWithout(int groupIndex) const;

  bool arePartners(int a, int b) const { return seats_[a].role == seats_[b].role; }
  int cardsOf(int seat) const { return seat >= 0 && seat < 3 ? seats_[seat].cardCount : 0; }
  int nextSeat() const { return (seat_ + 1) % 3; }
  int thirdSeat() const { return (seat_ + 2) % 3; }
  bool nextIsPartnerHolding(int cards) const {
    return arePartners(seat_, nextSeat()) && cardsOf(nextSeat()) == cards;
  }
  int opponentsLeastCards() const;

  SeatState seats_[3];
  int lastSeat_ = -1;
  int32_t playedCards_[kMaxPlayedCards];
  int playedCount_ = 0;
  int landlordSeat_ = -1;
  int seat_ = 0;
  bool hint_ = false;
  RandomSource& random_;
};
