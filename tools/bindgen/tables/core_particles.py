"""Particle systems, their quad form and batch node, and the preset effects
(method notation as in core_director.py)."""

GROUP = "particles"

# Getters that push one number and setters that take one.
_NUMBERS = [
    "Angle", "AngleVar", "Duration", "EmissionRate", "EndRadius", "EndRadiusVar", "EndSize", "EndSizeVar",
    "EndSpin", "EndSpinVar", "Life", "LifeVar", "RadialAccel", "RadialAccelVar", "RotatePerSecond",
    "RotatePerSecondVar", "Speed", "SpeedVar", "StartRadius", "StartRadiusVar", "StartSize", "StartSizeVar",
    "StartSpin", "StartSpinVar", "TangentialAccel", "TangentialAccelVar",
]
_COLOURS = ["StartColor", "StartColorVar", "EndColor", "EndColorVar"]
_POINTS = ["Gravity", "PosVar", "SourcePosition"]
_INTEGERS = [("EmitterMode", "enum:brim::ParticleSystem::Mode"),
             ("PositionType", "enum:brim::ParticleSystem::PositionType"),
             ("AtlasIndex", "int"), ("TotalParticles", "int")]



# What each accessor's value is, for the reference ("The ...", "Sets the ...").
_WORDS = {
    "Angle": "direction particles are emitted in, in degrees",
    "AngleVar": "random variance of the emission direction",
    "Duration": "seconds the system emits for (-1 for ever)",
    "EmissionRate": "particles emitted a second",
    "EndRadius": "radius particles end at (radius mode)",
    "EndRadiusVar": "random variance of the end radius",
    "EndSize": "size particles end with, in points (-1 for their start size)",
    "EndSizeVar": "random variance of the end size",
    "EndSpin": "spin particles end with, in degrees",
    "EndSpinVar": "random variance of the end spin",
    "Life": "seconds each particle lives",
    "LifeVar": "random variance of the life",
    "RadialAccel": "acceleration away from the emitter (gravity mode)",
    "RadialAccelVar": "random variance of the radial acceleration",
    "RotatePerSecond": "degrees a second particles circle the emitter (radius mode)",
    "RotatePerSecondVar": "random variance of the circling",
    "Speed": "speed particles start with (gravity mode)",
    "SpeedVar": "random variance of the speed",
    "StartRadius": "radius particles start at (radius mode)",
    "StartRadiusVar": "random variance of the start radius",
    "StartSize": "size particles start with, in points",
    "StartSizeVar": "random variance of the start size",
    "StartSpin": "spin particles start with, in degrees",
    "StartSpinVar": "random variance of the start spin",
    "TangentialAccel": "acceleration across the direction from the emitter (gravity mode)",
    "TangentialAccelVar": "random variance of the tangential acceleration",
    "StartColor": "colour particles start with",
    "StartColorVar": "random variance of the start colour (zero it for one colour)",
    "EndColor": "colour particles end with",
    "EndColorVar": "random variance of the end colour (zero it for one colour)",
    "Gravity": "gravity that pulls the particles (gravity mode)",
    "PosVar": "random variance of where particles start",
    "SourcePosition": "emitter's position in the system",
    "EmitterMode": "emitter mode: particles fly by gravity or circle by radius, see {particle emitter modes}",
    "PositionType": ("position type: whether particles move with the emitter or stay where they were emitted, "
                     "see {particle position types}"),
    "AtlasIndex": "system's index in its batch node",
    "TotalParticles": "most particles alive at once",
}


def _accessors(names, form, result):
    methods = []
    for name in names:
        methods += [("get" + name, "-> " + result, "The %s." % _WORDS[name]),
                    ("set" + name, form, "Sets the %s." % _WORDS[name])]
    return methods


_SYSTEM = (
    _accessors(_NUMBERS, "float", "num") + _accessors(_COLOURS, "c4f", "c4f") + _accessors(_POINTS, "vec2", "vec2")
    + [("get" + name, "-> num", "The %s." % _WORDS[name]) for name, _ in _INTEGERS]
    + [("set" + name, form, "Sets the %s." % _WORDS[name]) for name, form in _INTEGERS]
    + [
        ("addParticle", "-> bool", "Emits one particle now; false when the system is full."),
        ("create", "static str -> obj:cc.ParticleSystem",
         "Makes a particle system from a plist file (as particle editors write)."),
        ("createWithTotalParticles", "static int -> obj:cc.ParticleSystem",
         "Makes an empty particle system for at most this many particles."),
        ("getBatchNode", "-> obj:cc.ParticleBatchNode", "The particle batch node that draws the system."),
        ("getParticleCount", "-> num", "How many particles are alive."),
        ("getRotationIsDir", "-> bool", "Whether each particle turns to its direction of flight."),
        ("getTexture", "-> obj:cc.Texture2D", "The texture each particle is drawn with."),
        ("isActive", "-> bool", "Whether the system is emitting."),
        ("isAutoRemoveOnFinish", "-> bool", "Whether the system removes itself once it stops and its particles die."),
        ("isBlendAdditive", "-> bool", "Whether particles add their light to what is below."),
        ("isFull", "-> bool", "Whether as many particles live as the system holds."),
        ("isOpacityModifyRGB", "-> bool", "Whether the opacity is multiplied into the colour."),
        ("postStep", "", "Finishes a step after the particles moved (the system calls it)."),
        ("resetSystem", "", "Starts emitting again from the beginning."),
        ("setAutoRemoveOnFinish", "bool", "Removes the system from its parent once it stops and its particles die."),
        ("setBatchNode", "obj:cc.ParticleBatchNode", "Sets the particle batch node that draws the system."),
        ("setBlendAdditive", "bool",
         "Makes particles add their light to what is below (fire, sparks) or blend normally."),
        ("setOpacityModifyRGB", "bool", "Multiplies the opacity into the colour or not."),
        ("setRotationIsDir", "bool", "Turns each particle to its direction of flight or not."),
        # One number only: these shadow the node's forms, so two numbers do nothing.
        ("setRotation", "float", "Turns the emitter, and the direction particles are emitted in."),
        ("setScale", "float", "Scales the system."),
        ("setScaleX", "float", "Scales the system horizontally."),
        ("setScaleY", "float", "Scales the system vertically."),
        ("setTexture", "obj:cc.Texture2D", "Sets the texture each particle is drawn with."),
        ("stopSystem", "", "Stops emitting; the living particles run out their life."),
        ("updateWithNoTime", "", "Updates the particles' quads without moving them."),
    ]
)

_PRESETS = ["Explosion", "Fire", "Fireworks", "Flower", "Galaxy", "Meteor", "Rain", "Smoke", "Snow", "Spiral",
            "Sun"]

CLASSES = [
    {
        "lua": "cc.ParticleSystem", "native": "brim::ParticleSystem", "header": "2d/ParticleSystem.h",
        "includes": ["2d/ParticleBatchNode.h", "renderer/Texture2D.h"],
        "methods": sorted(_SYSTEM),
    },
    {
        "lua": "cc.ParticleSystemQuad", "native": "brim::ParticleSystemQuad", "header": "2d/ParticleSystemQuad.h",
        "includes": ["2d/SpriteFrame.h", "director/EventCustom.h", "renderer/Texture2D.h"],
        "methods": [
            # A table is no file name, so one argument tries the file first.
            ("create", "static -> obj:cc.ParticleSystemQuad | str -> obj:cc.ParticleSystemQuad"
                       " | vmap -> obj:cc.ParticleSystemQuad",
                           "Makes a particle system from a plist file (as particle editors write), or an empty one."),
            ("createWithTotalParticles", "static int -> obj:cc.ParticleSystemQuad",
             "Makes an empty particle system for at most this many particles."),
            ("listenRendererRecreated", "obj:cc.EventCustom",
             "Rebuilds the system's buffers after the OpenGL context is made again."),
            ("setDisplayFrame", "obj!:cc.SpriteFrame", "Draws each particle with this sprite frame."),
            ("setTextureWithRect", "obj!:cc.Texture2D rect", "Draws each particle with this part of a texture."),
        ],
    },
    {
        "lua": "cc.ParticleBatchNode", "native": "brim::ParticleBatchNode", "header": "2d/ParticleBatchNode.h",
        "includes": ["2d/ParticleSystem.h", "renderer/Texture2D.h", "renderer/TextureAtlas.h"],
        "methods": [
            ("create", "static str -> obj:cc.ParticleBatchNode | str int -> obj:cc.ParticleBatchNode",
             "Makes a node that draws the particle systems added to it in one call, from an image file."),
            ("createWithTexture", "static obj:cc.Texture2D -> obj:cc.ParticleBatchNode"
                                  " | obj:cc.Texture2D int -> obj:cc.ParticleBatchNode",
             "As create, from a texture."),
            ("disableParticle", "int", "Hides the particle at that index."),
            ("getTexture", "-> obj:cc.Texture2D", "The texture every particle is drawn with."),
            ("getTextureAtlas", "-> obj:cc.TextureAtlas", "The atlas of the particles' quads."),
            ("insertChild", "obj!:cc.ParticleSystem int", "Adds a particle system at that index."),
            ("removeAllChildrenWithCleanup", "bool",
             "Removes every particle system (stopping their actions when true)."),
            ("removeChildAtIndex", "int bool", "Removes the particle system at that index."),
            ("setTexture", "obj:cc.Texture2D", "Sets the texture every particle is drawn with."),
            # The batch node draws through its atlas: nil is refused.
            ("setTextureAtlas", "obj!:cc.TextureAtlas", "Sets the atlas of the particles' quads."),
        ],
    },
] + [
    {
        "lua": "cc.Particle" + name, "native": "brim::Particle" + name, "header": "2d/ParticleExamples.h",
        "methods": [
            ("create", "static -> obj:cc.Particle" + name, "Makes the ready-made effect; add it to a node to show it."),
            ("createWithTotalParticles", "static int -> obj:cc.Particle" + name,
             "Makes the effect for at most this many particles."),
        ],
    }
    for name in _PRESETS
]
