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
