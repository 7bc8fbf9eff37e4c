-- The rules of the three-seat landlord game, without drawing: dealing,
-- bids, whose turn it is, legal plays (asked of the native "ai" module)
-- and the round's score.

require "ai"

local rules = {}

rules.BIDS = {30, 60, 120, 240}
rules.BOMB, rules.ROCKET = 10, 11
local RANK_NAMES = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2"}

-- A card's strength for sorting: rank first, jokers above the "2".
function rules.strength(code)
  if code >= 52 then return 13 * 4 + code - 52 end
  return code
end

function rules.sortHand(hand)
  table.sort(hand, function(a, b) return rules.strength(a) > rules.strength(b) end)
  return hand
end

function rules.cardName(code)
  if code == 52 then return "small joker" end
  if code == 53 then return "big joker" end
  return RANK_NAMES[math.floor(code / 4) + 1]
end

function rules.describe(cards)
  if #cards == 0 then return "pass" end
  local names = {}
  for i, code in ipairs(cards) do names[i] = rules.cardName(code) end
  return table.concat(names, " ")
end

-- A shuffled deck from a seed of the game's own, so a round can be replayed.
function rules.shuffle(seed)
  local deck = {}
  for code = 0, 53 do deck[#deck + 1] = code end
  local state = seed % 2147483647
  if state <= 0 then state = state + 2147483646 end
  for i = #deck, 2, -1 do
    state = (state * 16807) % 2147483647
    local j = state % i + 1
    deck[i], deck[j] = deck[j], deck[i]
  end
  return deck
end

-- A new round: three hands of 17 and the three hidden cards.
function rules.deal(seed, firstBidder)
  local deck = rules.shuffle(seed)
  local round = {hands = {{}, {}, {}}, hidden = {}, played = {}, bid = 0, landlord = 0, bombs = 0,
                 firstBidder = firstBidder, lastSeat = 0, lastCards = {}, turn = 0, passes = 0}
  for i = 1, 51 do table.insert(round.hands[(i - 1) % 3 + 1], deck[i]) end
  for i = 52, 54 do table.insert(round.hidden, deck[i]) end
  for seat = 1, 3 do rules.sortHand(round.hands[seat]) end
  return round
end

function rules.nextSeat(seat) return seat % 3 + 1 end

-- The bid a seat is asked for now: the next step above the highest so far.
function rules.askedBid(round)
  for _, bid in ipairs(rules.BIDS) do
    if bid > round.bid then return bid end
  end
  return nil
end

function rules.computerBids(round, seat)
  local asked = rules.askedBid(round)
  return asked ~= nil and ai.can_bid(round.hands[seat], asked) == true
end

function rules.takeBid(round, seat)
  round.bid = rules.askedBid(round)
  round.landlord = seat
end

-- The landlord takes the hidden cards and leads.
function rules.settleLandlord(round)
  if round.landlord == 0 then
    -- Nobody bid: the first bidder carries the lowest stake.
    round.landlord, round.bid = round.firstBidder, rules.BIDS[1]
  end
  for _, code in ipairs(round.hidden) do table.insert(round.hands[round.landlord], code) end
  rules.sortHand(round.hands[round.landlord])
  round.roles = {2, 2, 2}
  round.roles[round.landlord] = 1
  round.turn = round.landlord
end

local function draft(round, hands, seat, hint)
  return ai.get_draft_cards(hands[1], hands[2], hands[3], round.played, round.roles, round.lastSeat,
                            round.lastCards, seat, hint)
end

-- The seat's own table must answer: the last play came back round to it.
function rules.leads(round, seat)
  return round.lastSeat == 0 or round.lastSeat == seat
end

-- The play the "ai" module picks for a seat (no cards: pass) and its kind.
function rules.choose(round, seat, hint)
  local move = draft(round, round.hands, seat, hint or false)
  if not move then return {}, 0 end
  return move.cards, move.type
end

local function sameCards(a, b)
  if #a ~= #b then return false end
  local seen = {}
  for _, code in ipairs(a) do seen[code] = true end
  for _, code in ipairs(b) do if not seen[code] then return false end end
  return true
end

-- Whether the cards are a play the table takes from the seat: one kind of
-- hand, and above the last play unless the seat leads. The "ai" module
-- judges it: asked to play from a hand of just these cards, it plays them
-- all only when they form one such play.
function rules.isLegal(round, seat, cards)
  if #cards == 0 then return not rules.leads(round, seat) end
  local hands = {round.hands[1], round.hands[2], round.hands[3]}
  hands[seat] = cards
  local move = draft(round, hands, seat, not rules.leads(round, seat))
  if move == nil or not sameCards(move.cards, cards) then return false, 0 end
  return true, move.type
end

local function removeCards(hand, cards)
  local gone = {}
  for _, code in ipairs(cards) do gone[code] = true end
  for i = #hand, 1, -1 do
    if gone[hand[i]] then table.remove(hand, i) end
  end
end

-- Applies a seat's play (or pass); gives the kind of play the module saw.
function rules.apply(round, seat, cards, kind)
  if #cards == 0 then
    round.passes = round.passes + 1
    if round.passes >= 2 then
      -- Both others passed: the table is cleared and the last player leads.
      round.lastSeat, round.lastCards, round.passes = 0, {}, 0
    end
  else
    removeCards(round.hands[seat], cards)
    for _, code in ipairs(cards) do table.insert(round.played, code) end
    round.lastSeat, round.lastCards, round.passes = seat, cards, 0
    if kind == rules.BOMB or kind == rules.ROCKET then round.bombs = round.bombs + 1 end
  end
  round.turn = rules.nextSeat(seat)
end

function rules.winner(round)
  for seat = 1, 3 do
    if #round.hands[seat] == 0 then return seat end
  end
  return 0
end

-- Each seat's gain: the stake is the bid doubled per bomb; the landlord
-- wins or loses it from each of the two others, so the gains add up to 0.
function rules.score(round)
  local stake = round.bid * 2 ^ round.bombs
  local landlordWon = rules.winner(round) == round.landlord
  local gains = {}
  for seat = 1, 3 do
    local sign = landlordWon and 1 or -1
    gains[seat] = seat == round.landlord and 2 * stake * sign or -stake * sign
  end
  return gains, stake
end

return rules
