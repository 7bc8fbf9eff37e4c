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


def _accessors(names, form, result):
    methods = []
    for name in names:
        methods += [("get" + name, "-> " + result), ("set" + name, form)]
    return methods


_SYSTEM = (
    _accessors(_NUMBERS, "float", "num") + _accessors(_COLOURS, "c4f", "c4f") + _accessors(_POINTS, "vec2", "vec2")
    + [("get" + name, "-> num") for name, _ in _INTEGERS] + [("set" + name, form) for name, form in _INTEGERS]
    + [
        ("addParticle", "-> bool"),
        ("create", "static str -> obj:cc.ParticleSystem"),
        ("createWithTotalParticles", "static int -> obj:cc.ParticleSystem"),
        ("getBatchNode", "-> obj:cc.ParticleBatchNode"),
        ("getParticleCount", "-> num"),
        ("getRotationIsDir", "-> bool"),
        ("getTexture", "-> obj:cc.Texture2D"),
        ("isActive", "-> bool"),
        ("isAutoRemoveOnFinish", "-> bool"),
        ("isBlendAdditive", "-> bool"),
        ("isFull", "-> bool"),
        ("isOpacityModifyRGB", "-> bool"),
        ("postStep", ""),
        ("resetSystem", ""),
        ("setAutoRemoveOnFinish", "bool"),
        ("setBatchNode", "obj:cc.ParticleBatchNode"),
        ("setBlendAdditive", "bool"),
        ("setOpacityModifyRGB", "bool"),
        ("setRotationIsDir", "bool"),
        # One number only: these shadow the node's forms, so two numbers do nothing.
        ("setRotation", "float"),
        ("setScale", "float"),
        ("setScaleX", "float"),
        ("setScaleY", "float"),
        ("setTexture", "obj:cc.Texture2D"),
        ("stopSystem", ""),
        ("updateWithNoTime", ""),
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
                       " | vmap -> obj:cc.ParticleSystemQuad"),
            ("createWithTotalParticles", "static int -> obj:cc.ParticleSystemQuad"),
            ("listenRendererRecreated", "obj:cc.EventCustom"),
            ("setDisplayFrame", "obj!:cc.SpriteFrame"),
            ("setTextureWithRect", "obj!:cc.Texture2D rect"),
        ],
    },
    {
        "lua": "cc.ParticleBatchNode", "native": "brim::ParticleBatchNode", "header": "2d/ParticleBatchNode.h",
        "includes": ["2d/ParticleSystem.h", "renderer/Texture2D.h", "renderer/TextureAtlas.h"],
        "methods": [
            ("create", "static str -> obj:cc.ParticleBatchNode | str int -> obj:cc.ParticleBatchNode"),
            ("createWithTexture", "static obj:cc.Texture2D -> obj:cc.ParticleBatchNode"
                                  " | obj:cc.Texture2D int -> obj:cc.ParticleBatchNode"),
            ("disableParticle", "int"),
            ("getTexture", "-> obj:cc.Texture2D"),
            ("getTextureAtlas", "-> obj:cc.TextureAtlas"),
            ("insertChild", "obj!:cc.ParticleSystem int"),
            ("removeAllChildrenWithCleanup", "bool"),
            ("removeChildAtIndex", "int bool"),
            ("setTexture", "obj:cc.Texture2D"),
            # The batch node draws through its atlas: nil is refused.
            ("setTextureAtlas", "obj!:cc.TextureAtlas"),
        ],
    },
] + [
    {
        "lua": "cc.Particle" + name, "native": "brim::Particle" + name, "header": "2d/ParticleExamples.h",
        "methods": [
            ("create", "static -> obj:cc.Particle" + name),
            ("createWithTotalParticles", "static int -> obj:cc.Particle" + name),
        ],
    }
    for name in _PRESETS
]
