-- Helpers shared by the "ai" script tests.
local support = {}

local rankOf = { ["3"] = 0, ["4"] = 1, ["5"] = 2, ["6"] = 3, ["7"] = 4, ["8"] = 5, ["9"] = 6,
  ["10"] = 7, J = 8, Q = 9, K = 10, A = 11, ["2"] = 12 }

-- "3 3 x X" -> card codes, each repeat of a rank in the next suit; `used`
-- may be shared between calls so hands never share a code.
function support.cards(text, used)
  used = used or {}
  local out = {}
  for token in text:gmatch("%S+") do
    if token == "x" then out[#out + 1] = 52
    elseif token == "X" then out[#out + 1] = 53
    else
      local r = assert(rankOf[token], "unknown rank " .. token)
      used[r] = (used[r] or 0)
      out[#out + 1] = r * 4 + used[r]
      used[r] = used[r] + 1
    end
  end
  return out
end

-- n codes from the top of the deck down that `taken` does not hold.
function support.filler(n, taken)
  local out, code = {}, 51
  while #out < n and code >= 0 do
    if not taken[code] then
      taken[code] = true
      out[#out + 1] = code
    end
    code = code - 1
  end
  return out
end

local names = { [0] = "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2" }
function support.spell(codes)
  local out = {}
  for i, c in ipairs(codes) do
    out[i] = c == 53 and "X" or c == 52 and "x" or names[math.floor(c / 4)]
  end
  return table.concat(out, " ")
end

function support.count(...) return select("#", ...) end

function support.eq(actual, expected, what)
  if actual ~= expected then
    error(string.format("%s: expected %s, got %s", what, tostring(expected), tostring(actual)), 2)
  end
end

return support
