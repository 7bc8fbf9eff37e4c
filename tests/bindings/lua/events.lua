-- Events, touches, the dispatcher and listeners as a game script uses them.
-- Listeners come from the test module "natives" (the generated classes
-- cannot create them); every other object is made through "cc".

local function count(...) return select("#", ...) end
local function near(a, b) return math.abs(a - b) < 1e-3 end

local heard = {}
local function hear(tag, name)
    return natives.customListener(name or "x", function(event)
        heard[#heard + 1] = tag
        lastEvent = event
        lastTarget = event:getCurrentTarget()
    end)
end
local function dispatch(dispatcher, name)
    heard = {}
    dispatcher:dispatchEvent(cc.EventCustom:new(name or "x"))
    return table.concat(heard, " ")
end

-- A separate dispatcher, not the director's; it starts disabled.
local director = cc.Director:getInstance()
local d = cc.EventDispatcher:new()
assert(tolua.type(d) == "cc.EventDispatcher")
assert(not rawequal(d, director:getEventDispatcher()))
assert(d:isEnabled() == false)
d:setEnabled(true)

-- Fixed priorities: the event reaches the listener as a "cc.EventCustom" of its name.
local first, second = hear("first"), hear("second")
d:addEventListenerWithFixedPriority(second, 2)
d:addEventListenerWithFixedPriority(first, 1)
local event = cc.EventCustom:new("x")
heard = {}
d:dispatchEvent(event)
assert(table.concat(heard, " ") == "first second", table.concat(heard, " "))
assert(tolua.type(lastEvent) == "cc.EventCustom" and lastEvent:getEventName() == "x")
assert(rawequal(lastEvent, event), "the dispatched object itself")
assert(event:getType() == 5 and event:isStopped() == false)
assert(lastTarget == nil, "a fixed-priority listener has no node")
assert(dispatch(d, "y") == "", "other names reach nobody")

d:setPriority(first, 3)
assert(dispatch(d) == "second first", "a new priority reorders")

-- A stopped event reaches no later listener.
local stopper = natives.customListener("x", function(e) e:stopPropagation(); heard[#heard + 1] = "stopper" end)
d:addEventListenerWithFixedPriority(stopper, -1)
assert(dispatch(d) == "stopper")
d:removeEventListener(stopper)
assert(dispatch(d) == "second first")

-- A callback method cannot be bound: nothing is returned and nothing filed.
assert(count(d:addCustomEventListener("x", function() heard[#heard + 1] = "unbound" end)) == 0)
assert(dispatch(d) == "second first")

-- Nil where the operation needs an object gives no results and changes nothing.
assert(count(d:addEventListenerWithFixedPriority(nil, 1)) == 0)
assert(count(d:addEventListenerWithSceneGraphPriority(first, nil)) == 0)
assert(count(d:setPriority(nil, 1)) == 0)
assert(count(d:removeEventListener(nil)) == 0)
assert(count(d:dispatchEvent(nil)) == 0)
assert(count(d:pauseEventListenersForTarget(nil)) == 0)
assert(count(d:pauseEventListenersForTarget(nil, true)) == 0)
assert(count(d:dispatchEvent(cc.Node:create())) == 0, "a node is no event")
assert(dispatch(d) == "second first")

d:removeCustomEventListeners("x")
assert(dispatch(d) == "")

-- Scene-graph listeners: paused until their node runs or is resumed; one
-- argument touches the node's own listeners, true also its descendants'.
local parent, child = cc.Node:create(), cc.Node:create()
parent:addChild(child)
-- The nodes tell their own dispatcher when they go.
parent:setEventDispatcher(d)
child:setEventDispatcher(d)
d:addEventListenerWithSceneGraphPriority(hear("parent"), parent)
d:addEventListenerWithSceneGraphPriority(hear("child"), child)
local function heardSorted()
    local text = dispatch(d)
    local words = {}
    for word in text:gmatch("%S+") do words[#words + 1] = word end
    table.sort(words)
    return table.concat(words, " ")
end
assert(heardSorted() == "", "not running: paused")
d:resumeEventListenersForTarget(parent)
assert(heardSorted() == "parent")
d:resumeEventListenersForTarget(parent, true)
assert(heardSorted() == "child parent")
d:pauseEventListenersForTarget(parent)
assert(heardSorted() == "child", "one argument pauses only the node's own")
d:resumeEventListenersForTarget(parent)
d:pauseEventListenersForTarget(parent, true)
assert(heardSorted() == "", "true pauses the descendants' too")
d:resumeEventListenersForTarget(child)
assert(heardSorted() == "child")
assert(rawequal(lastTarget, child), "the current target is the listener's node")
assert(lastEvent:getCurrentTarget() == nil, "and no node once the dispatch is over")
d:removeEventListenersForTarget(parent, true)
d:resumeEventListenersForTarget(parent, true)
assert(heardSorted() == "", "removed with their nodes")
-- A node whose own dispatcher is the director's would not tell this one when it goes.
local stranger = cc.Node:create()
d:addEventListenerWithSceneGraphPriority(hear("stranger"), stranger)
d:resumeEventListenersForTarget(stranger)
assert(heardSorted() == "", "filed only with the node's own dispatcher")
d:removeAllEventListeners()

-- A disabled dispatcher delivers nothing.
d:addEventListenerWithFixedPriority(hear("late"), 1)
d:setEnabled(false)
assert(dispatch(d) == "")
d:setEnabled(true)
assert(dispatch(d) == "late")

-- Every listener kind is its own class and answers the methods of its base.
local kinds = {
    touchOneByOne = "cc.EventListenerTouchOneByOne", touchAllAtOnce = "cc.EventListenerTouchAllAtOnce",
    keyboard = "cc.EventListenerKeyboard", mouse = "cc.EventListenerMouse",
    acceleration = "cc.EventListenerAcceleration", focus = "cc.EventListenerFocus",
    custom = "cc.EventListenerCustom",
}
for kind, class in pairs(kinds) do
    local listener = natives.listener(kind)
    assert(tolua.type(listener) == class, kind .. ": " .. tolua.type(listener))
    assert(listener:isEnabled() == true, kind)
    listener:setEnabled(false)
    assert(listener:isEnabled() == false, kind)
    assert(type(listener:checkAvailable()) == "boolean", kind)
    local copy = listener:clone()
    assert(tolua.type(copy) == class and not rawequal(copy, listener), kind .. " clone")
end
local oneByOne = natives.listener("touchOneByOne")
assert(oneByOne:isSwallowTouches() == false)
oneByOne:setSwallowTouches(true)
assert(oneByOne:isSwallowTouches() == true)
assert(count(cc.EventListenerTouchOneByOne.isSwallowTouches(natives.listener("mouse"))) == 0,
       "a mouse listener is no one-by-one touch listener")

local acceleration = natives.acceleration()
assert(tolua.type(acceleration) == "cc.EventAcceleration")
assert(acceleration:getType() == 2 and acceleration:isStopped() == false)
acceleration:stopPropagation()
assert(acceleration:isStopped() == true)

-- Events scripts make themselves.
local keyboard = cc.EventKeyboard:new(124, true)
assert(tolua.type(keyboard) == "cc.EventKeyboard" and keyboard:getType() == 1)
assert(count(cc.EventKeyboard:new(124)) == 0)

assert(tolua.type(cc.EventFocus:new(nil, nil)) == "cc.EventFocus")
assert(count(cc.EventFocus:new(cc.Node:create(), nil)) == 0, "a node is no widget")

local mouse = cc.EventMouse:new(3)
assert(tolua.type(mouse) == "cc.EventMouse" and mouse:getType() == 3)
assert(mouse:getMouseButton() == -1, "no button yet")
mouse:setCursorPosition(12.5, -4)
mouse:setScrollData(0, 3)
mouse:setMouseButton(1)
assert(mouse:getCursorX() == 12.5 and mouse:getCursorY() == -4)
assert(mouse:getScrollX() == 0 and mouse:getScrollY() == 3)
assert(mouse:getMouseButton() == 1)

local touchEvent = cc.EventTouch:new()
assert(touchEvent:getEventCode() == 0 and touchEvent:getType() == 0)
touchEvent:setEventCode(2)
assert(touchEvent:getEventCode() == 2)
d:dispatchEvent(touchEvent)  -- no touches, no touch listeners: nothing happens

-- A touch keeps its start, previous and current points; locations are in GL
-- coordinates of the 960 x 640 view, whose y axis points up.
director:setProjection(0)
local touch = cc.Touch:new()
touch:setTouchInfo(3, 10, 20)
assert(touch:getId() == 3)
local inView = touch:getLocationInView()
assert(inView.x == 10 and inView.y == 20)
local location = touch:getLocation()
assert(near(location.x, 10) and near(location.y, 620), location.x .. "," .. location.y)
touch:setTouchInfo(3, 15, 30)
local previous, start = touch:getPreviousLocationInView(), touch:getStartLocationInView()
assert(previous.x == 10 and previous.y == 20 and start.x == 10 and start.y == 20)
assert(near(touch:getStartLocation().y, 620) and near(touch:getPreviousLocation().x, 10))
local delta = touch:getDelta()
assert(near(delta.x, 5) and near(delta.y, -10), delta.x .. "," .. delta.y)
assert(count(touch:setTouchInfo(3, 15)) == 0)
