"""Scene transitions (method notation as in core_director.py). The incoming
scene is required: nil there returns nothing without calling the engine."""

GROUP = "transitions"

HEADERS = ["2d/Scene.h", "2d/actions/Actions.h", "2d/actions/TransitionFades.h", "2d/actions/TransitionMotions.h",
           "2d/actions/TransitionPageTurn.h", "2d/actions/TransitionProgress.h"]
SCENE = "obj!:cc.Scene"
# The eased action a transition would use; each easing kind binds its own.
EASE = ("easeActionWithAction", "obj:cc.ActionInterval -> obj:cc.ActionInterval",
        "The action given, eased as this transition eases its own motion.")
ACTION = ("action", "-> obj:cc.ActionInterval", "The action that moves the scenes.")
ACTION_WITH_SIZE = ("actionWithSize", "size -> obj:cc.ActionInterval",
                    "The tile action the transition runs, over a grid of that many tiles.")
# What each further argument of a create does.
CREATE_EXTRAS = {
    "c3b": "; with a colour, the scenes fade through it (black without one)",
    "int": "; with an orientation, it turns that way",
    "bool": "; true turns the page backwards",
}


def create_sentence(creates):
    extras = "".join(CREATE_EXTRAS[args] for args in creates if args)
    return "Makes the transition to the scene given, over the seconds given%s." % extras


def transition(lua, extra=(), creates=("",)):
    overloads = " | ".join("float %s%s -> obj:%s" % (SCENE, " " + args if args else "", lua) for args in creates)
    return {"lua": lua, "native": "brim::" + lua[3:], "header": "2d/actions/TransitionScene.h", "includes": HEADERS,
            "methods": sorted([("create", "static " + overloads, create_sentence(creates))] + list(extra))}


PLAIN = [
    "cc.TransitionRotoZoom", "cc.TransitionJumpZoom", "cc.TransitionCrossFade", "cc.TransitionProgress",
    "cc.TransitionProgressRadialCCW", "cc.TransitionProgressRadialCW", "cc.TransitionProgressHorizontal",
    "cc.TransitionProgressVertical", "cc.TransitionProgressInOut", "cc.TransitionProgressOutIn",
    "cc.TransitionMoveInR", "cc.TransitionMoveInT", "cc.TransitionMoveInB",
    "cc.TransitionSplitRows", "cc.TransitionFadeBL", "cc.TransitionFadeUp", "cc.TransitionFadeDown",
]
# Two arguments: the engine's own create with its default orientation.
FLIPS = [
    "cc.TransitionFlipX", "cc.TransitionFlipY", "cc.TransitionFlipAngular",
    "cc.TransitionZoomFlipX", "cc.TransitionZoomFlipY", "cc.TransitionZoomFlipAngular",
]

CLASSES = [
    transition("cc.TransitionScene", [("finish", "", "Ends the transition: the new scene becomes the running one."),
                                      ("hideOutShowIn", "", "Hides the old scene and shows the new one.")]),
    transition("cc.TransitionSceneOriented", creates=["int"]),
    {"lua": "cc.TransitionEaseScene", "native": "brim::TransitionEaseScene", "header": "2d/actions/Actions.h",
     "includes": HEADERS, "methods": [EASE]},
    transition("cc.TransitionMoveInL", [ACTION, EASE]),
    transition("cc.TransitionSlideInL", [ACTION, EASE]),
    transition("cc.TransitionSlideInR", [ACTION]),
    transition("cc.TransitionSlideInT", [ACTION]),
    transition("cc.TransitionSlideInB", [ACTION]),
    transition("cc.TransitionShrinkGrow", [EASE]),
    # Two arguments: the engine's default fade colour.
    transition("cc.TransitionFade", creates=["", "c3b"]),
    transition("cc.TransitionTurnOffTiles", [EASE]),
    transition("cc.TransitionSplitCols", [ACTION, EASE]),
    transition("cc.TransitionFadeTR", [ACTION_WITH_SIZE, EASE]),
    transition("cc.TransitionPageTurn", [ACTION_WITH_SIZE, ("initWithDuration", "float %s bool -> bool" % SCENE,
                                                            "Sets the seconds, the scene and the direction; true.")],
               creates=["bool"]),
] + [transition(lua) for lua in PLAIN] + [transition(lua, creates=["", "int"]) for lua in FLIPS]
