/*
 * Carries a transition from the running scene to the next one. Initialisation retains both scenes
 * and fixes their draw order; onEnter blocks input and enters the incoming scene, so both are live
 * while the actions run. The action chain ends in finish(), which rests the scenes and schedules
 * handOverToIncoming(), where the director replaces the transition. onExit then restores input and
 * completes the exit and enter calls that onEnter began.
 */
#include "2d/actions/TransitionScene.h"

#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "2d/actions/CallFuncActions.h"
#include "2d/actions/CompositeActions.h"
#include "2d/actions/TransitionSupport.h"
#include "director/Director.h"
#include "director/EventDispatcher.h"
#include "director/Scheduler.h"
#include "foundation/Log.h"
#include "foundation/Macros.h"

#include <typeinfo>

namespace brim {

namespace {

// Puts a scene back at rest: the transition may have moved, scaled, turned
// or camera-transformed it.
void restScene(Scene* scene, bool visible)
{
    scene->setVisible(visible);
    scene->setPosition(0, 0);
    scene->setScale(1.0f);
    scene->setRotation(0.0f);
    scene->setAdditionalTransform(nullptr);
}

}  // namespace

BRIM_DEFINE_TRANSITION_CREATE(TransitionScene)

TransitionScene::~TransitionScene()
{
    BRIM_SAFE_RELEASE(_incomingScene);
    BRIM_SAFE_RELEASE(_outgoingScene);
}

bool TransitionScene::initWithDuration(float duration, Scene* scene)
{
    if (refuseNull(scene, "TransitionScene", "incoming scene")) return false;
    if (!Scene::init()) return false;

    _duration = duration;
    assignRetained(_incomingScene, scene);
    Scene* running = Director::getInstance()->getRunningScene();
    // With no scene running, an empty one takes the place, so the other methods can use
    // _outgoingScene without a null check.
    assignRetained(_outgoingScene, running ? running : Scene::create());
    // A virtual call, so whatever an override reads must be set before this initialisation, as the
    // page turn does with its direction.
    orderScenes();
    return true;
}

void TransitionScene::orderScenes() { _incomingOnTop = true; }

// Walks up the parents. A transition below one of its own scenes would visit itself without end,
// so the lifecycle and drawing steps ask here first.
bool TransitionScene::insideItsScenes() const
{
    for (const Node* node = getParent(); node; node = node->getParent()) {
        if (node != _incomingScene && node != _outgoingScene) continue;
        // Logged once only, because drawing asks again on each visit.
        if (!_insideReported) log("TransitionScene: the transition is inside a scene it shows; it shows neither");
        _insideReported = true;
        return true;
    }
    return false;
}

void TransitionScene::finish()
{
    if (insideItsScenes()) return;
    restScene(_incomingScene, true);
    restScene(_outgoingScene, false);
    // Interval 0 means the next scheduler tick. finish() is called from within a running action,
    // and the rest of that sequence can still run before the scene is replaced.
    schedule(BRIM_SCHEDULE_SELECTOR(TransitionScene::handOverToIncoming), 0);
}

void TransitionScene::handOverToIncoming(float /*delta*/)
{
    // Repeats each frame unless removed, and the handover must happen once.
    unschedule(BRIM_SCHEDULE_SELECTOR(TransitionScene::handOverToIncoming));
    Director* director = Director::getInstance();
    // Read before replaceScene, while it still describes the replacement that started this
    // transition; cleanup() uses it later.
    _sendCleanupToOutgoing = director->isSendCleanupToScene();
    director->replaceScene(_incomingScene);
    // Undoes the hiding done by finish(), so the scene is visible if it is shown again.
    _outgoingScene->setVisible(true);
}

void TransitionScene::hideOutShowIn()
{
    _incomingScene->setVisible(true);
    _outgoingScene->setVisible(false);
}

FiniteTimeAction* TransitionScene::finishAction()
{
    // Retains the transition: the scenes' actions may outlive its place in the director.
    return CallFunc::create(this, BRIM_CALLFUNC_SELECTOR(TransitionScene::finish));
}

// For kinds that cannot build their effect: the usual finish follows, so input is still restored
// by onExit.
void TransitionScene::finishAtOnce(const char* why)
{
    log("%s; the incoming scene shows at once", why);
    hideOutShowIn();
    finish();
}

RenderTexture* TransitionScene::pictureOf(Scene* scene, bool clearToBlack)
{
    const Size size = transitionWindowSize();
    // The window size is cut to whole numbers: 800.7 becomes 800. Callers have to handle a null
    // result.
    RenderTexture* picture = RenderTexture::create(int(size.width), int(size.height));
    if (!picture) return nullptr;
    picture->getSprite()->setAnchorPoint(Vec2(0.5f, 0.5f));
    picture->setPosition(size.width / 2, size.height / 2);
    picture->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (clearToBlack) {
        picture->beginWithClear(0, 0, 0, 1);
    } else {
        picture->begin();
    }
    // Draws the scene in its present state, so it has to be visible and in position by now.
    scene->visit();
    picture->end();
    return picture;
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    if (insideItsScenes()) return;
    // Blocked for the whole transition; onExit is the counterpart that enables it again.
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    // The outgoing scene only hears that it is leaving; its onExit waits until the transition
    // itself exits.
    _outgoingScene->onExitTransitionDidStart();
    _incomingScene->onEnter();
    // The kinds start their own chain ending in finish; a plain transition has
    // none, and without this one it would keep input blocked for good.
    if (typeid(*this) == typeid(TransitionScene) || typeid(*this) == typeid(TransitionSceneOriented)) {
        // The test compares exact types, so a derived kind does not get a second finish beside its
        // own.
        runAction(Sequence::create(DelayTime::create(_duration), finishAction(), nullptr));
    }
}

void TransitionScene::onExit()
{
    Scene::onExit();
    if (insideItsScenes()) return;
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    _outgoingScene->onExit();
    _incomingScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    // Skipped when the outgoing scene is to be kept, for example one that stays on the director's
    // stack.
    if (_sendCleanupToOutgoing && !insideItsScenes()) _outgoingScene->cleanup();
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Scene::draw(renderer, transform, flags);
    visitInOrder(_outgoingScene, _incomingScene, renderer, transform, flags);
}

void TransitionScene::visitInOrder(Node* outgoing, Node* incoming, Renderer* renderer, const Mat4& transform,
                                   uint32_t flags)
{
    if (insideItsScenes()) return;
    // The node visited later covers the earlier one, so the scene meant to be on top goes second.
    Node* first = _incomingOnTop ? outgoing : incoming;
    Node* second = _incomingOnTop ? incoming : outgoing;
    first->visit(renderer, transform, flags);
    second->visit(renderer, transform, flags);
}

// --- TransitionSceneOriented ------------------------------------------------

TransitionSceneOriented* TransitionSceneOriented::create(float duration, Scene* scene, int orientation)
{
    auto* transition = new TransitionSceneOriented();
    return autoreleasedIfInitialised(transition, transition->initWithDuration(duration, scene, orientation));
}

bool TransitionSceneOriented::initWithDuration(float duration, Scene* scene, int orientation)
{
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    // Set after the base initialisation, so orderScenes() cannot depend on the orientation.
    _orientation = orientation;
    return true;
}

}  // namespace brim
