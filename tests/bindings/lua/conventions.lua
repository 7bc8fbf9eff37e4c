-- Calling conventions of the generated bindings: counts, forms, overloads
-- and the object a method is called on. Nothing here may raise an error.

local function count(...) return select("#", ...) end

local node = cc.Node:create()
assert(tolua.type(node) == "cc.Node", tolua.type(node))

-- Static functions take the class table as argument 1: the dot form is one short.
assert(count(cc.Node.create()) == 0, "dot form of a static function")
assert(tolua.type(cc.Node.create(cc.Node)) == "cc.Node")

-- Instance methods: the colon form works, the dot form gives nothing.
node:setTag(4)
assert(node:getTag() == 4)
assert(count(node.getTag()) == 0, "dot form of a method")
assert(count(node.setTag(5)) == 0 and node:getTag() == 4, "dot form changed the tag")

-- The object must be of the method's class or a derived one.
local director = cc.Director:getInstance()
assert(count(cc.Node.getTag(director)) == 0, "a director is no node")
assert(count(cc.Node.getTag({})) == 0, "a table is no node")
assert(count(cc.Node.getTag(cc.Node)) == 0, "the class table is no node")
local scene = cc.Scene:create()
scene:setTag(12)
assert(cc.Node.getTag(scene) == 12, "a scene is a node")

-- Wrong counts and unconvertible arguments return nothing and change nothing.
assert(count(node:setTag()) == 0 and node:getTag() == 4)
assert(count(node:setTag(1, 2)) == 0 and node:getTag() == 4)
assert(count(node:setTag({})) == 0 and node:getTag() == 4)
assert(count(node:getTag(1)) == 0)

-- Numbers: a numeric string passes, integers truncate toward zero.
node:setTag("7");  assert(node:getTag() == 7)
node:setTag(2.9);  assert(node:getTag() == 2)
node:setTag(-2.9); assert(node:getTag() == -2)
node:setOpacity(300); assert(node:getOpacity() == 44)
node:setName(12); assert(node:getName() == "12")
node:setName(nil); assert(node:getName() == "")
node:setVisible(nil); assert(node:isVisible() == false)
node:setPosition({x = 3}); assert(node:getPositionX() == 3 and node:getPositionY() == 0)

-- Overloads: by count first, then by conversion in table order.
node:setPosition(10, 20)
assert(node:getPositionX() == 10 and node:getPositionY() == 20)
node:setScale(2); assert(node:getScaleX() == 2 and node:getScaleY() == 2)
node:setScale(3, 4); assert(node:getScaleX() == 3 and node:getScaleY() == 4)

local byTag, byNumericName, byName = cc.Node:create(), cc.Node:create(), cc.Node:create()
node:addChild(byTag, 1, 30)
node:addChild(byNumericName, 1, "31")
node:addChild(byName, 1, "thirty-two")
assert(byTag:getTag() == 30)
assert(byNumericName:getTag() == 31 and byNumericName:getName() == "")
assert(byName:getTag() == -1 and byName:getName() == "thirty-two")
assert(count(node:addChild(cc.Node:create(), 1, {})) == 0)
assert(node:getChildrenCount() == 3)

-- A director userdata where a node is expected fails the check.
assert(count(node:addChild(director)) == 0 and node:getChildrenCount() == 3)
-- A scene is a node and is accepted.
node:addChild(cc.Scene:create(), 0, 40)
assert(tolua.type(node:getChildByTag(40)) == "cc.Scene")

-- Keywords as method names are reached by indexing.
assert(type(cc.GLViewProtocol["end"]) == "function")
assert(director.endToLua ~= nil and director["end"] == nil)
-- The director has no base: the reference-counting methods are not there.
assert(director.retain == nil)
assert(cc.Scheduler:new().retain ~= nil)
