"""The audio engine (method notation as in core_director.py).

The engine is not reference counted: getInstance pushes it as a plain
userdata, the same one each time. Its destroyInstance only closes the
players and keeps the engine, so the userdata scripts hold stay usable."""

GROUP = "audio"

# Effects play without loop at the natural pitch, centred, at full gain
# unless the script says otherwise.
_PLAY_EFFECT = " | ".join([
    "cstr =false =1.0f =0.0f =1.0f -> num",
    "cstr bool =1.0f =0.0f =1.0f -> num",
    "cstr bool float =0.0f =1.0f -> num",
    "cstr bool float float =1.0f -> num",
    "cstr bool float float float -> num",
])

CLASSES = [
    {
        "lua": "cc.SimpleAudioEngine", "native": "BrimAudio::SimpleAudioEngine",
        "header": "audio/SimpleAudioEngine.h",
        "methods": [
            ("destroyInstance", "static"),
            ("getEffectsVolume", "-> num"),
            ("getInstance", "static -> obj:cc.SimpleAudioEngine"),
            ("getMusicVolume", "-> num"),
            ("isMusicPlaying", "-> bool"),
            ("pauseAllEffects", ""),
            ("pauseEffect", "uint"),
            ("pauseMusic", ""),
            ("playEffect", _PLAY_EFFECT),
            ("playMusic", "cstr =false | cstr bool"),
            ("preloadEffect", "cstr"),
            ("preloadMusic", "cstr"),
            ("resumeAllEffects", ""),
            ("resumeEffect", "uint"),
            ("resumeMusic", ""),
            ("rewindMusic", ""),
            ("setEffectsVolume", "float"),
            ("setMusicVolume", "float"),
            ("stopAllEffects", ""),
            ("stopEffect", "uint"),
            ("stopMusic", "=false | bool"),
            ("unloadEffect", "cstr"),
            ("willPlayMusic", "-> bool"),
        ],
    },
]
