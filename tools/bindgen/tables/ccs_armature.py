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
        ("addDisplay", "obj:cc.Node int | obj:ccs.DisplayData int"),
        ("changeDisplayWithIndex", "int bool"),
        ("changeDisplayWithName", "str bool"),
        ("getDisplayRenderNode", "-> obj:cc.Node"),
        ("getDisplayRenderNodeType", "-> num"),
        ("removeDisplay", "int"),
    ]


def data_methods(kind):
    """Adding, getting and removing one kind of record of the data manager."""
    lua = "ccs.%sData" % kind
    return [
        ("add%sData" % kind, 'str obj!:%s =std::string() | str obj!:%s str' % (lua, lua)),
        ("get%sData" % kind, "str -> obj:%s" % lua),
        ("get%sDatas" % kind, "-> objmap"),
        ("remove%sData" % kind, "str"),
    ]


CLASSES = [
    {
        "lua": "ccs.Armature", "native": NS + "Armature", "header": "editors/brimstudio/Armature.h",
        "includes": ["editors/brimstudio/ArmatureAnimation.h", "editors/brimstudio/BatchNode.h"],
        "methods": [
            ("addBone", "obj!:ccs.Bone str"),
            ("changeBoneParent", "obj!:ccs.Bone str"),
            ("create", "static -> obj:ccs.Armature | str -> obj:ccs.Armature"
                       " | str obj:ccs.Bone -> obj:ccs.Armature"),
            ("drawContour", ""),
            ("getAnimation", "-> obj:ccs.ArmatureAnimation"),
            ("getArmatureData", "-> obj:ccs.ArmatureData"),
            ("getArmatureTransformDirty", "-> bool"),
            ("getBatchNode", "-> obj:ccs.BatchNode"),
            ("getBone", "str -> obj:ccs.Bone"),
            ("getBoneAtPoint", "float float -> obj:ccs.Bone"),
            ("getBoneDic", "-> objmap"),
            ("getParentBone", "-> obj:ccs.Bone"),
            ("getVersion", "-> num"),
            ("init", "-> bool | str -> bool | str obj:ccs.Bone -> bool"),
            ("new", "new"),
            ("removeBone", "obj!:ccs.Bone bool"),
            ("setAnimation", "obj:ccs.ArmatureAnimation"),
            ("setArmatureData", "obj:ccs.ArmatureData"),
            ("setBatchNode", "obj:ccs.BatchNode"),
            ("setParentBone", "obj:ccs.Bone"),
            ("setVersion", "float"),
            ("updateOffsetPoint", ""),
        ],
    },
    {
        "lua": "ccs.ArmatureAnimation", "native": NS + "ArmatureAnimation",
        "header": "editors/brimstudio/ArmatureAnimation.h", "includes": ["editors/brimstudio/Armature.h"],
        "methods": [
            ("create", "static obj:ccs.Armature -> obj:ccs.ArmatureAnimation"),
            ("getAnimationData", "-> obj:ccs.AnimationData"),
            ("getCurrentMovementID", "-> str"),
            ("getMovementCount", "-> num"),
            ("getSpeedScale", "-> num"),
            ("gotoAndPause", "int"),
            ("gotoAndPlay", "int"),
            ("init", "obj:ccs.Armature -> bool"),
            ("new", "new"),
            ("pause", ""),
            ("play", "str =-1 =-1 | str int =-1 | str int int"),
            ("playWithIndex", "int =-1 =-1 | int int =-1 | int int int"),
            ("playWithIndexes", "intvec =-1 =true | intvec int =true | intvec int bool"),
            ("playWithNames", "strvec =-1 =true | strvec int =true | strvec int bool"),
            ("resume", ""),
            ("setAnimationData", "obj:ccs.AnimationData"),
            ("setSpeedScale", "float"),
            ("stop", ""),
            ("update", "float"),
        ],
    },
    {
        "lua": "ccs.ArmatureDataManager", "native": NS + "ArmatureDataManager",
        "header": "editors/brimstudio/ArmatureDataManager.h",
        "methods": sorted(data_methods("Animation") + data_methods("Armature") + data_methods("Texture") + [
            ("addArmatureFileInfo", "str | str str str"),
            ("addSpriteFrameFromFile", "str str =std::string() | str str str"),
            ("destroyInstance", "static"),
            ("getInstance", "static -> obj:ccs.ArmatureDataManager"),
            ("init", "-> bool"),
            ("isAutoLoadSpriteFile", "-> bool"),
            ("removeArmatureFileInfo", "str"),
        ]),
    },
    {
        "lua": "ccs.BatchNode", "native": NS + "BatchNode", "header": "editors/brimstudio/BatchNode.h",
        "methods": [
            ("create", "static -> obj:ccs.BatchNode"),
            ("init", "-> bool"),
        ],
    },
    {
        "lua": "ccs.Bone", "native": NS + "Bone", "header": "editors/brimstudio/Bone.h",
        "includes": ["editors/brimstudio/Armature.h", "editors/brimstudio/ColliderDetector.h",
                     "editors/brimstudio/DisplayManager.h", "editors/brimstudio/Tween.h"],
        "methods": sorted(display_methods() + [
            ("addChildBone", "obj!:ccs.Bone"),
            ("create", "static -> obj:ccs.Bone | str -> obj:ccs.Bone"),
            ("getArmature", "-> obj:ccs.Armature"),
            ("getBoneData", "-> obj:ccs.BoneData"),
            ("getChildArmature", "-> obj:ccs.Armature"),
            # No module registers the detector's class: the push leaves nil.
            ("getColliderDetector", "-> obj:ccs.ColliderDetector"),
            ("getDisplayManager", "-> obj:ccs.DisplayManager"),
            ("getNodeToArmatureTransform", "-> mat4"),
            ("getParentBone", "-> obj:ccs.Bone"),
            ("getTween", "-> obj:ccs.Tween"),
            ("getTweenData", "-> obj:ccs.FrameData"),
            ("getWorldInfo", "-> obj:ccs.BaseData"),
            ("init", "-> bool | str -> bool"),
            ("isBlendDirty", "-> bool"),
            ("isIgnoreMovementBoneData", "-> bool"),
            ("isTransformDirty", "-> bool"),
            ("new", "new"),
            ("removeChildBone", "obj!:ccs.Bone bool"),
            ("removeFromParent", "bool"),
            ("setArmature", "obj:ccs.Armature"),
            ("setBlendDirty", "bool"),
            ("setBoneData", "obj:ccs.BoneData"),
            ("setChildArmature", "obj:ccs.Armature"),
            ("setParentBone", "obj:ccs.Bone"),
            ("setTransformDirty", "bool"),
            ("updateColor", ""),
            ("updateZOrder", ""),
        ]),
    },
    {
        "lua": "ccs.DisplayManager", "native": NS + "DisplayManager",
        "header": "editors/brimstudio/DisplayManager.h",
        "includes": ["2d/Node.h", "editors/brimstudio/ArmatureDatas.h", "editors/brimstudio/Bone.h"],
        "methods": sorted(display_methods() + [
            ("containPoint", "float float -> bool | vec2 -> bool"),
            ("create", "static obj:ccs.Bone -> obj:ccs.DisplayManager"),
            ("getAnchorPoint", "-> vec2"),
            ("getAnchorPointInPoints", "-> vec2"),
            ("getBoundingBox", "-> rect"),
            ("getContentSize", "-> size"),
            ("getCurrentDisplayIndex", "-> num"),
            ("getDecorativeDisplayList", "-> objs"),
            ("init", "obj:ccs.Bone -> bool"),
            ("isForceChangeDisplay", "-> bool"),
            ("isVisible", "-> bool"),
            ("new", "new"),
            ("setForceChangeDisplay", "bool"),
            ("setVisible", "bool"),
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
