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
-- HOSTILE_FILES       a folder of small files the makers below read: a
--                     picture "walk.png", a model "tri.obj", a skinned and
--                     animated bundle "man.c3b", a skeleton "skeleton.json"
--                     with its atlas "skeleton.atlas"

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
local files = os.getenv("HOSTILE_FILES") .. "/"
-- The stage of the owner walked (made below, per owner).
local stage

-- A box body in a node on the stage, so that it is in the running physics world.
local function placedBody(x, y, dynamic)
  local body = cc.PhysicsBody:createBox({width = 10, height = 10})
  body:setDynamic(dynamic ~= false)
  body:setContactTestBitmask(-1)
  local node = cc.Node:create()
  node:setPosition(x, y)
  node:setPhysicsBody(body)
  stage:addChild(node)
  return body
end

-- A joint of the kind between two bodies of the world, in the world.
local function jointOf(kind, ...)
  local arguments = {...}
  return function()
    local joint = cc[kind]:construct(placedBody(200, 200), placedBody(220, 200), unpack(arguments))
    if joint then physicsScene:getPhysicsWorld():addJoint(joint) end
    return joint
  end
end
local origin, side = {x = 0, y = 0}, {x = 10, y = 0}

local tileMap = [[<map version="1.0" orientation="orthogonal" width="2" height="2" tilewidth="8" tileheight="8">
 <tileset firstgid="1" name="cells" tilewidth="8" tileheight="8"><image source="walk.png" width="16" height="16"/></tileset>
 <layer name="ground" width="2" height="2"><data><tile gid="1"/><tile gid="2"/><tile gid="3"/><tile gid="4"/></data></layer>
 <objectgroup name="things"><object name="spot" x="4" y="4" width="2" height="2"/></objectgroup>
</map>]]

-- Objects only another object hands out, or made from files.
local handedOut = {
  -- The running scene's own, so that what the calls set is stepped too.
  ["cc.PhysicsWorld"] = function() return physicsScene:getPhysicsWorld() end,
  ["cc.PhysicsJointFixed"] = jointOf("PhysicsJointFixed", {x = 210, y = 200}),
  ["cc.PhysicsJointLimit"] = jointOf("PhysicsJointLimit", origin, side, 0, 30),
  ["cc.PhysicsJointPin"] = jointOf("PhysicsJointPin", {x = 210, y = 200}),
  ["cc.PhysicsJointDistance"] = jointOf("PhysicsJointDistance", origin, side),
  ["cc.PhysicsJointSpring"] = jointOf("PhysicsJointSpring", origin, side, 10, 1),
  ["cc.PhysicsJointGroove"] = jointOf("PhysicsJointGroove", {x = -10, y = 0}, side, origin),
  ["cc.PhysicsJointRotarySpring"] = jointOf("PhysicsJointRotarySpring", 10, 1),
  ["cc.PhysicsJointRotaryLimit"] = jointOf("PhysicsJointRotaryLimit", -1, 1),
  ["cc.PhysicsJointRatchet"] = jointOf("PhysicsJointRatchet", 0, 0.5),
  ["cc.PhysicsJointGear"] = jointOf("PhysicsJointGear", 0, 2),
  ["cc.PhysicsJointMotor"] = jointOf("PhysicsJointMotor", 1),
  ["cc.Console"] = function() return cc.Director:getInstance():getConsole() end,
  ["cc.TMXTiledMap"] = function() return cc.TMXTiledMap:createWithXML(tileMap, files) end,
  ["ccexp.TMXTiledMap"] = function() return ccexp.TMXTiledMap:createWithXML(tileMap, files) end,
  ["cc.LayerMultiplex"] = function() return cc.LayerMultiplex:create(cc.Layer:create(), cc.Layer:create()) end,
  ["cc.MenuItemToggle"] = function()
    return cc.MenuItemToggle:create(cc.MenuItemFont:create("on"), cc.MenuItemFont:create("off"))
  end,
  ["cc.Sprite3D"] = function() return cc.Sprite3D:create(files .. "tri.obj") end,
  ["cc.Mesh"] = function() return cc.Sprite3D:create(files .. "tri.obj"):getMesh() end,
  ["cc.Animate3D"] = function() return cc.Animate3D:create(cc.Animation3D:create(files .. "man.c3b")) end,
  ["sp.SkeletonAnimation"] = function()
    return sp.SkeletonAnimation:create(files .. "skeleton.json", files .. "skeleton.atlas")
  end,
}

-- Records that live only inside a handler: the maker calls walkOn with the
-- record from within it, and the owner's calls run there.
local withinHandler = {
  -- A box on a floor of a scene of its own (the walk's world may be stopped
  -- by the calls before): the first pre-solve hands its record over.
  ["cc.PhysicsContactPreSolve"] = function(walkOn)
    local own = cc.Scene:createWithPhysics()
    own:retain()
    local floor = cc.Node:create()
    own:addChild(floor)
    local function box(y, dynamic)
      local body = cc.PhysicsBody:createBox({width = 10, height = 10})
      body:setDynamic(dynamic)
      body:setContactTestBitmask(-1)
      local node = cc.Node:create()
      node:setPosition(300, y)
      node:setPhysicsBody(body)
      floor:addChild(node)
    end
    box(100, false)
    box(109, true)
    local listener = cc.EventListenerPhysicsContact:create()
    local ran = false
    listener:registerScriptHandler(function(_, solve)
      if not ran then
        ran = true
        walkOn(solve)
      end
      return true
    end, 54)  -- the pre-solve handler
    local dispatcher = cc.Director:getInstance():getEventDispatcher()
    dispatcher:addEventListenerWithFixedPriority(listener, 1)
    for _ = 1, 30 do
      if ran then break end
      own:update(1 / 60)
    end
    dispatcher:removeEventListener(listener)
    own:release()
  end,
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
    local function walkCalls(instance)
      for _, signature in ipairs(ordered) do
        local full = owner .. "." .. signature.name
        local fn = type(class) == "table" and class[signature.name]
        if signature.kind == "field" then fn = fieldSetter(signature.name) end
        local numbered = false
        for _, form in ipairs(signature.forms) do numbered = numbered or carriesNumbers(form) end
        if numbered and type(fn) == "function" and not ending[full] and not skipped[full] then
          local receiver = class
          if signature.kind == "instance" or signature.kind == "field" then receiver = instance end
          if signature.kind == "function" then receiver = nil end
          if (signature.kind ~= "instance" and signature.kind ~= "field") or receiver then
            note(full)
            local forms = signature.forms
            if handsOverReference[full] then forms = {unpack(forms, 1, #forms - 1)} end
            walk(fn, receiver, forms)
          end
        end
      end
    end
    if withinHandler[owner] then
      local ok, problem = pcall(withinHandler[owner], walkCalls)
      if not ok then print("hostile walk: " .. owner .. "'s handler: " .. tostring(problem)) end
    else
      walkCalls(receiverOfInstances)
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
    -- So is a world the calls stopped or slowed: its bodies and joints are
    -- stepped in the frames all the same.
    local world = physicsScene:getPhysicsWorld()
    world:setSpeed(1)
    world:setUpdateRate(1)
    shared.stepUntilDrawn()
    pcall(function()
      stage:stopAllActions()
      stage:removeFromParent()
    end)
  end
end

shared.finish(calls)
