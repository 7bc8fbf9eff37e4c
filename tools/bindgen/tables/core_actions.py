"""Actions: the bases and the action manager, speed and follow, the composite,
property, animation and instant actions, the eases, the splines, the camera
and the progress and tween actions (method notation as in core_director.py).
Steps and updates are "targeted": the engine's updates write to their
target, so an action a script made but never ran is not stepped."""

GROUP = "actions"

ACTION_HEADERS = ["2d/Node.h", "2d/actions/Actions.h"]


def action(lua, header, methods, includes=()):
    short = lua[3:]
    return {"lua": lua, "native": "brim::" + short, "header": header,
            "includes": ACTION_HEADERS + list(includes), "methods": methods}


def creator(lua, header, overloads, sentence=""):
    """A class whose only method is its static create (with what it makes)."""
    results = " | ".join("%s -> obj:%s" % (args, lua) if args else "-> obj:%s" % lua
                         for args in overloads)
    return action(lua, header, [("create", "static " + results, sentence)])


EASE_CURVES = {"Bounce": "a bouncing", "Exponential": "an exponential", "Sine": "a sine", "Back": "an overshooting",
               "QuadraticAction": "a quadratic", "QuarticAction": "a quartic", "QuinticAction": "a quintic",
               "CircleAction": "a circular", "CubicAction": "a cubic"}
EASE_ENDS = {"InOut": "slow at both ends", "In": "slow at the start", "Out": "slow at the end"}


def ease_sentence(lua):
    """What a plain ease does, from its name ("cc.EaseSineOut")."""
    for end, words in EASE_ENDS.items():
        if lua.endswith(end):
            curve = lua[len("cc.Ease"):-len(end)]
            return "Runs the action given along %s curve, %s." % (EASE_CURVES[curve], words)
    raise ValueError(lua)


EASE = "2d/actions/EaseActions.h"
# The eases that take their inner action alone.
PLAIN_EASES = [
    "cc.EaseBounceIn", "cc.EaseBounceOut", "cc.EaseBounceInOut",
    "cc.EaseExponentialIn", "cc.EaseExponentialOut", "cc.EaseExponentialInOut",
    "cc.EaseSineIn", "cc.EaseSineOut", "cc.EaseSineInOut",
    "cc.EaseBackIn", "cc.EaseBackOut", "cc.EaseBackInOut",
    "cc.EaseQuadraticActionIn", "cc.EaseQuadraticActionOut", "cc.EaseQuadraticActionInOut",
    "cc.EaseQuarticActionIn", "cc.EaseQuarticActionOut", "cc.EaseQuarticActionInOut",
    "cc.EaseQuinticActionIn", "cc.EaseQuinticActionOut", "cc.EaseQuinticActionInOut",
    "cc.EaseCircleActionIn", "cc.EaseCircleActionOut", "cc.EaseCircleActionInOut",
    "cc.EaseCubicActionIn", "cc.EaseCubicActionOut", "cc.EaseCubicActionInOut",
]
INNER = "obj!:cc.ActionInterval"

CLASSES = [
    action("cc.Action", "2d/actions/Action.h", [
        ("clone", "-> obj:cc.Action", "A fresh copy of the action, to run on another node."),
        ("getOriginalTarget", "-> obj:cc.Node", "The node the action was started on."),
        ("getTag", "-> num", "The action's tag (for getActionByTag and stopActionByTag)."),
        ("getTarget", "-> obj:cc.Node", "The node the action runs on, or nil before it starts."),
        ("isDone", "-> bool", "Whether the action has finished."),
        # Null for the actions that cannot run backwards: nil then.
        ("reverse", "-> obj:cc.Action", "A new action doing the opposite (nil for one that has none)."),
        ("setOriginalTarget", "obj:cc.Node", "Sets the node the action was started on."),
        ("setTag", "int", "Sets the action's tag."),
        ("setTarget", "obj:cc.Node", "Sets the node the action runs on."),
        # Starting reads the target's state: a null target is refused.
        ("startWithTarget", "obj!:cc.Node", "Starts the action on a node (runAction does this)."),
        ("step", "targeted float", "Advances the action by these seconds."),
        ("stop", "", "Stops the action and lets go of its target."),
        ("update", "targeted float", "Sets the action's progress, 0 to 1."),
    ]),
    action("cc.FiniteTimeAction", "2d/actions/Action.h", [
        ("getDuration", "-> num", "How long the action runs, in seconds."),
        ("setDuration", "float", "Sets how long the action runs, in seconds (stored as given, even 0)."),
    ]),
    # The interval's inert amplitude operations; the grid effects bind their own.
    action("cc.ActionInterval", "2d/actions/Action.h", [
        ("getAmplitudeRate", "-> num", "The amplitude factor a grid or wave effect applies (1 normal)."),
        ("getElapsed", "-> num", "The seconds the action has run."),
        ("setAmplitudeRate", "float", "Sets the amplitude factor a grid or wave effect applies."),
    ]),
    action("cc.ActionInstant", "2d/actions/Action.h", []),
    action("cc.ActionManager", "2d/actions/ActionManager.h", [
        ("addAction", "obj:cc.Action obj:cc.Node bool", "Runs the action on the node (paused when true)."),
        ("getActionByTag", "int obj:cc.Node -> obj:cc.Action", "The node's running action of that tag, or nil."),
        ("getNumberOfRunningActionsInTarget", "obj:cc.Node -> num", "How many actions the node runs."),
        # A separate manager, not the director's.
        ("new", "new", "Makes a manager of its own, apart from the director's; its update must be called to run it."),
        ("pauseAllRunningActions", "-> objs", "Pauses every node that runs actions; answers them, for resumeTargets."),
        ("pauseTarget", "obj:cc.Node", "Pauses the node's actions."),
        ("removeAction", "obj:cc.Action", "Stops the action."),
        ("removeActionByTag", "int obj:cc.Node", "Stops the node's action of that tag."),
        ("removeAllActions", "", "Stops every action of every node."),
        ("removeAllActionsFromTarget", "obj:cc.Node", "Stops the node's actions."),
        ("resumeTarget", "obj:cc.Node", "Resumes the node's actions."),
        ("resumeTargets", "objs:cc.Node", "Resumes the actions of the nodes given."),
        ("update", "float", "Runs the actions by the seconds given."),
    ]),
    action("cc.Speed", "2d/actions/Action.h", [
        ("create", "static %s float -> obj:cc.Speed" % INNER,
         "An action that plays another one at the speed factor given (2: twice as fast)."),
        ("getInnerAction", "-> obj:cc.ActionInterval", "The action played."),
        ("getSpeed", "-> num", "The speed factor."),
        ("setInnerAction", INNER, "Sets the action played."),
        ("setSpeed", "float", "Sets the speed factor; it can change while the action runs."),
    ]),
    action("cc.Follow", "2d/actions/Action.h", [
        ("create", "static obj!:cc.Node -> obj:cc.Follow | obj!:cc.Node rect -> obj:cc.Follow",
         "An action that moves the node it runs on so the node given stays centred (within the rectangle)."),
        ("isBoundarySet", "-> bool", "Whether a rectangle limits the following."),
        # The setter's name as scripts have always called it.
        ("setBoudarySet", "bool", "Sets whether the rectangle limits the following."),
    ]),
    action("cc.Repeat", "2d/actions/CompositeActions.h", [
        ("create", "static obj!:cc.FiniteTimeAction uint -> obj:cc.Repeat",
         "Runs the action the given number of times."),
        ("getInnerAction", "-> obj:cc.FiniteTimeAction", "The action repeated."),
        ("setInnerAction", "obj!:cc.FiniteTimeAction", "Sets the action repeated."),
    ]),
    action("cc.RepeatForever", "2d/actions/CompositeActions.h", [
        ("create", "static %s -> obj:cc.RepeatForever" % INNER,
         "Runs the action again each time it ends, until stopped."),
        ("getInnerAction", "-> obj:cc.ActionInterval", "The action repeated."),
        ("setInnerAction", INNER, "Sets the action repeated."),
    ]),
    creator("cc.DelayTime", "2d/actions/CompositeActions.h", ["float"],
            "An action that does nothing for the seconds given: a pause inside a sequence."),
    action("cc.TargetedAction", "2d/actions/CompositeActions.h", [
        ("create", "static obj!:cc.Node obj!:cc.FiniteTimeAction -> obj:cc.TargetedAction",
         "An action that runs the action given on the node given instead of its own."),
        ("getForcedTarget", "-> obj:cc.Node", "The node the action runs on."),
        ("setForcedTarget", "obj!:cc.Node", "Sets the node the action runs on."),
    ]),
    # Made by scripts through the hand-written creators; reached here only
    # under their own class.
    action("cc.Sequence", "2d/actions/CompositeActions.h", []),
    action("cc.Spawn", "2d/actions/CompositeActions.h", []),
    creator("cc.MoveBy", "2d/actions/PositionActions.h", ["float vec2"],
            "Moves the node by the offset given over the seconds given."),
    creator("cc.MoveTo", "2d/actions/PositionActions.h", ["float vec2"],
            "Moves the node to the position given (in its parent's coordinates) over the seconds given."),
    creator("cc.JumpBy", "2d/actions/PositionActions.h", ["float vec2 float int"],
            "An action that moves the node by the offset in jumps (height, count) over the seconds given."),
    creator("cc.JumpTo", "2d/actions/PositionActions.h", ["float vec2 float int"],
            "An action that moves the node to the point in jumps (height, count) over the seconds given."),
    action("cc.BezierBy", "2d/actions/PositionActions.h", []),
    action("cc.BezierTo", "2d/actions/PositionActions.h", []),
    creator("cc.ScaleTo", "2d/actions/TransformActions.h", ["float float", "float float float",
                                                            "float float float float"],
                                                                "Changes the node's scale to the factors given (one, x "
                                                                "and y, or x, y and z) over the seconds given."),
    creator("cc.ScaleBy", "2d/actions/TransformActions.h", ["float float", "float float float",
                                                            "float float float float"],
                                                                "Multiplies the node's scale by the factors given "
                                                                "(one, x and y, or x, y and z) over the seconds given."),
    # With two arguments a number picks the angle, a table the 3D angles.
    creator("cc.RotateBy", "2d/actions/TransformActions.h", ["float float float", "float float", "float vec3"],
            "Turns the node by these degrees (x and y apart, or 3D angles) over the seconds given."),
    creator("cc.RotateTo", "2d/actions/TransformActions.h", ["float float", "float float float"],
            "Turns the node to these degrees (x and y apart) over the seconds given, the shorter way."),
    creator("cc.SkewTo", "2d/actions/TransformActions.h", ["float float float"],
            "An action that skews the node to the angles (degrees, x and y) over the seconds given."),
    creator("cc.SkewBy", "2d/actions/TransformActions.h", ["float float float"],
            "An action that skews the node by the angles (degrees, x and y) over the seconds given."),
    creator("cc.Blink", "2d/actions/AppearanceActions.h", ["float int"],
            "An action that blinks the node the number of times given over the seconds given."),
    creator("cc.FadeTo", "2d/actions/AppearanceActions.h", ["float byte"],
            "Changes the node's opacity to the value given (0-255) over the seconds given."),
    action("cc.FadeIn", "2d/actions/AppearanceActions.h", [
        ("create", "static float -> obj:cc.FadeIn", "Fades the node in to full opacity over the seconds given."),
        ("setReverseAction", "obj:cc.FadeTo", "Sets the action reverse answers."),
    ]),
    action("cc.FadeOut", "2d/actions/AppearanceActions.h", [
        ("create", "static float -> obj:cc.FadeOut", "Fades the node out to opacity 0 over the seconds given."),
        ("setReverseAction", "obj:cc.FadeTo", "Sets the action reverse answers."),
    ]),
    # The engine takes the deltas as signed 16-bit values.
    action("cc.TintBy", "2d/actions/AppearanceActions.h", [
        ("create", "static float int int int -> obj:cc.TintBy",
         "An action that adds to the node's red, green and blue (-255 to 255) over the seconds given."),
    ]),
    creator("cc.TintTo", "2d/actions/AppearanceActions.h", ["float byte byte byte"],
            "An action that tints the node to red, green, blue (0-255) over the seconds given."),
    action("cc.Animate", "2d/actions/Animate.h", [
        ("create", "static obj!:cc.Animation -> obj:cc.Animate",
         "An action that plays the animation on the sprite it runs on."),
        ("getAnimation", "-> obj:cc.Animation", "The animation played."),
        ("setAnimation", "obj!:cc.Animation", "Sets the animation played."),
    ], includes=["2d/Animation.h"]),
    creator("cc.Show", "2d/actions/InstantActions.h", [""],
            "An action that makes the node visible at once."),
    creator("cc.Hide", "2d/actions/InstantActions.h", [""],
            "An action that makes the node invisible at once."),
    creator("cc.ToggleVisibility", "2d/actions/InstantActions.h", [""],
            "An action that flips the node's visibility at once."),
    creator("cc.RemoveSelf", "2d/actions/InstantActions.h", ["=true", "bool"],
            "An action that takes the node out of its parent (its actions stopped unless false)."),
    creator("cc.FlipX", "2d/actions/InstantActions.h", ["bool"],
            "An action that mirrors the sprite left to right (true) or back (false) at once."),
    creator("cc.FlipY", "2d/actions/InstantActions.h", ["bool"],
            "An action that mirrors the sprite top to bottom (true) or back (false) at once."),
    creator("cc.Place", "2d/actions/InstantActions.h", ["vec2"], "An action that puts the node at the point at once."),
    action("cc.CallFunc", "2d/actions/CallFuncActions.h", [
        ("execute", "", "Calls the function now."),
        ("getTargetCallback", "-> obj:cc.Ref", "The node the function is called for."),
        ("setTargetCallback", "obj:cc.Ref", "Sets the node the function is called for."),
    ]),
    action("cc.ActionEase", EASE, [("getInnerAction", "-> obj:cc.ActionInterval",
                                    "The action whose progress the ease reshapes.")]),
    action("cc.EaseRateAction", EASE, [("getRate", "-> num", "The power of the ease curve."), ("setRate", "float",
                                                                                               "Sets the power of the "
                                                                                               "ease curve.")]),
    creator("cc.EaseIn", EASE, [INNER + " float"],
            "Runs the action given slow at the start, by the power of the rate."),
    creator("cc.EaseOut", EASE, [INNER + " float"], "Runs the action given slow at the end, by the power of the rate."),
    creator("cc.EaseInOut", EASE, [INNER + " float"],
            "Runs the action given slow at both ends, by the power of the rate."),
    action("cc.EaseElastic", EASE, [("getPeriod", "-> num", "The period of the elastic swing."), ("setPeriod", "float",
                                                                                                  "Sets the period of "
                                                                                                  "the elastic swing "
                                                                                                  "(0.3 is usual).")]),
    # The inner action alone takes the engine's own default period.
    creator("cc.EaseElasticIn", EASE, [INNER, INNER + " float"],
            "Runs the action given with an elastic swing at the start (and its period)."),
    creator("cc.EaseElasticOut", EASE, [INNER, INNER + " float"],
            "Runs the action given with an elastic swing at the end (and its period)."),
    creator("cc.EaseElasticInOut", EASE, [INNER, INNER + " float"],
            "Runs the action given with an elastic swing at both ends (and its period)."),
    action("cc.EaseBounce", EASE, []),
    action("cc.EaseBezierAction", EASE, [
        ("create", "static %s -> obj:cc.EaseBezierAction" % INNER,
         "Runs the action given along a cubic Bezier timing curve set by setBezierParamer."),
        # The setter's name as scripts have always called it.
        ("setBezierParamer", "float float float float", "Sets the four control values of the timing curve."),
    ]),
] + [creator(lua, EASE, [INNER], ease_sentence(lua)) for lua in PLAIN_EASES] + [
    # A spline made by "new" is set up with initWithDuration; without points
    # the engine is not called.
    action("cc.CardinalSplineTo", "2d/actions/SplineActions.h", [
        ("getPoints", "-> obj:cc.PointArray", "The control points the spline runs through, as a point array."),
        ("initWithDuration", "float obj!:cc.PointArray float -> bool | float nil:cc.PointArray float -> =false",
         "Sets up a spline made with new: its duration in seconds, its points and its tension; answers false for nil points."),
        ("new", "new", "Makes a spline action without points, to be set up by initWithDuration."),
        ("updatePosition", "targeted vec2",
         "Places the running action's node at the point, in its parent's space in points."),
    ]),
    action("cc.CardinalSplineBy", "2d/actions/SplineActions.h", [
        ("new", "new", "Makes a spline action of offsets without points, to be set up by initWithDuration."),
    ]),
    action("cc.CatmullRomTo", "2d/actions/SplineActions.h", [
        ("initWithDuration", "float obj!:cc.PointArray -> bool | float nil:cc.PointArray -> =false",
         "Sets up the spline with its duration in seconds and its points, at tension 0.5; answers false for nil points."),
    ]),
    action("cc.CatmullRomBy", "2d/actions/SplineActions.h", [
        ("initWithDuration", "float obj!:cc.PointArray -> bool | float nil:cc.PointArray -> =false",
         "Sets up the spline with its duration in seconds and its points, at tension 0.5; answers false for nil points."),
    ]),
    action("cc.ActionCamera", "2d/actions/CameraActions.h", [
        ("getCenter", "-> vec3", "The point the camera looks at."),
        ("getEye", "-> vec3", "The camera's position (its eye)."),
        ("getUp", "-> vec3", "The camera's up direction ({x=0, y=1, z=0} at first)."),
        ("new", "new", "Makes a camera action of duration 0 that looks straight at the node."),
        ("setCenter", "vec3", "Sets the point the camera looks at and rewrites the target's view transform."),
        ("setEye", "float float float | vec3",
         "Sets the camera's position and rewrites the target's view transform (only stored without a target)."),
        ("setUp", "vec3", "Sets the camera's up direction and rewrites the target's view transform."),
    ]),
    creator("cc.OrbitCamera", "2d/actions/CameraActions.h", ["float float float float float float float"],
            "An action that orbits the camera around the node: the seconds, then the radius, the angle z and the "
            "angle x, each followed by its change (angles in degrees)."),
    creator("cc.ProgressTo", "2d/actions/ProgressActions.h", ["float float"],
            "An action that moves a progress timer to the percentage (0-100) over the seconds given."),
    creator("cc.ProgressFromTo", "2d/actions/ProgressActions.h", ["float float float"],
            "An action that moves a progress timer from one percentage to another over the seconds given."),
    creator("cc.ActionTween", "2d/actions/ActionTween.h", ["float str float float"],
            "An action that takes the node's property of that name from one value to another over the seconds "
            "given (for nodes that take named properties, such as cc.ScrollView)."),
]
