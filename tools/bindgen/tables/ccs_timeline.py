"""The action timeline of the module "ccs": the action that plays a node
tree's animation, its timelines and key frames, the cache that reads timeline
files, the per-node action tag and the node reader (method notation as in
core_director.py).

The cache and the node reader are not reference counted: their singletons
are plain userdata that Lua never frees, and a reader made by "new gc" is
owned by its userdata, which deletes it when Lua collects it. "destroyInstance"
empties the singleton's userdata ("gone"). Operations that dereference their
object argument take it as "obj!" (nil gives no results). Alpha is a byte
(the low 8 bits of the number). "ccs.Frame" is abstract: no "new", no
"create". The generated "setFrameEventCallFunc" cannot take a Lua function;
the hand-written one replaces it."""

GROUP = "ccs_timeline"

NS = "brim::brimstudio::timeline::"
ACTION_HEADERS = ["editors/brimstudio/Timeline.h", "editors/brimstudio/TimelineFrame.h", "2d/Node.h"]


def frame_kind(short, methods, made=""):
    """A key frame kind: its "create" and "new" (both with the sentence made) and its own accessors."""
    lua = "ccs." + short
    return {
        "lua": lua, "native": NS + short, "header": "editors/brimstudio/TimelineFrame.h",
        "includes": ["2d/Node.h"],
        "methods": sorted([("create", "static -> obj:%s" % lua, made), ("new", "new", made)] + list(methods)),
    }


CLASSES = [
    {
        "lua": "ccs.ActionTimeline", "native": NS + "ActionTimeline", "header": "editors/brimstudio/ActionTimeline.h",
        "includes": ACTION_HEADERS,
        "methods": [
            ("addTimeline", "obj!:ccs.Timeline",
             "Adds a timeline under its action tag, once, and makes this its action."),
            ("clearFrameEventCallFunc", "", "Removes the function that event key frames call."),
            ("create", "static -> obj:ccs.ActionTimeline",
             "Makes an empty timeline action, paused, which plays only after gotoFrameAndPlay or resume."),
            ("getCurrentFrame", "-> num", "The frame index of the play head."),
            ("getDuration", "-> num", "The animation's length in frames, the end of a play that names none."),
            ("getEndFrame", "-> num", "The frame index the play ends (or loops) at."),
            ("getStartFrame", "-> num", "The frame index the play starts (and loops back) at."),
            ("getTimeSpeed", "-> num",
             "The factor the play head's speed is scaled by (1 by default, 60 frames a second)."),
            ("getTimelines", "-> objs", "The action's timelines, in the order they were added."),
            ("gotoFrameAndPause", "int", "Shows the frame at the index and stops there, keeping the end frame."),
            ("gotoFrameAndPlay", "int | int bool | int int bool | int int int bool",
             "Plays from the start index (or a current index) to the end index, or to the duration when none is "
             "given, looping when asked (and by default with the start alone)."),
            ("init", "-> bool", "Does nothing and answers true."),
            ("isPlaying", "-> bool",
             "Whether the play head advances: true after a play or resume, false after a pause."),
            ("new", "new", "Makes an empty timeline action, as create does."),
            ("pause", "", "Stops the play head where it is; the action stays running."),
            ("removeTimeline", "obj!:ccs.Timeline", "Takes a timeline out of the action, if it is there."),
            ("resume", "", "Lets the play head advance again from where it is."),
            ("setCurrentFrame", "int",
             "Moves the play head to a frame index between the start and end frames (others change nothing); the "
             "timelines follow at the next step."),
            ("setDuration", "int", "Sets the animation's length in frames."),
            ("setFrameEventCallFunc", "cb",
             "Sets the function called with each event key frame the play head reaches."),
            ("setTimeSpeed", "float", "Sets the factor the play head's speed is scaled by (2 plays twice as fast)."),
        ],
    },
    {
        "lua": "ccs.ActionTimelineCache", "native": NS + "ActionTimelineCache",
        "header": "editors/brimstudio/ActionTimelineCache.h",
        "methods": [
            ("createAction", "str -> obj:ccs.ActionTimeline",
             "A new clone of the timeline file's action to run, reading the file when it is not cached."),
            ("destroyInstance", "static -> gone",
             "Releases every cached action and the cache; the next getInstance starts afresh."),
            ("init", "", "Enters the readers of the files' key frame kinds."),
            ("loadAnimationActionWithContent", "str str -> obj:ccs.ActionTimeline",
             "The action cached under the name, or else one read from the JSON content and cached under it; never run "
             "it, clone it."),
            ("loadAnimationActionWithFile", "str -> obj:ccs.ActionTimeline",
             "The action cached for the file, read through the search paths when missing; never run it, clone it."),
            ("purge", "", "Forgets every cached action."),
            ("removeAction", "str", "Forgets the cached action of a file name."),
        ],
    },
    {
        "lua": "ccs.ActionTimelineData", "native": NS + "ActionTimelineData",
        "header": "editors/brimstudio/ActionTimeline.h",
        "methods": [
            ("create", "static int -> obj:ccs.ActionTimelineData",
             "Makes the record of an action tag, to set as a node's user object so the timelines of that tag animate "
             "it."),
            ("getActionTag", "-> num", "The action tag whose timelines animate the node."),
            ("setActionTag", "int", "Sets the action tag whose timelines animate the node."),
        ],
    },
    {
        "lua": "ccs.NodeReader", "native": NS + "NodeReader", "header": "editors/brimstudio/NodeReader.h",
        "includes": ["2d/Node.h"],
        "methods": [
            ("createNode", "str -> obj:cc.Node"),
            ("destroyInstance", "static -> gone"),
            ("getJsonPath", "-> str"),
            ("init", ""),
            ("isRecordJsonPath", "-> bool"),
            ("loadNodeWithContent", "str -> obj:cc.Node"),
            ("loadNodeWithFile", "str -> obj:cc.Node"),
            ("new", "new gc"),
            ("purge", ""),
            ("setJsonPath", "str"),
            ("setRecordJsonPath", "bool"),
        ],
    },
    {
        "lua": "ccs.Timeline", "native": NS + "Timeline", "header": "editors/brimstudio/Timeline.h",
        "includes": ["editors/brimstudio/ActionTimeline.h", "2d/Node.h"],
        "methods": [
            ("addFrame", "obj!:ccs.Frame"),
            ("clone", "-> obj:ccs.Timeline"),
            ("create", "static -> obj:ccs.Timeline"),
            ("getActionTag", "-> num"),
            ("getActionTimeline", "-> obj:ccs.ActionTimeline"),
            ("getFrames", "-> objs"),
            ("getNode", "-> obj:cc.Node"),
            ("gotoFrame", "int"),
            ("insertFrame", "obj!:ccs.Frame int"),
            ("new", "new"),
            ("removeFrame", "obj:ccs.Frame"),
            ("setActionTag", "int"),
            ("setActionTimeline", "obj:ccs.ActionTimeline"),
            ("setNode", "obj:cc.Node"),
            ("stepToFrame", "int"),
        ],
    },
    {
        "lua": "ccs.Frame", "native": NS + "Frame", "header": "editors/brimstudio/TimelineFrame.h",
        "includes": ["editors/brimstudio/Timeline.h", "2d/Node.h"],
        "methods": [
            ("apply", "float",
             "Moves the node that fraction (0 to 1) of the way to the next key frame's value, when the frame is "
             "tweened."),
            ("clone", "-> obj:ccs.Frame", "A new key frame of the same kind, index, tween flag and value."),
            ("getFrameIndex", "-> num", "The frame index the key frame's value is reached at."),
            ("getNode", "-> obj:cc.Node", "The node the key frame changes, or nil."),
            ("getTimeline", "-> obj:ccs.Timeline", "The timeline the key frame belongs to, or nil."),
            ("isTween", "-> bool",
             "Whether the node moves gradually to the next key frame's value (true by default) rather than only on "
             "entering."),
            ("setFrameIndex", "uint", "Sets the frame index the key frame's value is reached at."),
            ("setNode", "obj:cc.Node", "Sets the node the key frame changes, unretained."),
            ("setTimeline", "obj:ccs.Timeline", "Sets the timeline the key frame belongs to, unretained."),
            ("setTween", "bool", "Sets whether the node moves gradually to the next key frame's value."),
        ],
    },
    frame_kind("AnchorPointFrame", [
        ("getAnchorPoint", "-> vec2",
         "The anchor point (0 to 1 of the size) the key frame gives the node, (0.5, 0.5) by default."),
        ("setAnchorPoint", "vec2", "Sets the anchor point (0 to 1 of the size) the key frame gives the node."),
    ], "Makes a key frame at frame index 0 that gives the node the anchor point (0.5, 0.5)."),
    frame_kind("ColorFrame", [
        ("getAlpha", "-> num", "The opacity, 0 to 255, the key frame gives the node (255 by default)."),
        ("getColor", "-> c3b", "The colour the key frame gives the node (white by default)."),
        ("setAlpha", "byte", "Sets the opacity, 0 to 255, the key frame gives the node."),
        ("setColor", "c3b", "Sets the colour the key frame gives the node."),
    ], "Makes a tweened key frame at frame index 0 that gives the node opaque white."),
    frame_kind("EventFrame", [
        ("getEvent", "-> str", "The event name the key frame carries to the action's frame event function."),
        ("setEvent", "str", "Sets the event name the key frame carries when the play head enters it."),
    ], "Makes a key frame at frame index 0 with an empty event name."),
    frame_kind("InnerActionFrame", [
        ("getInnerActionType", "-> num",
         "The kind number of the node's inner animation the key frame names; the timeline does not play it."),
        ("getStartFrameIndex", "-> num", "The frame index the named inner animation starts at."),
        ("setInnerActionType", "int", "Sets the kind number of the inner animation the key frame names."),
        ("setStartFrameIndex", "int", "Sets the frame index the named inner animation starts at."),
    ], "Makes a key frame at frame index 0 naming inner animation kind 0 from frame 0."),
    frame_kind("PositionFrame", [("getPosition", "-> vec2"), ("getX", "-> num"), ("getY", "-> num"),
                                 ("setPosition", "vec2"), ("setX", "float"), ("setY", "float")]),
    frame_kind("RotationFrame", [("getRotation", "-> num"), ("setRotation", "float")]),
    frame_kind("RotationSkewFrame", []),
    frame_kind("ScaleFrame", [("getScaleX", "-> num"), ("getScaleY", "-> num"), ("setScale", "float"),
                              ("setScaleX", "float"), ("setScaleY", "float")]),
    frame_kind("SkewFrame", [("getSkewX", "-> num"), ("getSkewY", "-> num"),
                             ("setSkewX", "float"), ("setSkewY", "float")]),
    frame_kind("TextureFrame", [("getTextureName", "-> str"), ("setNode", "obj:cc.Node"),
                                ("setTextureName", "str")]),
    frame_kind("VisibleFrame", [("isVisible", "-> bool"), ("setVisible", "bool")]),
    frame_kind("ZOrderFrame", [("getZOrder", "-> num"), ("setZOrder", "int")]),
]
