-- string.pack / string.unpack as scripts use them for binary records.
require "lpack"

local function bytes(s)
  local out = {}
  for i = 1, #s do out[i] = s:byte(i) end
  return table.concat(out, ",")
end

local function check(label, got, want)
  if got ~= want then
    error(string.format("%s: got %s, want %s", label, tostring(got), tostring(want)), 2)
  end
end

-- Byte layout of numbers and length prefixes in each order.
local packCases = {
  {">H", {258}, "1,2"},
  {"<H", {258}, "2,1"},
  {"H", {258}, "2,1"},                         -- each call starts little-endian
  {">i", {-2}, "255,255,255,254"},
  {"c b", {-1, 255}, "255,255"},
  {"b", {256 + 7}, "7"},                       -- cut to the item's width
  {"I", {4294967295}, "255,255,255,255"},
  {"l L", {-1, 1}, "255,255,255,255,1,0,0,0"},  -- "l" and "L" are 4 bytes
  {">P", {"ab"}, "0,2,97,98"},
  {"<a", {"x"}, "1,0,0,0,120"},
  {"z", {"ab"}, "97,98,0"},
  {"A3", {"a", "bc", ""}, "97,98,99"},
  {"b0", {}, ""},
  {">b2<H", {1, 2, 3}, "1,2,3,0"},             -- the order switches mid-format
}
for _, case in ipairs(packCases) do
  check("pack " .. case[1], bytes(string.pack(case[1], unpack(case[2]))), case[3])
end

-- A 300-byte string keeps all its bytes behind a length byte cut to 8 bits.
local long = string.rep("x", 300)
local packed = string.pack("p", long)
check("p length byte", packed:byte(1), 44)
check("p body", #packed, 301)

-- Round trips of every number kind, in both orders.
local roundTrips = {
  {"c", -128}, {"b", 200}, {"h", -30000}, {"H", 65535}, {"i", -2147483648},
  {"I", 4000000000}, {"f", 1.5}, {"d", 1 / 3}, {"n", -2.25e300},
}
for _, case in ipairs(roundTrips) do
  for _, order in ipairs({"<", ">"}) do
    local format = order .. case[1]
    local position, value = string.unpack(string.pack(format, case[2]), format)
    check("round trip " .. format, value, case[2])
    check("position " .. format, position, #string.pack(format, case[2]) + 1)
  end
end

-- Strings and positions.
local position, text = string.unpack(string.pack("z", "ab"), "z")
check("z position", position, 4)
check("z text", text, "ab")

local p1, a, b = string.unpack(string.pack(">P a", "hello", "w"), ">P a")
check("prefixed strings", a .. "|" .. b, "hello|w")
check("prefixed position", p1, 2 + 5 + 4 + 1 + 1)

local p2, first, second = string.unpack("\1\2\3\4", "b2", 3)
check("start offset", first * 10 + second, 34)
check("start offset position", p2, 5)

-- Running out of data is not an error: what was read comes back.
local p3, v3 = string.unpack("abc", "i")
check("short i position", p3, 1)
check("short i value", v3, nil)

local p4, v4 = string.unpack("abc", "A2")
check("A2 position", p4, 3)
check("A2 value", v4, "ab")

local p5, v5 = string.unpack("abc", "A0")
check("A0 position", p5, 1)
check("A0 value", v5, "")

local p6, x, y = string.unpack("\5\6\7", "b b i b")
check("stops at the short item", p6 .. ":" .. x .. ":" .. y, "3:5:6")

local p7, v7 = string.unpack("\9abc", "p")
check("prefix longer than data", p7, 1)
check("prefix longer than data value", v7, nil)

local p8, v8 = string.unpack("ab", "z")
check("z without terminator", v8, "ab")
check("z without terminator position", p8, 4)

-- Starts outside the data read nothing past its ends.
check("start past the end", select("#", string.unpack("ab", "b", 10)), 1)
check("start past the end position", (string.unpack("ab", "b", 10)), 10)
local p9, v9 = string.unpack("ab", "b", -5)
check("start before the data", v9, 97)
check("start before the data position", p9, 2)
local p10, v10 = string.unpack("ab", "b", 0 / 0)
check("NaN start reads from the beginning", v10, 97)
check("NaN start position", p10, 2)
check("huge start reads nothing", select("#", string.unpack("ab", "b", 2 ^ 70)), 1)

-- Unknown letters raise the argument error in both directions.
for _, call in ipairs({
  function() return string.pack("bq", 1) end,
  function() return string.unpack("abc", "bq") end,
}) do
  local ok, message = pcall(call)
  check("bad code fails", ok, false)
  if not message:find("bad code `q'", 1, true) then error("unexpected message: " .. message) end
end

-- A missing value is the standard argument error, not a crash.
local ok, message = pcall(string.pack, "bb", 1)
check("missing value fails", ok, false)
if not message:find("bad argument #3", 1, true) then error("unexpected message: " .. message) end

-- A huge count cannot overflow the Lua stack.
local okHuge = pcall(string.unpack, string.rep("\0", 100000), "b100000")
check("huge count raises or returns", type(okHuge), "boolean")
