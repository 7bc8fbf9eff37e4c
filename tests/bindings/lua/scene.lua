-- A script builds a small scene of nodes and reads back what it set.

local director = cc.Director:getInstance()
assert(director == cc.Director:getInstance(), "one userdata for the director")
assert(tolua.type(director) == "cc.Director")
local size = director:getWinSize()
assert(type(size.width) == "number" and type(size.height) == "number")

local scene = cc.Scene:createWithSize({width = 480, height = 320})
local box = scene:getContentSize()
assert(box.width == 480 and box.height == 320)

local layer = cc.Node:create()
layer:setName("layer")
scene:addChild(layer, 1)

local colours = {{r = 255, g = 0, b = 0}, {r = 0, g = 255, b = 0}, {r = 0, g = 0, b = 255}}
for i, colour in ipairs(colours) do
    local child = cc.Node:create()
    child:setColor(colour)
    child:setOpacity(100 + i)
    child:setPosition({x = i * 10, y = i * 20})
    child:setRotation(i * 15)
    child:setLocalZOrder(-i)
    layer:addChild(child, -i, 100 + i)
end

assert(scene:getChildByName("layer") == layer, "same userdata for the same node")
assert(layer:getParent() == scene)
assert(layer:getScene() == scene)
assert(layer:getChildrenCount() == 3)

for i, colour in ipairs(colours) do
    local child = layer:getChildByTag(100 + i)
    assert(child ~= nil and child == layer:getChildByTag(100 + i))
    local c = child:getColor()
    assert(c.r == colour.r and c.g == colour.g and c.b == colour.b)
    assert(child:getOpacity() == 100 + i)
    local p = {x = child:getPositionX(), y = child:getPositionY()}
    assert(p.x == i * 10 and p.y == i * 20)
    assert(child:getRotation() == i * 15)
    assert(child:getLocalZOrder() == -i)
end

-- Children come back as an array in their current order.
local children = layer:getChildren()
assert(#children == 3)
for _, child in ipairs(children) do assert(child:getParent() == layer) end
assert(#cc.Node:create():getChildren() == 0)

-- A point converted to world space and back.
layer:setPosition(5, 7)
local world = layer:convertToWorldSpace({x = 1, y = 1})
assert(world.x == 6 and world.y == 8)
local back = layer:convertToNodeSpace(world)
assert(back.x == 1 and back.y == 1)

-- Removal by tag keeps the others.
layer:removeChildByTag(101)
assert(layer:getChildByTag(101) == nil and layer:getChildrenCount() == 2)

-- Matrices come back as 16 numbers with the translation in 13 to 15.
local m = layer:getNodeToParentTransform()
assert(#m == 16 and m[13] == 5 and m[14] == 7)
local affine = layer:getNodeToParentAffineTransform()
assert(affine.tx == 5 and affine.ty == 7)
layer:setAdditionalTransform({a = 1, b = 0, c = 0, d = 1, tx = 100, ty = 0})
assert(layer:getNodeToParentTransform()[13] == 105)
layer:setAdditionalTransform(nil)
assert(layer:getNodeToParentTransform()[13] == 5)

-- Components attach by name.
local component = cc.Component:create()
component:setName("mover")
assert(layer:addComponent(component) == true)
assert(layer:getComponent("mover") == component)
assert(component:getOwner() == layer)
assert(layer:removeComponent("mover") == true)

_G.builtScene = scene

-- A layer is a node of its own class.
local layer2 = cc.Layer:create()
scene:addChild(layer2, 2, 77)
assert(tolua.type(scene:getChildByTag(77)) == "cc.Layer")
assert(scene:getChildByTag(77) == layer2)
