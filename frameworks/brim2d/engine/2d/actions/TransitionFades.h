#pragma once

#include "2d/actions/TransitionScene.h"
#include "foundation/Types.h"

namespace brim {

class NodeGrid;

// The transitions that fade through a colour layer or break the outgoing
// scene up into tiles.

/** The tag of the colour layer the fading kinds add as a child. */
constexpr int kFadeLayerTag = int(0xFADEFADE);

/** Fades out to a colour, swaps the scenes while the colour covers both, then fades in. */
class TransitionFade : public TransitionScene {
public:
    /** Through black. */
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);

    void onEnter() override;
    void onExit() override;

    bool initWithDuration(float duration, Scene* scene) override;
    virtual bool initWithDuration(float duration, Scene* scene, const Color3B& color);

protected:
    TransitionFade() = default;

    Color4B _fadeColor;  // alpha 0: the layer fades in from clear
};

/**
 * Pictures of both scenes, the outgoing one over the incoming one, and
 * the outgoing picture fades away. When no picture can be taken the
 * incoming scene shows at once and the transition finishes.
 */
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* scene);

    void onEnter() override;
    void onExit() override;
    /** Only the layer of pictures is drawn (as a child); without it, the scenes as the base draws them. */
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;

protected:
    TransitionCrossFade() = default;

private:
    bool _picturesShown = false;
};

/** A transition that breaks the outgoing scene up through a grid node. */
class TransitionGridScene : public TransitionScene {
public:
    ~TransitionGridScene() override;

    void onExit() override;

protected:
    TransitionGridScene();

    /** The grid node takes the outgoing scene as its target and enters. */
    void enterGridProxy();
    /** The incoming scene and the grid node in the base's drawing order. */
    void drawProxyAndIncoming(Renderer* renderer, const Mat4& transform, uint32_t flags);

    NodeGrid* _gridProxy = nullptr;  // retained
};

/** The outgoing scene's tiles turn off in random order over the incoming scene. */
class TransitionTurnOffTiles : public TransitionGridScene, public TransitionEaseScene {
public:
    static TransitionTurnOffTiles* create(float duration, Scene* scene);

    void onEnter() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;
    /** The action itself: the tiles turn off evenly. */
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    TransitionTurnOffTiles() = default;
    void orderScenes() override;
};

/** The outgoing scene splits into three columns that slide apart, then the incoming scene's close. */
class TransitionSplitCols : public TransitionGridScene, public TransitionEaseScene {
public:
    static TransitionSplitCols* create(float duration, Scene* scene);

    void onEnter() override;
    /** Only the grid node: it shows the outgoing scene, and the incoming one after the switch. */
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;
    /** One half of the split. */
    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    TransitionSplitCols() = default;

private:
    void switchToIncomingScene();
};

class TransitionSplitRows : public TransitionSplitCols {
public:
    static TransitionSplitRows* create(float duration, Scene* scene);
    ActionInterval* action() override;

protected:
    TransitionSplitRows() = default;
};

/** The outgoing scene's tiles fade out from the bottom left towards the top right, over the incoming scene. */
class TransitionFadeTR : public TransitionGridScene, public TransitionEaseScene {
public:
    static TransitionFadeTR* create(float duration, Scene* scene);

    void onEnter() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;
    /** The tiles action over a grid of the size. */
    virtual ActionInterval* actionWithSize(const Size& size);
    /** The action itself. */
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    TransitionFadeTR() = default;
    void orderScenes() override;
};

class TransitionFadeBL : public TransitionFadeTR {
public:
    static TransitionFadeBL* create(float duration, Scene* scene);
    ActionInterval* actionWithSize(const Size& size) override;

protected:
    TransitionFadeBL() = default;
};

class TransitionFadeUp : public TransitionFadeTR {
public:
    static TransitionFadeUp* create(float duration, Scene* scene);
    ActionInterval* actionWithSize(const Size& size) override;

protected:
    TransitionFadeUp() = default;
};

class TransitionFadeDown : public TransitionFadeTR {
public:
    static TransitionFadeDown* create(float duration, Scene* scene);
    ActionInterval* actionWithSize(const Size& size) override;

protected:
    TransitionFadeDown() = default;
};

}  // namespace brim
