"""The physics classes: bodies, shapes, joints, the world, contacts and the
contact listeners (method notation as in core_director.py). They join the
module "cc" when register_physics_bindings runs, after the module's own
classes; each entry names its Lua base (none for the classes that are not
reference counted). Two forms of their own: "material", a table with
"density", "restitution" and "friction" (a missing field is 0), as argument
and result, and the result "contactdata", a contact's points, normal and
"POINT_MAX" (nil for a contact without such data).

The factories take their trailing arguments from the engine's defaults (the
body or the shape material, a zero offset, a border of 1), except the edge
box shape, whose border defaults to 0 for scripts. Joints need both bodies,
and the world and the filtered listeners need their objects: nil there
answers nothing."""

GROUP = "physics"
REGISTER = "register_physics_bindings"
HEADER = "scripting/lua/manual/PhysicsBindings.h"

BODY = "obj:cc.PhysicsBody"
SHAPE = "obj:cc.PhysicsShape"
BODIES = "obj!:cc.PhysicsBody obj!:cc.PhysicsBody"
SHAPES = "obj!:cc.PhysicsShape obj!:cc.PhysicsShape"
M = "material"


def forms(result, *argument_lists):
    """One overload per argument list, each with the same result."""
    return " | ".join(("%s -> %s" % (arguments, result)).strip() for arguments in argument_lists)


def construct(kind, *argument_lists):
    return "static " + forms("obj:cc.%s" % kind, *("%s %s" % (BODIES, arguments) for arguments in argument_lists))


def numbers(names):
    return [(name, "-> num") for name in names]


def setters(form, names):
    return [(name, form) for name in names]


CLASSES = [
    {
        "lua": "cc.PhysicsBody", "base": "cc.Ref", "native": "brim::PhysicsBody",
        "header": "physics/PhysicsBody.h", "includes": ["2d/Node.h"],
        "methods": [
            ("addMass", "float"),
            ("addMoment", "float"),
            ("addShape", forms(SHAPE, SHAPE, SHAPE + " bool")),
            ("applyForce", "vec2 | vec2 vec2"),
            ("applyImpulse", "vec2 | vec2 vec2"),
            ("applyTorque", "float"),
            ("create", "static " + forms(BODY, "", "float", "float float")),
            ("createBox", "static " + forms(BODY, "size", "size " + M, "size %s vec2" % M)),
            ("createCircle", "static " + forms(BODY, "float", "float " + M, "float %s vec2" % M)),
            ("createEdgeBox", "static " + forms(BODY, "size", "size " + M, "size %s float" % M,
                                                "size %s float vec2" % M)),
            ("createEdgeSegment", "static " + forms(BODY, "vec2 vec2", "vec2 vec2 " + M, "vec2 vec2 %s float" % M)),
            ("getFirstShape", "-> " + SHAPE),
            ("getNode", "-> obj:cc.Node"),
            ("getPosition", "-> vec2"),
            ("getPositionOffset", "-> vec2"),
            ("getShape", "int -> " + SHAPE),
            ("getShapes", "-> objs"),
            ("getVelocity", "-> vec2"),
            ("getVelocityAtLocalPoint", "vec2 -> vec2"),
            ("getVelocityAtWorldPoint", "vec2 -> vec2"),
            ("getWorld", "-> obj:cc.PhysicsWorld"),
            ("isDynamic", "-> bool"),
            ("isEnabled", "-> bool"),
            ("isGravityEnabled", "-> bool"),
            ("isResting", "-> bool"),
            ("isRotationEnabled", "-> bool"),
            ("local2World", "vec2 -> vec2"),
            ("removeAllShapes", " | bool"),
            ("removeFromWorld", ""),
            # A number is a tag, never a shape.
            ("removeShape", "int | %s | int bool | %s bool" % (SHAPE, SHAPE)),
            ("resetForces", ""),
            ("setPositionOffset", "vec2"),
            ("setVelocity", "vec2"),
            ("world2Local", "vec2 -> vec2"),
        ] + numbers(["getAngularDamping", "getAngularVelocity", "getAngularVelocityLimit", "getCategoryBitmask",
                     "getCollisionBitmask", "getContactTestBitmask", "getGroup", "getLinearDamping", "getMass",
                     "getMoment", "getRotation", "getRotationOffset", "getTag", "getVelocityLimit"])
          + setters("bool", ["setDynamic", "setEnable", "setGravityEnable", "setResting", "setRotationEnable"])
          + setters("int", ["setCategoryBitmask", "setCollisionBitmask", "setContactTestBitmask", "setGroup",
                            "setTag"])
          + setters("float", ["setAngularDamping", "setAngularVelocity", "setAngularVelocityLimit",
                              "setLinearDamping", "setMass", "setMoment", "setRotationOffset", "setVelocityLimit"]),
    },
    {
        # The scene owns the world: a plain userdata without collector.
        "lua": "cc.PhysicsWorld", "native": "brim::PhysicsWorld", "header": "physics/PhysicsWorld.h",
        "includes": ["physics/PhysicsBody.h", "physics/PhysicsJoint.h"],
        "methods": [
            ("addJoint", "obj!:cc.PhysicsJoint"),
            ("getAllBodies", "-> objs"),
            ("getBody", "int -> " + BODY),
            ("getGravity", "-> vec2"),
            ("getShape", "vec2 -> " + SHAPE),
            ("getShapes", "vec2 -> objs"),
            ("removeAllBodies", ""),
            ("removeAllJoints", " | bool"),
            ("removeBody", "int | obj!:cc.PhysicsBody"),
            ("removeJoint", "obj:cc.PhysicsJoint | obj:cc.PhysicsJoint bool"),
            ("setDebugDrawMask", "int"),
            ("setGravity", "vec2"),
            # The world ignores a negative speed and a rate of 0 or less.
            ("setSpeed", "float"),
            ("setUpdateRate", "int"),
        ] + numbers(["getDebugDrawMask", "getSpeed", "getUpdateRate"]),
    },
    {
        "lua": "cc.PhysicsJoint", "native": "brim::PhysicsJoint", "header": "physics/PhysicsJoint.h",
        "includes": ["physics/PhysicsBody.h", "physics/PhysicsWorld.h"],
        "methods": [
            ("destroy", "static obj!:cc.PhysicsJoint"),
            ("getBodyA", "-> " + BODY),
            ("getBodyB", "-> " + BODY),
            ("getWorld", "-> obj:cc.PhysicsWorld"),
            ("isCollisionEnabled", "-> bool"),
            ("isEnabled", "-> bool"),
            # Spelled so by the engine.
            ("removeFormWorld", ""),
            ("setCollisionEnable", "bool"),
            ("setEnable", "bool"),
            ("setMaxForce", "float"),
            ("setTag", "int"),
        ] + numbers(["getMaxForce", "getTag"]),
    },
    {
        "lua": "cc.PhysicsJointLimit", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointLimit",
        "header": "physics/PhysicsJoint.h",
        "methods": [
            ("construct", construct("PhysicsJointLimit", "vec2 vec2", "vec2 vec2 float float")),
            ("getAnchr1", "-> vec2"),
            ("getAnchr2", "-> vec2"),
            ("setAnchr1", "vec2"),
            ("setAnchr2", "vec2"),
            ("setMax", "float"),
            ("setMin", "float"),
        ] + numbers(["getMax", "getMin"]),
    },
    {
        "lua": "cc.PhysicsJointFixed", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointFixed",
        "header": "physics/PhysicsJoint.h",
        "methods": [("construct", construct("PhysicsJointFixed", "vec2"))],
    },
    {
        "lua": "cc.EventListenerPhysicsContact", "base": "cc.EventListenerCustom",
        "native": "brim::EventListenerPhysicsContact", "header": "physics/PhysicsContact.h",
        "methods": [("create", "static -> obj:cc.EventListenerPhysicsContact")],
    },
    {
        "lua": "cc.EventListenerPhysicsContactWithGroup", "base": "cc.EventListenerPhysicsContact",
        "native": "brim::EventListenerPhysicsContactWithGroup", "header": "physics/PhysicsContact.h",
        "methods": [
            ("create", "static int -> obj:cc.EventListenerPhysicsContactWithGroup"),
            ("hitTest", SHAPES + " -> bool"),
        ],
    },
    {
        "lua": "cc.PhysicsShape", "base": "cc.Ref", "native": "brim::PhysicsShape",
        "header": "physics/PhysicsShape.h", "includes": ["physics/PhysicsBody.h"],
        "methods": [
            ("containsPoint", "vec2 -> bool"),
            ("getBody", "-> " + BODY),
            ("getCenter", "-> vec2"),
            ("getMaterial", "-> material"),
            ("getOffset", "-> vec2"),
            ("setMaterial", M),
        ] + numbers(["calculateDefaultMoment", "getArea", "getCategoryBitmask", "getCollisionBitmask",
                     "getContactTestBitmask", "getDensity", "getFriction", "getGroup", "getMass", "getMoment",
                     "getRestitution", "getTag", "getType"])
          + setters("int", ["setCategoryBitmask", "setCollisionBitmask", "setContactTestBitmask", "setGroup",
                            "setTag"])
          + setters("float", ["setDensity", "setFriction", "setMass", "setMoment", "setRestitution"]),
    },
    {
        "lua": "cc.PhysicsShapePolygon", "base": "cc.PhysicsShape", "native": "brim::PhysicsShapePolygon",
        "header": "physics/PhysicsShapePolygon.h",
        "methods": [
            ("getPoint", "int -> vec2"),
            ("getPointsCount", "-> num"),
        ],
    },
    {
        "lua": "cc.PhysicsShapeBox", "base": "cc.PhysicsShapePolygon", "native": "brim::PhysicsShapeBox",
        "header": "physics/PhysicsShapePolygon.h",
        "methods": [
            ("create", "static " + forms("obj:cc.PhysicsShapeBox", "size", "size " + M, "size %s vec2" % M)),
            ("getSize", "-> size"),
        ],
    },
    {
        "lua": "cc.PhysicsJointMotor", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointMotor",
        "header": "physics/PhysicsJoint.h",
        "methods": [
            ("construct", construct("PhysicsJointMotor", "float")),
            ("getRate", "-> num"),
            ("setRate", "float"),
        ],
    },
    {
        "lua": "cc.PhysicsJointRatchet", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointRatchet",
        "header": "physics/PhysicsJoint.h",
        "methods": [("construct", construct("PhysicsJointRatchet", "float float"))]
                   + numbers(["getAngle", "getPhase", "getRatchet"])
                   + setters("float", ["setAngle", "setPhase", "setRatchet"]),
    },
    {
        "lua": "cc.PhysicsJointDistance", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointDistance",
        "header": "physics/PhysicsJoint.h",
        "methods": [
            ("construct", construct("PhysicsJointDistance", "vec2 vec2")),
            ("getDistance", "-> num"),
            ("setDistance", "float"),
        ],
    },
    {
        "lua": "cc.PhysicsShapeCircle", "base": "cc.PhysicsShape", "native": "brim::PhysicsShapeCircle",
        "header": "physics/PhysicsShape.h",
        "methods": [
            ("calculateArea", "static float -> num"),
            ("calculateMoment", "static float float -> num | float float vec2 -> num"),
            ("create", "static " + forms("obj:cc.PhysicsShapeCircle", "float", "float " + M, "float %s vec2" % M)),
            ("getRadius", "-> num"),
        ],
    },
    {
        "lua": "cc.PhysicsShapeEdgePolygon", "base": "cc.PhysicsShape", "native": "brim::PhysicsShapeEdgePolygon",
        "header": "physics/PhysicsShapeEdge.h",
        "methods": [("getPointsCount", "-> num")],
    },
    {
        "lua": "cc.PhysicsJointPin", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointPin",
        "header": "physics/PhysicsJoint.h",
        "methods": [("construct", construct("PhysicsJointPin", "vec2"))],
    },
    {
        # The solve records act on the contact being solved: scripts get them
        # only inside their contact handlers.
        "lua": "cc.PhysicsContactPreSolve", "native": "brim::PhysicsContactPreSolve",
        "header": "physics/PhysicsContact.h",
        "methods": [
            ("getFriction", "-> num"),
            ("getRestitution", "-> num"),
            ("getSurfaceVelocity", "-> vec2"),
            ("ignore", ""),
            ("setFriction", "float"),
            ("setRestitution", "float"),
            ("setSurfaceVelocity", "vec2"),
        ],
    },
    {
        # A class name for the world's debug drawing, without functions.
        "lua": "cc.PhysicsDebugDraw", "native": "brim::PhysicsDebugDraw", "header": "physics/PhysicsDebugDraw.h",
        "methods": [],
    },
    {
        "lua": "cc.PhysicsShapeEdgeChain", "base": "cc.PhysicsShape", "native": "brim::PhysicsShapeEdgeChain",
        "header": "physics/PhysicsShapeEdge.h",
        "methods": [("getPointsCount", "-> num")],
    },
    {
        "lua": "cc.PhysicsShapeEdgeSegment", "base": "cc.PhysicsShape", "native": "brim::PhysicsShapeEdgeSegment",
        "header": "physics/PhysicsShapeEdge.h",
        "methods": [
            ("create", "static " + forms("obj:cc.PhysicsShapeEdgeSegment", "vec2 vec2", "vec2 vec2 " + M,
                                         "vec2 vec2 %s float" % M)),
            ("getPointA", "-> vec2"),
            ("getPointB", "-> vec2"),
        ],
    },
    {
        "lua": "cc.PhysicsJointGear", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointGear",
        "header": "physics/PhysicsJoint.h",
        "methods": [("construct", construct("PhysicsJointGear", "float float"))]
                   + numbers(["getPhase", "getRatio"]) + setters("float", ["setPhase", "setRatio"]),
    },
    {
        "lua": "cc.PhysicsContact", "base": "cc.EventCustom", "native": "brim::PhysicsContact",
        "header": "physics/PhysicsContact.h", "includes": ["physics/PhysicsShape.h"],
        "methods": [
            ("getContactData", "-> contactdata"),
            ("getEventCode", "-> num"),
            ("getPreContactData", "-> contactdata"),
            ("getShapeA", "-> " + SHAPE),
            ("getShapeB", "-> " + SHAPE),
        ],
    },
    {
        "lua": "cc.EventListenerPhysicsContactWithBodies", "base": "cc.EventListenerPhysicsContact",
        "native": "brim::EventListenerPhysicsContactWithBodies", "header": "physics/PhysicsContact.h",
        "methods": [
            ("create", "static %s %s -> obj:cc.EventListenerPhysicsContactWithBodies" % (BODY, BODY)),
            ("hitTest", SHAPES + " -> bool"),
        ],
    },
    {
        "lua": "cc.PhysicsJointRotarySpring", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointRotarySpring",
        "header": "physics/PhysicsJoint.h",
        "methods": [("construct", construct("PhysicsJointRotarySpring", "float float"))]
                   + numbers(["getDamping", "getRestAngle", "getStiffness"])
                   + setters("float", ["setDamping", "setRestAngle", "setStiffness"]),
    },
    {
        "lua": "cc.PhysicsContactPostSolve", "native": "brim::PhysicsContactPostSolve",
        "header": "physics/PhysicsContact.h",
        "methods": [
            ("getFriction", "-> num"),
            ("getRestitution", "-> num"),
            ("getSurfaceVelocity", "-> vec2"),
        ],
    },
    {
        "lua": "cc.PhysicsJointGroove", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointGroove",
        "header": "physics/PhysicsJoint.h",
        "methods": [("construct", construct("PhysicsJointGroove", "vec2 vec2 vec2"))]
                   + [(name, "-> vec2") for name in ["getAnchr2", "getGrooveA", "getGrooveB"]]
                   + setters("vec2", ["setAnchr2", "setGrooveA", "setGrooveB"]),
    },
    {
        "lua": "cc.PhysicsShapeEdgeBox", "base": "cc.PhysicsShapeEdgePolygon", "native": "brim::PhysicsShapeEdgeBox",
        "header": "physics/PhysicsShapeEdge.h",
        "methods": [
            ("create", "static " + forms("obj:cc.PhysicsShapeEdgeBox", "size =brim::kPhysicsShapeMaterialDefault =0.0f",
                                         "size %s =0.0f" % M, "size %s float" % M, "size %s float vec2" % M)),
        ],
    },
    {
        "lua": "cc.PhysicsJointRotaryLimit", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointRotaryLimit",
        "header": "physics/PhysicsJoint.h",
        "methods": [("construct", construct("PhysicsJointRotaryLimit", "", "float float"))]
                   + numbers(["getMax", "getMin"]) + setters("float", ["setMax", "setMin"]),
    },
    {
        "lua": "cc.PhysicsJointSpring", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointSpring",
        "header": "physics/PhysicsJoint.h",
        "methods": [("construct", construct("PhysicsJointSpring", "vec2 vec2 float float"))]
                   + [(name, "-> vec2") for name in ["getAnchr1", "getAnchr2"]]
                   + numbers(["getDamping", "getRestLength", "getStiffness"])
                   + setters("vec2", ["setAnchr1", "setAnchr2"])
                   + setters("float", ["setDamping", "setRestLength", "setStiffness"]),
    },
    {
        "lua": "cc.EventListenerPhysicsContactWithShapes", "base": "cc.EventListenerPhysicsContact",
        "native": "brim::EventListenerPhysicsContactWithShapes", "header": "physics/PhysicsContact.h",
        "methods": [
            ("create", "static %s %s -> obj:cc.EventListenerPhysicsContactWithShapes" % (SHAPE, SHAPE)),
            ("hitTest", SHAPES + " -> bool"),
        ],
    },
]
