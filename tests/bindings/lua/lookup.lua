-- How a name on an object is found: its own Lua table first, then the
-- methods of its class and of every base, then what the binding library
-- offers itself. Inherited methods are reached the same way at every depth.

local node, scene = cc.Node:create(), cc.Scene:create()
node:setTag(3)
scene:setTag(12)

-- A method of the base reached from a derived object is the base's function.
assert(scene.setTag == node.setTag and scene.getTag == cc.Node.getTag)
assert(cc.Scene.getTag == cc.Node.getTag, "the class table offers inherited methods")
assert(scene.create == cc.Scene.create and cc.Scene.create ~= cc.Node.create, "a class's own method wins")

-- Methods a script adds to a class or to its base after registration
-- (rawset: the binding library's own assignment to a class table recurses).
rawset(cc.Node, "twiceTheTag", function(self) return self:getTag() * 2 end)
rawset(cc.Scene, "sceneOnly", function() return "scene" end)
assert(scene:twiceTheTag() == 24 and node:twiceTheTag() == 6)
assert(scene:sceneOnly() == "scene" and node.sceneOnly == nil)

-- The object's own table (its peer) comes before the class.
tolua.setpeer(scene, { getTag = function() return "peer" end, extra = 5 })
assert(scene:getTag() == "peer" and scene.extra == 5)
assert(scene:getName() == "", "names the peer lacks still reach the class")
assert(node:getTag() == 3, "another object keeps the class's method")
-- A peer with a metatable, as a Lua subclass makes one.
local LuaClass = { describe = function(self) return "tag " .. cc.Node.getTag(self) end }
LuaClass.__index = LuaClass
tolua.setpeer(node, setmetatable({}, LuaClass))
assert(node:describe() == "tag 3" and node:getTag() == 3)

-- Other keys: no such name, a number, a field of the class table itself.
assert(node.noSuchMethod == nil and node[1] == nil and node["1"] == nil)

-- A cast keeps the object and its methods.
local cast = tolua.cast(scene, "cc.Node")
assert(cast == scene and cc.Node.getTag(cast) == 12)

-- A field set on an object makes its own table too; the object keeps its
-- class for every check, also when it comes back from the engine.
local parent, child = cc.Node:create(), cc.Scene:create()
child.speed = 4
child:setTag(21)
assert(child.speed == 4 and child:getTag() == 21 and tolua.type(child) == "cc.Scene")
parent:addChild(child)
local again = parent:getChildByTag(21)
assert(again == child and again.speed == 4 and tolua.type(again) == "cc.Scene")
assert(tolua.type(tolua.cast(again, "cc.Node")) == "cc.Scene")
parent:removeChild(again)
assert(parent:getChildrenCount() == 0, "an object with its own table passes the argument check")
-- An object without one still finds nothing that was set on another.
assert(cc.Scene:create().speed == nil)
