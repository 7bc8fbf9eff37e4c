-- A script keeps renderer nodes in a protected node's second child list.

local owner = cc.ProtectedNode:create()
assert(tolua.type(owner) == "cc.ProtectedNode")
local back, front, plain = cc.Node:create(), cc.Node:create(), cc.Node:create()
back:setTag(3)
owner:addProtectedChild(back)
owner:addProtectedChild(front, 2, 7)
owner:addChild(plain)
-- The ordinary queries see only the ordinary child.
assert(owner:getChildrenCount() == 1 and owner:getChildByTag(7) == nil)
assert(owner:getProtectedChildByTag(7) == front and front:getParent() == owner)
assert(owner:getProtectedChildByTag(3) == back and back:getLocalZOrder() == 0)
assert(owner:getProtectedChildByTag(99) == nil)
-- A child of another parent is refused.
owner:addProtectedChild(plain, 1, 1)
assert(plain:getParent() == owner and owner:getProtectedChildByTag(1) == nil)

owner:reorderProtectedChild(back, 5)
owner:sortAllProtectedChildren()
assert(back:getLocalZOrder() == 5)

owner:setCascadeColorEnabled(true)
owner:setColor({r = 100, g = 100, b = 100})
assert(front:getDisplayedColor().r == 100)
owner:disableCascadeColor()
assert(front:getDisplayedColor().r == 255)

owner:removeProtectedChildByTag(7)
assert(front:getParent() == nil and owner:getProtectedChildByTag(7) == nil)
owner:removeProtectedChild(back, false)
assert(back:getParent() == nil)
owner:addProtectedChild(back)
owner:removeAllProtectedChildrenWithCleanup(true)
owner:addProtectedChild(front)
owner:removeAllProtectedChildren()
assert(owner:getProtectedChildByTag(3) == nil and front:getParent() == nil)
-- Nil where a child is wanted does nothing.
owner:removeProtectedChild(nil)
owner:addProtectedChild(nil)
