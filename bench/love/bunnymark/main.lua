-- The bunnymark's update in LOVE, for a side-by-side figure with the engine's
-- (bench/scripting/bunnymark.lua): the same motion over the same arrays, each
-- bunny moved with one bound call, SpriteBatch:set, as the engine's script
-- moves each with Sprite:setPosition; nothing is drawn, as in the engine's
-- script-only runs. Then the same motion over plain Lua tables (the VM's
-- least). Prints one line per form with the median update time of 120
-- frames after 10 warm-up frames, then quits.
--   love bench/love/bunnymark N [seed]

local WIDTH, HEIGHT = 800, 600
local GRAVITY = -1800
local BOUNCE = 0.85
local WARM_UP, FRAMES = 10, 120
local DT = 1 / 60

local function bunnies(n, seed)
  math.randomseed(seed)
  local xs, ys, vxs, vys = {}, {}, {}, {}
  for i = 1, n do
    xs[i], ys[i] = math.random() * WIDTH, math.random() * HEIGHT
    vxs[i], vys[i] = (math.random() - 0.5) * 600, (math.random() - 0.5) * 600
  end
  return xs, ys, vxs, vys
end

-- One frame's motion; place(i, x, y) puts bunny i where it now is.
local function mover(n, xs, ys, vxs, vys, place)
  return function(dt)
    for i = 1, n do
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
      place(i, x, y)
    end
  end
end

local function medianMs(update)
  local times = {}
  for frame = 1, WARM_UP + FRAMES do
    local start = love.timer.getTime()
    update(DT)
    if frame > WARM_UP then times[#times + 1] = (love.timer.getTime() - start) * 1e3 end
  end
  table.sort(times)
  return times[math.floor(#times / 2) + 1]
end

function love.load(args)
  local n = tonumber(args[1]) or 10000
  local seed = tonumber(args[2]) or 1
  local image = love.graphics.newImage(love.image.newImageData(32, 32))
  local batch = love.graphics.newSpriteBatch(image, n, "stream")
  local xs, ys, vxs, vys = bunnies(n, seed)
  local ids = {}
  for i = 1, n do ids[i] = batch:add(xs[i], ys[i]) end
  local function setInBatch(i, x, y) batch:set(ids[i], x, y) end
  print(string.format("love bunnymark N=%d SpriteBatch:set update %.3f ms", n,
                      medianMs(mover(n, xs, ys, vxs, vys, setInBatch))))

  local plain = {}
  for i = 1, n do plain[i] = {x = 0, y = 0} end
  local function setInTable(i, x, y)
    local p = plain[i]
    p.x, p.y = x, y
  end
  xs, ys, vxs, vys = bunnies(n, seed)
  print(string.format("love bunnymark N=%d plain-table update %.3f ms", n,
                      medianMs(mover(n, xs, ys, vxs, vys, setInTable))))
  love.event.quit()
end
