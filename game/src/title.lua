-- The title: the game's name in its TrueType font, a fan of cards turning
-- over, the title music, and the buttons to the table.

local kit = require "src.kit"
local sound = require "src.sound"

local title = {}

local function fanOfCards(layer)
  local codes = {47, 43, 39, 53, 52}
  for i, code in ipairs(codes) do
    local card = cc.Sprite:createWithSpriteFrameName("card_" .. code .. ".png")
    card:setPosition(kit.p(568 + (i - 3) * 60, 250))
    card:setRotation((i - 3) * 12)
    layer:addChild(card)
    card:runAction(cc.RepeatForever:create(cc.Sequence:create(
      cc.DelayTime:create(1.5 + i * 0.2), cc.ScaleTo:create(0.2, 0.01, 1),
      cc.ScaleTo:create(0.2, 1, 1))))
  end
end

local function menuButton(text, at, onPress)
  local widget = ccui.Button:create("button.png", "button_down.png", "button_off.png", kit.textureRes.PLIST)
  widget:setTitleText(text)
  widget:setTitleFontSize(24)
  widget:setPosition(at)
  widget:addTouchEventListener(function(_, event)
    if event == kit.widgetTouch.ENDED then
      sound.effect("click")
      onPress()
    end
  end)
  return widget
end

function title.show(options)
  local scene = cc.Scene:create()
  local layer = cc.LayerColor:create(kit.colour.night, 1136, 640)
  scene:addChild(layer)

  local name = cc.Label:createWithTTF("TuneBrim", "res/title.ttf", 96)
  name:setPosition(kit.p(568, 520))
  name:setTextColor(kit.c4(250, 210, 90))
  layer:addChild(name)
  local line = cc.Label:createWithTTF("Landlord: you against two, seventeen cards each", "res/title.ttf", 24)
  line:setPosition(kit.p(568, 440))
  layer:addChild(line)
  fanOfCards(layer)

  local function toTable()
    local tableScene = require("src.table").create(options)
    cc.Director:getInstance():replaceScene(cc.TransitionFade:create(options.autoplay and 0.2 or 0.6, tableScene))
  end
  layer:addChild(menuButton("Play", kit.p(468, 100), toTable))
  layer:addChild(menuButton("Quit", kit.p(668, 100), function() cc.Director:getInstance():endToLua() end))
  local help = cc.Label:createWithSystemFont(
    "Enter: play   Esc: quit   F5: restart   At the table: click cards or Left/Right and Space; 1 play, 2 pass, 3 hint",
    "sans", 16)
  help:setPosition(kit.p(568, 30))
  help:setTextColor(kit.c4(170, 170, 170))
  layer:addChild(help)

  local keys = cc.EventListenerKeyboard:create()
  kit.listen(layer, keys, {
    [kit.handler.EVENT_KEYBOARD_PRESSED] = function(keyCode)
      if keyCode == kit.key.KEY_ENTER or keyCode == kit.key.KEY_SPACE then toTable() end
      if keyCode == kit.key.KEY_ESCAPE then cc.Director:getInstance():endToLua() end
    end,
  })
  sound.music("title")
  kit.show(scene)
  if options.autoplay then kit.after(layer, 0.3, toTable) end
end

return title
