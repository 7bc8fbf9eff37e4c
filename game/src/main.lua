-- The sample game's entry: a title, then a table of the landlord card game
-- against two computer seats. TUNEBRIM_AUTOPLAY=1 lets the computer play
-- your seat too, fast, and prints one line per round; TUNEBRIM_AUTOPLAY_SHOT
-- names a file for a screenshot of the first round's end and
-- TUNEBRIM_AUTOPLAY_ROUNDS ends the program after that many rounds.

function __G__TRACKBACK__(message)
  io.stderr:write("[LUA ERROR] " .. tostring(message) .. "\n" .. debug.traceback() .. "\n")
  return message
end

local function main()
  local kit = require "src.kit"
  local sound = require "src.sound"

  local autoplay = os.getenv("TUNEBRIM_AUTOPLAY") == "1"
  local options = {autoplay = autoplay, shot = os.getenv("TUNEBRIM_AUTOPLAY_SHOT"),
                   rounds = tonumber(os.getenv("TUNEBRIM_AUTOPLAY_ROUNDS") or ""),
                   seed = autoplay and 20240 or os.time()}

  local director = cc.Director:getInstance()
  director:getOpenGLView():setDesignResolutionSize(1136, 640, 2)  -- 2: CONTAIN, shown whole
  cc.SpriteFrameCache:getInstance():addSpriteFrames("res/cards.plist")
  sound.preload()
  require("src.title").show(options)
  kit.say("TuneBrim sample ready%s", autoplay and " (auto-play)" or "")
end

xpcall(main, __G__TRACKBACK__)
