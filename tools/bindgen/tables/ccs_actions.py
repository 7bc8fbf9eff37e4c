"""The UI actions of the editor's layouts (the key frames, the action
objects and their manager), the GUI and scene readers and the four scene
components, of the module "ccs" (method notation as in core_director.py).

A frame kind with an action of its own answers only to its one-argument
"getAction": its entry comes before the inherited two-argument one. Action
nodes never reach scripts ("ccs.ActionNode" is not registered), so only nil
passes for one, and the action object ignores a null node. The scene
reader is no engine object: its singleton is a plain userdata, emptied when
destroyInstance deletes it. Its target callback is a native function a
script cannot give, so "setTarget" changes nothing rather than clearing a
callback native code installed."""

GROUP = "ccs_actions"

NS = "brim::brimstudio::"
FRAMES = "editors/brimstudio/ActionFrame.h"
ACTION = "-> obj:cc.ActionInterval"
ACTION_HEADERS = ["2d/actions/Action.h"]


def frame(name, methods, sourced=False):
    """A key frame kind: "new", its "getAction" (with the source-frame form
    where the kind uses the source) and its own value accessors."""
    lua = "ccs." + name
    forms = "float %s" % ACTION
    if sourced:
        forms += " | float obj:ccs.ActionFrame %s" % ACTION
    listed = methods + [("getAction", forms), ("new", "new")]
    return {"lua": lua, "native": NS + name, "header": FRAMES, "includes": ACTION_HEADERS,
            "methods": sorted(listed)}


def component(name, header, methods, create="static -> obj:%s"):
    """A scene component: "create", the object factory's "createInstance"
    (declared as a Ref, pushed under the component's own class) and its own
    methods."""
    lua = "ccs." + name
    listed = methods + [("create", create.replace("%s", lua)), ("createInstance", "static -> obj:cc.Ref")]
    return {"lua": lua, "native": NS + name, "header": header, "methods": sorted(listed)}


CLASSES = [
    frame("ActionFrame", [
        ("getEasingType", "-> num"),
        ("getFrameIndex", "-> num"),
        ("getFrameTime", "-> num"),
        ("getFrameType", "-> num"),
        ("setEasingParameter", "floatvec"),
        ("setEasingType", "int"),
        ("setFrameIndex", "int"),
        ("setFrameTime", "float"),
        ("setFrameType", "int"),
    ], sourced=True),
    frame("ActionFadeFrame", [
        ("getOpacity", "-> num"),
        ("setOpacity", "int"),
    ]),
    frame("ActionMoveFrame", [
        ("getPosition", "-> vec2"),
        ("setPosition", "vec2"),
    ]),
    frame("ActionRotationFrame", [
        ("getRotation", "-> num"),
        ("setRotation", "float"),
    ], sourced=True),
    frame("ActionScaleFrame", [
        ("getScaleX", "-> num"),
        ("getScaleY", "-> num"),
        ("setScaleX", "float"),
        ("setScaleY", "float"),
    ]),
    frame("ActionTintFrame", [
        ("getColor", "-> c3b"),
        ("setColor", "c3b"),
    ]),
    {
        "lua": "ccs.ActionObject", "native": NS + "ActionObject", "header": "editors/brimstudio/ActionObject.h",
        "includes": ["2d/actions/CallFuncActions.h"],
        "methods": [
            ("addActionNode", "nil:ccs.ActionNode"),
            ("getCurrentTime", "-> num"),
            ("getLoop", "-> bool"),
            ("getName", "-> str"),
            ("getTotalTime", "-> num"),
            ("getUnitTime", "-> num"),
            ("isPlaying", "-> bool"),
            ("new", "new"),
            ("pause", ""),
            ("play", "obj:cc.CallFunc | "),
            ("removeActionNode", "nil:ccs.ActionNode"),
            ("setCurrentTime", "float"),
            ("setLoop", "bool"),
            ("setName", "str"),
            ("setUnitTime", "float"),
            ("simulationActionUpdate", "float"),
            ("stop", ""),
            ("updateToFrameByTime", "float"),
        ],
    },
    {
        "lua": "ccs.ActionManagerEx", "native": NS + "ActionManagerEx",
        "header": "editors/brimstudio/ActionManagerEx.h", "includes": ["2d/actions/CallFuncActions.h"],
        "methods": [
            ("destroyInstance", "static"),
            ("getActionByName", "str str -> obj:ccs.ActionObject"),
            ("getInstance", "static -> obj:ccs.ActionManagerEx"),
            ("playActionByName", "str str -> obj:ccs.ActionObject"
                                 " | str str obj:cc.CallFunc -> obj:ccs.ActionObject"),
            ("releaseActions", ""),
        ],
    },
    {
        "lua": "ccs.GUIReader", "native": NS + "GUIReader", "header": "editors/brimstudio/GUIReader.h",
        "includes": ["ui/Widget.h"],
        "methods": [
            ("destroyInstance", "static"),
            ("getFilePath", "-> str"),
            ("getInstance", "static -> obj:ccs.GUIReader"),
            ("getVersionInteger", "cstr -> num"),
            ("setFilePath", "str"),
            ("widgetFromBinaryFile", "str -> obj:ccui.Widget"),
            ("widgetFromJsonFile", "str -> obj:ccui.Widget"),
        ],
    },
    {
        "lua": "ccs.SceneReader", "native": NS + "SceneReader", "header": "editors/brimstudio/SceneReader.h",
        "includes": ["2d/Node.h"],
        "methods": [
            ("createNodeWithSceneFile", "str -> obj:cc.Node | str int -> obj:cc.Node",
             "Reads a JSON (.json) or binary (.csb) scene file into a tree of nodes with their components; with an "
             "attach type other than 0 a game object's rendered node is its node, else the rendered node is a child "
             "of an empty one; nil when the file does not read."),
            ("destroyInstance", "static -> gone",
             "Deletes the shared reader, and with it the JSON reader, the trigger manager and the audio engine."),
            ("getAttachComponentType", "-> num",
             "The reader's attach type, 0 (an empty node per game object): reading a scene does not change it."),
            ("getInstance", "static -> obj:ccs.SceneReader", "The shared scene reader, made on first use."),
            ("getNodeByTag", "int -> obj:cc.Node",
             "The last scene's root when its tag matches, else its first descendant of that tag (depth first); nil "
             "when there is none, no scene was read or its root is gone."),
            ("sceneReaderVersion", "static -> str", "The reader's version text, \"1.0.0.0\"."),
            ("setTarget", "cb", "Does nothing (the function is not taken)."),
        ],
    },
    component("ComAttribute", "editors/brimstudio/ComAttribute.h", [
        ("getBool", "str -> bool | str bool -> bool"),
        ("getFloat", "str -> num | str float -> num"),
        ("getInt", "str -> num | str int -> num"),
        ("getString", "str -> str | str str -> str"),
        ("parse", "str -> bool"),
        ("setBool", "str bool"),
        ("setFloat", "str float"),
        ("setInt", "str int"),
        ("setString", "str str"),
    ]),
    component("ComAudio", "editors/brimstudio/ComAudio.h", [
        # A reserved word of Lua: scripts call c["end"](c).
        ("end", ""),
        ("getBackgroundMusicVolume", "-> num", "The music's volume, 0 to 1 (the audio engine's)."),
        ("getEffectsVolume", "-> num", "The effects' volume, 0 to 1 (the audio engine's)."),
        ("getFile", "-> str"),
        ("isBackgroundMusicPlaying", "-> bool"),
        ("isLoop", "-> bool"),
        ("pauseAllEffects", ""),
        ("pauseBackgroundMusic", ""),
        ("pauseEffect", "uint"),
        ("playBackgroundMusic", "cstr | cstr bool | "),
        ("playEffect", "cstr -> num | cstr bool -> num | -> num"),
        ("preloadBackgroundMusic", "cstr"),
        ("preloadEffect", "cstr"),
        ("resumeAllEffects", ""),
        ("resumeBackgroundMusic", ""),
        ("resumeEffect", "uint"),
        ("rewindBackgroundMusic", ""),
        ("setBackgroundMusicVolume", "float", "Sets the music's volume, 0 silent to 1 full (the audio engine's)."),
        ("setEffectsVolume", "float", "Sets the effects' volume, 0 silent to 1 full (the audio engine's)."),
        ("setFile", "cstr"),
        ("setLoop", "bool"),
        ("stopAllEffects", ""),
        ("stopBackgroundMusic", " | bool"),
        ("stopEffect", "uint"),
        ("unloadEffect", "cstr"),
        ("willPlayBackgroundMusic", "-> bool"),
    ]),
    component("ComController", "editors/brimstudio/ComController.h", [
        ("new", "new"),
    ]),
    component("ComRender", "editors/brimstudio/ComRender.h", [
        ("getNode", "-> obj:cc.Node"),
        ("setNode", "obj:cc.Node"),
    ], create="static -> obj:%s | obj:cc.Node cstr -> obj:%s"),
]
