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


def named(name):
    """A name, or a name with its sentence: (name, sentence) either way."""
    return (name, "") if isinstance(name, str) else name


def numbers(names):
    return [(name, "-> num", sentence) for name, sentence in map(named, names)]


def setters(form, names):
    return [(name, form, sentence) for name, sentence in map(named, names)]


CLASSES = [
    {
        "lua": "cc.PhysicsBody", "base": "cc.Ref", "native": "brim::PhysicsBody",
        "header": "physics/PhysicsBody.h", "includes": ["2d/Node.h"],
        "methods": [
            ("addMass", "float", "Adds to the body's mass."),
            ("addMoment", "float", "Adds to the body's moment of inertia."),
            ("addShape", forms(SHAPE, SHAPE, SHAPE + " bool"),
             "Adds a shape to the body (adding its mass and moment when true)."),
            ("applyForce", "vec2 | vec2 vec2",
             "Pushes the body with a force for the next step (at a point from its centre when given)."),
            ("applyImpulse", "vec2 | vec2 vec2",
             "Changes the body's velocity at once by the impulse divided by its mass (at a point from its centre when "
             "given)."),
            ("applyTorque", "float", "Turns the body with a torque for the next step."),
            ("create", "static " + forms(BODY, "", "float", "float float"),
             "Makes a body without shapes (with its mass and moment when given)."),
            ("createBox", "static " + forms(BODY, "size", "size " + M, "size %s vec2" % M),
             "Makes a body with one box shape of this size."),
            ("createCircle", "static " + forms(BODY, "float", "float " + M, "float %s vec2" % M),
             "Makes a body with one circle shape of this radius."),
            ("createEdgeBox", "static " + forms(BODY, "size", "size " + M, "size %s float" % M,
                                                "size %s float vec2" % M),
                                                    "Makes a static body of four edges around a box, for walls."),
            ("createEdgeSegment", "static " + forms(BODY, "vec2 vec2", "vec2 vec2 " + M, "vec2 vec2 %s float" % M),
             "Makes a static body of one edge from one point to another, for a floor or wall."),
            ("getFirstShape", "-> " + SHAPE, "The first shape of the body, or nil."),
            ("getNode", "-> obj:cc.Node", "The node the body moves, or nil."),
            ("getPosition", "-> vec2", "The body's position in the physics world."),
            ("getPositionOffset", "-> vec2", "The offset of the body from its node's position."),
            ("getShape", "int -> " + SHAPE, "The body's shape of this tag, or nil."),
            ("getShapes", "-> objs", "The body's shapes."),
            ("getVelocity", "-> vec2", "The body's velocity in points a second."),
            ("getVelocityAtLocalPoint", "vec2 -> vec2", "The velocity of a point given in the body's coordinates."),
            ("getVelocityAtWorldPoint", "vec2 -> vec2", "The velocity of a point given in world coordinates."),
            ("getWorld", "-> obj:cc.PhysicsWorld", "The physics world the body is in, or nil."),
            ("isDynamic", "-> bool", "Whether forces and collisions move the body (false for a static body)."),
            ("isEnabled", "-> bool", "Whether the body takes part in the simulation."),
            ("isGravityEnabled", "-> bool", "Whether gravity pulls the body."),
            ("isResting", "-> bool", "Whether the body is asleep (resting until something touches it)."),
            ("isRotationEnabled", "-> bool", "Whether collisions turn the body."),
            ("local2World", "vec2 -> vec2", "Converts a point from the body's coordinates to world coordinates."),
            ("removeAllShapes", " | bool", "Removes every shape from the body."),
            ("removeFromWorld", "", "Takes the body out of its physics world."),
            # A number is a tag, never a shape.
            ("removeShape", "int | %s | int bool | %s bool" % (SHAPE, SHAPE),
             "Removes a shape (given or by tag) from the body."),
            ("resetForces", "", "Removes the forces applied to the body."),
            ("setPositionOffset", "vec2", "Sets the offset of the body from its node's position."),
            ("setVelocity", "vec2",
             "Sets the body's velocity; set every frame it undoes the solver's push out of walls, so steer a "
             "character with applyForce instead (see the physics guide)."),
            ("world2Local", "vec2 -> vec2", "Converts a point from world coordinates to the body's coordinates."),
        ] + numbers([
            ("getAngularDamping", "How fast the body's turning slows by itself."),
            ("getAngularVelocity", "The body's turning speed in radians a second."),
            ("getAngularVelocityLimit", "The largest turning speed the body may have."),
            ("getCategoryBitmask", "The categories the body's shapes belong to."),
            ("getCollisionBitmask", "The categories the body's shapes collide with."),
            ("getContactTestBitmask", "The categories whose contacts with the body's shapes are reported."),
            ("getGroup", "The collision group of the body's shapes."),
            ("getLinearDamping", "How fast the body's velocity slows by itself."),
            ("getMass", "The body's mass."),
            ("getMoment", "The body's moment of inertia."),
            ("getRotation", "The body's rotation in degrees."),
            ("getRotationOffset", "The offset of the body's rotation from its node's."),
            ("getTag", "The body's tag."),
            ("getVelocityLimit", "The largest speed the body may have."),
        ])
          + setters("bool", [
              ("setDynamic", "Lets forces and collisions move the body (false makes it static)."),
              ("setEnable", "Puts the body into the simulation or takes it out."),
              ("setGravityEnable", "Lets gravity pull the body or not."),
              ("setResting", "Puts the body to sleep or wakes it."),
              ("setRotationEnable", "Lets collisions turn the body or not (false for an upright character)."),
          ])
          + setters("int", [
              ("setCategoryBitmask", "Sets the categories the body's shapes belong to."),
              ("setCollisionBitmask", "Sets the categories the body's shapes collide with."),
              ("setContactTestBitmask", "Sets the categories whose contacts with the body's shapes are reported to contact listeners."),
              ("setGroup", "Sets the collision group of the body's shapes (shapes of one negative group never collide)."),
              ("setTag", "Sets the body's tag."),
          ])
          + setters("float", [
              ("setAngularDamping", "Sets how fast the body's turning slows by itself."),
              ("setAngularVelocity", "Sets the body's turning speed in radians a second."),
              ("setAngularVelocityLimit", "Sets the largest turning speed the body may have."),
              ("setLinearDamping", "Sets how fast the body's velocity slows by itself."),
              ("setMass", "Sets the body's mass."),
              ("setMoment", "Sets the body's moment of inertia."),
              ("setRotationOffset", "Sets the offset of the body's rotation from its node's."),
              ("setVelocityLimit", "Sets the largest speed the body may have."),
          ]),
    },
    {
        # The scene owns the world: a plain userdata without collector.
        "lua": "cc.PhysicsWorld", "native": "brim::PhysicsWorld", "header": "physics/PhysicsWorld.h",
        "includes": ["physics/PhysicsBody.h", "physics/PhysicsJoint.h"],
        "methods": [
            ("addJoint", "obj!:cc.PhysicsJoint", "Adds a joint between two bodies to the world."),
            ("getAllBodies", "-> objs", "Every body in the world."),
            ("getBody", "int -> " + BODY, "The body of this tag, or nil."),
            ("getGravity", "-> vec2", "The world's gravity in points a second squared."),
            ("getShape", "vec2 -> " + SHAPE, "A shape at a world point, or nil."),
            ("getShapes", "vec2 -> objs", "The shapes at a world point."),
            ("removeAllBodies", "", "Removes every body."),
            ("removeAllJoints", " | bool", "Removes every joint."),
            ("removeBody", "int | obj!:cc.PhysicsBody", "Removes a body (given or by tag)."),
            ("removeJoint", "obj:cc.PhysicsJoint | obj:cc.PhysicsJoint bool",
             "Removes a joint (destroying it when true)."),
            ("setDebugDrawMask", "int",
             "Draws shapes, joints or contacts over the scene (the DEBUGDRAW_ values added)."),
            ("setGravity", "vec2", "Sets the world's gravity, {x=0, y=-98} by default."),
            # The world ignores a negative speed and a rate of 0 or less.
            ("setSpeed", "float", "Runs the simulation faster or slower than time (1 normal)."),
            ("setUpdateRate", "int", "Steps the simulation once every this many frames."),
        ] + numbers([
            ("getDebugDrawMask", "What is drawn over the scene (DEBUGDRAW_ values)."),
            ("getSpeed", "The simulation's speed (1 normal)."),
            ("getUpdateRate", "The frames per simulation step."),
        ]),
    },
    {
        "lua": "cc.PhysicsJoint", "native": "brim::PhysicsJoint", "header": "physics/PhysicsJoint.h",
        "includes": ["physics/PhysicsBody.h", "physics/PhysicsWorld.h"],
        "methods": [
            ("destroy", "static obj!:cc.PhysicsJoint", "Destroys the joint (removeJoint of the world does it too)."),
            ("getBodyA", "-> " + BODY, "The first body the joint holds."),
            ("getBodyB", "-> " + BODY, "The second body the joint holds."),
            ("getWorld", "-> obj:cc.PhysicsWorld", "The world the joint is in, or nil."),
            ("isCollisionEnabled", "-> bool", "Whether the two bodies collide with each other."),
            ("isEnabled", "-> bool", "Whether the joint acts."),
            # Spelled so by the engine.
            ("removeFormWorld", "", "Takes the joint out of its world."),
            ("setCollisionEnable", "bool", "Lets the two bodies collide with each other or not."),
            ("setEnable", "bool", "Makes the joint act or not."),
            ("setMaxForce", "float", "Sets the largest force the joint may use."),
            ("setTag", "int", "Sets the joint's tag."),
        ] + numbers([
            ("getMaxForce", "The largest force the joint may use."),
            ("getTag", "The joint's tag."),
        ]),
    },
    {
        "lua": "cc.PhysicsJointLimit", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointLimit",
        "header": "physics/PhysicsJoint.h",
        "methods": [
            ("construct", construct("PhysicsJointLimit", "vec2 vec2", "vec2 vec2 float float"),
             "Keeps the distance of two anchor points between a least and a most."),
            ("getAnchr1", "-> vec2", "The first body's anchor."),
            ("getAnchr2", "-> vec2", "The second body's anchor."),
            ("setAnchr1", "vec2", "Sets the first body's anchor."),
            ("setAnchr2", "vec2", "Sets the second body's anchor."),
            ("setMax", "float", "Sets the most distance."),
            ("setMin", "float", "Sets the least distance."),
        ] + numbers([
            ("getMax", "The most distance."),
            ("getMin", "The least distance."),
        ]),
    },
    {
        "lua": "cc.PhysicsJointFixed", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointFixed",
        "header": "physics/PhysicsJoint.h",
        "methods": [("construct", construct("PhysicsJointFixed", "vec2"),
                     "Joins two bodies at a world point so they move as one.")],
    },
    {
        "lua": "cc.EventListenerPhysicsContact", "base": "cc.EventListenerCustom",
        "native": "brim::EventListenerPhysicsContact", "header": "physics/PhysicsContact.h",
        "methods": [("create", "static -> obj:cc.EventListenerPhysicsContact",
                     "Makes a listener for contacts between physics shapes whose contact test bitmasks ask for them.")],
    },
    {
        "lua": "cc.EventListenerPhysicsContactWithGroup", "base": "cc.EventListenerPhysicsContact",
        "native": "brim::EventListenerPhysicsContactWithGroup", "header": "physics/PhysicsContact.h",
        "methods": [
            ("create", "static int -> obj:cc.EventListenerPhysicsContactWithGroup",
             "Makes a contact listener for the contacts of shapes of this group."),
            ("hitTest", SHAPES + " -> bool", "Whether the listener takes a contact between these two shapes."),
        ],
    },
    {
        "lua": "cc.PhysicsShape", "base": "cc.Ref", "native": "brim::PhysicsShape",
        "header": "physics/PhysicsShape.h", "includes": ["physics/PhysicsBody.h"],
        "methods": [
            ("containsPoint", "vec2 -> bool", "Whether a world point is inside the shape."),
            ("getBody", "-> " + BODY, "The body the shape belongs to."),
            ("getCenter", "-> vec2", "The shape's centre in the body's coordinates."),
            ("getMaterial", "-> material", "The shape's density, restitution and friction."),
            ("getOffset", "-> vec2", "The shape's offset from its body."),
            ("setMaterial", M, "Sets the shape's density, restitution and friction."),
        ] + numbers([
            ("calculateDefaultMoment", "The moment of inertia the shape gives its body."),
            ("getArea", "The shape's area."),
            ("getCategoryBitmask", "The categories the shape belongs to."),
            ("getCollisionBitmask", "The categories the shape collides with."),
            ("getContactTestBitmask", "The categories whose contacts with the shape are reported."),
            ("getDensity", "The shape's density."),
            ("getFriction", "The shape's friction."),
            ("getGroup", "The shape's collision group."),
            ("getMass", "The shape's mass."),
            ("getMoment", "The shape's moment of inertia."),
            ("getRestitution", "The shape's bounce, 0 to 1."),
            ("getTag", "The shape's tag."),
            ("getType", "The kind of shape (circle, box, polygon, edges)."),
        ])
          + setters("int", [
              ("setCategoryBitmask", "Sets the categories the shape belongs to."),
              ("setCollisionBitmask", "Sets the categories the shape collides with."),
              ("setContactTestBitmask", "Sets the categories whose contacts with the shape are reported to contact listeners."),
              ("setGroup", "Sets the shape's collision group (shapes of one negative group never collide)."),
              ("setTag", "Sets the shape's tag."),
          ])
          + setters("float", [
              ("setDensity", "Sets the shape's density (its mass follows)."),
              ("setFriction", "Sets the shape's friction."),
              ("setMass", "Sets the shape's mass."),
              ("setMoment", "Sets the shape's moment of inertia."),
              ("setRestitution", "Sets the shape's bounce, 0 to 1."),
          ]),
    },
    {
        "lua": "cc.PhysicsShapePolygon", "base": "cc.PhysicsShape", "native": "brim::PhysicsShapePolygon",
        "header": "physics/PhysicsShapePolygon.h",
        "methods": [
            ("getPoint", "int -> vec2", "The point of this index."),
            ("getPointsCount", "-> num", "The number of points."),
        ],
    },
    {
        "lua": "cc.PhysicsShapeBox", "base": "cc.PhysicsShapePolygon", "native": "brim::PhysicsShapeBox",
        "header": "physics/PhysicsShapePolygon.h",
        "methods": [
            ("create", "static " + forms("obj:cc.PhysicsShapeBox", "size", "size " + M, "size %s vec2" % M),
             "Makes a box shape of this size (with a material and offset)."),
            ("getSize", "-> size", "The box's size."),
        ],
    },
    {
        "lua": "cc.PhysicsJointMotor", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointMotor",
        "header": "physics/PhysicsJoint.h",
        "methods": [
            ("construct", construct("PhysicsJointMotor", "float"),
             "Turns the second body against the first at a rate."),
            ("getRate", "-> num", "The turning rate in radians a second."),
            ("setRate", "float", "Sets the turning rate."),
        ],
    },
    {
        "lua": "cc.PhysicsJointRatchet", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointRatchet",
        "header": "physics/PhysicsJoint.h",
        "methods": [("construct", construct("PhysicsJointRatchet", "float float"),
                     "Lets the bodies turn against each other one way only, in steps.")]
                   + numbers([
                       ("getAngle", "The angle turned."),
                       ("getPhase", "The step offset."),
                       ("getRatchet", "The step size in radians."),
                   ])
                   + setters("float", [
                       ("setAngle", "Sets the angle turned."),
                       ("setPhase", "Sets the step offset."),
                       ("setRatchet", "Sets the step size in radians."),
                   ]),
    },
    {
        "lua": "cc.PhysicsJointDistance", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointDistance",
        "header": "physics/PhysicsJoint.h",
        "methods": [
            ("construct", construct("PhysicsJointDistance", "vec2 vec2"),
             "Joins two bodies at these anchor points, keeping the distance between them."),
            ("getDistance", "-> num", "The distance kept."),
            ("setDistance", "float", "Sets the distance kept."),
        ],
    },
    {
        "lua": "cc.PhysicsShapeCircle", "base": "cc.PhysicsShape", "native": "brim::PhysicsShapeCircle",
        "header": "physics/PhysicsShape.h",
        "methods": [
            ("calculateArea", "static float -> num", "The area of a circle of this radius."),
            ("calculateMoment", "static float float -> num | float float vec2 -> num",
             "The moment of a circle of this mass and radius."),
            ("create", "static " + forms("obj:cc.PhysicsShapeCircle", "float", "float " + M, "float %s vec2" % M),
             "Makes a circle shape of this radius (with a material and offset)."),
            ("getRadius", "-> num", "The circle's radius."),
        ],
    },
    {
        "lua": "cc.PhysicsShapeEdgePolygon", "base": "cc.PhysicsShape", "native": "brim::PhysicsShapeEdgePolygon",
        "header": "physics/PhysicsShapeEdge.h",
        "methods": [("getPointsCount", "-> num", "The number of points.")],
    },
    {
        "lua": "cc.PhysicsJointPin", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointPin",
        "header": "physics/PhysicsJoint.h",
        "methods": [("construct", construct("PhysicsJointPin", "vec2"),
                     "Pins two bodies together at a point they turn about.")],
    },
    {
        # The solve records act on the contact being solved: scripts get them
        # only inside their contact handlers.
        "lua": "cc.PhysicsContactPreSolve", "native": "brim::PhysicsContactPreSolve",
        "header": "physics/PhysicsContact.h",
        "methods": [
            ("getFriction", "-> num", "The friction the solver will use."),
            ("getRestitution", "-> num", "The bounce the solver will use."),
            ("getSurfaceVelocity", "-> vec2", "The surface velocity the solver will use."),
            ("ignore", "", "Lets the shapes pass through each other this step (a one-way platform)."),
            ("setFriction", "float", "Sets the friction for this step."),
            ("setRestitution", "float", "Sets the bounce for this step."),
            ("setSurfaceVelocity", "vec2", "Sets the surface velocity for this step (a conveyor belt)."),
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
        "methods": [("getPointsCount", "-> num", "The number of points.")],
    },
    {
        "lua": "cc.PhysicsShapeEdgeSegment", "base": "cc.PhysicsShape", "native": "brim::PhysicsShapeEdgeSegment",
        "header": "physics/PhysicsShapeEdge.h",
        "methods": [
            ("create", "static " + forms("obj:cc.PhysicsShapeEdgeSegment", "vec2 vec2", "vec2 vec2 " + M,
                                         "vec2 vec2 %s float" % M), "Makes one edge from one point to another."),
            ("getPointA", "-> vec2", "The edge's start."),
            ("getPointB", "-> vec2", "The edge's end."),
        ],
    },
    {
        "lua": "cc.PhysicsJointGear", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointGear",
        "header": "physics/PhysicsJoint.h",
        "methods": [("construct", construct("PhysicsJointGear", "float float"),
                     "Keeps the turning of two bodies in a ratio, with a phase.")]
                   + numbers([
                       ("getPhase", "The angle offset."),
                       ("getRatio", "The ratio of the turning."),
                   ]) + setters("float", [
                       ("setPhase", "Sets the angle offset."),
                       ("setRatio", "Sets the ratio of the turning."),
                   ]),
    },
    {
        "lua": "cc.PhysicsContact", "base": "cc.EventCustom", "native": "brim::PhysicsContact",
        "header": "physics/PhysicsContact.h", "includes": ["physics/PhysicsShape.h"],
        "methods": [
            ("getContactData", "-> contactdata", "The contact's points and normal."),
            ("getEventCode", "-> num", "Which stage of the contact this is, see {physics contact event codes}."),
            ("getPreContactData", "-> contactdata", "The contact's points and normal in the step before."),
            ("getShapeA", "-> " + SHAPE, "One of the two shapes touching."),
            ("getShapeB", "-> " + SHAPE, "The other of the two shapes touching."),
        ],
    },
    {
        "lua": "cc.EventListenerPhysicsContactWithBodies", "base": "cc.EventListenerPhysicsContact",
        "native": "brim::EventListenerPhysicsContactWithBodies", "header": "physics/PhysicsContact.h",
        "methods": [
            ("create", "static %s %s -> obj:cc.EventListenerPhysicsContactWithBodies" % (BODY, BODY),
             "Makes a contact listener for the contacts between these two bodies."),
            ("hitTest", SHAPES + " -> bool", "Whether the listener takes a contact between these two shapes."),
        ],
    },
    {
        "lua": "cc.PhysicsJointRotarySpring", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointRotarySpring",
        "header": "physics/PhysicsJoint.h",
        "methods": [("construct", construct("PhysicsJointRotarySpring", "float float"),
                     "Joins the turning of two bodies with an angular spring.")]
                   + numbers([
                       ("getDamping", "The spring's damping."),
                       ("getRestAngle", "The angle the spring rests at."),
                       ("getStiffness", "The spring's stiffness."),
                   ])
                   + setters("float", [
                       ("setDamping", "Sets the spring's damping."),
                       ("setRestAngle", "Sets the angle the spring rests at."),
                       ("setStiffness", "Sets the spring's stiffness."),
                   ]),
    },
    {
        "lua": "cc.PhysicsContactPostSolve", "native": "brim::PhysicsContactPostSolve",
        "header": "physics/PhysicsContact.h",
        "methods": [
            ("getFriction", "-> num", "The friction the solver used."),
            ("getRestitution", "-> num", "The bounce the solver used."),
            ("getSurfaceVelocity", "-> vec2", "The surface velocity the solver used."),
        ],
    },
    {
        "lua": "cc.PhysicsJointGroove", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointGroove",
        "header": "physics/PhysicsJoint.h",
        "methods": [("construct", construct("PhysicsJointGroove", "vec2 vec2 vec2"),
                     "Lets a point of the second body slide along a groove of the first.")]
                   + [(name, "-> vec2", sentence) for name, sentence in [
                       ("getAnchr2", "The second body's point."),
                       ("getGrooveA", "The groove's start."),
                       ("getGrooveB", "The groove's end."),
                   ]]
                   + setters("vec2", [
                       ("setAnchr2", "Sets the second body's point."),
                       ("setGrooveA", "Sets the groove's start."),
                       ("setGrooveB", "Sets the groove's end."),
                   ]),
    },
    {
        "lua": "cc.PhysicsShapeEdgeBox", "base": "cc.PhysicsShapeEdgePolygon", "native": "brim::PhysicsShapeEdgeBox",
        "header": "physics/PhysicsShapeEdge.h",
        "methods": [
            ("create", "static " + forms("obj:cc.PhysicsShapeEdgeBox", "size =brim::kPhysicsShapeMaterialDefault =0.0f",
                                         "size %s =0.0f" % M, "size %s float" % M, "size %s float vec2" % M),
                                             "Makes four edges around a box of this size."),
        ],
    },
    {
        "lua": "cc.PhysicsJointRotaryLimit", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointRotaryLimit",
        "header": "physics/PhysicsJoint.h",
        "methods": [("construct", construct("PhysicsJointRotaryLimit", "", "float float"),
                     "Keeps the angle between two bodies between a least and a most.")]
                   + numbers([
                       ("getMax", "The most angle."),
                       ("getMin", "The least angle."),
                   ]) + setters("float", [
                       ("setMax", "Sets the most angle."),
                       ("setMin", "Sets the least angle."),
                   ]),
    },
    {
        "lua": "cc.PhysicsJointSpring", "base": "cc.PhysicsJoint", "native": "brim::PhysicsJointSpring",
        "header": "physics/PhysicsJoint.h",
        "methods": [("construct", construct("PhysicsJointSpring", "vec2 vec2 float float"),
                     "Joins two anchor points with a spring of a stiffness and damping.")]
                   + [(name, "-> vec2", sentence) for name, sentence in [
                       ("getAnchr1", "The first body's anchor."),
                       ("getAnchr2", "The second body's anchor."),
                   ]]
                   + numbers([
                       ("getDamping", "The spring's damping."),
                       ("getRestLength", "The length the spring rests at."),
                       ("getStiffness", "The spring's stiffness."),
                   ])
                   + setters("vec2", [
                       ("setAnchr1", "Sets the first body's anchor."),
                       ("setAnchr2", "Sets the second body's anchor."),
                   ])
                   + setters("float", [
                       ("setDamping", "Sets the spring's damping."),
                       ("setRestLength", "Sets the length the spring rests at."),
                       ("setStiffness", "Sets the spring's stiffness."),
                   ]),
    },
    {
        "lua": "cc.EventListenerPhysicsContactWithShapes", "base": "cc.EventListenerPhysicsContact",
        "native": "brim::EventListenerPhysicsContactWithShapes", "header": "physics/PhysicsContact.h",
        "methods": [
            ("create", "static %s %s -> obj:cc.EventListenerPhysicsContactWithShapes" % (SHAPE, SHAPE),
             "Makes a contact listener for the contacts between these two shapes."),
            ("hitTest", SHAPES + " -> bool", "Whether the listener takes a contact between these two shapes."),
        ],
    },
]
