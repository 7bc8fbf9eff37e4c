local ai = require("ai")
local t = dofile(AI_TEST_DIR .. "/support.lua")

-- Both jokers and a "2" score 10: any bid below 240.
local strong = t.cards("x X 2 5 7 9")
t.eq(ai.can_bid(strong, 239), true, "strong hand below its limit")
t.eq(ai.can_bid(strong, 240), false, "the limit itself")
t.eq(ai.can_bid(t.cards("8 8 8 8 3"), 59), true, "a bomb below 60")
t.eq(ai.can_bid(t.cards("8 8 8 8 3"), 60), false, "a bomb at 60")
t.eq(ai.can_bid(t.cards("3 4 5"), 0), false, "nothing scored")

-- A bid that is not a number reads as 0; numbers are truncated.
t.eq(ai.can_bid(t.cards("X 4"), "big"), true, "asked as text")
t.eq(ai.can_bid(t.cards("X 4"), 29.9), true, "asked truncated")
t.eq(ai.can_bid(t.cards("X 4"), 1e300), false, "asked far too large")

-- Entries that are not numbers are skipped.
t.eq(ai.can_bid({52, "53", 53, true}, 119), true, "mixed entries: both jokers")
t.eq(ai.can_bid({52, "53", true}, 119), false, "mixed entries: the text is no card")

-- Wrong calls return no value at all.
t.eq(t.count(ai.can_bid(strong)), 0, "one argument")
t.eq(t.count(ai.can_bid(strong, 1, 2)), 0, "three arguments")
t.eq(t.count(ai.can_bid("cards", 1)), 0, "cards not a table")
t.eq(t.count(ai.can_bid(nil, 1)), 0, "cards nil")
