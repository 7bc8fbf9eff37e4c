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
            ("createNode", "str -> obj:cc.Node",
             "Reads the node tree of a timeline file, taking the file's folder as the JSON path when folders are "
             "recorded (else an empty one), and caches the file's action under its name; nil when the file has no "
             "tree."),
            ("destroyInstance", "static -> gone", "Deletes the shared reader; the next getInstance makes a new one."),
            ("getJsonPath", "-> str",
             "The folder, ending in \"/\", that the files' sprite, sprite sheet and texture names are read against."),
            ("init", "",
             "Enters the kinds of node the reader builds (plain nodes, nested files, sprites, particles and "
             "widgets); a reader made with new builds none before it."),
            ("isRecordJsonPath", "-> bool",
             "Whether createNode takes each file's folder as the JSON path (true by default)."),
            ("loadNodeWithContent", "str -> obj:cc.Node",
             "Builds the node tree of a timeline file's text, loading the sprite sheets it lists; nil when the text "
             "has no tree."),
            ("loadNodeWithFile", "str -> obj:cc.Node",
             "Reads the node tree of a timeline file against the current JSON path and caches the file's action "
             "under its name; nil when it has no tree."),
            ("new", "new gc", "Makes a reader of its own, apart from the shared one; call init before it reads."),
            ("purge", "", "Does nothing; the reader has no cache to empty."),
            ("setJsonPath", "str",
             "Sets the folder, with its trailing \"/\", that the files' sprite, sprite sheet and texture names are "
             "read against."),
            ("setRecordJsonPath", "bool",
             "Sets whether createNode takes each file's folder as the JSON path (else an empty one)."),
        ],
    },
    {
        "lua": "ccs.Timeline", "native": NS + "Timeline", "header": "editors/brimstudio/Timeline.h",
        "includes": ["editors/brimstudio/ActionTimeline.h", "2d/Node.h"],
        "methods": [
            ("addFrame", "obj!:ccs.Frame",
             "Appends a key frame (keep them in ascending frame index) and makes this its timeline."),
            ("clone", "-> obj:ccs.Timeline",
             "A new timeline with the same action tag and a copy of every key frame, bound to no node and no action."),
            ("create", "static -> obj:ccs.Timeline", "Makes an empty timeline of action tag 0, with no node."),
            ("getActionTag", "-> num", "The action tag that matches the timeline to the node it animates."),
            ("getActionTimeline", "-> obj:ccs.ActionTimeline", "The action the timeline belongs to, or nil."),
            ("getFrames", "-> objs", "The key frames, as an array in the timeline's order."),
            ("getNode", "-> obj:cc.Node", "The node the timeline animates, or nil."),
            ("gotoFrame", "int",
             "Puts on the node the key frame current at that frame index, tweened towards the next, searching the "
             "key frames."),
            ("insertFrame", "obj!:ccs.Frame int",
             "Inserts a key frame at that position of the list (0 to the number of key frames; another is refused "
             "with a log line)."),
            ("new", "new", "Makes an empty timeline of action tag 0, with no node."),
            ("removeFrame", "obj:ccs.Frame",
             "Takes the key frame out of the timeline; one it does not hold is left alone."),
            ("setActionTag", "int", "Sets the action tag that matches the timeline to the node it animates."),
            ("setActionTimeline", "obj:ccs.ActionTimeline",
             "Sets the action the timeline belongs to (not retained), whose frame event handler its event frames "
             "call."),
            ("setNode", "obj:cc.Node",
             "Sets the node to animate, keeping it alive, and binds every key frame to it (nil unbinds)."),
            ("stepToFrame", "int",
             "Puts on the node the key frame current at that frame index as a play head moving forward does, moving "
             "on from the last segment without a search."),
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
    frame_kind("PositionFrame", [
        ("getPosition", "-> vec2", "The position the key frame puts the node at, in points."),
        ("getX", "-> num", "The x of the key frame's position, in points."),
        ("getY", "-> num", "The y of the key frame's position, in points."),
        ("setPosition", "vec2", "Sets the position the key frame puts the node at, in points."),
        ("setX", "float", "Sets the x of the key frame's position, in points."),
        ("setY", "float", "Sets the y of the key frame's position, in points."),
    ], "Makes a tweened key frame at frame index 0 that puts the node at (0, 0)."),
    frame_kind("RotationFrame", [
        ("getRotation", "-> num", "The rotation the key frame gives the node, in degrees clockwise."),
        ("setRotation", "float", "Sets the rotation the key frame gives the node, in degrees clockwise."),
    ], "Makes a tweened key frame at frame index 0 that turns the node to 0 degrees."),
    frame_kind("RotationSkewFrame", [],
               "Makes a tweened key frame at frame index 0 that gives the node's rotation skews (not its skews) 0 "
               "degrees along x and y."),
    frame_kind("ScaleFrame", [
        ("getScaleX", "-> num", "The horizontal scale the key frame gives the node."),
        ("getScaleY", "-> num", "The vertical scale the key frame gives the node."),
        ("setScale", "float", "Sets both scales the key frame gives the node to one value."),
        ("setScaleX", "float", "Sets the horizontal scale the key frame gives the node."),
        ("setScaleY", "float", "Sets the vertical scale the key frame gives the node."),
    ], "Makes a tweened key frame at frame index 0 that scales the node to 1 on both axes."),
    frame_kind("SkewFrame", [
        ("getSkewX", "-> num", "The skew along x the key frame gives the node, in degrees."),
        ("getSkewY", "-> num", "The skew along y the key frame gives the node, in degrees."),
        ("setSkewX", "float", "Sets the skew along x the key frame gives the node, in degrees."),
        ("setSkewY", "float", "Sets the skew along y the key frame gives the node, in degrees."),
    ], "Makes a tweened key frame at frame index 0 that skews the node to 0 degrees along x and y."),
    frame_kind("TextureFrame", [
        ("getTextureName", "-> str", "The sprite frame name, else image file, the key frame shows on its sprite."),
        ("setNode", "obj:cc.Node", "Binds the key frame to a node; only a sprite takes its image, another node is "
                                   "left as it is."),
        ("setTextureName", "str", "Sets the sprite frame name, else image file, the key frame shows on its sprite."),
    ], "Makes a key frame at frame index 0 with an empty image name."),
    frame_kind("VisibleFrame", [
        ("isVisible", "-> bool", "Whether the key frame shows the node (else it hides it)."),
        ("setVisible", "bool", "Sets whether the key frame shows or hides the node."),
    ], "Makes a key frame at frame index 0 that shows the node."),
    frame_kind("ZOrderFrame", [
        ("getZOrder", "-> num", "The local z order the key frame gives the node among its siblings."),
        ("setZOrder", "int", "Sets the local z order the key frame gives the node among its siblings."),
    ], "Makes a key frame at frame index 0 that gives the node local z order 0."),
]
