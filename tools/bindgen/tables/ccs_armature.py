"""The armature runtime of the module "ccs": the armature node, its bones,
skins and display managers, the batch node, the two animation players and
the armature data manager singleton (method notation as in
core_director.py).

"intvec" reads the numbers of an array table as integers, skipping every
other element ("strvec" likewise takes its strings and numbers); the result
"objmap" is a string-keyed map of objects, pushed as a table under the same
keys. A display is tried as a node first (nil passes as a null node), then
as display data. The tree operations, the data manager's additions and the
tween's "play" read their object without a check in the engine: "obj!"
refuses nil there. The movement and frame callbacks, asynchronous loading
and the ignore-movement accessors are hand-written (ADDITIONS of
module_ccs.py)."""

GROUP = "ccs_armature"

NS = "brim::brimstudio::"

# Classes of the module that another group binds: their engine types.
EXTRA_TYPES = {
    "ccs.AnimationData": NS + "AnimationData",
    "ccs.ArmatureData": NS + "ArmatureData",
    "ccs.BoneData": NS + "BoneData",
    "ccs.DisplayData": NS + "DisplayData",
    "ccs.MovementBoneData": NS + "MovementBoneData",
    "ccs.TextureData": NS + "TextureData",
}


def display_methods():
    """What a bone and its display manager share."""
    return [
        ("addDisplay", "obj:cc.Node int | obj:ccs.DisplayData int",
         "Puts a node or display data at an index of the display list, or appends it when the index names no entry; "
         "replacing the shown entry shows the new one at once."),
        ("changeDisplayWithIndex", "int bool",
         "Shows the display at an index (a negative one hides); true as the second argument keeps the key frames from "
         "changing it afterwards."),
        ("changeDisplayWithName", "str bool",
         "Shows the first display of that name, as changeDisplayWithIndex does; an unknown name changes nothing."),
        ("getDisplayRenderNode", "-> obj:cc.Node", "The node of the display shown, or nil."),
        ("getDisplayRenderNodeType", "-> num",
         "The kind of the display shown: 0 sprite, 1 armature, 2 particles, 3 none."),
        ("removeDisplay", "int", "Removes the display at an index, hiding it when it is shown."),
    ]


def data_methods(kind):
    """Adding, getting and removing one kind of record of the data manager."""
    lua = "ccs.%sData" % kind
    return [
        ("add%sData" % kind, 'str obj!:%s =std::string() | str obj!:%s str' % (lua, lua),
         "Stores a record under a name, replacing one of that name, and lists it for the file named last when given."),
        ("get%sData" % kind, "str -> obj:%s" % lua, "The record stored under a name, or nil."),
        ("get%sDatas" % kind, "-> objmap", "A table of every record of the kind stored, by name."),
        ("remove%sData" % kind, "str", "Forgets the record stored under a name."),
    ]


CLASSES = [
    {
        "lua": "ccs.Armature", "native": NS + "Armature", "header": "editors/brimstudio/Armature.h",
        "includes": ["editors/brimstudio/ArmatureAnimation.h", "editors/brimstudio/BatchNode.h"],
        "methods": [
            ("addBone", "obj!:ccs.Bone str",
             "Adds a bone under the bone of the parent name, or as a top bone when there is none, and as a child "
             "node."),
            ("changeBoneParent", "obj!:ccs.Bone str",
             "Moves a bone under the bone of the parent name; an empty name only detaches it, and the armature no "
             "longer updates it."),
            ("create", "static -> obj:ccs.Armature | str -> obj:ccs.Armature"
                       " | str obj:ccs.Bone -> obj:ccs.Armature",
             "Makes an armature built from the data manager's armature of that name (shown in a parent bone when "
             "given), or without a name an empty one called \"new_armature\"; nil, with a log line, when no armature "
             "has the name."),
            ("drawContour", "",
             "Draws the outlines of the bones' collision polygons with the draw primitives, immediately."),
            ("getAnimation", "-> obj:ccs.ArmatureAnimation", "The armature's movement player."),
            ("getArmatureData", "-> obj:ccs.ArmatureData", "The record the armature was built from."),
            ("getArmatureTransformDirty", "-> bool",
             "Whether the armature's transform was rebuilt, true until the end of the next update."),
            ("getBatchNode", "-> obj:ccs.BatchNode", "The batch node the armature is drawn with, or nil."),
            ("getBone", "str -> obj:ccs.Bone", "The armature's bone of that name, or nil."),
            ("getBoneAtPoint", "float float -> obj:ccs.Bone",
             "The bone added last whose display holds the point, in the armature's parent's coordinates; nil when none "
             "does."),
            ("getBoneDic", "-> objmap", "A table of the armature's bones by name."),
            ("getParentBone", "-> obj:ccs.Bone", "The bone of an outer armature this armature is shown in, or nil."),
            ("getVersion", "-> num",
             "The version number set with setVersion (0 by default), which the armature does not read."),
            ("init", "-> bool | str -> bool | str obj:ccs.Bone -> bool",
             "Builds the armature anew from the data manager's armature of that name (in a parent bone when given), as "
             "create does; false, with a log line, when no armature has the name."),
            ("new", "new", "Makes an armature that is not yet built; call init."),
            ("removeBone", "obj!:ccs.Bone bool",
             "Removes a bone from the armature and from its parent bone's list; true as the second argument also takes "
             "its child bones off, down its subtree."),
            ("setAnimation", "obj:ccs.ArmatureAnimation",
             "Replaces the armature's movement player, releasing the previous one."),
            ("setArmatureData", "obj:ccs.ArmatureData",
             "Sets the record the armature holds, retained; its bones are not built again."),
            ("setBatchNode", "obj:ccs.BatchNode", "Sets the batch node the armature is drawn with."),
            ("setParentBone", "obj:ccs.Bone", "Sets the bone of an outer armature this armature is shown in."),
            ("setVersion", "float", "Sets a version number the armature keeps but does not read."),
            ("updateOffsetPoint", "",
             "Sets the content size and anchor offset from the bounding box of the bones' displays."),
        ],
    },
    {
        "lua": "ccs.ArmatureAnimation", "native": NS + "ArmatureAnimation",
        "header": "editors/brimstudio/ArmatureAnimation.h", "includes": ["editors/brimstudio/Armature.h"],
        "methods": [
            ("create", "static obj:ccs.Armature -> obj:ccs.ArmatureAnimation",
             "Makes a movement player for an armature."),
            ("getAnimationData", "-> obj:ccs.AnimationData", "The movements the player chooses from, or nil."),
            ("getCurrentMovementID", "-> str", "The name of the movement playing, \"\" while nothing plays."),
            ("getMovementCount", "-> num", "How many movements the player's animation data holds (0 without any)."),
            ("getSpeedScale", "-> num", "The factor the movements' speed is scaled by (1 by default)."),
            ("gotoAndPause", "int", "Jumps to a frame of the current movement and pauses there."),
            ("gotoAndPlay", "int",
             "Jumps to a frame of the current movement and plays on from it, without the events of the frames passed; "
             "a frame outside the movement changes nothing."),
            ("init", "obj:ccs.Armature -> bool", "Binds the player to an armature; false when it fails."),
            ("new", "new", "Makes a player bound to no armature; call init."),
            ("pause", "", "Pauses the movement and every bone's tween."),
            ("play", "str =-1 =-1 | str int =-1 | str int int",
             "Plays the movement of that name, blending into it over a number of frames (-1 takes the movement's own), "
             "looping unless loop is 0 (a negative loop takes the movement's flag); an unknown name logs and keeps "
             "what plays."),
            ("playWithIndex", "int =-1 =-1 | int int =-1 | int int int",
             "Plays the movement at an index of the movement names, as play does."),
            ("playWithIndexes", "intvec =-1 =true | intvec int =true | intvec int bool",
             "Plays the movements at the indexes of an array once each in turn, repeating the whole list when loop is "
             "true (the default)."),
            ("playWithNames", "strvec =-1 =true | strvec int =true | strvec int bool",
             "Plays the movements named in an array once each in turn, repeating the whole list when loop is true (the "
             "default)."),
            ("resume", "", "Resumes the paused movement and the bones' tweens."),
            ("setAnimationData", "obj:ccs.AnimationData", "Sets the movements the player chooses from, retained."),
            ("setSpeedScale", "float", "Sets the factor the movements' speed is scaled by (2 plays twice as fast)."),
            ("stop", "", "Stops the movement and every bone's tween."),
            ("update", "float",
             "Advances the movement by the seconds given and delivers the queued events; the armature calls it every "
             "frame."),
        ],
    },
    {
        "lua": "ccs.ArmatureDataManager", "native": NS + "ArmatureDataManager",
        "header": "editors/brimstudio/ArmatureDataManager.h",
        "methods": sorted(data_methods("Animation") + data_methods("Armature") + data_methods("Texture") + [
            ("addArmatureFileInfo", "str | str str str",
             "Loads an armature file's records and the sprite sheets it lists, or (image, plist, file) only the sheet "
             "given, which stays when the file is removed."),
            ("addSpriteFrameFromFile", "str str =std::string() | str str str",
             "Loads a sprite sheet from a plist and its image, listed for the file named last when given."),
            ("destroyInstance", "static",
             "Deletes the store and forgets which files were loaded, so they load again afterwards."),
            ("getInstance", "static -> obj:ccs.ArmatureDataManager",
             "The store of loaded armature data, made on first use."),
            ("init", "-> bool", "Empties the store; true."),
            ("isAutoLoadSpriteFile", "-> bool", "Whether the readers load the sprite sheets an armature file lists."),
            ("removeArmatureFileInfo", "str",
             "Removes the records a file brought and its sheets' frames, and lets it load again; a name a later file "
             "took over stays."),
        ]),
    },
    {
        "lua": "ccs.BatchNode", "native": NS + "BatchNode", "header": "editors/brimstudio/BatchNode.h",
        "methods": [
            ("create", "static -> obj:ccs.BatchNode",
             "Makes a node whose consecutive armature children are drawn in one batch."),
            ("init", "-> bool", "Initialises the node again; true when it succeeds."),
        ],
    },
    {
        "lua": "ccs.Bone", "native": NS + "Bone", "header": "editors/brimstudio/Bone.h",
        "includes": ["editors/brimstudio/Armature.h", "editors/brimstudio/ColliderDetector.h",
                     "editors/brimstudio/DisplayManager.h", "editors/brimstudio/Tween.h"],
        "methods": sorted(display_methods() + [
            ("addChildBone", "obj!:ccs.Bone",
             "Lists a bone as this bone's child; refuses with a log line the bone itself, an ancestor or too long a "
             "chain."),
            ("create", "static -> obj:ccs.Bone | str -> obj:ccs.Bone",
             "Makes a bone, with a name when given, and its display manager and tween."),
            ("getArmature", "-> obj:ccs.Armature", "The armature the bone belongs to, or nil."),
            ("getBoneData", "-> obj:ccs.BoneData", "The record of the bone's rest pose and displays."),
            ("getChildArmature", "-> obj:ccs.Armature", "The armature shown as the bone's display, or nil."),
            # No module registers the detector's class: the push leaves nil.
            ("getColliderDetector", "-> obj:ccs.ColliderDetector",
             "Always nil: no module registers the collision detector's class."),
            ("getDisplayManager", "-> obj:ccs.DisplayManager",
             "The manager of the bone's displays; nil for a bone never initialised."),
            ("getNodeToArmatureTransform", "-> mat4",
             "The bone's transform relative to its armature, as composed at the last update."),
            ("getParentBone", "-> obj:ccs.Bone", "The bone this bone is listed under, or nil for a top bone."),
            ("getTween", "-> obj:ccs.Tween", "The tween that poses the bone from its movement track."),
            ("getTweenData", "-> obj:ccs.FrameData", "The pose the tween wrote for the bone at the last step."),
            ("getWorldInfo", "-> obj:ccs.BaseData",
             "The bone's pose composed with its parent bones', relative to the armature."),
            ("init", "-> bool | str -> bool",
             "Sets up the bone anew, with a name when given, and its display manager and tween; true."),
            ("isBlendDirty", "-> bool",
             "Whether the bone's blend function was changed since the flag was last cleared."),
            ("isIgnoreMovementBoneData", "-> bool",
             "Whether the bone keeps its display when a movement has no track for it."),
            ("isTransformDirty", "-> bool", "Whether the bone's transform is to be composed again at the next update."),
            ("new", "new", "Makes a bone that is not initialised: it shows and poses nothing until init."),
            ("removeChildBone", "obj!:ccs.Bone bool",
             "Takes a child bone off this bone's list and hides it; true as the second argument does the same down its "
             "whole subtree."),
            ("removeFromParent", "bool", "Takes the bone off its parent bone's list, as removeChildBone does."),
            ("setArmature", "obj:ccs.Armature", "Sets the armature the bone belongs to."),
            ("setBlendDirty", "bool", "Sets or clears the flag that the bone's blend function was changed."),
            ("setBoneData", "obj:ccs.BoneData", "Sets the record of the bone's rest pose and displays, retained."),
            ("setChildArmature", "obj:ccs.Armature",
             "Sets the armature shown as the bone's display; refuses, with a log line, one that holds the bone."),
            ("setParentBone", "obj:ccs.Bone", "Sets the bone this bone counts as under, without listing it there."),
            ("setTransformDirty", "bool",
             "Marks whether the bone's transform is to be composed again at the next update."),
            ("updateColor", "", "Gives the display the bone's displayed colour times its key frame's colour."),
            ("updateZOrder", "", "Sets the bone's local z order from its key frame (and rest pose, in newer data)."),
        ]),
    },
    {
        "lua": "ccs.DisplayManager", "native": NS + "DisplayManager",
        "header": "editors/brimstudio/DisplayManager.h",
        "includes": ["2d/Node.h", "editors/brimstudio/ArmatureDatas.h", "editors/brimstudio/Bone.h"],
        "methods": sorted(display_methods() + [
            ("containPoint", "float float -> bool | vec2 -> bool",
             "Whether the shown sprite display holds the point; false while hidden or showing no sprite."),
            ("create", "static obj:ccs.Bone -> obj:ccs.DisplayManager", "Makes the display manager of a bone."),
            ("getAnchorPoint", "-> vec2", "The shown display node's anchor point, (0, 0) without one."),
            ("getAnchorPointInPoints", "-> vec2",
             "The shown display node's anchor point in points, (0, 0) without one."),
            ("getBoundingBox", "-> rect",
             "The shown display node's bounding box, empty without one."),
            ("getContentSize", "-> size", "The shown display node's size in points, zero without one."),
            ("getCurrentDisplayIndex", "-> num", "The index of the display shown, -1 for none."),
            ("getDecorativeDisplayList", "-> objs", "The entries of the display list, in index order."),
            ("init", "obj:ccs.Bone -> bool", "Binds the manager to a bone; false when it fails."),
            ("isForceChangeDisplay", "-> bool",
             "Whether only explicit changes, not the key frames, choose the display."),
            ("isVisible", "-> bool", "Whether the display is shown (true by default)."),
            ("new", "new", "Makes a manager bound to no bone; call init."),
            ("setForceChangeDisplay", "bool",
             "Sets whether only explicit changes, not the key frames, choose the display."),
            ("setVisible", "bool", "Shows or hides the display node; remembered only while there is one."),
        ]),
    },
    {
        "lua": "ccs.Skin", "native": NS + "Skin", "header": "editors/brimstudio/Skin.h",
        "includes": ["editors/brimstudio/Bone.h"],
        "methods": [
            ("create", "static -> obj:ccs.Skin | str -> obj:ccs.Skin",
             "Makes a skin without an image, or showing an image file (nil when it does not load)."),
            ("createWithSpriteFrameName", "static str -> obj:ccs.Skin",
             "Makes a skin showing the cached sprite frame of that name; nil when there is none."),
            ("getBone", "-> obj:ccs.Bone", "The bone the skin belongs to, or nil."),
            ("getDisplayName", "-> str", "The image file or sprite frame name the skin was made from."),
            ("getNodeToWorldTransformAR", "-> mat4",
             "The skin's world transform with its origin moved to its anchor point, through its armature when it has "
             "one."),
            ("initWithFile", "str -> bool",
             "Gives a skin made with new the image of a file; false when it does not load."),
            ("initWithSpriteFrameName", "str -> bool",
             "Gives a skin made with new the cached sprite frame of that name; false when there is none."),
            ("new", "new", "Makes a skin with no image yet; initWithFile or initWithSpriteFrameName gives it one."),
            ("setBone", "obj:ccs.Bone",
             "Sets the bone the skin belongs to (not retained) and takes the bone's armature as its own."),
            ("updateArmatureTransform", "",
             "Sets the skin's transform to its bone's transform in the armature followed by the skin's own "
             "placement."),
        ],
    },
    {
        "lua": "ccs.Tween", "native": NS + "Tween", "header": "editors/brimstudio/Tween.h",
        "includes": ["editors/brimstudio/ArmatureAnimation.h", "editors/brimstudio/Bone.h"],
        "methods": [
            ("create", "static obj:ccs.Bone -> obj:ccs.Tween",
             "Makes a tween for a bone, writing the pose into the bone's tween data and sending frame events to its "
             "armature's animation."),
            ("getAnimation", "-> obj:ccs.ArmatureAnimation",
             "The armature animation that receives this tween's frame events, or nil."),
            ("gotoAndPause", "int", "Jumps the bone's track to that frame index and pauses there."),
            ("gotoAndPlay", "int",
             "Jumps the bone's track to that frame index and plays on from there; nothing without a bone."),
            ("init", "obj:ccs.Bone -> bool",
             "Binds a tween made with new to a bone and its armature's animation; true."),
            ("new", "new", "Makes a tween with no bone, which plays nothing until init gives it one."),
            ("play", "obj!:ccs.MovementBoneData int int int int",
             "Plays the bone's track of a movement, given then the lead-in and the track's length in frames (60 a "
             "second), whether it loops (0 plays once) and its easing; nothing without a bone or for an empty track."),
            ("setAnimation", "obj:ccs.ArmatureAnimation",
             "Sets the armature animation that receives this tween's frame events (not retained)."),
        ],
    },
]
