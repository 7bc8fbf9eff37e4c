-- A script makes a grid node and a parallax node and reads back what it set.
-- someGrid is a grid the test hands in; gridNode and parallax stay for the test.

gridNode = cc.NodeGrid:create()
assert(tolua.type(gridNode) == "cc.NodeGrid")
assert(gridNode:getGrid() == nil, "no grid at first")
gridNode:setGrid(someGrid)
assert(gridNode:getGrid() == someGrid, "the same userdata comes back")
-- Pushed as its own bound class, whatever class it was handed in as.
assert(tolua.type(gridNode:getGrid()) == "cc.Grid3D")
gridTarget = cc.Node:create()
gridTarget:setName("target")
gridNode:setTarget(gridTarget)
-- Nil takes the grid away again; a wrong class changes nothing.
gridNode:setGrid(cc.Node:create())
assert(gridNode:getGrid() == someGrid)
gridNode:setGrid(nil)
assert(gridNode:getGrid() == nil)
gridNode:setGrid(someGrid)
-- The node methods come with it.
gridNode:setPosition(3, 4)
assert(gridNode:getPositionX() == 3 and gridNode:getPositionY() == 4)

parallax = cc.ParallaxNode:create()
assert(tolua.type(parallax) == "cc.ParallaxNode")
local near, far = cc.Node:create(), cc.Node:create()
parallax:addChild(near, 1, {x = 1, y = 1}, {x = 10, y = 0})
parallax:addChild(far, -1, {x = 0.5, y = 0}, {x = 0, y = 20})
assert(parallax:getChildrenCount() == 2)
assert(near:getPositionX() == 10 and near:getPositionY() == 0)
assert(far:getParent() == parallax and far:getLocalZOrder() == -1)

-- Fewer than four arguments add nothing: the node forms are not reached.
local stray = cc.Node:create()
parallax:addChild(stray)
parallax:addChild(stray, 1)
parallax:addChild(stray, 1, 7)
parallax:addChild(nil, 1, {x = 1, y = 1}, {x = 0, y = 0})
assert(parallax:getChildrenCount() == 2 and stray:getParent() == nil)

-- Moved and visited, the children follow by their ratios.
parallax:setPosition(100, 50)
parallax:visit()
assert(near:getPositionX() == 10 and near:getPositionY() == 0)
assert(far:getPositionX() == -50 and far:getPositionY() == -30)

parallax:removeAllChildrenWithCleanup(true)
assert(parallax:getChildrenCount() == 0 and near:getParent() == nil)
parallax:addChild(near, 0, {x = 0, y = 0}, {x = 1, y = 2})
