#pragma once

#include "2d/actions/TransitionScene.h"
#include "renderer/CustomCommand.h"

namespace brim {

class NodeGrid;

/**
 * The outgoing scene curls away like a page over the incoming one, or,
 * backwards, the incoming scene curls back in over the outgoing one. Each
 * scene is drawn through a grid node of its own; the page drawn second gets
 * a depth polygon offset so that it wins where the two pages overlap.
 */
class TransitionPageTurn : public TransitionScene {
public:
    static TransitionPageTurn* create(float duration, Scene* scene, bool backwards);

    ~TransitionPageTurn() override;

    /** The page turn over a grid of the size; backwards it runs in reverse. */
    ActionInterval* actionWithSize(const Size& size);

    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;

    virtual bool initWithDuration(float duration, Scene* scene, bool backwards);
    using TransitionScene::initWithDuration;

protected:
    TransitionPageTurn();
    void orderScenes() override;

    NodeGrid* _incomingProxy = nullptr;  // retained
    NodeGrid* _outgoingProxy = nullptr;  // retained
    bool _backwards = false;
    CustomCommand _enableOffsetCommand;
    CustomCommand _disableOffsetCommand;
};

}  // namespace brim
