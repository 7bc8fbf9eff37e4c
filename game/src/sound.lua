-- Music through one zemra.MusicPlayer, looped track by track, and the
-- effects through cc.SimpleAudioEngine.

local kit = require "src.kit"

local sound = {}

local EFFECTS = {"click", "deal", "play", "pass", "win"}
local player = nil
local track = nil

local function onPlayerEvent(text)
  local code, byOwner = text:match("^(%-?%d+)|(%-?%d+)$")
  code = tonumber(code)
  if code == kit.musicEvent.kEventPlaybackOver and byOwner == "0" and track then
    -- The player plays a file once: a track that ran to its end starts again.
    player:open(track)
    player:play()
  elseif code == kit.musicEvent.kEventMediaUnreadable or code == kit.musicEvent.kEventNoDecoder then
    kit.say("sound: the music %s does not play (event %s)", tostring(track), text)
    track = nil
  end
end

function sound.preload()
  local audio = cc.SimpleAudioEngine:getInstance()
  for _, name in ipairs(EFFECTS) do audio:preloadEffect("res/" .. name .. ".wav") end
end

-- Plays res/<name>.mp3 in a loop in place of the track playing now.
function sound.music(name)
  local file = "res/" .. name .. ".mp3"
  if track == file then return end
  if not player then
    player = zemra.MusicPlayer:create()
    player:retain()
    player:registerScriptHandler(onPlayerEvent)
  else
    player:stop()
  end
  track = file
  player:open(file)
  player:play()
end

function sound.effect(name)
  cc.SimpleAudioEngine:getInstance():playEffect("res/" .. name .. ".wav")
end

return sound
