-- One userdata per engine object, of its most derived registered class,
-- that does not own the object and empties when the object dies.
local node = testing.newNode()
assert(tolua.type(node) == "cc.Node")
assert(rawequal(testing.pushAs(node, "cc.Ref"), node), "pushed again, the same userdata")

local sprite = testing.newSprite()
assert(tolua.type(sprite) == "cc.Sprite", "declared a Node, seen as the Sprite it is")

local byObject = { [node] = "node" }
assert(byObject[testing.pushAs(node, "cc.Node")] == "node")

tolua.setpeer(node, { tag = "mine" })
collectgarbage()
collectgarbage()
assert(testing.referenceCount(node) == 1, "Lua holds no reference")
assert(tolua.getpeer(node).tag == "mine", "the userdata outlives collections while the object lives")

testing.release(node)
assert(testing.isNull(node), "a dead object's userdata reaches nothing")
assert(tolua.getpeer(node) == nil, "its Lua table is dropped")
assert(not testing.isNull(sprite))
testing.release(sprite)

TEST_DONE = true
