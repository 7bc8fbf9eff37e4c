-- The module "cc.utils" (screen capture, search by name) and the singleton
-- additions.
local function count(...) return select("#", ...) end
local scene = cc.Director:getInstance():getRunningScene()

-- Captures: the function is called once, after a frame, with whether the file was written.
local captures = {}
local function capture(path)
  cc.utils:captureScreen(function(written, output) captures[#captures + 1] = {written, output} end, path)
end
capture(folder .. "/no/such/folder/shot.png")
capture(folder .. "/shot.png")
assert(#captures == 0, "nothing before the frame")
frames(3)
assert(#captures == 2, #captures)
assert(captures[1][1] == false, "an unwritable path")
assert(captures[2][1] == true and captures[2][2] == folder .. "/shot.png", tostring(captures[2][1]) .. " " .. tostring(captures[2][2]))
assert(io.open(folder .. "/shot.png"), "the file is there")
frames(2)
assert(#captures == 2, "once per capture")

-- Children by name, in the order they are found.
local parent = cc.Node:create()
for i, name in ipairs({"enemy", "friend", "enemy"}) do
  local child = cc.Node:create()
  child:setName(name)
  child:setTag(i)
  parent:addChild(child)
end
local enemies = cc.utils:findChildren(parent, "enemy")
assert(#enemies == 2 and enemies[1]:getTag() == 1 and enemies[2]:getTag() == 3)
assert(tolua.type(enemies[1]) == "cc.Node")
for _, case in ipairs({
  {"an unknown name", parent, "nobody"},
  {"no name", parent, nil},
  {"an action is no node", cc.DelayTime:create(1), "enemy"},
  {"no node", nil, "enemy"},
}) do
  local found = cc.utils:findChildren(case[2], case[3])
  assert(type(found) == "table" and next(found) == nil, case[1])
end

-- The settings singleton is one object; no platform here is 64-bit iOS.
local settings = cc.UserDefault:getInstance()
assert(tolua.type(settings) == "cc.UserDefault" and settings == cc.UserDefault:getInstance())
-- No application object runs here: the answer does not depend on it.
local application = cc.Application:getInstance()
assert(cc.Application.isIOS64bit(application) == false)
assert(count(cc.Application.isIOS64bit(application, 1)) == 0)
