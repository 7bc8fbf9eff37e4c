-- Nothing from the scripts reaches the decision's fixed tables unchecked:
-- every bad argument makes the call return no value.
local ai = require("ai")
local t = dofile(AI_TEST_DIR .. "/support.lua")

local function range(from, to)
  local out = {}
  for c = from, to do out[#out + 1] = c end
  return out
end

local good = {
  range(0, 16), range(17, 33), range(34, 50), {}, { 1, 2, 2 }, 0, {}, 1,
}
local function call(changes, count)
  local args = {}
  for i = 1, 9 do args[i] = good[i] end
  for i, v in pairs(changes) do args[i] = v end
  if changes.none then args[changes.none] = nil end
  return ai.get_draft_cards(unpack(args, 1, count or 8))
end

assert(type(call({})) == "table", "the untouched request answers")

local cases = {
  { "hand of 21 cards", { [1] = range(0, 20) } },
  { "code 54", { [2] = { 17, 54 } } },
  { "code -1", { [3] = { -1 } } },
  { "code far out of range", { [1] = { 1e300 } } },
  { "code NaN", { [1] = { 0 / 0 } } },
  { "duplicate code", { [1] = { 5, 5 } } },
  { "five of a rank", { [1] = { 0, 1, 2, 3, 0 } } },
  { "played list of 55", { [4] = range(0, 54) } },
  { "played duplicate", { [4] = { 51, 51 } } },
  { "last play of 21", { [6] = 1, [7] = range(0, 20) } },
  { "last play code 99", { [6] = 1, [7] = { 99 } } },
  { "roles of two", { [5] = { 1, 2 } } },
  { "roles of four", { [5] = { 1, 2, 2, 2 } } },
  { "no landlord", { [5] = { 2, 2, 2 } } },
  { "two landlords", { [5] = { 1, 1, 2 } } },
  { "seat 0", { [8] = 0 } },
  { "seat 4", { [8] = 4 } },
  { "seat as text", { [8] = "1" } },
  { "last seat 4", { [6] = 4 } },
  { "last seat -1", { [6] = -1 } },
  { "last seat nil", { none = 6 } },
  { "hand not a table", { [2] = "cards" } },
  { "played not a table", { [4] = 7 } },
  { "last cards not a table", { [7] = false } },
}
for _, case in ipairs(cases) do
  t.eq(t.count(call(case[2])), 0, case[1])
end

t.eq(t.count(call({ [9] = "yes" }, 9)), 0, "hint of another type")
t.eq(t.count(call({}, 7)), 0, "seven arguments")
t.eq(t.count(ai.get_draft_cards(unpack(good, 1, 8), false, 1)), 0, "ten arguments")

-- can_bid guards its hand the same way.
t.eq(t.count(ai.can_bid(range(0, 20), 1)), 0, "bid hand of 21")
t.eq(t.count(ai.can_bid({ 0, 0 }, 1)), 0, "bid duplicate")
t.eq(t.count(ai.can_bid({ 54 }, 1)), 0, "bid code 54")
t.eq(t.count(ai.can_bid({ 53, -1 }, 1)), 0, "bid code -1")
