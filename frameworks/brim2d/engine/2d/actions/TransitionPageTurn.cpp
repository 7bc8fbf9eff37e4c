/*
 * Shows the page turn by drawing each scene through a grid node and running a 3D grid action on
 * the one that curls. The constructor creates the two proxies, onEnter points them at the scenes
 * and starts the turn, draw visits them in place of the scenes, and onExit detaches them again.
 * The proxies are not children of the transition, so it passes enter, exit, visit and cleanup on
 * to them itself.
 */
#include "2d/actions/TransitionPageTurn.h"

#include <GL/glew.h>

#include "2d/NodeGrid.h"
#include "2d/actions/CompositeActions.h"
#include "2d/actions/Grid3DActions.h"
#include "2d/actions/GridActions.h"
#include "2d/actions/InstantActions.h"
#include "2d/actions/TransitionSupport.h"
#include "foundation/Macros.h"
#include "renderer/Renderer.h"

namespace brim {

namespace {

// Pulls the second page towards the viewer in the depth test.
constexpr float kPageOffset = -20.0f;

// The extra reference keeps the node alive between frames, as no parent holds it; the destructor
// gives it back.
NodeGrid* retainedGridNode()
{
    NodeGrid* node = NodeGrid::create();
    node->retain();
    return node;
}

}  // namespace

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* scene, bool backwards)
{
    auto* transition = new TransitionPageTurn();
    return autoreleasedIfInitialised(transition, transition->initWithDuration(duration, scene, backwards));
}

TransitionPageTurn::TransitionPageTurn() : _incomingProxy(retainedGridNode()), _outgoingProxy(retainedGridNode())
{
    // Queued as commands because the GL state has to change when the renderer reaches them, not
    // while draw() runs. They are members since the renderer is handed their addresses.
    _enableOffsetCommand.func = [] {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(kPageOffset, kPageOffset);
    };
    _disableOffsetCommand.func = [] {
        glDisable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(0, 0);
    };
}

TransitionPageTurn::~TransitionPageTurn()
{
    // Their actions, if the transition was cut short, would keep them alive.
    _incomingProxy->cleanup();
    _outgoingProxy->cleanup();
    BRIM_SAFE_RELEASE(_incomingProxy);
    BRIM_SAFE_RELEASE(_outgoingProxy);
}

bool TransitionPageTurn::initWithDuration(float duration, Scene* scene, bool backwards)
{
    // First: the base initialisation orders the scenes by it.
    _backwards = backwards;
    return TransitionScene::initWithDuration(duration, scene);
}

// The curling page goes on top: the incoming scene backwards, the outgoing one forwards.
void TransitionPageTurn::orderScenes() { _incomingOnTop = _backwards; }

ActionInterval* TransitionPageTurn::actionWithSize(const Size& size)
{
    ActionInterval* turn = PageTurn3D::create(_duration, size);
    // Played in reverse, the turn starts curled and ends flat. A null turn is passed through
    // unwrapped.
    if (_backwards && turn) return ReverseTime::create(turn);
    return turn;
}

void TransitionPageTurn::onEnter()
{
    TransitionScene::onEnter();
    _incomingProxy->setTarget(_incomingScene);
    _outgoingProxy->setTarget(_outgoingScene);
    _incomingProxy->onEnter();
    _outgoingProxy->onEnter();

    const Size window = transitionWindowSize();
    // The longer side gets 16 cells: 800 by 600 gives 16 by 12 cells of 50 points. A square window
    // takes the second grid.
    const Size grid = window.width > window.height ? Size(16, 12) : Size(12, 16);
    ActionInterval* turn = actionWithSize(grid);
    if (_backwards) {
        // Hidden until the chain's first step, so that the page is not seen lying flat before the
        // reversed turn curls it.
        _incomingProxy->setVisible(false);
        _incomingProxy->runAction(
            Sequence::create(Show::create(), turn, finishAction(), StopGrid::create(), nullptr));
    } else {
        // StopGrid still runs after the finish, because finish() only schedules the handover.
        _outgoingProxy->runAction(Sequence::create(turn, finishAction(), StopGrid::create(), nullptr));
    }
}

void TransitionPageTurn::onExit()
{
    _outgoingProxy->setTarget(nullptr);
    _incomingProxy->setTarget(nullptr);
    _outgoingProxy->onExit();
    _incomingProxy->onExit();
    TransitionScene::onExit();
}

void TransitionPageTurn::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // Skips TransitionScene::draw on purpose: it would visit the scenes directly and draw them a
    // second time without their grids.
    Node::draw(renderer, transform, flags);
    if (insideItsScenes()) return;
    NodeGrid* first = _incomingOnTop ? _outgoingProxy : _incomingProxy;
    NodeGrid* second = _incomingOnTop ? _incomingProxy : _outgoingProxy;
    first->visit(renderer, transform, flags);
    // The two commands bracket the second visit, so the offset applies to the later page and is
    // reset afterwards.
    _enableOffsetCommand.init(_globalZOrder);
    renderer->addCommand(&_enableOffsetCommand);
    second->visit(renderer, transform, flags);
    _disableOffsetCommand.init(_globalZOrder);
    renderer->addCommand(&_disableOffsetCommand);
}

}  // namespace brim
