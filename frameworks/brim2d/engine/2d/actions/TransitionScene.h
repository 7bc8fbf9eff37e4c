#pragma once

#include "2d/Scene.h"

namespace brim {

class ActionInterval;
class FiniteTimeAction;
class RenderTexture;

/**
 * A temporary scene that the game hands to the director in place of the
 * next scene. It holds the scene that leaves (whatever runs when it is
 * made, or an empty scene) and the scene that arrives, draws both, animates
 * them, and when its actions end it has the director replace it by the
 * arriving scene. The director leaves the two scenes' enter and exit
 * notices to it, and input is blocked while it runs.
 */
class TransitionScene : public Scene {
public:
    /** Null, with a log line, when the incoming scene is null. */
    static TransitionScene* create(float duration, Scene* scene);

    ~TransitionScene() override;

    bool isTransition() const override { return true; }

    /** The end of every kind's action chain: both scenes back to rest, the hand-over one scheduler pass later. */
    void finish();
    /** The incoming scene visible, the outgoing one hidden. */
    void hideOutShowIn();

    Scene* getIncomingScene() const { return _incomingScene; }
    Scene* getOutgoingScene() const { return _outgoingScene; }
    float getDuration() const { return _duration; }
    bool isIncomingOnTop() const { return _incomingOnTop; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;

    virtual bool initWithDuration(float duration, Scene* scene);

protected:
    TransitionScene() = default;

    /** Decides which scene is drawn on top; the base draws the incoming one last. */
    virtual void orderScenes();

    /** Visits the two nodes in drawing order: `incoming` last when the incoming scene is on top. */
    void visitInOrder(Node* outgoing, Node* incoming, Renderer* renderer, const Mat4& transform, uint32_t flags);
    /** A call-function action that finishes this transition. */
    FiniteTimeAction* finishAction();
    /**
     * For a kind that cannot run its effect: logs why, shows the incoming
     * scene and finishes, rather than leave the game without input for good.
     */
    void finishAtOnce(const char* why);
    /**
     * A window-sized picture of the scene as it stands (cleared to opaque
     * black first when asked), centred in the window; null, logged, when
     * no render target can be made.
     */
    static RenderTexture* pictureOf(Scene* scene, bool clearToBlack);
    /**
     * Whether a script placed this transition inside one of the scenes it
     * shows: it would then show, enter and clean itself without end, so it
     * shows neither scene and hands nothing over (logged once).
     */
    bool insideItsScenes() const;

    Scene* _incomingScene = nullptr;  // retained
    Scene* _outgoingScene = nullptr;  // retained
    float _duration = 0.0f;
    bool _incomingOnTop = false;
    // Copied from the director at the hand-over: the transition's cleanup then also cleans the outgoing scene.
    bool _sendCleanupToOutgoing = false;
    mutable bool _insideReported = false;

private:
    void handOverToIncoming(float delta);
};

/** A transition with an orientation (0 or 1) whose meaning each kind fixes. */
class TransitionSceneOriented : public TransitionScene {
public:
    static TransitionSceneOriented* create(float duration, Scene* scene, int orientation);

    int getOrientation() const { return _orientation; }

    virtual bool initWithDuration(float duration, Scene* scene, int orientation);
    using TransitionScene::initWithDuration;

protected:
    TransitionSceneOriented() = default;

    int _orientation = 0;
};

/** The interface of the transitions that ease their main action. */
class TransitionEaseScene {
public:
    virtual ~TransitionEaseScene() = default;
    /** The action as the kind eases it; the caller runs what it returns. */
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) = 0;
};

}  // namespace brim
