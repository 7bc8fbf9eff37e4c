-- kit: small helpers for a TuneBrim game, free of game rules so another
-- game can copy this file into its own src/ and `require "src.kit"`.
--
-- The engine takes plain tables for points, sizes, rectangles and colours
-- and plain numbers for handler kinds, key codes and event codes; kit gives
-- those tables and numbers their names (the names of the API reference).

local kit = {}

function kit.p(x, y) return {x = x, y = y} end
function kit.size(width, height) return {width = width, height = height} end
function kit.rect(x, y, width, height) return {x = x, y = y, width = width, height = height} end
function kit.c3(r, g, b) return {r = r, g = g, b = b} end
function kit.c4(r, g, b, a) return {r = r, g = g, b = b, a = a or 255} end

kit.colour = {
  white = kit.c3(255, 255, 255),
  black = kit.c3(0, 0, 0),
  gold = kit.c3(250, 210, 90),
  grey = kit.c3(170, 170, 170),
  red = kit.c3(220, 60, 60),
  green = kit.c3(120, 220, 120),
  felt = kit.c4(20, 90, 55),
  night = kit.c4(18, 24, 40),
}

-- Handler kinds: the second argument of registerScriptHandler.
kit.handler = {
  NODE = 0,
  MENU_CLICKED = 1,
  CALLFUNC = 2,
  SCHEDULE = 3,
  EVENT_CUSTOM = 37,
  EVENT_KEYBOARD_PRESSED = 38,
  EVENT_KEYBOARD_RELEASED = 39,
  EVENT_TOUCH_BEGAN = 40,
  EVENT_TOUCH_MOVED = 41,
  EVENT_TOUCH_ENDED = 42,
  EVENT_TOUCH_CANCELLED = 43,
  EVENT_MOUSE_DOWN = 48,
  EVENT_MOUSE_UP = 49,
  EVENT_MOUSE_MOVE = 50,
  EVENT_MOUSE_SCROLL = 51,
  EVENT_PHYSICS_CONTACT_BEGIN = 53,
  EVENT_PHYSICS_CONTACT_PRESOLVE = 54,
  EVENT_PHYSICS_CONTACT_POSTSOLVE = 55,
  EVENT_PHYSICS_CONTACT_SEPERATE = 56,
  EVENT_FOCUS = 57,
  MUSIC_PLAYER_EVENT = 10001,
}

-- Key codes, as keyboard listeners receive them.
kit.key = {
  KEY_ESCAPE = 6, KEY_BACKSPACE = 7, KEY_TAB = 8, KEY_ENTER = 32, KEY_SPACE = 56,
  KEY_LEFT_ARROW = 23, KEY_RIGHT_ARROW = 24, KEY_UP_ARROW = 25, KEY_DOWN_ARROW = 26,
  KEY_F1 = 44, KEY_F5 = 48,
}
for i = 0, 9 do kit.key["KEY_" .. i] = 73 + i end
for i = 0, 25 do kit.key["KEY_" .. string.char(65 + i)] = 121 + i end

-- The event numbers of a ccui widget's addTouchEventListener.
kit.widgetTouch = {BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3}

-- The codes of a zemra.MusicPlayer's "code|param" texts.
kit.musicEvent = {
  kEventNoDecoder = 0, kEventNullMediaOrDevice = 1, kEventMediaUnreadable = 5, kEventSeekDone = 7,
  kEventBufferingBegin = 8, kEventBufferingEnd = 9, kEventPlaybackOver = 10, kEventDownloadComplete = 11,
}

-- The sprite-frame source of ccui textures (loadTextures and friends).
kit.textureRes = {LOCAL = 0, PLIST = 1}

-- Shows the scene, the first one or in place of the running one.
function kit.show(scene)
  local director = cc.Director:getInstance()
  if director:getRunningScene() then director:replaceScene(scene) else director:runWithScene(scene) end
end

-- Runs f once after the given seconds, on the node's clock (it stops with the node).
function kit.after(node, seconds, f)
  local action = cc.Sequence:create(cc.DelayTime:create(seconds), cc.CallFunc:create(function() f() end))
  node:runAction(action)
  return action
end

-- Adds a listener that lives with the node; handlers maps a handler kind to a function.
function kit.listen(node, listener, handlers)
  for kind, f in pairs(handlers) do listener:registerScriptHandler(f, kind) end
  cc.Director:getInstance():getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, node)
  return listener
end

-- Writes one line to standard output at once (print writes nothing).
function kit.say(format, ...)
  io.stdout:write(string.format(format, ...), "\n")
  io.stdout:flush()
end

return kit
