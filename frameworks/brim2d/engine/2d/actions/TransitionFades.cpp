/*
 * Replaces an outgoing scene by an incoming one, through a layer of colour or pictures or through
 * a grid node that breaks a scene up. onEnter lets the base enter first, then sets up the helper
 * node and runs a sequence that closes with finishAction(); a cross-fade without pictures finishes
 * at once instead. The draw overrides keep the base from drawing scenes that the helper already
 * shows, and onExit takes the helper away again. The grid kinds share one grid node and enter
 * method, and their subclasses mostly exchange just the action that moves the tiles.
 */
#include "2d/actions/TransitionFades.h"

#include <GL/glew.h>

#include "2d/LayerColor.h"
#include "2d/NodeGrid.h"
#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "2d/actions/AppearanceActions.h"
#include "2d/actions/CallFuncActions.h"
#include "2d/actions/CompositeActions.h"
#include "2d/actions/EaseActions.h"
#include "2d/actions/GridActions.h"
#include "2d/actions/TiledGridActions.h"
#include "2d/actions/TransitionSupport.h"
#include "foundation/Macros.h"

namespace brim {

namespace {

constexpr int kFadeLayerZOrder = 2;
constexpr float kSplitEaseRate = 3.0f;
constexpr unsigned int kSplitParts = 3;

}  // namespace

// --- TransitionFade ---------------------------------------------------------

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    auto* transition = new TransitionFade();
    return autoreleasedIfInitialised(transition, transition->initWithDuration(duration, scene, color));
}

// Supplies the two-argument create that the header declares; the other kinds get theirs from the
// same macro.
BRIM_DEFINE_TRANSITION_CREATE(TransitionFade)

bool TransitionFade::initWithDuration(float duration, Scene* scene)
{
    return initWithDuration(duration, scene, Color3B(0, 0, 0));
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color)
{
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    _fadeColor = Color4B(color.r, color.g, color.b, 0);
    return true;
}

void TransitionFade::onEnter()
{
    TransitionScene::onEnter();
    LayerColor* layer = LayerColor::create(_fadeColor);
    // Keeps the incoming scene out of sight during the first half; hideOutShowIn brings it in at
    // the midpoint.
    _incomingScene->setVisible(false);
    addChild(layer, kFadeLayerZOrder, kFadeLayerTag);

    const float half = _duration / 2;
    // The swap sits between the fades, when the layer is opaque and hides the change. A duration
    // of 2 gives 1 for fading in and 1 for fading out. finishAction() must come last, or the
    // second fade would be cut off, and the closing nullptr marks the end of the argument list.
    layer->runAction(Sequence::create(FadeIn::create(half),
                                      CallFunc::create(this, BRIM_CALLFUNC_SELECTOR(TransitionScene::hideOutShowIn)),
                                      FadeOut::create(half), finishAction(), nullptr));
}

void TransitionFade::onExit()
{
    TransitionScene::onExit();
    // The tag is the one set in onEnter, so no pointer to the layer has to be kept.
    removeChildByTag(kFadeLayerTag, false);
}

// --- TransitionCrossFade ----------------------------------------------------

BRIM_DEFINE_TRANSITION_CREATE(TransitionCrossFade)

void TransitionCrossFade::onEnter()
{
    TransitionScene::onEnter();
    RenderTexture* incoming = pictureOf(_incomingScene, false);
    // The second picture is taken only if the first succeeded, so the single test below covers a
    // failure of either. Returning there leaves _picturesShown false, and draw falls back to the
    // base.
    RenderTexture* outgoing = incoming ? pictureOf(_outgoingScene, false) : nullptr;
    if (!outgoing) {
        finishAtOnce("TransitionCrossFade: the scenes cannot be captured");
        return;
    }
    incoming->getSprite()->setBlendFunc(BlendFunc(GL_ONE, GL_ONE));
    // The outgoing picture is weighted by its alpha and what lies beneath by the rest. At an
    // opacity of 51 an opaque picture counts for 51/255 = 0.2 and the incoming one for 0.8.
    outgoing->getSprite()->setBlendFunc(BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    incoming->getSprite()->setOpacity(255);
    outgoing->getSprite()->setOpacity(255);

    LayerColor* layer = LayerColor::create(Color4B(0, 0, 0, 0));
    layer->addChild(incoming);
    layer->addChild(outgoing);
    addChild(layer, kFadeLayerZOrder, kFadeLayerTag);
    // Set only once the layer is in place, since from now on draw leaves out the scenes
    // themselves.
    _picturesShown = true;

    // Only the outgoing picture fades; the incoming one stays at full opacity underneath. The real
    // scenes are swapped before the transition finishes, while the picture of the incoming scene
    // still covers them.
    outgoing->getSprite()->runAction(
        Sequence::create(FadeTo::create(_duration, 0),
                         CallFunc::create(this, BRIM_CALLFUNC_SELECTOR(TransitionScene::hideOutShowIn)),
                         finishAction(), nullptr));
}

void TransitionCrossFade::onExit()
{
    removeChildByTag(kFadeLayerTag, false);
    // Cleared together with the layer, so that a later draw shows the scenes and not an empty
    // frame.
    _picturesShown = false;
    TransitionScene::onExit();
}

void TransitionCrossFade::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_picturesShown) TransitionScene::draw(renderer, transform, flags);
}

// --- Grid kinds -------------------------------------------------------------

TransitionGridScene::TransitionGridScene() : _gridProxy(NodeGrid::create()) { _gridProxy->retain(); }

TransitionGridScene::~TransitionGridScene()
{
    // Its actions, if the transition was cut short, would keep it alive.
    _gridProxy->cleanup();
    // Gives back the reference taken by the constructor.
    BRIM_SAFE_RELEASE(_gridProxy);
}

void TransitionGridScene::enterGridProxy()
{
    // The target is set before the grid node enters. The node is not added as a child by these
    // classes, so entering, leaving and drawing it have to be called by hand.
    _gridProxy->setTarget(_outgoingScene);
    _gridProxy->onEnter();
}

void TransitionGridScene::onExit()
{
    // Lets go of the scene, which after a split is the incoming one, before the grid node and then
    // the base leave.
    _gridProxy->setTarget(nullptr);
    _gridProxy->onExit();
    TransitionScene::onExit();
}

void TransitionGridScene::drawProxyAndIncoming(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // Calls Node's draw and bypasses TransitionScene's, which would draw the outgoing scene whole
    // beside its tiles.
    Node::draw(renderer, transform, flags);
    visitInOrder(_gridProxy, _incomingScene, renderer, transform, flags);
}

// --- TransitionTurnOffTiles -------------------------------------------------

BRIM_DEFINE_TRANSITION_CREATE(TransitionTurnOffTiles)

void TransitionTurnOffTiles::orderScenes() { _incomingOnTop = false; }

void TransitionTurnOffTiles::onEnter()
{
    TransitionScene::onEnter();
    enterGridProxy();
    // Seed 0 is an ordinary seed and not kNoSeed, so a grid of a given size loses its tiles in the
    // same order each time.
    ActionInterval* tiles = TurnOffTiles::create(_duration, tileGridSize(), 0);
    _gridProxy->runAction(Sequence::create(easeActionWithAction(tiles), finishAction(), StopGrid::create(), nullptr));
}

void TransitionTurnOffTiles::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    drawProxyAndIncoming(renderer, transform, flags);
}

ActionInterval* TransitionTurnOffTiles::easeActionWithAction(ActionInterval* action) { return action; }

// --- Split kinds ------------------------------------------------------------

BRIM_DEFINE_TRANSITION_CREATE(TransitionSplitCols)

void TransitionSplitCols::onEnter()
{
    TransitionScene::onEnter();
    enterGridProxy();
    ActionInterval* split = action();
    // One split action serves twice: first as it is, to move the outgoing scene's parts away, then
    // reversed, to bring the incoming scene's parts together. The switch lies between them, when
    // the parts have slid out.
    auto* splitAndClose = Sequence::create(
        split, CallFunc::create(this, BRIM_CALLFUNC_SELECTOR(TransitionSplitCols::switchToIncomingScene)),
        split->reverse(), nullptr);
    // The ease wraps the split, the switch and the closing as one movement, so it does not begin
    // anew at the switch. finishAction() and StopGrid stay outside it.
    _gridProxy->runAction(
        Sequence::create(easeActionWithAction(splitAndClose), finishAction(), StopGrid::create(), nullptr));
}

// Changing the target is enough to change the picture, because draw shows nothing but the grid
// node.
void TransitionSplitCols::switchToIncomingScene() { _gridProxy->setTarget(_incomingScene); }

void TransitionSplitCols::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Node::draw(renderer, transform, flags);
    if (!insideItsScenes()) _gridProxy->visit(renderer, transform, flags);
}

// Half the duration, as the reverse takes the other half: a transition of 2 splits for 1 and
// closes for 1. TransitionSplitRows overrides just this step and inherits the sequence, the ease
// and the drawing.
ActionInterval* TransitionSplitCols::action() { return SplitCols::create(_duration / 2, kSplitParts); }

ActionInterval* TransitionSplitCols::easeActionWithAction(ActionInterval* action)
{
    return EaseInOut::create(action, kSplitEaseRate);
}

BRIM_DEFINE_TRANSITION_CREATE(TransitionSplitRows)

ActionInterval* TransitionSplitRows::action() { return SplitRows::create(_duration / 2, kSplitParts); }

// --- Fade-tiles kinds -------------------------------------------------------

BRIM_DEFINE_TRANSITION_CREATE(TransitionFadeTR)

void TransitionFadeTR::orderScenes() { _incomingOnTop = false; }

void TransitionFadeTR::onEnter()
{
    TransitionScene::onEnter();
    enterGridProxy();
    // actionWithSize is virtual and picks the direction of the fade, so the subclasses below need
    // no onEnter of their own. The grid node runs the sequence because the tiles belong to its
    // grid.
    _gridProxy->runAction(Sequence::create(easeActionWithAction(actionWithSize(tileGridSize())), finishAction(),
                                           StopGrid::create(), nullptr));
}

void TransitionFadeTR::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    drawProxyAndIncoming(renderer, transform, flags);
}

// Takes the whole duration, unlike the split kinds, since the incoming scene already lies beneath
// and needs no second half.
ActionInterval* TransitionFadeTR::actionWithSize(const Size& size) { return FadeOutTRTiles::create(_duration, size); }

ActionInterval* TransitionFadeTR::easeActionWithAction(ActionInterval* action) { return action; }

BRIM_DEFINE_TRANSITION_CREATE(TransitionFadeBL)

ActionInterval* TransitionFadeBL::actionWithSize(const Size& size) { return FadeOutBLTiles::create(_duration, size); }

BRIM_DEFINE_TRANSITION_CREATE(TransitionFadeUp)

ActionInterval* TransitionFadeUp::actionWithSize(const Size& size) { return FadeOutUpTiles::create(_duration, size); }

BRIM_DEFINE_TRANSITION_CREATE(TransitionFadeDown)

ActionInterval* TransitionFadeDown::actionWithSize(const Size& size)
{
    // Differs from TransitionFadeUp only in the order in which the rows go; scene order and
    // drawing come from TransitionFadeTR.
    return FadeOutDownTiles::create(_duration, size);
}

}  // namespace brim
