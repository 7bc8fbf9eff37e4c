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


def frame(name, methods, sourced=False, action=""):
    """A key frame kind: "new", its "getAction" (with the source-frame form
    where the kind uses the source) and its own value accessors."""
    lua = "ccs." + name
    forms = "float %s" % ACTION
    if sourced:
        forms += " | float obj:ccs.ActionFrame %s" % ACTION
    listed = methods + [("getAction", forms, action), ("new", "new", "Makes a key frame of this kind at index 0.")]
    return {"lua": lua, "native": NS + name, "header": FRAMES, "includes": ACTION_HEADERS,
            "methods": sorted(listed)}


def component(name, header, methods, create="static -> obj:%s", create_sentence=""):
    """A scene component: "create", the object factory's "createInstance"
    (declared as a Ref, pushed under the component's own class) and its own
    methods."""
    lua = "ccs." + name
    listed = methods + [("create", create.replace("%s", lua), create_sentence),
                        ("createInstance", "static -> obj:cc.Ref",
                         "Makes the component as the object factory does for a scene file.")]
    return {"lua": lua, "native": NS + name, "header": header, "methods": sorted(listed)}


CLASSES = [
    frame("ActionFrame", [
        ("getEasingType", "-> num",
         "The ease of the transition into the frame; -1 is a Bezier curve from the easing parameters."),
        ("getFrameIndex", "-> num", "The editor frame index the frame's value is reached at."),
        ("getFrameTime", "-> num", "The frame's time in seconds, kept for callers; nothing reads it."),
        ("getFrameType", "-> num", "The frame's kind: 0 move, 1 scale, 2 rotation, 3 tint, 4 fade."),
        ("setEasingParameter", "floatvec", "Keeps a copy of the easing's numbers (a Bezier easing needs four)."),
        ("setEasingType", "int", "Sets the ease of the transition into the frame; -1 for a Bezier curve."),
        ("setFrameIndex", "int", "Sets the editor frame index the frame's value is reached at."),
        ("setFrameTime", "float", "Sets the frame's time in seconds, which nothing reads."),
        ("setFrameType", "int", "Sets the frame's kind number: 0 move, 1 scale, 2 rotation, 3 tint, 4 fade."),
    ], sourced=True, action="Nil with a log line: only a frame of a kind makes an action."),
    frame("ActionFadeFrame", [
        ("getOpacity", "-> num", "The opacity the frame fades to, truncated to an integer."),
        ("setOpacity", "int", "Sets the opacity the frame fades to; the fade uses its low 8 bits."),
    ], action="A FadeTo the frame's opacity over the duration in seconds."),
    frame("ActionMoveFrame", [
        ("getPosition", "-> vec2", "The position in points the frame moves the widget to."),
        ("setPosition", "vec2", "Sets the position in points the frame moves the widget to."),
    ], action="A MoveTo the frame's position over the duration in seconds."),
    frame("ActionRotationFrame", [
        ("getRotation", "-> num", "The rotation in degrees the frame turns the widget to."),
        ("setRotation", "float", "Sets the rotation in degrees the frame turns the widget to."),
    ], sourced=True,
        action="A RotateTo the frame's rotation over the duration in seconds, or with a rotation frame as source a "
               "RotateBy the difference."),
    frame("ActionScaleFrame", [
        ("getScaleX", "-> num", "The horizontal scale factor the frame scales the widget to (1 by default)."),
        ("getScaleY", "-> num", "The vertical scale factor the frame scales the widget to (1 by default)."),
        ("setScaleX", "float", "Sets the horizontal scale factor the frame scales the widget to."),
        ("setScaleY", "float", "Sets the vertical scale factor the frame scales the widget to."),
    ], action="A ScaleTo both factors over the duration in seconds."),
    frame("ActionTintFrame", [
        ("getColor", "-> c3b", "The colour the frame tints the widget to (white by default)."),
        ("setColor", "c3b", "Sets the colour the frame tints the widget to."),
    ], action="A TintTo the frame's colour over the duration in seconds."),
    {
        "lua": "ccs.ActionObject", "native": NS + "ActionObject", "header": "editors/brimstudio/ActionObject.h",
        "includes": ["2d/actions/CallFuncActions.h"],
        "methods": [
            ("addActionNode", "nil:ccs.ActionNode",
             "Takes only nil, which the action object ignores: action nodes never reach scripts."),
            ("getCurrentTime", "-> num",
             "The time in seconds last set by setCurrentTime or updateToFrameByTime (0 at first)."),
            ("getLoop", "-> bool", "Whether the action starts again at the end of each cycle."),
            ("getName", "-> str", "The action's name in its layout."),
            ("getTotalTime", "-> num", "The largest frame span of the action's nodes, in seconds."),
            ("getUnitTime", "-> num", "The seconds one editor frame lasts (0.1 by default)."),
            ("isPlaying", "-> bool",
             "True from play until stop or the end of a cycle that does not loop, also while paused."),
            ("new", "new", "Makes an empty action object, not looping, with a unit time of 0.1 seconds."),
            ("pause", "", "Freezes the widgets where they are until the next play or stop."),
            ("play", "obj:cc.CallFunc | ",
             "Poses every widget at time 0 and runs the actions, restarting a running play; a callback given runs at "
             "the end of every cycle."),
            ("removeActionNode", "nil:ccs.ActionNode", "Takes only nil, which the action object ignores."),
            ("setCurrentTime", "float",
             "Records a time in seconds, which getCurrentTime gives back; it poses no widget."),
            ("setLoop", "bool", "Sets whether the action starts again at the end of each cycle."),
            ("setName", "str", "Sets the action's name."),
            ("setUnitTime", "float", "Sets the seconds one editor frame lasts and rebuilds every node's actions."),
            ("simulationActionUpdate", "float",
             "Runs the per-frame check that sees when all nodes finished, then calls the callback and loops or ends."),
            ("stop", "", "Stops the actions where they are, ending a pause."),
            ("updateToFrameByTime", "float", "Poses every widget as at the time in seconds."),
        ],
    },
    {
        "lua": "ccs.ActionManagerEx", "native": NS + "ActionManagerEx",
        "header": "editors/brimstudio/ActionManagerEx.h", "includes": ["2d/actions/CallFuncActions.h"],
        "methods": [
            ("destroyInstance", "static", "Stops and forgets every action, then deletes the manager."),
            ("getActionByName", "str str -> obj:ccs.ActionObject",
             "The first action of that name of a layout file (named without its folders), or nil."),
            ("getInstance", "static -> obj:ccs.ActionManagerEx",
             "The manager of the actions of every loaded layout, made on first use."),
            ("playActionByName", "str str -> obj:ccs.ActionObject"
                                 " | str str obj:cc.CallFunc -> obj:ccs.ActionObject",
             "Plays the action of that name of a layout file (named without its folders), with a callback run at "
             "the end of every cycle when given, and returns it; nil when there is none."),
            ("releaseActions", "", "Stops every action and forgets them all."),
        ],
    },
    {
        "lua": "ccs.GUIReader", "native": NS + "GUIReader", "header": "editors/brimstudio/GUIReader.h",
        "includes": ["ui/Widget.h"],
        "methods": [
            ("destroyInstance", "static", "Deletes the reader; the next getInstance makes a new one."),
            ("getFilePath", "-> str",
             "The folder (ending in \"/\", or empty) of the layout being read, which its local resource names start "
             "with."),
            ("getInstance", "static -> obj:ccs.GUIReader", "The layout reader, made on first use."),
            ("getVersionInteger", "cstr -> num",
             "A version text \"a.b.c.d\" as a*1000 + b*100 + c*10 + d; 0 for a text shorter than 7 characters."),
            ("setFilePath", "str",
             "Sets the folder that the local resource names of the layout being read start with."),
            ("widgetFromBinaryFile", "str -> obj:ccui.Widget",
             "Reads a binary (\".csb\") layout and returns its root widget, or nil when it fails."),
            ("widgetFromJsonFile", "str -> obj:ccui.Widget",
             "Reads a JSON layout and returns its root widget, or nil when it fails."),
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
        ("getBool", "str -> bool | str bool -> bool",
         "The boolean under the key: the value set in code, else the parsed file's member, else the default (false)."),
        ("getFloat", "str -> num | str float -> num",
         "The number under the key: the value set in code, else the parsed file's member, else the default (0)."),
        ("getInt", "str -> num | str int -> num",
         "The integer under the key: the value set in code, else the parsed file's member, else the default (0)."),
        ("getString", "str -> str | str str -> str",
         "The string under the key: the value set in code, else the parsed file's member, else the default (\"\")."),
        ("parse", "str -> bool",
         "Reads a JSON file into the store's document, which the getters fall back on; false when it is no JSON."),
        ("setBool", "str bool", "Stores a boolean under the key, ahead of the file's value."),
        ("setFloat", "str float", "Stores a number under the key, ahead of the file's value."),
        ("setInt", "str int", "Stores an integer under the key, ahead of the file's value."),
        ("setString", "str str", "Stores a string under the key, ahead of the file's value."),
    ], create_sentence="Makes an empty attribute store named \"CCComAttribute\"."),
    component("ComAudio", "editors/brimstudio/ComAudio.h", [
        # A reserved word of Lua: scripts call c["end"](c).
        ("end", "", "Stops and closes every player of the audio engine."),
        ("getBackgroundMusicVolume", "-> num", "The music's volume, 0 to 1 (the audio engine's)."),
        ("getEffectsVolume", "-> num", "The effects' volume, 0 to 1 (the audio engine's)."),
        ("getFile", "-> str", "The file remembered for the calls that name none (empty at first)."),
        ("isBackgroundMusicPlaying", "-> bool", "Whether the audio engine's music is playing."),
        ("isLoop", "-> bool", "Whether the remembered file plays in a loop."),
        ("pauseAllEffects", "", "Pauses every sound effect of the audio engine."),
        ("pauseBackgroundMusic", "", "Pauses the music."),
        ("pauseEffect", "uint", "Pauses the effect of the sound id playEffect returned."),
        ("playBackgroundMusic", "cstr | cstr bool | ",
         "Plays a music file, looping when asked; with no file, the remembered file with its loop flag."),
        ("playEffect", "cstr -> num | cstr bool -> num | -> num",
         "Plays an effect file (the remembered one with its loop flag when none is given) and returns its sound id."),
        ("preloadBackgroundMusic", "cstr", "Loads a music file ahead of playing it."),
        ("preloadEffect", "cstr", "Loads an effect file ahead of playing it."),
        ("resumeAllEffects", "", "Resumes every paused sound effect."),
        ("resumeBackgroundMusic", "", "Resumes the paused music."),
        ("resumeEffect", "uint", "Resumes the paused effect of a sound id."),
        ("rewindBackgroundMusic", "", "Plays the music from its start."),
        ("setBackgroundMusicVolume", "float", "Sets the music's volume, 0 silent to 1 full (the audio engine's)."),
        ("setEffectsVolume", "float", "Sets the effects' volume, 0 silent to 1 full (the audio engine's)."),
        ("setFile", "cstr", "Sets the file remembered for the calls that name none."),
        ("setLoop", "bool", "Sets whether the remembered file plays in a loop."),
        ("stopAllEffects", "", "Stops every sound effect."),
        ("stopBackgroundMusic", " | bool", "Stops the music, releasing its data when asked (not by default)."),
        ("stopEffect", "uint", "Stops the effect of a sound id."),
        ("unloadEffect", "cstr", "Frees the loaded data of an effect file."),
        ("willPlayBackgroundMusic", "-> bool", "Always false: the audio engine never reports music as about to play."),
    ], create_sentence="Makes an audio component named \"CCComAudio\", remembering no file."),
    component("ComController", "editors/brimstudio/ComController.h", [
        ("new", "new", "Makes a controller component named \"CCComController\"."),
    ], create_sentence="Makes a controller component named \"CCComController\", which updates its owner every "
                       "frame once attached."),
    component("ComRender", "editors/brimstudio/ComRender.h", [
        ("getNode", "-> obj:cc.Node",
         "The node the component renders, made its owner's child while attached; nil when none."),
        ("setNode", "obj:cc.Node", "Releases the node held and keeps the new one (nil allowed)."),
    ], create="static -> obj:%s | obj:cc.Node cstr -> obj:%s",
        create_sentence="Makes a render component, empty or holding a node under the name given."),
]
