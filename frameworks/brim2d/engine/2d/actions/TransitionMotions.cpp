/*
 * Runs the transitions that animate the two scene nodes directly. Each onEnter lets the base class
 * enter the incoming scene, sets the start poses, then runs action chains on the scenes; exactly
 * one chain per kind ends in finishAction(), which puts both scenes at rest and starts the
 * handover to the director. The move-in and slide-in families keep one onEnter in their L class,
 * and the other directions override only the virtual start position, move or draw order it calls.
 * The flips share one onEnter too, driven by angles that flipAngles() picks from axis and
 * orientation.
 */
#include "2d/actions/TransitionMotions.h"

#include "2d/actions/CameraActions.h"
#include "2d/actions/CompositeActions.h"
#include "2d/actions/EaseActions.h"
#include "2d/actions/InstantActions.h"
#include "2d/actions/PositionActions.h"
#include "2d/actions/TransformActions.h"
#include "2d/actions/TransitionSupport.h"

namespace brim {

namespace {

// Shared by the eased kinds: move-in, slide-in and shrink-grow.
constexpr float kEaseOutRate = 2.0f;
// Half a point less than the window, so that no seam shows between the scenes.
constexpr float kSlideSeam = 0.5f;

Size windowSize() { return transitionWindowSize(); }

}  // namespace

// --- TransitionRotoZoom -----------------------------------------------------

BRIM_DEFINE_TRANSITION_CREATE(TransitionRotoZoom)

void TransitionRotoZoom::onEnter()
{
    TransitionScene::onEnter();
    // Tiny rather than zero, because the reversed ScaleBy below multiplies: 0.001 times 1000 comes
    // back to 1, while zero would stay zero.
    _incomingScene->setScale(0.001f);
    _outgoingScene->setScale(1.0f);
    _incomingScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outgoingScene->setAnchorPoint(Vec2(0.5f, 0.5f));

    const float half = _duration / 2;
    // Turns for one half, then waits for the other. Reversed, the wait comes first, so with a
    // duration of 2 the outgoing scene spins from 0 to 1 and the incoming one from 1 to 2.
    auto* rotoZoom = Sequence::create(
        Spawn::create(ScaleBy::create(half, 0.001f), RotateBy::create(half, 720.0f), nullptr),
        DelayTime::create(half), nullptr);
    _outgoingScene->runAction(rotoZoom);
    // reverse() gives the incoming scene an action of its own, so the two scenes do not share one.
    _incomingScene->runAction(Sequence::create(rotoZoom->reverse(), finishAction(), nullptr));
}

// --- TransitionJumpZoom -----------------------------------------------------

BRIM_DEFINE_TRANSITION_CREATE(TransitionJumpZoom)

void TransitionJumpZoom::onEnter()
{
    TransitionScene::onEnter();
    const Size size = windowSize();
    _incomingScene->setScale(0.5f);
    // One window to the right, so that the jump by -size.width lands exactly on x = 0.
    _incomingScene->setPosition(size.width, 0);
    _incomingScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outgoingScene->setAnchorPoint(Vec2(0.5f, 0.5f));

    // With a duration of 4, the outgoing scene shrinks from 0 to 1 and jumps from 1 to 2; the
    // incoming one waits until 2, jumps until 3 and grows to full size until 4.
    const float quarter = _duration / 4;
    // Two hops, each a quarter of the window's width high: in a window 800 wide, 800 to the left
    // and 200 up.
    auto* jump = JumpBy::create(quarter, Vec2(-size.width, 0), size.width / 4, 2);
    _outgoingScene->runAction(Sequence::create(ScaleTo::create(quarter, 0.5f), jump, nullptr));
    // Each scene jumps with its own copy: one action object runs one target at a time.
    _incomingScene->runAction(
        Sequence::create(DelayTime::create(_duration / 2),
                         Sequence::create(jump->clone(), ScaleTo::create(quarter, 1.0f), nullptr), finishAction(),
                         nullptr));
}

// --- Move-in kinds ----------------------------------------------------------

BRIM_DEFINE_TRANSITION_CREATE(TransitionMoveInL)

void TransitionMoveInL::onEnter()
{
    TransitionScene::onEnter();
    // Must come before the action runs, since MoveTo starts from wherever the scene then stands.
    placeIncomingScene();
    _incomingScene->runAction(Sequence::create(easeActionWithAction(action()), finishAction(), nullptr));
}

// An absolute target, so the same move serves all four directions whatever start
// placeIncomingScene() chose.
ActionInterval* TransitionMoveInL::action() { return MoveTo::create(_duration, Vec2(0, 0)); }

ActionInterval* TransitionMoveInL::easeActionWithAction(ActionInterval* action)
{
    return EaseOut::create(action, kEaseOutRate);
}

// Only one coordinate is off its rest value, which keeps the move straight: in a window 800 wide
// the scene starts at (-800, 0).
void TransitionMoveInL::placeIncomingScene() { _incomingScene->setPosition(-windowSize().width, 0); }

BRIM_DEFINE_TRANSITION_CREATE(TransitionMoveInR)

void TransitionMoveInR::placeIncomingScene() { _incomingScene->setPosition(windowSize().width, 0); }

BRIM_DEFINE_TRANSITION_CREATE(TransitionMoveInT)

void TransitionMoveInT::placeIncomingScene() { _incomingScene->setPosition(0, windowSize().height); }

BRIM_DEFINE_TRANSITION_CREATE(TransitionMoveInB)

void TransitionMoveInB::placeIncomingScene() { _incomingScene->setPosition(0, -windowSize().height); }

// --- Slide-in kinds ---------------------------------------------------------

BRIM_DEFINE_TRANSITION_CREATE(TransitionSlideInL)

void TransitionSlideInL::onEnter()
{
    TransitionScene::onEnter();
    placeIncomingScene();
    // action() is called once per scene, because a running action belongs to one target. Both
    // moves have the same length, duration and easing, so the scenes stay edge to edge throughout.
    _incomingScene->runAction(easeActionWithAction(action()));
    // Only this chain carries the finish, so it runs once.
    _outgoingScene->runAction(Sequence::create(easeActionWithAction(action()), finishAction(), nullptr));
}

ActionInterval* TransitionSlideInL::easeActionWithAction(ActionInterval* action)
{
    return EaseOut::create(action, kEaseOutRate);
}

// The scenes overlap by half a point, and this decides which one covers the other there.
void TransitionSlideInL::orderScenes() { _incomingOnTop = false; }

ActionInterval* TransitionSlideInL::action()
{
    // Must be the exact opposite of the offset in placeIncomingScene(). In a window 800 wide the
    // incoming scene goes from -799.5 to 0 and the outgoing one from 0 to 799.5.
    return MoveBy::create(_duration, Vec2(windowSize().width - kSlideSeam, 0));
}

void TransitionSlideInL::placeIncomingScene()
{
    _incomingScene->setPosition(-(windowSize().width - kSlideSeam), 0);
}

BRIM_DEFINE_TRANSITION_CREATE(TransitionSlideInR)

void TransitionSlideInR::orderScenes() { _incomingOnTop = true; }

// Mirrors the left kind: the start is at +799.5 for a width of 800 and the move is -799.5. A
// change to either must be made to both.
ActionInterval* TransitionSlideInR::action()
{
    return MoveBy::create(_duration, Vec2(-(windowSize().width - kSlideSeam), 0));
}

void TransitionSlideInR::placeIncomingScene() { _incomingScene->setPosition(windowSize().width - kSlideSeam, 0); }

BRIM_DEFINE_TRANSITION_CREATE(TransitionSlideInT)

void TransitionSlideInT::orderScenes() { _incomingOnTop = false; }

// Vertical counterpart: starts a window height less the seam above and moves down by the same
// amount.
ActionInterval* TransitionSlideInT::action()
{
    return MoveBy::create(_duration, Vec2(0, -(windowSize().height - kSlideSeam)));
}

void TransitionSlideInT::placeIncomingScene() { _incomingScene->setPosition(0, windowSize().height - kSlideSeam); }

BRIM_DEFINE_TRANSITION_CREATE(TransitionSlideInB)

void TransitionSlideInB::orderScenes() { _incomingOnTop = true; }

// Starts below and moves up; the distance again has to cancel the start offset.
ActionInterval* TransitionSlideInB::action()
{
    return MoveBy::create(_duration, Vec2(0, windowSize().height - kSlideSeam));
}

void TransitionSlideInB::placeIncomingScene()
{
    _incomingScene->setPosition(0, -(windowSize().height - kSlideSeam));
}

// --- TransitionShrinkGrow ---------------------------------------------------

BRIM_DEFINE_TRANSITION_CREATE(TransitionShrinkGrow)

void TransitionShrinkGrow::onEnter()
{
    TransitionScene::onEnter();
    _incomingScene->setScale(0.001f);
    _outgoingScene->setScale(1.0f);
    // Scaling works around the anchor point, so the incoming scene grows out of a point two thirds
    // across and the outgoing one shrinks into a point one third across, both at mid height.
    _incomingScene->setAnchorPoint(Vec2(2 / 3.0f, 0.5f));
    _outgoingScene->setAnchorPoint(Vec2(1 / 3.0f, 0.5f));

    _incomingScene->runAction(easeActionWithAction(ScaleTo::create(_duration, 1.0f)));
    // Both scalings last the full duration, so the finish can sit on either chain. It also hides
    // the shrunken scene and returns it to full size.
    _outgoingScene->runAction(
        Sequence::create(easeActionWithAction(ScaleTo::create(_duration, 0.01f)), finishAction(), nullptr));
}

ActionInterval* TransitionShrinkGrow::easeActionWithAction(ActionInterval* action)
{
    return EaseOut::create(action, kEaseOutRate);
}

// --- Flip kinds -------------------------------------------------------------

namespace {

// One flip's angles: the incoming scene turns in from `inAngleZ` by `inDeltaZ`,
// the outgoing one turns by `outDeltaZ` from 0, each tilted by its angle x.
struct FlipAngles {
    // Start plus delta gives 360 or 0, that is 270 + 90 or 90 - 90, so the incoming scene ends
    // facing front in both directions.
    float inAngleZ;
    float inDeltaZ;
    float outDeltaZ;
    float inAngleX;
    float outAngleX;
};

FlipAngles flipAngles(FlipAxis axis, int orientation)
{
    // Flips around x turn over for orientation 1, the others for orientation 0.
    const int overOrientation = axis == FlipAxis::Y ? 0 : 1;
    // Example: orientation 1 turns X and Angular over, giving 270, 90, 90, but gives Y 90, -90,
    // -90; orientation 0 swaps the two sets.
    const bool over = orientation == overOrientation;
    // The tilt sets the axis: none for X, 90 for Y, and opposite 45 degree tilts for the two
    // scenes of a diagonal flip.
    const float inAngleX = axis == FlipAxis::X ? 0.0f : axis == FlipAxis::Y ? 90.0f : -45.0f;
    const float outAngleX = axis == FlipAxis::X ? 0.0f : axis == FlipAxis::Y ? 90.0f : 45.0f;
    if (over) return {270.0f, 90.0f, 90.0f, inAngleX, outAngleX};
    return {90.0f, -90.0f, -90.0f, inAngleX, outAngleX};
}

}  // namespace

void TransitionFlip::onEnter()
{
    TransitionScene::onEnter();
    // Stays hidden until the outgoing scene has turned edge-on at the half-way point.
    _incomingScene->setVisible(false);

    const FlipAngles angles = flipAngles(_axis, _orientation);
    const float half = _duration / 2;
    // Radius 1 with no change, and no change of the tilt: only the z angle moves.
    FiniteTimeAction* turnIn = OrbitCamera::create(half, 1, 0, angles.inAngleZ, angles.inDeltaZ, angles.inAngleX, 0);
    FiniteTimeAction* turnOut = OrbitCamera::create(half, 1, 0, 0, angles.outDeltaZ, angles.outAngleX, 0);
    // The outgoing scene shrinks to half size as it turns away, and the incoming one starts at
    // half size and grows back, so the sizes match at the switch.
    if (_zooms) {
        _incomingScene->setScale(0.5f);
        turnIn = Spawn::create(turnIn, ScaleTo::create(half, 1.0f), Show::create(), nullptr);
        turnOut = Spawn::create(turnOut, ScaleTo::create(half, 0.5f), nullptr);
        _incomingScene->runAction(Sequence::create(DelayTime::create(half), turnIn, finishAction(), nullptr));
    } else {
        _incomingScene->runAction(
            Sequence::create(DelayTime::create(half), Show::create(), turnIn, finishAction(), nullptr));
    }
    // The trailing delay makes this chain as long as the incoming one, which carries the finish
    // because its turn comes last.
    _outgoingScene->runAction(Sequence::create(turnOut, Hide::create(), DelayTime::create(half), nullptr));
}

// Defines both create overloads of a kind; the one without an orientation passes 1. Axis and zoom
// come from the constructor that the matching declaration macro generates.
#define BRIM_DEFINE_FLIP(Kind)                                                     \
    Kind* Kind::create(float duration, Scene* scene, int orientation)              \
    {                                                                              \
        auto* transition = new Kind();                                             \
        return autoreleasedIfInitialised(transition,                               \
                                        transition->initWithDuration(duration, scene, orientation)); \
    }                                                                              \
    Kind* Kind::create(float duration, Scene* scene) { return create(duration, scene, 1); }

BRIM_DEFINE_FLIP(TransitionFlipX)
BRIM_DEFINE_FLIP(TransitionFlipY)
BRIM_DEFINE_FLIP(TransitionFlipAngular)
BRIM_DEFINE_FLIP(TransitionZoomFlipX)
BRIM_DEFINE_FLIP(TransitionZoomFlipY)
BRIM_DEFINE_FLIP(TransitionZoomFlipAngular)

#undef BRIM_DEFINE_FLIP

}  // namespace brim
