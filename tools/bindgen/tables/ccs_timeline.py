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


def frame_kind(short, methods):
    """A key frame kind: its "create" and "new" and its own accessors."""
    lua = "ccs." + short
    return {
        "lua": lua, "native": NS + short, "header": "editors/brimstudio/TimelineFrame.h",
        "includes": ["2d/Node.h"],
        "methods": sorted([("create", "static -> obj:%s" % lua), ("new", "new")] + list(methods)),
    }


CLASSES = [
    {
        "lua": "ccs.ActionTimeline", "native": NS + "ActionTimeline", "header": "editors/brimstudio/ActionTimeline.h",
        "includes": ACTION_HEADERS,
        "methods": [
            ("addTimeline", "obj!:ccs.Timeline"),
            ("clearFrameEventCallFunc", ""),
            ("create", "static -> obj:ccs.ActionTimeline"),
            ("getCurrentFrame", "-> num"),
            ("getDuration", "-> num"),
            ("getEndFrame", "-> num"),
            ("getStartFrame", "-> num"),
            ("getTimeSpeed", "-> num"),
            ("getTimelines", "-> objs"),
            ("gotoFrameAndPause", "int"),
            ("gotoFrameAndPlay", "int | int bool | int int bool | int int int bool"),
            ("init", "-> bool"),
            ("isPlaying", "-> bool"),
            ("new", "new"),
            ("pause", ""),
            ("removeTimeline", "obj!:ccs.Timeline"),
            ("resume", ""),
            ("setCurrentFrame", "int"),
            ("setDuration", "int"),
            ("setFrameEventCallFunc", "cb"),
            ("setTimeSpeed", "float"),
        ],
    },
    {
        "lua": "ccs.ActionTimelineCache", "native": NS + "ActionTimelineCache",
        "header": "editors/brimstudio/ActionTimelineCache.h",
        "methods": [
            ("createAction", "str -> obj:ccs.ActionTimeline"),
            ("destroyInstance", "static -> gone"),
            ("init", ""),
            ("loadAnimationActionWithContent", "str str -> obj:ccs.ActionTimeline"),
            ("loadAnimationActionWithFile", "str -> obj:ccs.ActionTimeline"),
            ("purge", ""),
            ("removeAction", "str"),
        ],
    },
    {
        "lua": "ccs.ActionTimelineData", "native": NS + "ActionTimelineData",
        "header": "editors/brimstudio/ActionTimeline.h",
        "methods": [
            ("create", "static int -> obj:ccs.ActionTimelineData"),
            ("getActionTag", "-> num"),
            ("setActionTag", "int"),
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
            ("apply", "float"),
            ("clone", "-> obj:ccs.Frame"),
            ("getFrameIndex", "-> num"),
            ("getNode", "-> obj:cc.Node"),
            ("getTimeline", "-> obj:ccs.Timeline"),
            ("isTween", "-> bool"),
            ("setFrameIndex", "uint"),
            ("setNode", "obj:cc.Node"),
            ("setTimeline", "obj:ccs.Timeline"),
            ("setTween", "bool"),
        ],
    },
    frame_kind("AnchorPointFrame", [("getAnchorPoint", "-> vec2"), ("setAnchorPoint", "vec2")]),
    frame_kind("ColorFrame", [("getAlpha", "-> num"), ("getColor", "-> c3b"),
                              ("setAlpha", "byte"), ("setColor", "c3b")]),
    frame_kind("EventFrame", [("getEvent", "-> str"), ("setEvent", "str")]),
    frame_kind("InnerActionFrame", [("getInnerActionType", "-> num"), ("getStartFrameIndex", "-> num"),
                                    ("setInnerActionType", "int"), ("setStartFrameIndex", "int")]),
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
