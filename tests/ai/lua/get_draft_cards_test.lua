local ai = require("ai")
local t = dofile(AI_TEST_DIR .. "/support.lua")

local LANDLORD, FARMER = 1, 2
local roles = { LANDLORD, FARMER, FARMER }

-- Spells the mover's hand and the last play, and fills the other seats
-- with cards of their own.
local function deal(spec)
  local used, taken = {}, {}
  local hands = {}
  for i = 1, 3 do
    if type(spec[i]) == "string" then
      hands[i] = t.cards(spec[i], used)
      for _, c in ipairs(hands[i]) do taken[c] = true end
    end
  end
  local last = t.cards(spec.last or "", used)
  for _, c in ipairs(last) do taken[c] = true end
  for i = 1, 3 do
    if type(spec[i]) == "number" then hands[i] = t.filler(spec[i], taken) end
  end
  return hands, last
end

local function draft(spec, ...)
  local hands, last = deal(spec)
  return ai.get_draft_cards(hands[1], hands[2], hands[3], last, spec.roles or roles,
                            spec.lastSeat or 0, last, spec.seat, ...)
end

-- Leading with one group left plays it, as a table of the answer.
local lead = draft({ "3 4 5 6 7", 10, 10, seat = 1 })
t.eq(t.spell(lead.cards), "3 4 5 6 7", "lead cards")
t.eq(lead.type, 5, "lead type")
t.eq(lead.max_value, 4, "lead value")

-- No last seat: the seat leads, whatever the last cards hold.
local free = draft({ "9 9", 10, 10, seat = 1, last = "2 2 2 2", lastSeat = 0 })
t.eq(t.spell(free.cards), "9 9", "lead with stale last cards")

-- Eight arguments behave as a ninth false.
local function answer(...) return draft({ 1, 2, "4 6 10 K K A", seat = 3, lastSeat = 2, last = "8" }, ...) end
local eight, nine, nilHint = answer(), answer(false), answer(nil)
t.eq(t.spell(eight.cards), "A", "overtaking a partner before the landlord's last card")
t.eq(t.spell(nine.cards), t.spell(eight.cards), "hint false")
t.eq(t.spell(nilHint.cards), t.spell(eight.cards), "hint nil")
t.eq(eight.weight, 0, "overtaking single weight")

-- A hint asks for the lowest answer instead.
local hinted = answer(true)
t.eq(t.spell(hinted.cards), "10", "hint")

-- A pass: empty cards, every other key 0.
local pass = draft({ 1, 2, "4 6 10 K K A", seat = 3, lastSeat = 2, last = "X" })
t.eq(#pass.cards, 0, "pass cards")
t.eq(pass.type, 0, "pass type")
t.eq(pass.weight, 0, "pass weight")
t.eq(pass.max_value, 0, "pass value")

-- Answering an opponent's single while it holds one card: the bomb first.
local bomb = draft({ "7 7 7 7 9 K", 10, 1, seat = 1, lastSeat = 3, last = "5" })
t.eq(t.spell(bomb.cards), "7 7 7 7", "bomb against the last card")
t.eq(bomb.type, 10, "bomb type")
t.eq(bomb.max_value, 500, "bomb value")
