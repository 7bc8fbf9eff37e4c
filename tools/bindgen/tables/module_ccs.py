"""The module "ccs": the editor-data classes for scripts — armatures and
their data records, the UI actions, the GUI and scene readers, the scene
components, and the action timeline with its frames (notation of
module_ccui.py). The group tables ccs_*.py bind them.

"ccs.ProcessBase" is named as the base of the two animation players, but no
module registers it (UNREGISTERED_BASES): those two classes get no parent in
Lua and answer only to their own methods. The three classes without a base
are not reference counted; their objects are plain userdata."""

MODULE = "ccs"
REGISTER = "register_studio_bindings"
HEADER = "scripting/lua/generated/LuaStudioBindings.h"
CLASS_KEY = "studioClassKey"

UNREGISTERED_BASES = ["ccs.ProcessBase"]

ORDER = [
    ("ccs.ActionFrame", "cc.Ref"),
    ("ccs.ActionRotationFrame", "ccs.ActionFrame"),
    ("ccs.NodeReader", ""),
    ("ccs.Frame", "cc.Ref"),
    ("ccs.ScaleFrame", "ccs.Frame"),
    ("ccs.Tween", "ccs.ProcessBase"),
    ("ccs.ContourData", "cc.Ref"),
    ("ccs.ComAudio", "cc.Component"),
    ("ccs.ActionTimeline", "cc.Action"),
    ("ccs.InnerActionFrame", "ccs.Frame"),
    ("ccs.ActionTimelineData", "cc.Ref"),
    ("ccs.DisplayData", "cc.Ref"),
    ("ccs.ArmatureDisplayData", "ccs.DisplayData"),
    ("ccs.MovementData", "cc.Ref"),
    ("ccs.ArmatureDataManager", "cc.Ref"),
    ("ccs.ColorFrame", "ccs.Frame"),
    ("ccs.BatchNode", "cc.Node"),
    ("ccs.BaseData", "cc.Ref"),
    ("ccs.FrameData", "ccs.BaseData"),
    ("ccs.Timeline", "cc.Ref"),
    ("ccs.ComController", "cc.Component"),
    ("ccs.BoneData", "ccs.BaseData"),
    ("ccs.ComRender", "cc.Component"),
    ("ccs.SkewFrame", "ccs.Frame"),
    ("ccs.RotationSkewFrame", "ccs.SkewFrame"),
    ("ccs.ParticleDisplayData", "ccs.DisplayData"),
    ("ccs.ActionFadeFrame", "ccs.ActionFrame"),
    ("ccs.VisibleFrame", "ccs.Frame"),
    ("ccs.PositionFrame", "ccs.Frame"),
    ("ccs.RotationFrame", "ccs.Frame"),
    ("ccs.ArmatureData", "cc.Ref"),
    ("ccs.ActionObject", "cc.Ref"),
    ("ccs.Skin", "cc.Sprite"),
    ("ccs.MovementBoneData", "cc.Ref"),
    ("ccs.EventFrame", "ccs.Frame"),
    ("ccs.DisplayManager", "cc.Ref"),
    ("ccs.GUIReader", "cc.Ref"),
    ("ccs.ArmatureAnimation", "ccs.ProcessBase"),
    ("ccs.Armature", "cc.Node"),
    ("ccs.SpriteDisplayData", "ccs.DisplayData"),
    ("ccs.ActionManagerEx", "cc.Ref"),
    ("ccs.Bone", "cc.Node"),
    ("ccs.ZOrderFrame", "ccs.Frame"),
    ("ccs.ActionTintFrame", "ccs.ActionFrame"),
    ("ccs.TextureData", "cc.Ref"),
    ("ccs.ActionMoveFrame", "ccs.ActionFrame"),
    ("ccs.SceneReader", ""),
    ("ccs.ActionTimelineCache", ""),
    ("ccs.AnimationData", "cc.Ref"),
    ("ccs.AnchorPointFrame", "ccs.Frame"),
    ("ccs.ActionScaleFrame", "ccs.ActionFrame"),
    ("ccs.TextureFrame", "ccs.Frame"),
    ("ccs.ComAttribute", "cc.Component"),
]

CCS = "brim::manual::ccs::"

ADDITIONS = {
    "register": "register_studio_manual_bindings",
    "header": "scripting/lua/manual/StudioBindings.h",
    "classes": [
        ("ccs.ActionTimeline", [("setFrameEventCallFunc", CCS + "setTimelineFrameEventCallFunc", "instance 1")]),
        ("ccs.ActionTimelineCache", [("getInstance", CCS + "getTimelineCacheInstance", "static 0")]),
        ("ccs.ArmatureAnimation", [
            ("setMovementEventCallFunc", CCS + "setMovementEventCallFunc", "instance 1"),
            ("setFrameEventCallFunc", CCS + "setArmatureFrameEventCallFunc", "instance 1"),
        ]),
        ("ccs.ArmatureDataManager", [("addArmatureFileInfoAsync", CCS + "addArmatureFileInfoAsync", "instance 2,4")]),
        ("ccs.Bone", [
            ("setIgnoreMovementBoneData", CCS + "setIgnoreMovementBoneData", "instance 1"),
            ("getIgnoreMovementBoneData", CCS + "getIgnoreMovementBoneData", "instance 0"),
        ]),
        ("ccs.NodeReader", [("getInstance", CCS + "getNodeReaderInstance", "static 0")]),
    ],
}
