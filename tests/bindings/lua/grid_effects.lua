-- Grid effects made through "cc": their own amplitude, the grids they make,
-- and running them on a grid node and on a plain node.
local scene = cc.Director:getInstance():getRunningScene()
local size = {width = 4, height = 3}

local function near(a, b) return math.abs(a - b) < 1e-3 end

-- The effect's own amplitude rate, not the interval action's inert one.
local waves = cc.Waves3D:create(1, size, 2, 10)
assert(waves:getAmplitudeRate() == 1 and waves:getAmplitude() == 10)
waves:setAmplitudeRate(0.5)
assert(waves:getAmplitudeRate() == 0.5)
assert(cc.ActionInterval.getAmplitudeRate(waves) == 0, "the base operation stays inert")

-- getGrid makes a new grid of the action's kind and size.
for _, case in ipairs({{waves, "cc.Grid3D"}, {cc.ShakyTiles3D:create(1, size, 2, false), "cc.TiledGrid3D"}}) do
  local grid = case[1]:getGrid()
  assert(tolua.type(grid) == case[2], tolua.type(grid))
  assert(grid ~= case[1]:getGrid(), "a new grid each time")
  assert(grid:getGridSize().width == 4 and grid:getGridSize().height == 3)
end

-- Two and three arguments with the seed 0 turn the tiles off in one order.
local byDefault = cc.TurnOffTiles:create(1, size)
local seeded = cc.TurnOffTiles:create(1, size, 0)
local other = cc.TurnOffTiles:create(1, size, 12345)
local function gridNode(action)
  local node = cc.NodeGrid:create()
  scene:addChild(node)
  node:addChild(cc.Sprite:create())
  node:runAction(action)
  return node
end
local one, two = gridNode(byDefault), gridNode(seeded)
gridNode(other)
frames(8)
assert(sameTiles(byDefault, seeded) == true)
assert(sameTiles(byDefault, other) == false, "another seed, another order")
assert(tolua.type(one:getGrid()) == "cc.TiledGrid3D" and one:getGrid():isActive())

-- The effects' own accessors.
local lens = cc.Lens3D:create(1, size, {x = 5, y = 6}, 20)
lens:setPosition({x = 7, y = 8})
assert(lens:getPosition().x == 7)
lens:setLensEffect(0.25)
assert(lens:getLensEffect() == 0.25)
local shuffle = cc.ShuffleTiles:create(1, size, 3)
assert(type(shuffle:getDelta({width = 99, height = 99}).width) == "number", "a tile outside the grid")

-- On a node that is not a grid node an effect does nothing.
local plain = cc.Sprite:create()
scene:addChild(plain)
plain:setPosition({x = 12, y = 34})
plain:runAction(cc.Waves3D:create(0.5, size, 2, 10))
plain:runAction(cc.ShuffleTiles:create(0.5, size, 1))
frames(12)
assert(plain:getPositionX() == 12 and plain:getPositionY() == 34)
assert(plain:getNumberOfRunningActions() == 0, "ran to its end")

-- Grid objects: made by create or by new (not initialised).
local grid = cc.Grid3D:create(size)
assert(tolua.type(grid) == "cc.Grid3D" and grid:getGridSize().width == 4)
grid:setReuseGrid(2)
assert(grid:getReuseGrid() == 2)
local bare = cc.TiledGrid3D:new()
assert(tolua.type(bare) == "cc.TiledGrid3D" and bare:isActive() == false)
bare:beforeDraw()
bare:afterDraw(plain)
bare:blit()
