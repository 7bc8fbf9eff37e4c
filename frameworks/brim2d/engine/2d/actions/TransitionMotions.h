#pragma once

#include "2d/actions/TransitionScene.h"

namespace brim {

// The transitions that move, scale, turn or flip the two scenes themselves.

/** The outgoing scene spins and shrinks away, the incoming one spins and grows back. */
class TransitionRotoZoom : public TransitionScene {
public:
    static TransitionRotoZoom* create(float duration, Scene* scene);
    void onEnter() override;

protected:
    TransitionRotoZoom() = default;
};

/** The outgoing scene shrinks and jumps out to the left, the incoming one jumps in from the right. */
class TransitionJumpZoom : public TransitionScene {
public:
    static TransitionJumpZoom* create(float duration, Scene* scene);
    void onEnter() override;

protected:
    TransitionJumpZoom() = default;
};

/** The incoming scene moves in over the outgoing one, from the left. */
class TransitionMoveInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionMoveInL* create(float duration, Scene* scene);
    void onEnter() override;
    /** The incoming scene's move to its rest position. */
    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    TransitionMoveInL() = default;
    /** Puts the incoming scene at its start position, one window away. */
    virtual void placeIncomingScene();
};

class TransitionMoveInR : public TransitionMoveInL {
public:
    static TransitionMoveInR* create(float duration, Scene* scene);

protected:
    TransitionMoveInR() = default;
    void placeIncomingScene() override;
};

class TransitionMoveInT : public TransitionMoveInL {
public:
    static TransitionMoveInT* create(float duration, Scene* scene);

protected:
    TransitionMoveInT() = default;
    void placeIncomingScene() override;
};

class TransitionMoveInB : public TransitionMoveInL {
public:
    static TransitionMoveInB* create(float duration, Scene* scene);

protected:
    TransitionMoveInB() = default;
    void placeIncomingScene() override;
};

/**
 * Both scenes slide by the same distance, the incoming one in from the
 * left, pushing the outgoing one out. The window's width less half a
 * point keeps a seam from showing between the two.
 */
class TransitionSlideInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionSlideInL* create(float duration, Scene* scene);
    void onEnter() override;
    /** The move both scenes make; a fresh action on every call. */
    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    TransitionSlideInL() = default;
    void orderScenes() override;
    virtual void placeIncomingScene();
};

class TransitionSlideInR : public TransitionSlideInL {
public:
    static TransitionSlideInR* create(float duration, Scene* scene);
    ActionInterval* action() override;

protected:
    TransitionSlideInR() = default;
    void orderScenes() override;
    void placeIncomingScene() override;
};

class TransitionSlideInT : public TransitionSlideInL {
public:
    static TransitionSlideInT* create(float duration, Scene* scene);
    ActionInterval* action() override;

protected:
    TransitionSlideInT() = default;
    void orderScenes() override;
    void placeIncomingScene() override;
};

class TransitionSlideInB : public TransitionSlideInL {
public:
    static TransitionSlideInB* create(float duration, Scene* scene);
    ActionInterval* action() override;

protected:
    TransitionSlideInB() = default;
    void orderScenes() override;
    void placeIncomingScene() override;
};

/** The outgoing scene shrinks towards its left third, the incoming one grows from its right third. */
class TransitionShrinkGrow : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionShrinkGrow* create(float duration, Scene* scene);
    void onEnter() override;
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    TransitionShrinkGrow() = default;
};

/** The axis a flip turns the scenes around. */
enum class FlipAxis { X, Y, Angular };

/**
 * The flips and zoom-flips: the outgoing scene turns away in the first
 * half, the incoming one turns in during the second; a zoom-flip also
 * shows the scenes at half size while they turn. The kinds differ only in
 * their axis and zoom.
 */
class TransitionFlip : public TransitionSceneOriented {
public:
    void onEnter() override;

protected:
    TransitionFlip(FlipAxis axis, bool zooms) : _axis(axis), _zooms(zooms) {}

private:
    FlipAxis _axis;
    bool _zooms;
};

#define BRIM_DECLARE_FLIP(Kind, axis, zooms)                                 \
    class Kind : public TransitionFlip {                                     \
    public:                                                                  \
        static Kind* create(float duration, Scene* scene, int orientation); \
        /** Orientation 1. */                                                \
        static Kind* create(float duration, Scene* scene);                   \
                                                                             \
    protected:                                                               \
        Kind() : TransitionFlip(axis, zooms) {}                              \
    };

// Around the vertical axis, orientation 1 turning the right side over; around
// the horizontal axis, orientation 0 turning the top over; around a diagonal.
BRIM_DECLARE_FLIP(TransitionFlipX, FlipAxis::X, false)
BRIM_DECLARE_FLIP(TransitionFlipY, FlipAxis::Y, false)
BRIM_DECLARE_FLIP(TransitionFlipAngular, FlipAxis::Angular, false)
BRIM_DECLARE_FLIP(TransitionZoomFlipX, FlipAxis::X, true)
BRIM_DECLARE_FLIP(TransitionZoomFlipY, FlipAxis::Y, true)
BRIM_DECLARE_FLIP(TransitionZoomFlipAngular, FlipAxis::Angular, true)

#undef BRIM_DECLARE_FLIP

}  // namespace brim
