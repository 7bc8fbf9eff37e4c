-- Transitions made through "cc": their creators' overloads, their own
-- actions, and a hand-over of the Director's scene.
local director = cc.Director:getInstance()
local function count(...) return select("#", ...) end
local function scene() return cc.Scene:create() end

-- Fade: the default colour, a colour table; a number is no colour.
assert(tolua.type(cc.TransitionFade:create(1, scene())) == "cc.TransitionFade")
assert(tolua.type(cc.TransitionFade:create(1, scene(), {r = 255, g = 0, b = 0})) == "cc.TransitionFade")
assert(count(cc.TransitionFade:create(1, scene(), 5)) == 0)
assert(count(cc.TransitionFade:create(1, nil)) == 0, "the incoming scene is required")

-- Flips: two arguments are the default orientation 1.
local flip = cc.TransitionFlipX:create(1, scene())
assert(tolua.type(flip) == "cc.TransitionFlipX")
assert(orientation(flip) == orientation(cc.TransitionFlipX:create(1, scene(), 1)))
assert(orientation(flip) == 1)
assert(orientation(cc.TransitionZoomFlipY:create(1, scene(), 0)) == 0)

-- A slide's action is its own kind's: right slides move left.
local function movedBy(action)
  local node = cc.Node:create()
  director:getRunningScene():addChild(node)
  node:runAction(action)
  frames(18)
  return node:getPositionX()
end
assert(movedBy(cc.TransitionSlideInR:create(1, scene()):action()) < -400)
assert(movedBy(cc.TransitionSlideInL:create(1, scene()):action()) > 400)
-- A split-rows transition reaches its own action through the inherited method.
assert(tolua.type(cc.TransitionSplitRows:create(1, scene()):action()) == "cc.SplitRows")
assert(tolua.type(cc.TransitionFadeUp:create(1, scene()):actionWithSize({width = 4, height = 4})) == "cc.FadeOutUpTiles")
local eased = cc.TransitionMoveInL:create(1, scene()):easeActionWithAction(cc.DelayTime:create(1))
assert(eased and eased:getDuration() == 1)
assert(tolua.type(cc.TransitionPageTurn:create(1, scene(), true)) == "cc.TransitionPageTurn")

-- The Director hands over to the incoming scene of a script-made transition.
local incoming = scene()
director:replaceScene(cc.TransitionFade:create(0.5, incoming, {r = 0, g = 255, b = 0}))
frames(6)
local r, g, b = pixel(0.5, 0.5)
assert(r < 64 and g > 128 and b < 64, "the fade passes through green")
for _ = 1, 40 do
  if director:getRunningScene() == incoming then break end
  frames(1)
end
assert(director:getRunningScene() == incoming, "handed over")

-- A transition placed inside the scene it would leave shows, enters and
-- cleans neither scene, and hands nothing over: it used to show itself
-- without end. Each kind reaches its scenes its own way.
for _, made in ipairs({cc.TransitionMoveInL:create(0.05, scene()), cc.TransitionFadeTR:create(0.05, scene()),
                       cc.TransitionSplitCols:create(0.05, scene()), cc.TransitionPageTurn:create(0.05, scene(), true),
                       cc.TransitionCrossFade:create(0.05, scene())}) do
  local running = director:getRunningScene()
  running:addChild(made)
  frames(6)
  assert(director:getRunningScene() == running, "no hand-over from inside")
  running:removeChild(made, true)
  frames(1)
end
