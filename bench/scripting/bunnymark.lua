-- The bunnymark's game script: N sprites of one texture, each moved every
-- frame by its velocity over dt, falling under gravity and bouncing at the
-- window's edges, the way a game's update would move its objects.

local WIDTH, HEIGHT = 800, 600
local GRAVITY = -1800       -- units per second squared
local BOUNCE = 0.85

local sprites, xs, ys, vxs, vys = {}, {}, {}, {}, {}
local count = 0

-- A new scene of n sprites of the texture, run by the Director.
function setup(texture, n, seed)
  math.randomseed(seed)
  local scene = cc.Scene:create()
  sprites, xs, ys, vxs, vys = {}, {}, {}, {}, {}
  for i = 1, n do
    local sprite = cc.Sprite:createWithTexture(texture)
    scene:addChild(sprite)
    sprites[i] = sprite
    xs[i], ys[i] = math.random() * WIDTH, math.random() * HEIGHT
    vxs[i], vys[i] = (math.random() - 0.5) * 600, (math.random() - 0.5) * 600
  end
  count = n
  cc.Director:getInstance():replaceScene(scene)
end

function update(dt)
  for i = 1, count do
    local x, y = xs[i] + vxs[i] * dt, ys[i] + vys[i] * dt
    local vy = vys[i] + GRAVITY * dt
    if x < 0 then
      x, vxs[i] = 0, -vxs[i]
    elseif x > WIDTH then
      x, vxs[i] = WIDTH, -vxs[i]
    end
    if y < 0 then
      y, vy = 0, -vy * BOUNCE
    elseif y > HEIGHT then
      y, vy = HEIGHT, 0
    end
    xs[i], ys[i], vys[i] = x, y, vy
    sprites[i]:setPosition(x, y)
  end
end

-- The same motion with nothing bound: each bunny's position goes into a Lua
-- table of its own instead of a sprite, the least the update can cost in
-- this VM. Its own arrays, so the sprites' motion stays as it was.
local plain, pxs, pys, pvxs, pvys = {}, {}, {}, {}, {}
local plainCount = 0

function setup_plain(n, seed)
  math.randomseed(seed)
  plain, pxs, pys, pvxs, pvys = {}, {}, {}, {}, {}
  for i = 1, n do
    plain[i] = {x = 0, y = 0}
    pxs[i], pys[i] = math.random() * WIDTH, math.random() * HEIGHT
    pvxs[i], pvys[i] = (math.random() - 0.5) * 600, (math.random() - 0.5) * 600
  end
  plainCount = n
end

function update_plain(dt)
  for i = 1, plainCount do
    local x, y = pxs[i] + pvxs[i] * dt, pys[i] + pvys[i] * dt
    local vy = pvys[i] + GRAVITY * dt
    if x < 0 then
      x, pvxs[i] = 0, -pvxs[i]
    elseif x > WIDTH then
      x, pvxs[i] = WIDTH, -pvxs[i]
    end
    if y < 0 then
      y, vy = 0, -vy * BOUNCE
    elseif y > HEIGHT then
      y, vy = HEIGHT, 0
    end
    pxs[i], pys[i], pvys[i] = x, y, vy
    local p = plain[i]
    p.x, p.y = x, y
  end
end
