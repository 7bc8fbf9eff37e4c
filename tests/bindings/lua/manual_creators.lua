-- The hand-written creators: lists from arguments or one table, objects of
-- the wrong class skipped like nil, point lists, the call-function action
-- with its extra value, the menu items, the alignment calls and the two
-- forms of "createWithTTF".
local function count(...) return select("#", ...) end
local function near(a, b) return math.abs(a - b) < 1e-3 end
local scene = cc.Director:getInstance():getRunningScene()
local function ran(action, frameCount)
  local node = cc.Node:create()
  scene:addChild(node)
  node:runAction(action)
  frames(frameCount or 24)
  return node
end

local move = cc.MoveBy:create(1, {x = 10, y = 0})
local delay = cc.DelayTime:create(0.5)
local sprite = cc.Sprite:create()

-- Sequences and spawns: the durations show which actions they hold.
assert(count(cc.Sequence:create()) == 0 and count(cc.Spawn:create()) == 0)
for _, case in ipairs({
  {"one action", cc.Sequence:create(move), 1},
  {"several", cc.Sequence:create(move, delay), 1.5},
  {"one table of three", cc.Sequence:create({move, delay, cc.DelayTime:create(2)}), 3.5},
  {"a sprite is skipped like nil", cc.Sequence:create(move, sprite, nil, delay), 1.5},
  {"a sprite in the table is skipped", cc.Sequence:create({move, sprite, delay}), 1.5},
  {"a spawn lasts its longest", cc.Spawn:create(move, sprite, cc.DelayTime:create(3)), 3},
}) do
  local name, action, duration = case[1], case[2], case[3]
  assert(type(action) == "userdata", name)
  assert(near(action:getDuration(), duration), name .. ": " .. action:getDuration())
end
assert(tolua.type(cc.Sequence:create(move)) == "cc.Sequence" and tolua.type(cc.Spawn:create(move)) == "cc.Spawn")
local node = ran(cc.Sequence:create(cc.MoveBy:create(0.5, {x = 4, y = 0}), cc.MoveBy:create(0.5, {x = 0, y = 6})))
assert(near(node:getPositionX(), 4) and near(node:getPositionY(), 6), "both steps ran")

-- Menus and toggles take the menu items among their arguments.
local first, second = cc.MenuItemFont:create("first"), cc.MenuItemFont:create("second")
assert(tolua.type(first) == "cc.MenuItemFont" and first:getLabel():getString() == "first")
assert(cc.Menu:create():getChildrenCount() == 0)
assert(cc.Menu:create(first, nil, second):getChildrenCount() == 2)
assert(cc.Menu:create(cc.MenuItemFont:create("a"), sprite, move):getChildrenCount() == 1, "a sprite is no item")
local toggle = cc.MenuItemToggle:create(first, sprite, nil, second)
assert(tolua.type(toggle) == "cc.MenuItemToggle")
assert(toggle:getSelectedIndex() == 0 and toggle:getSelectedItem() == first)
toggle:setSelectedIndex(1)
assert(toggle:getSelectedItem() == second, "the sprite was not taken as an item")
assert(count(cc.MenuItemToggle:create()) == 0)

-- Alignment: no count changes nothing; counts per row or per column place the items.
local a, b, c = cc.MenuItemFont:create("a"), cc.MenuItemFont:create("b"), cc.MenuItemFont:create("c")
local menu = cc.Menu:create(a, b, c)
for i, item in ipairs({a, b, c}) do item:setPosition(i * 100, i * 10) end
menu:alignItemsInColumns()
assert(a:getPositionX() == 100 and c:getPositionY() == 30, "no numbers: unchanged")
menu:alignItemsInColumns(3)
assert(a:getPositionY() == c:getPositionY() and a:getPositionX() < b:getPositionX(), "one row of three")
menu:alignItemsInRows(3)
assert(a:getPositionX() == c:getPositionX() and a:getPositionY() > b:getPositionY(), "one column of three")

-- The other item creators and their forms.
for _, case in ipairs({
  {"cc.MenuItemImage", cc.MenuItemImage:create()},
  {"cc.MenuItemImage", cc.MenuItemImage:create(imagePath, imagePath)},
  {"cc.MenuItemImage", cc.MenuItemImage:create(imagePath, imagePath, imagePath)},
  {"cc.MenuItemLabel", cc.MenuItemLabel:create(cc.Label:create())},
  {"cc.MenuItemSprite", cc.MenuItemSprite:create(cc.Sprite:create(), cc.Sprite:create())},
  {"cc.MenuItemSprite", cc.MenuItemSprite:create(cc.Sprite:create(), cc.Sprite:create(), cc.Sprite:create())},
  {"cc.LayerMultiplex", cc.LayerMultiplex:create(cc.Layer:create(), cc.Layer:create())},
}) do
  assert(tolua.type(case[2]) == case[1], case[1])
end
assert(count(cc.MenuItemImage:create(imagePath)) == 0)
assert(count(cc.MenuItemLabel:create(move)) == 0, "an action is no label")
assert(count(cc.MenuItemSprite:create(cc.Sprite:create(), move)) == 0)
assert(count(cc.LayerMultiplex:create(cc.Layer:create(), cc.UserDefault:getInstance())) == 0,
       "a userdata that is no engine object fails the list")

-- Point lists: Bezier needs three points and ignores a fourth.
local points = {{x = 0, y = 10}, {x = 20, y = 10}, {x = 30, y = 40}, {x = 99, y = 99}}
assert(count(cc.BezierTo:create(1, {points[1], points[2]})) == 0)
assert(count(cc.BezierBy:create(1, {points[1], 5, points[2]})) == 0, "every element a point")
node = ran(cc.BezierTo:create(1, points))
assert(near(node:getPositionX(), 30) and near(node:getPositionY(), 40), "ends at the third point")
node = ran(cc.BezierBy:create(1, points))
assert(near(node:getPositionX(), 30) and near(node:getPositionY(), 40))
assert(count(cc.CatmullRomTo:create(1, {})) == 0 and count(cc.CardinalSplineBy:create(1, {}, 0)) == 0)
node = ran(cc.CatmullRomTo:create(1, {{x = 0, y = 0}, {x = 12, y = 8}}))
assert(near(node:getPositionX(), 12) and near(node:getPositionY(), 8))
node = ran(cc.CatmullRomBy:create(1, {{x = 0, y = 0}, {x = 5, y = 5}}))
assert(near(node:getPositionX(), 5))
assert(tolua.type(cc.CardinalSplineBy:create(1, {{x = 0, y = 0}, {x = 5, y = 5}}, 0.5)) == "cc.CardinalSplineBy")

-- The call-function action: the extra table reaches the first run only; a
-- number is dropped, and so is a handler that is no function.
local received = {}
local function recorder(...) received[#received + 1] = {n = select("#", ...), ...} end
local call = cc.CallFunc:create(recorder, {k = 1})
call:retain()
local target = cc.Node:create()
scene:addChild(target)
target:runAction(call)
frames(2)
target:runAction(call)
frames(2)
call:release()
assert(#received == 2, #received)
assert(received[1].n == 2 and received[1][1] == target and received[1][2].k == 1, "target and table")
assert(received[2].n == 1 and received[2][1] == target, "then the target alone")
received = {}
target:runAction(cc.CallFunc:create(recorder, 5))
frames(2)
assert(#received == 1 and received[1].n == 1, "a number is no extra data")
-- A number is no function: still an action, one that calls nothing, and the
-- sequence around it runs on.
local idle = cc.CallFunc:create(12345)
assert(tolua.type(idle) == "cc.CallFunc", tostring(tolua.type(idle)))
received = {}
target:runAction(cc.Sequence:create(idle, cc.CallFunc:create(recorder)))
frames(2)
assert(#received == 1 and received[1][1] == target, "the action after it still runs")

-- Reverses of the camera and grid actions.
assert(count(cc.ActionCamera:new():reverse()) == 1)
assert(type(cc.Waves3D:create(1, {width = 2, height = 2}, 1, 1):reverse()) == "userdata")

-- createWithTTF: the text form first, the configuration form (alignment 1) as the fallback.
local dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
if io.open(dejaVu) then
  local fromText = cc.Label:createWithTTF("Hi", dejaVu, 20)
  assert(tolua.type(fromText) == "cc.Label" and fromText:getString() == "Hi")
  assert(fromText:getHorizontalAlignment() == 0)
  local boxed = cc.Label:createWithTTF("Hi", dejaVu, 20, {width = 80, height = 30}, 2, 1)
  assert(boxed:getHorizontalAlignment() == 2 and boxed:getVerticalAlignment() == 1)
  local fromConfig = cc.Label:createWithTTF({fontFilePath = dejaVu, fontSize = 20}, "Ho")
  assert(tolua.type(fromConfig) == "cc.Label" and fromConfig:getString() == "Ho")
  assert(fromConfig:getHorizontalAlignment() == 1, "alignment 1 by default")
  assert(cc.Label:createWithTTF({fontFilePath = dejaVu, fontSize = 20}, "Ho", 2):getHorizontalAlignment() == 2)
end
assert(count(cc.Label:createWithTTF("Hi", folder .. "/none.ttf", 20)) == 0)
assert(count(cc.Label:createWithTTF(5)) == 0)
