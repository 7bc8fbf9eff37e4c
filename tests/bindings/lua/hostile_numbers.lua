-- Calls every bound overload that takes a number with well-formed arguments
-- but one: that one gets NaN, an infinity, a negative number, 0, 2^31, 2^32-1
-- or -2^31-1, directly or in every field of its table. The fields scripts
-- write on hand-written classes (kind "field") are set the same way. A call once with every
-- number at the same edge reaches counts times sizes. What the calls make is
-- shown and run, and each class's calls end in a frame, so state a setter
-- let through is drawn and stepped too.
--
-- HOSTILE_SIGNATURES  the generator's listing (owner name kind forms...)
-- HOSTILE_METHODS     the method listing (class base method kind counts),
--                     read for the bases: an argument of a class takes an
--                     object of a class derived from it
-- HOSTILE_PROGRESS    a file that gets "owner.name" before each function's
--                     calls and "done" at the end: a crash names its function
-- HOSTILE_SKIP        "owner.name" names (comma-separated) not to call again,
--                     and owners whose frame crashed, not to walk again

local shared = dofile(os.getenv("HOSTILE_SCRIPT"):match("^(.*/)") .. "hostile_walk.lua")
local note, ending, skipped = shared.note, shared.ending, shared.skipped

-- Methods that, told so by their last argument, hand the caller the
-- reference the array held: a script must release it, so they are called
-- without that argument.
local handsOverReference = {
  ["CCArray.removeObjectAtIndex"] = true,
  ["CCArray.replaceObjectAtIndex"] = true,
}

local bases, classNames = {}, {}
for line in io.lines(os.getenv("HOSTILE_METHODS")) do
  local class, base = line:match("^(%S+) (%S+) ")
  if class and line:sub(1, 1) ~= "#" and bases[class] == nil then
    bases[class] = base ~= "-" and base or false
    classNames[#classNames + 1] = class
  end
end

local owners, byOwner = {}, {}
for line in io.lines(os.getenv("HOSTILE_SIGNATURES")) do
  if line:sub(1, 1) ~= "#" then
    local owner, name, kind, rest = line:match("^(%S+) (%S+) (%S+) ?(.*)$")
    if owner then
      local forms = {}
      for form in rest:gmatch("%S+") do forms[#forms + 1] = form:gsub("^%?", "") end
      if not byOwner[owner] then
        byOwner[owner] = {}
        owners[#owners + 1] = owner
      end
      table.insert(byOwner[owner], {name = name, kind = kind, forms = forms})
    end
  end
end

local function lookup(name)
  if name == "_G" then return _G end
  local value = _G
  for part in name:gmatch("[^.]+") do
    value = type(value) == "table" and value[part] or nil
  end
  return value
end

local function derivesFrom(class, ancestor)
  while class do
    if class == ancestor then return true end
    class = bases[class]
  end
  return false
end

-- Objects from the classes' own argument-less factories or, failing those,
-- their creators given well-formed arguments, made afresh for each owner:
-- the calls before may have left the last ones in any state.
local specimens
local wellFormed
-- The scene the walk runs in (made below, once the Director is at hand).
local physicsScene
-- Objects only another object hands out.
local handedOut = {
  -- The running scene's own, so that what the calls set is stepped too.
  ["cc.PhysicsWorld"] = function() return physicsScene:getPhysicsWorld() end,
}
local function madeOf(name)
  if handedOut[name] then
    local ok, object = pcall(handedOut[name])
    return ok and object or nil
  end
  local class = lookup(name)
  if type(class) ~= "table" then return nil end
  for _, factory in ipairs({"getInstance", "create", "new"}) do
    if type(class[factory]) == "function" then
      local ok, object = pcall(class[factory], class)
      if ok and type(object) == "userdata" then return object end
    end
  end
  for _, signature in ipairs(byOwner[name] or {}) do
    if signature.kind == "static" and signature.name:match("^create") then
      local object = wellFormed(class, signature)
      if type(object) == "userdata" then return object end
    end
  end
  return nil
end
-- An object of the class or, failing that, of a class derived from it.
local function freshOf(name)
  local made = madeOf(name)
  for _, other in ipairs(classNames) do
    if made then break end
    if other ~= name and derivesFrom(other, name) then made = madeOf(other) end
  end
  return made
end
-- The arguments' objects, one per class and owner. The receiver is never
-- one of them: a node made its own child or user object would be a
-- reference loop the script made, a leak but no fault.
local function specimenOf(name)
  if specimens[name] == nil then
    specimens[name] = false  -- creators that need each other's objects get none
    specimens[name] = freshOf(name) or false
  end
  return specimens[name] or nil
end

local function points(n) return {{x = n, y = n}, {x = n + 1, y = n}, {x = n, y = n + 2}, {x = n + 3, y = n + 1}} end
local function filled(n, count)
  local list = {}
  for i = 1, count do list[i] = n end
  return list
end
-- Each form's value built from one number: 1 gives a well-formed argument,
-- an edge number the hostile one. Forms without numbers ignore it.
local builders = {
  num = function(n) return n end, len = function(n) return n end, value = function(n) return n end,
  vec2 = function(n) return {x = n, y = n} end,
  vec3 = function(n) return {x = n, y = n, z = n} end,
  vec4 = function(n) return {x = n, y = n, z = n, w = n} end,
  size = function(n) return {width = n, height = n} end,
  rect = function(n) return {x = n, y = n, width = n, height = n} end,
  c3b = function(n) return {r = n, g = n, b = n} end,
  c4b = function(n) return {r = n, g = n, b = n, a = n} end,
  c4f = function(n) return {r = n, g = n, b = n, a = n} end,
  mat4 = function(n) return filled(n, 16) end,
  affine = function(n) return {a = n, b = n, c = n, d = n, tx = n, ty = n} end,
  blend = function(n) return {src = n, dst = n} end,
  intvec = function(n) return filled(n, 4) end, floatvec = function(n) return filled(n, 4) end,
  floats = function(n) return filled(n, 4) end, ints = function(n) return filled(n, 4) end,
  points = points,
  ttf = function(n) return {fontFilePath = "", fontSize = n, outlineSize = n} end,
  fontdef = function(n) return {fontSize = n, dimensions = {width = n, height = n}} end,
  material = function(n) return {density = n, restitution = n, friction = n} end,
}
local fixed = {
  bool = function() return false end, str = function() return "" end, fn = function() return function() end end,
  tbl = function() return {} end, strvec = function() return {""} end, vmap = function() return {} end,
  vvec = function() return {} end, imap = function() return {} end,
  any = function() return nil end, ["nil"] = function() return nil end,
}
local function carriesNumbers(form) return builders[form] ~= nil end

local function valueOf(form, n)
  if builders[form] then return builders[form](n) end
  if fixed[form] then return fixed[form]() end
  local kind, class = form:match("^(%a+):(.+)$")
  if kind == "obj" then return specimenOf(class) end
  if kind == "objs" then return {specimenOf(class)} end
  return nil
end

local edges = {0 / 0, 1 / 0, -1 / 0, -1, 0, 2 ^ 31, 2 ^ 32 - 1, -2 ^ 31 - 1}

local director = cc.Director:getInstance()
-- A scene with a physics world: bodies the calls make and set are stepped.
physicsScene = cc.Scene:createWithPhysics()
director:runWithScene(physicsScene)
shared.countFrames(physicsScene)

-- What a call made is shown (a node) or run (an action) until the frame.
local stage
local function keep(made) shared.keep(made, stage) end

local calls = 0
local function callWith(fn, receiver, args, count)
  calls = calls + 1
  local results
  if receiver == nil then
    results = {pcall(fn, unpack(args, 1, count))}
  else
    results = {pcall(fn, receiver, unpack(args, 1, count))}
  end
  if results[1] then keep(results[2]) end
end

-- A field a script writes, as a setter.
local function fieldSetter(name)
  return function(object, value) object[name] = value end
end

-- The object a creator makes from well-formed arguments, if any.
function wellFormed(class, signature)
  local fn = type(class) == "table" and class[signature.name]
  if type(fn) ~= "function" then return nil end
  local args = {}
  for i, form in ipairs(signature.forms) do args[i] = valueOf(form, 1) end
  calls = calls + 1
  local ok, made = pcall(fn, class, unpack(args, 1, #signature.forms))
  return ok and made or nil
end

local function walk(fn, receiver, forms)
  local count = #forms
  local good = {}
  for i = 1, count do good[i] = valueOf(forms[i], 1) end
  local numbered = {}
  for i = 1, count do
    if carriesNumbers(forms[i]) then numbered[#numbered + 1] = i end
  end
  for _, edge in ipairs(edges) do
    for _, position in ipairs(numbered) do
      local args = {unpack(good, 1, count)}
      args[position] = valueOf(forms[position], edge)
      callWith(fn, receiver, args, count)
    end
    if #numbered > 1 then
      local args = {unpack(good, 1, count)}
      for _, position in ipairs(numbered) do args[position] = valueOf(forms[position], edge) end
      callWith(fn, receiver, args, count)
    end
  end
end

for _, owner in ipairs(owners) do
  if not skipped[owner] then
    specimens = {}
    local scene = director:getRunningScene() or physicsScene
    stage = cc.Node:create()
    if scene then scene:addChild(stage) end
    local class = lookup(owner)
    local receiverOfInstances = bases[owner] ~= nil and freshOf(owner) or nil
    -- A class without an argument-less factory gets the object its own
    -- creators make from well-formed arguments: their calls come first.
    local ordered = {}
    for _, signature in ipairs(byOwner[owner]) do
      if signature.kind ~= "instance" and signature.kind ~= "field" then ordered[#ordered + 1] = signature end
    end
    for _, signature in ipairs(byOwner[owner]) do
      if signature.kind == "instance" or signature.kind == "field" then ordered[#ordered + 1] = signature end
    end
    for _, signature in ipairs(ordered) do
      local full = owner .. "." .. signature.name
      if (signature.kind == "static" or signature.kind == "new") and not ending[full] and not skipped[full] then
        note(full)
        local made = wellFormed(class, signature)
        if not receiverOfInstances and type(made) == "userdata" and derivesFrom(tolua.type(made), owner) then
          receiverOfInstances = made
        end
      end
    end
    keep(receiverOfInstances)
    for _, signature in ipairs(ordered) do
      local full = owner .. "." .. signature.name
      local fn = type(class) == "table" and class[signature.name]
      if signature.kind == "field" then fn = fieldSetter(signature.name) end
      local numbered = false
      for _, form in ipairs(signature.forms) do numbered = numbered or carriesNumbers(form) end
      if numbered and type(fn) == "function" and not ending[full] and not skipped[full] then
        local receiver = class
        if signature.kind == "instance" or signature.kind == "field" then receiver = receiverOfInstances end
        if signature.kind == "function" then receiver = nil end
        if (signature.kind ~= "instance" and signature.kind ~= "field") or receiver then
          note(full)
          local forms = signature.forms
          if handsOverReference[full] then forms = {unpack(forms, 1, #forms - 1)} end
          walk(fn, receiver, forms)
        end
      end
    end
    note(owner .. " (frame)")
    if not director:getOpenGLView() then
      note("the window is gone after the calls of " .. owner)
      break
    end
    -- An interval of years is what the calls asked for, not a fault: the
    -- frames (the Director's and the application's) come back to the usual
    -- rate.
    director:setAnimationInterval(1 / 60)
    shared.stepUntilDrawn()
    pcall(function()
      stage:stopAllActions()
      stage:removeFromParent()
    end)
  end
end

shared.finish(calls)
