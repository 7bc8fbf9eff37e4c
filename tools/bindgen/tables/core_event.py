"""Events and touches, the event dispatcher and the listeners (method
notation as in core_director.py).

"nil:ccui.X" is an object of a class whose engine side is not built yet:
only nil passes, as a null pointer."""

GROUP = "event"

# The listener kinds that scripts create through the hand-written additions:
# the generated side only registers them, with the methods of their base.
_PLAIN_LISTENERS = [
    ("cc.EventListenerTouchAllAtOnce", "brim::EventListenerTouchAllAtOnce", "director/EventListenerTouch.h"),
    ("cc.EventListenerKeyboard", "brim::EventListenerKeyboard", "director/EventListenerKeyboard.h"),
    ("cc.EventListenerMouse", "brim::EventListenerMouse", "director/EventListenerMouse.h"),
    ("cc.EventListenerAcceleration", "brim::EventListenerAcceleration",
     "director/EventListenerAcceleration.h"),
    ("cc.EventListenerFocus", "brim::EventListenerFocus", "director/EventListenerFocus.h"),
    ("cc.EventListenerCustom", "brim::EventListenerCustom", "director/EventListenerCustom.h"),
]

# One argument means not recursive.
_FOR_TARGET = "obj!:cc.Node =false | obj!:cc.Node bool"

CLASSES = [
    {
        "lua": "cc.Event", "native": "brim::Event", "header": "director/Event.h",
        "includes": ["2d/Node.h"],
        "methods": [
            ("getCurrentTarget", "-> obj:cc.Node", "The node whose listener is handling the event."),
            ("getType", "-> num", "The event's kind: 0 touch, 1 keyboard, 2 acceleration, 3 mouse, 4 focus, 5 custom."),
            ("isStopped", "-> bool", "Whether a listener stopped the event."),
            ("stopPropagation", "", "Keeps the event from the listeners after this one."),
        ],
    },
    {
        "lua": "cc.EventCustom", "native": "brim::EventCustom", "header": "director/EventCustom.h",
        "methods": [
            ("getEventName", "-> str", "The name the event was made with."),
            ("new", "new str", "Makes an event of that name, for dispatchEvent to the custom listeners of the name."),
        ],
    },
    {
        "lua": "cc.EventFocus", "native": "brim::EventFocus", "header": "director/EventFocus.h",
        "methods": [
            # The widget losing the focus, then the one getting it.
            ("new", "new nil:ccui.Widget nil:ccui.Widget",
             "Makes a focus event from the widget losing the focus to the one gaining it."),
        ],
    },
    {
        "lua": "cc.EventKeyboard", "native": "brim::EventKeyboard", "header": "director/EventKeyboard.h",
        "methods": [
            ("new", "new enum:brim::EventKeyboard::KeyCode bool",
             "Makes a key event of a key code, pressed (true) or released, for a script to dispatch."),
        ],
    },
    {
        "lua": "cc.EventMouse", "native": "brim::EventMouse", "header": "director/EventMouse.h",
        "methods": [
            ("getCursorX", "-> num", "The x of the scene point under the pointer, as a touch there gives it."),
            ("getCursorY", "-> num", "The y, growing upward, of the scene point under the pointer, as a touch there gives it."),
            ("getMouseButton", "-> num",
             "The button pressed or let go: 0 left, 1 right, 2 middle; on a move the button held (-1 for none); -1 on the wheel."),
            ("getScrollX", "-> num", "The wheel's step sideways."),
            ("getScrollY", "-> num", "The wheel's step (up or down)."),
            ("new", "new enum:brim::EventMouse::MouseEventType",
             "Makes a mouse event of a kind, for a script to dispatch itself."),
            ("setCursorPosition", "float float", "Sets the pointer's position the event carries."),
            ("setMouseButton", "int", "Sets the button the event carries."),
            ("setScrollData", "float float", "Sets the wheel's steps the event carries."),
        ],
    },
    {
        "lua": "cc.EventTouch", "native": "brim::EventTouch", "header": "director/EventTouch.h",
        "methods": [
            ("getEventCode", "-> num", "What the touches did, see {touch event codes}."),
            ("new", "new", "Makes a touch event, for a script to dispatch."),
            ("setEventCode", "enum:brim::EventTouch::EventCode", "Sets what the touches did."),
        ],
    },
    {
        "lua": "cc.EventAcceleration", "native": "brim::EventAcceleration",
        "header": "director/EventAcceleration.h",
        "methods": [],
    },
    {
        "lua": "cc.Touch", "native": "brim::Touch", "header": "director/Touch.h",
        "methods": [
            ("getDelta", "-> vec2", "How far the touch moved since the last event, in the scene's coordinates."),
            ("getId", "-> num", "The touch's number, the same from its start to its end."),
            ("getLocation", "-> vec2", "Where the touch is, in the scene's coordinates."),
            ("getLocationInView", "-> vec2", "Where the touch is in design units from the window's top left, y downward."),
            ("getPreviousLocation", "-> vec2", "Where the touch was at the last event, in the scene's coordinates."),
            ("getPreviousLocationInView", "-> vec2", "Where the touch was at the last event, from the window's top left."),
            ("getStartLocation", "-> vec2", "Where the touch began, in the scene's coordinates."),
            ("getStartLocationInView", "-> vec2", "Where the touch began, from the window's top left."),
            ("new", "new", "Makes a touch, for a script to dispatch in a touch event."),
            ("setTouchInfo", "int float float", "Sets the touch's number and position from the window's top left."),
        ],
    },
    {
        "lua": "cc.EventDispatcher", "native": "brim::EventDispatcher", "header": "director/EventDispatcher.h",
        "includes": ["2d/Node.h", "director/Event.h", "director/EventListenerCustom.h"],
        # Listeners, nodes and events are all required: nil gives nothing.
        "methods": [
            ("addCustomEventListener", "str cb -> obj:cc.EventListenerCustom",
             "Calls the function for each custom event of this name; answers the listener."),
            ("addEventListenerWithFixedPriority", "obj!:cc.EventListener int",
             "Adds a listener called in the order of its priority (not 0), whatever node is on screen."),
            ("addEventListenerWithSceneGraphPriority", "obj!:cc.EventListener obj!:cc.Node",
             "Adds a listener that lives with the node: called while the node is on screen, topmost node first."),
            ("dispatchEvent", "obj!:cc.Event", "Delivers the event to its listeners now."),
            ("isEnabled", "-> bool", "Whether the dispatcher delivers events."),
            ("new", "new", "Makes a dispatcher of its own (the director's is the one input goes to)."),
            ("pauseEventListenersForTarget", _FOR_TARGET,
             "Stops delivering to the node's listeners (and its children's when true)."),
            ("removeAllEventListeners", "", "Removes every listener."),
            ("removeCustomEventListeners", "str", "Removes the listeners of the custom event of this name."),
            ("removeEventListener", "obj!:cc.EventListener", "Removes one listener."),
            ("removeEventListenersForTarget", _FOR_TARGET,
             "Removes the node's listeners (and its children's when true)."),
            ("removeEventListenersForType", "enum:brim::EventListener::Type", "Removes the listeners of one kind."),
            ("resumeEventListenersForTarget", _FOR_TARGET, "Delivers to the node's listeners again."),
            ("setEnabled", "bool", "Makes the dispatcher deliver events or not."),
            ("setPriority", "obj!:cc.EventListener int", "Sets the priority of a listener added with fixed priority."),
        ],
    },
    {
        "lua": "cc.EventListener", "native": "brim::EventListener", "header": "director/EventListener.h",
        "methods": [
            ("checkAvailable", "-> bool", "Whether the listener has its handlers set and can be added."),
            ("clone", "-> obj:cc.EventListener", "A copy of the listener with the same handlers."),
            ("isEnabled", "-> bool", "Whether the listener receives events."),
            ("setEnabled", "bool", "Makes the listener receive events or not."),
        ],
    },
    {
        "lua": "cc.EventListenerTouchOneByOne", "native": "brim::EventListenerTouchOneByOne",
        "header": "director/EventListenerTouch.h",
        "methods": [
            ("isSwallowTouches", "-> bool", "Whether a touch this listener began is kept from the listeners below it."),
            ("setSwallowTouches", "bool",
             "Keeps the touches this listener begins (began answered true) from the listeners below it."),
        ],
    },
] + [{"lua": lua, "native": native, "header": header, "methods": []}
     for lua, native, header in _PLAIN_LISTENERS]
