"""The skeleton and the animated skeleton of the module "sp" (method
notation as in core_director.py)."""

GROUP = "sp_skeleton"

CLASSES = [
    {
        "lua": "sp.Skeleton", "native": "spine::Skeleton", "header": "editors/spine/Skeleton.h",
        "methods": [
            ("getBlendFunc", "-> blend", "The source and destination blend factors the skeleton draws with."),
            ("onDraw", "mat4 uint", "Draws the skeleton's slots at once with the transform given, as its frame's draw does."),
            ("setBlendFunc", "blend", "Sets the source and destination blend factors the skeleton draws with."),
            ("setBonesToSetupPose", "", "Puts every bone back to its setup pose, leaving the slots alone."),
            ("setSkin", "str -> bool", "Shows the skin of that name; false when the skeleton has no such skin."),
            ("setSlotsToSetupPose", "", "Puts every slot back to its setup colour and attachment, and the slots in their setup draw order, leaving the bones alone."),
            ("setToSetupPose", "", "Puts every bone and slot back to its setup pose."),
        ],
    },
    {
        "lua": "sp.SkeletonAnimation", "native": "spine::SkeletonAnimation",
        "header": "editors/spine/SkeletonAnimation.h",
        "methods": [
            ("clearTrack", " | int", "Stops the animation of a track, track 0 when none is given."),
            ("clearTracks", "", "Stops the animations of every track."),
            ("setMix", "str str float", "Sets the time, in seconds, over which the first animation blends into the second when one follows the other."),
        ],
    },
]
