"""The skeleton and the animated skeleton of the module "sp" (method
notation as in core_director.py)."""

GROUP = "sp_skeleton"

CLASSES = [
    {
        "lua": "sp.Skeleton", "native": "spine::Skeleton", "header": "editors/spine/Skeleton.h",
        "methods": [
            ("getBlendFunc", "-> blend"),
            ("onDraw", "mat4 uint"),
            ("setBlendFunc", "blend"),
            ("setBonesToSetupPose", ""),
            ("setSkin", "str -> bool"),
            ("setSlotsToSetupPose", ""),
            ("setToSetupPose", ""),
        ],
    },
    {
        "lua": "sp.SkeletonAnimation", "native": "spine::SkeletonAnimation",
        "header": "editors/spine/SkeletonAnimation.h",
        "methods": [
            ("clearTrack", " | int"),
            ("clearTracks", ""),
            ("setMix", "str str float"),
        ],
    },
]
