-- The sample game's entry script. It uses what the engine offers scripts so
-- far and grows as more of the engine reaches Lua.

function __G__TRACKBACK__(message)
  io.stderr:write("LUA ERROR: " .. tostring(message) .. "\n" .. debug.traceback() .. "\n")
  return message
end

require "lpack"
require "helper"
require "ai"

-- Prepare the update folder so downloaded scripts would be found first.
helper.createDirectory("update/")
helper.setUpdatePath()

local started = helper.getRelativeTime(0, 0)
io.stdout:write(string.format("TuneBrim sample started %04d-%02d-%02d %02d:%02d (device %s)\n",
  started.year, started.month, started.day, started.hour, started.min, helper.getMacAddress()))
io.stdout:write("Keys: F5 restart, Ctrl+Q quit, Ctrl+P / Ctrl+L orientation, Ctrl+1..4 zoom, Ctrl+T keep on top, Alt+1..3 screen sizes\n")
io.stdout:flush()

-- The scene: a dark background and a row of sprites cut from one sheet of
-- four 32 x 32 tiles, each tile once, across the middle of the screen.
local TILE = 32
local SHEET = "res/tiles.png"

local function buildScene()
  local director = cc.Director:getInstance()
  local size = director:getVisibleSize()
  local origin = director:getVisibleOrigin()

  local scene = cc.Scene:create()
  local background = cc.LayerColor:create({r = 24, g = 28, b = 40, a = 255}, size.width, size.height)
  background:setPosition(origin.x, origin.y)
  scene:addChild(background, 0, 1)

  local texture = director:getTextureCache():addImage(SHEET)
  if not texture then
    io.stderr:write("TuneBrim sample: cannot load " .. SHEET .. "\n")
    return scene, 0
  end
  local tiles = texture:getPixelsWide() / TILE
  local count = 0
  for i = 0, tiles - 1 do
    local frame = cc.SpriteFrame:createWithTexture(texture, {x = i * TILE, y = 0, width = TILE, height = TILE})
    local sprite = cc.Sprite:createWithSpriteFrame(frame)
    sprite:setPosition(size.width * (i + 1) / (tiles + 1), size.height / 2)
    sprite:setScale(2)
    background:addChild(sprite, 1, 100 + i)
    count = count + 1
  end
  return scene, count
end

local scene, sprites = buildScene()
local director = cc.Director:getInstance()
if director:getRunningScene() then
  director:replaceScene(scene)
else
  director:runWithScene(scene)
end
io.stdout:write(string.format("TuneBrim sample scene: %d sprites\n", sprites))
io.stdout:flush()
