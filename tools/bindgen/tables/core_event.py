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
            ("getCurrentTarget", "-> obj:cc.Node"),
            ("getType", "-> num"),
            ("isStopped", "-> bool"),
            ("stopPropagation", ""),
        ],
    },
    {
        "lua": "cc.EventCustom", "native": "brim::EventCustom", "header": "director/EventCustom.h",
        "methods": [
            ("getEventName", "-> str"),
            ("new", "new str"),
        ],
    },
    {
        "lua": "cc.EventFocus", "native": "brim::EventFocus", "header": "director/EventFocus.h",
        "methods": [
            # The widget losing the focus, then the one getting it.
            ("new", "new nil:ccui.Widget nil:ccui.Widget"),
        ],
    },
    {
        "lua": "cc.EventKeyboard", "native": "brim::EventKeyboard", "header": "director/EventKeyboard.h",
        "methods": [
            ("new", "new enum:brim::EventKeyboard::KeyCode bool"),
        ],
    },
    {
        "lua": "cc.EventMouse", "native": "brim::EventMouse", "header": "director/EventMouse.h",
        "methods": [
            ("getCursorX", "-> num", "The pointer's x in the scene's coordinates."),
            ("getCursorY", "-> num", "The pointer's y in the scene's coordinates (upward)."),
            ("getMouseButton", "-> num",
             "The button pressed or let go: 0 left, 1 right, 2 middle; -1 for a move or wheel."),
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
            ("getEventCode", "-> num"),
            ("new", "new"),
            ("setEventCode", "enum:brim::EventTouch::EventCode"),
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
            ("getDelta", "-> vec2"),
            ("getId", "-> num"),
            ("getLocation", "-> vec2"),
            ("getLocationInView", "-> vec2"),
            ("getPreviousLocation", "-> vec2"),
            ("getPreviousLocationInView", "-> vec2"),
            ("getStartLocation", "-> vec2"),
            ("getStartLocationInView", "-> vec2"),
            ("new", "new"),
            ("setTouchInfo", "int float float"),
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
