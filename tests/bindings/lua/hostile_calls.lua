-- Calls every bound method as a hostile script would: wrong types, NaN,
-- huge numbers, empty and very long strings, tables of the wrong shape and
-- objects of the wrong class, each call protected. The methods come from the
-- binding generator's listing, so new bindings are called as they land.
--
-- HOSTILE_METHODS  the listing (class base method kind argument-counts)
-- HOSTILE_MANUAL_METHODS  the hand-written methods, listed the same way
-- HOSTILE_CHECKED_METHODS  the checked bindings, listed the same way; their
--                  plain functions (kind "function") are called without a
--                  receiver, from their module ("_G" for the global one)
-- HOSTILE_PROGRESS a file that gets "class.method" before each method's
--                  calls and "done" at the end: a crash names its method
-- HOSTILE_SKIP     "class.method" names (comma-separated) not to call again
-- HOSTILE_RAISED   optional: a file that gets, at the end, the methods that
--                  raised an error for a wrong self (the others must log one
--                  line for it)

local progress = assert(io.open(os.getenv("HOSTILE_PROGRESS"), "a"))
local function note(text)
  progress:write(text, "\n")
  progress:flush()
end

-- Methods that end or restart the program: calling them ends the walk.
local ending = {
  ["cc.Director.endToLua"] = true,
  ["cc.Director.popToSceneStackLevel"] = true,  -- level 0 ends the Director
  ["cc.GLViewProtocol.end"] = true,
}
-- Methods that, told so by their last argument, hand the caller the
-- reference the object held: a script must release it, so the walk calls
-- them without that argument and leaks nothing the engine would not.
local handsOverReference = {
  ["CCArray.removeLastObject"] = true,
  ["CCArray.removeObject"] = true,
  ["CCArray.removeObjectAtIndex"] = true,
}
local skipped = {}
for name in string.gmatch(os.getenv("HOSTILE_SKIP") or "", "[^,]+") do
  skipped[name] = true
end

local classes, order = {}, {}
local lines = {}
for _, listing in ipairs({os.getenv("HOSTILE_METHODS"), os.getenv("HOSTILE_MANUAL_METHODS"),
                          os.getenv("HOSTILE_CHECKED_METHODS")}) do
  for line in io.lines(listing) do lines[#lines + 1] = line end
end
for _, line in ipairs(lines) do
  local class, base, method, kind, counts = line:match("^(%S+) (%S+) (%S+) (%S+) (%S+)$")
  if class then
    if not classes[class] then
      classes[class] = {base = base ~= "-" and base or nil, methods = {}}
      order[#order + 1] = class
    end
    local arities = {}
    for count in counts:gmatch("%d+") do arities[#arities + 1] = tonumber(count) end
    table.insert(classes[class].methods, {name = method, kind = kind, arities = arities})
  end
end

local function classTable(name)
  local value = _G
  for part in name:gmatch("[^.]+") do
    value = type(value) == "table" and value[part] or nil
  end
  return value
end

-- A live object of the class from its own argument-less factories.
local function specimenOf(name)
  local class = classTable(name)
  if type(class) ~= "table" then return nil end
  for _, factory in ipairs({"getInstance", "create", "new"}) do
    if type(class[factory]) == "function" then
      local ok, object = pcall(class[factory], class)
      if ok and type(object) == "userdata" then return object end
    end
  end
  return nil
end

-- The class's own object or, failing that, one of a class derived from it.
local function selfFor(name, specimens)
  if specimens[name] then return specimens[name] end
  for _, other in ipairs(order) do
    local base = classes[other].base
    while base do
      if base == name and specimens[other] then return specimens[other] end
      base = classes[base] and classes[base].base
    end
  end
  return nil
end

local long = string.rep("x", 65536)
local function hostileValues(wrongObject, someNode)
  return {
    false, true, 0, -1, 0 / 0, 1 / 0, -1 / 0, 2 ^ 31, 2 ^ 31 - 1, 2 ^ 32, 0xFFFFFFFF, -2 ^ 31 - 1, 2 ^ 53,
    -2 ^ 63, 1e308,
    "", long, "\0\255%s%n../..", {}, {1, 2, 3},
    {x = 0 / 0, y = 1 / 0, width = -1, height = 2 ^ 40, r = 300, g = -1, b = 0 / 0, a = "x", [1] = {}},
    function() end, coroutine.create(function() end),
    wrongObject or false, someNode or false,
  }
end

local calls = 0
local function callWith(fn, receiver, values, arity, first)
  local args = {}
  for i = 1, arity do
    args[i] = values[(first + i - 2) % #values + 1]
  end
  calls = calls + 1
  if receiver == nil then
    return pcall(fn, unpack(args, 1, arity))
  end
  return pcall(fn, receiver, unpack(args, 1, arity))
end
local raised = {}

local director = cc.Director:getInstance()
-- A running scene, so that the frames between classes draw something.
director:runWithScene(cc.Scene:create())

for _, name in ipairs(order) do
  local class = classTable(name)
  -- Fresh objects per class: the frame below lets go of the last ones.
  local specimens = {}
  for _, other in ipairs(order) do
    specimens[other] = specimenOf(other)
  end
  local wrongObject = name == "cc.Director" and specimens["cc.Texture2D"] or director
  -- A node of its own, not the receiver: a node made its own user object or
  -- child would be a reference loop the script made, a leak but no fault.
  local values = hostileValues(wrongObject, cc.Node:create())
  for _, method in ipairs(classes[name].methods) do
    local full = name .. "." .. method.name
    local fn = type(class) == "table" and class[method.name]
    if type(fn) == "function" and not ending[full] and not skipped[full] then
      note(full)
      local receiver = class
      if method.kind == "instance" then
        receiver = selfFor(name, specimens) or class
      elseif method.kind == "function" then
        receiver = nil
      end
      local arities = method.arities
      if handsOverReference[full] then arities = {arities[1]} end
      for _, arity in ipairs(arities) do
        -- Argument-less forms get one stray argument: they must ignore it
        -- (unless that argument would be the flag that hands a reference over).
        local count = handsOverReference[full] and arity or math.max(arity, 1)
        for first = 1, #values do
          callWith(fn, receiver, {values[first]}, count, 1)
          callWith(fn, receiver, values, count, first)
        end
        if method.kind == "instance" then
          for _, wrongSelf in ipairs({false, 1, "self", {}, wrongObject}) do
            if not callWith(fn, wrongSelf, {false}, arity, 1) then raised[full] = true end
          end
        end
      end
    end
  end
  -- A frame with whatever state the calls left, and the pool drained. A
  -- frame interval of years is what the calls asked for, not a fault: the
  -- program's own frames come back to the usual rate.
  note(name .. " (frame)")
  if not director:getOpenGLView() then
    note("the window is gone after the calls of " .. name)
    break
  end
  director:mainLoop()
  director:setAnimationInterval(1 / 60)
end

local raisedPath = os.getenv("HOSTILE_RAISED")
if raisedPath and raisedPath ~= "" then
  local out = assert(io.open(raisedPath, "w"))
  for name in pairs(raised) do out:write(name, "\n") end
  out:close()
end
note("done " .. calls)
progress:close()
director:endToLua()
