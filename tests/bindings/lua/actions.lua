-- Actions made through "cc" run on nodes of the running scene; frames(n)
-- steps the Director n times by 1/16 s, so a 1 s action ends after 17.
local director = cc.Director:getInstance()
local scene = director:getRunningScene()

local function near(a, b) return math.abs(a - b) < 1e-3 end
local function count(...) return select("#", ...) end

-- Runs the action on a new node of the scene to its end; the node.
local function ran(action)
  assert(action, "an action")
  local node = cc.Node:create()
  scene:addChild(node)
  node:runAction(action)
  frames(18)
  return node
end

-- Scale: 2, 3 and 4 arguments are three overloads; 5 is none.
local node = ran(cc.ScaleTo:create(1, 2))
assert(near(node:getScaleX(), 2) and near(node:getScaleY(), 2))
node = ran(cc.ScaleTo:create(1, 2, 3))
assert(near(node:getScaleX(), 2) and near(node:getScaleY(), 3))
node = ran(cc.ScaleTo:create(1, 2, 3, 4))
assert(near(node:getScaleX(), 2) and near(node:getScaleY(), 3) and near(node:getScaleZ(), 4))
assert(count(cc.ScaleTo:create(1, 2, 3, 4, 5)) == 0)
assert(count(cc.ScaleTo.create(1, 2)) == 0, "the dot form is one argument short")

-- Rotate: a number angle, a 3D table, or angles about X and Y.
node = ran(cc.RotateBy:create(1, 90))
assert(near(node:getRotation(), 90))
node = ran(cc.RotateBy:create(1, {x = 10, y = 20, z = 30}))
local angles = node:getRotation3D()
assert(near(angles.x, 10) and near(angles.y, 20) and near(angles.z, 30))
node = ran(cc.RotateBy:create(1, 10, 20))
assert(near(node:getRotationSkewX(), 10) and near(node:getRotationSkewY(), 20))

-- Fade: the opacity is a byte, so 256 is 0.
node = ran(cc.FadeTo:create(1, 256))
assert(node:getOpacity() == 0)

-- RemoveSelf cleans up by default: the node's other actions stop with it.
for _, case in ipairs({{args = {}, cleaned = true}, {args = {false}, cleaned = false}}) do
  local child = cc.Node:create()
  child:retain()  -- outlives its removal from the scene
  scene:addChild(child)
  child:runAction(cc.RepeatForever:create(cc.RotateBy:create(1, 90)))
  child:runAction(cc.RemoveSelf:create(unpack(case.args)))
  frames(2)
  assert(child:getParent() == nil, "removed")
  assert((child:getNumberOfRunningActions() == 0) == case.cleaned, "cleanup stops its actions")
  child:release()
end

-- Follow without a boundary; the setter keeps its registered name.
local follow = cc.Follow:create(cc.Node:create())
assert(tolua.type(follow) == "cc.Follow" and follow:isBoundarySet() == false)
assert(cc.Follow:create(cc.Node:create(), {x = 0, y = 0, width = 960, height = 640}):isBoundarySet())
follow:setBoudarySet(true)
assert(follow:isBoundarySet())
assert(follow.setBoundarySet == nil and cc.Follow.setBoundarySet == nil)

-- Eases: the elastic default period, the rate, the inner action.
local inner = cc.MoveBy:create(1, {x = 10, y = 0})
local elastic = cc.EaseElasticIn:create(inner)
assert(near(elastic:getPeriod(), 0.3) and elastic:getInnerAction() == inner)
assert(near(cc.EaseElasticOut:create(inner, 0.5):getPeriod(), 0.5))
assert(cc.EaseIn:create(inner, 2):getRate() == 2)
assert(tolua.type(cc.EaseBounceIn:create(inner)) == "cc.EaseBounceIn")

-- Required objects: nil returns nothing and the engine is not called.
for name, make in pairs({
  EaseIn = function() return cc.EaseIn:create(nil, 2) end,
  Repeat = function() return cc.Repeat:create(nil, 3) end,
  Speed = function() return cc.Speed:create(nil, 1) end,
  Follow = function() return cc.Follow:create(nil) end,
  Targeted = function() return cc.TargetedAction:create(nil, inner) end,
  Animate = function() return cc.Animate:create(nil) end,
  EaseSine = function() return cc.EaseSineIn:create(nil) end,
}) do
  assert(count(make()) == 0, name)
end

-- Reverse: null for a JumpTo, and so for a sequence holding one.
local jump = cc.JumpTo:create(1, {x = 5, y = 5}, 10, 2)
assert(count(jump:reverse()) == 1 and jump:reverse() == nil)
assert(cc.Sequence:create(jump, cc.DelayTime:create(1)):reverse() == nil)
local moveBack = cc.MoveBy:create(1, {x = 3, y = 4}):reverse()
assert(tolua.type(moveBack) == "cc.MoveBy")

-- A cloned sequence is a sequence with the interval methods.
local sequence = cc.Sequence:create(cc.MoveBy:create(1, {x = 1, y = 0}), cc.DelayTime:create(0.5))
local copy = sequence:clone()
assert(tolua.type(copy) == "cc.Sequence" and copy ~= sequence)
assert(copy:getElapsed() == 0 and near(copy:getDuration(), 1.5))
-- The interval's own amplitude operations are inert.
assert(copy:getAmplitudeRate() == 0)

-- The action manager: a new one is not the director's; idle, it pauses nothing.
local manager = cc.ActionManager:new()
assert(tolua.type(manager) == "cc.ActionManager" and manager ~= director:getActionManager())
local paused = manager:pauseAllRunningActions()
assert(type(paused) == "table" and #paused == 0)
local target = cc.Node:create()
local tagged = cc.DelayTime:create(5)
tagged:setTag(7)
manager:addAction(tagged, target, false)
assert(manager:getNumberOfRunningActionsInTarget(target) == 1 and manager:getActionByTag(7, target) == tagged)
paused = manager:pauseAllRunningActions()
assert(#paused == 1 and paused[1] == target)
manager:resumeTargets(paused)
manager:update(0.5)  -- the first step counts as time 0
manager:update(1)
assert(near(tagged:getElapsed(), 1), "resumed and stepped by its own manager")
assert(director:getActionManager():getNumberOfRunningActionsInTarget(target) == 0)
manager:removeAllActions()

-- Splines: made by new, set up with points, pushed back as the same array.
local spline = cc.CardinalSplineTo:new()
assert(spline:getPoints() == nil and spline:clone() == nil, "no points yet")
assert(spline:initWithDuration(1, nil, 0) == false)
-- A point array as a spline creator makes it from a table.
local points = cc.CardinalSplineBy:create(1, {{x = 0, y = 0}, {x = 40, y = 0}, {x = 40, y = 30}}, 0):getPoints()
assert(spline:initWithDuration(1, points, 0) == true)
assert(tolua.type(spline:getPoints()) == "cc.PointArray" and spline:getPoints() == points)
node = ran(spline)
assert(near(node:getPositionX(), 40) and near(node:getPositionY(), 30))
assert(cc.CatmullRomBy:new() ~= nil and cc.CatmullRomTo.initWithDuration(cc.CardinalSplineBy:new(), 1, points) == nil)

-- Camera: the eye takes three numbers or a table.
local camera = cc.ActionCamera:new()
camera:setEye(1, 2, 3)
assert(camera:getEye().z == 3)
camera:setEye({x = 4, y = 5, z = 6})
assert(camera:getEye().x == 4)

-- An action stepped before it has a target does nothing.
assert(count(cc.Show:create():update(1)) == 0 and count(cc.MoveBy:create(1, {x = 1, y = 1}):step(0.5)) == 0)
-- A method called on the wrong object returns nothing.
assert(count(cc.MoveBy.getDuration(cc.Node:create())) == 0)
