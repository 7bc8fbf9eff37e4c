-- What the two hostile walks share: their progress file, the calls neither
-- makes, showing what the calls made, and frames that step the scene.
--
-- HOSTILE_PROGRESS  the walk's progress file (see each walk)
-- HOSTILE_SKIP      "owner.name" names (comma-separated) not to call again

local shared = {frames = 0}
local director = cc.Director:getInstance()

local progress = assert(io.open(os.getenv("HOSTILE_PROGRESS"), "a"))
function shared.note(text)
  progress:write(text, "\n")
  progress:flush()
end

-- Calls that end or restart the program, or the Director's scene stack:
-- calling them would end the walk.
shared.ending = {
  ["cc.Director.endToLua"] = true,
  ["cc.Director.popToSceneStackLevel"] = true,  -- level 0 ends the Director
  ["cc.GLViewProtocol.end"] = true,
}

shared.skipped = {}
for name in string.gmatch(os.getenv("HOSTILE_SKIP") or "", "[^,]+") do
  shared.skipped[name] = true
end

-- What a call made is shown (a node) or run (an action) on the stage, a
-- node of the running scene, until the frames.
function shared.keep(made, stage)
  if type(made) ~= "userdata" then return end
  if type(made.getParent) == "function" and type(made.addChild) == "function" then
    pcall(function()
      if made:getParent() == nil and made ~= director:getRunningScene() then stage:addChild(made) end
    end)
  elseif type(made.startWithTarget) == "function" and type(made.isDone) == "function" then
    pcall(stage.runAction, stage, made)
  end
end

-- Frames that drew, counted in shared.frames by a node of the scene.
function shared.countFrames(scene)
  local ticker = cc.Node:create()
  scene:addChild(ticker)
  ticker:scheduleUpdateWithPriorityLua(function() shared.frames = shared.frames + 1 end, 0)
end

-- Frames until one steps the scene (true), four at the most. Restarting
-- the animation makes its first frame draw nothing, and a frame within the
-- same microsecond as the last draws nothing either, so each waits a moment.
function shared.stepUntilDrawn()
  local before = shared.frames
  for _ = 1, 4 do
    local start = os.clock()
    repeat until os.clock() - start > 0.001
    director:mainLoop()
    if shared.frames > before then return true end
  end
  return false
end

-- The last line, "done <calls> <frames>", and the end of the program.
function shared.finish(calls)
  shared.note("done " .. calls .. " " .. shared.frames)
  progress:close()
  director:endToLua()
end

return shared
