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
            ("destroyInstance", "static", "Stops every sound and drops the audio engine; both volumes go back to 1."),
            ("getEffectsVolume", "-> num", "The volume of effects, 0 to 1."),
            ("getInstance", "static -> obj:cc.SimpleAudioEngine", "The audio engine."),
            ("getMusicVolume", "-> num", "The volume of the music, 0 to 1."),
            ("isMusicPlaying", "-> bool", "Whether music is playing."),
            ("pauseAllEffects", "", "Pauses every effect."),
            ("pauseEffect", "uint", "Pauses the effect of this id."),
            ("pauseMusic", "", "Pauses the music."),
            ("playEffect", _PLAY_EFFECT,
             "Plays a sound file as an effect (looped when true) at its gain (0 to 1) times the effects volume; "
             "pitch and pan are not supported. Answers its id."),
            ("playMusic", "cstr =false | cstr bool",
             "Plays a music file (looped when true), stopping the music before it."),
            ("preloadEffect", "cstr", "Loads an effect's file now so its first play starts at once."),
            ("preloadMusic", "cstr", "Loads a music file now."),
            ("resumeAllEffects", "", "Resumes every paused effect."),
            ("resumeEffect", "uint", "Resumes the effect of this id."),
            ("resumeMusic", "", "Resumes paused music."),
            ("rewindMusic", "", "Plays the music from its start."),
            ("setEffectsVolume", "float",
             "Sets the volume of every effect, those playing included: 0 silent to 1 full (clamped; NaN is refused)."),
            ("setMusicVolume", "float",
             "Sets the volume of the music, playing or to come: 0 silent to 1 full (clamped; NaN is refused)."),
            ("stopAllEffects", "", "Stops every effect."),
            ("stopEffect", "uint", "Stops the effect of this id."),
            ("stopMusic", "=false | bool", "Stops the music (releasing its data when true)."),
            ("unloadEffect", "cstr", "Drops a loaded effect's data."),
            ("willPlayMusic", "-> bool", "Whether music would play now."),
        ],
    },
]
