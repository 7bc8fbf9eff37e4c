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
--                  calls, "class (frame)" before the frames after a class,
--                  "no frame after class" for each class whose frames did
--                  not draw, and "done <calls> <frames>" at the end: a crash
--                  names its method
-- HOSTILE_SKIP     "class.method" names (comma-separated) not to call again
-- HOSTILE_RAISED   optional: a file that gets, at the end, the methods that
--                  raised an error for a wrong self (the others must log one
--                  line for it)

local shared = dofile(os.getenv("HOSTILE_SCRIPT"):match("^(.*/)") .. "hostile_walk.lua")
local note, ending, skipped = shared.note, shared.ending, shared.skipped

-- Methods that, told so by their last argument, hand the caller the
-- reference the object held: a script must release it, so the walk calls
-- them without that argument and leaks nothing the engine would not.
local handsOverReference = {
  ["CCArray.removeLastObject"] = true,
  ["CCArray.removeObject"] = true,
  ["CCArray.removeObjectAtIndex"] = true,
}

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

-- What the calls made or set is shown (a node) or run (an action) on a
-- node of the running scene until the class's frames.
local stage
local director = cc.Director:getInstance()
local function keep(made) shared.keep(made, stage) end

local calls = 0
local function callWith(fn, receiver, values, arity, first)
  local args = {}
  for i = 1, arity do
    args[i] = values[(first + i - 2) % #values + 1]
  end
  calls = calls + 1
  local results
  if receiver == nil then
    results = {pcall(fn, unpack(args, 1, arity))}
  else
    results = {pcall(fn, receiver, unpack(args, 1, arity))}
  end
  if results[1] then keep(results[2]) end
  return results[1]
end
local raised = {}

-- A scene with a physics world, so that the frames between classes draw
-- and step whatever the calls left behind; frames that drew are counted by
-- a node of it. The Director's calls may clean it up or replace it: then
-- the walk goes on in a fresh one.
local currentScene
local function freshScene()
  local scene = cc.Scene:createWithPhysics()
  currentScene = scene
  shared.countFrames(scene)
  if director:getRunningScene() then
    director:replaceScene(scene)
  else
    director:runWithScene(scene)
  end
end
freshScene()
-- Frames at the usual rate until one steps the scene. A paused or stopped
-- Director, or an interval of years, is what the calls asked for, not a
-- fault.
local function someFrames()
  director:resume()
  director:startAnimation()
  director:setAnimationInterval(1 / 60)
  return shared.stepUntilDrawn()
end
-- Methods that pop a scene get one pushed before each call: the last
-- scene popped ends the Director.
local popsScene = {
  ["cc.Director.popScene"] = true,
  ["cc.Director.popToRootScene"] = true,
}
local undrawn = {}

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
  stage = cc.Node:create()
  ;(director:getRunningScene() or currentScene):addChild(stage)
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
      if popsScene[full] then
        local pop = fn
        fn = function(...)
          director:pushScene(cc.Scene:create())
          return pop(...)
        end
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
  keep(selfFor(name, specimens))
  -- Frames with whatever state the calls left, and the pool drained.
  note(name .. " (frame)")
  if not director:getOpenGLView() then
    note("the window is gone after the calls of " .. name)
    break
  end
  if not someFrames() then
    freshScene()
    if not someFrames() then undrawn[#undrawn + 1] = name end
  end
  pcall(function()
    stage:stopAllActions()
    stage:removeFromParent()
  end)
end

local raisedPath = os.getenv("HOSTILE_RAISED")
if raisedPath and raisedPath ~= "" then
  local out = assert(io.open(raisedPath, "w"))
  for name in pairs(raised) do out:write(name, "\n") end
  out:close()
end
for _, name in ipairs(undrawn) do note("no frame after " .. name) end
shared.finish(calls)
