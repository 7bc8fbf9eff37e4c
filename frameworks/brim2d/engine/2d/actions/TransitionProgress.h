#pragma once

#include "2d/actions/TransitionScene.h"

namespace brim {

class ProgressTimer;
class RenderTexture;

/** The tag of the progress node the progress transitions add as a child. */
constexpr int kProgressNodeTag = 0xC001;

/**
 * Captures one scene into a picture and uncovers it with a progress timer:
 * the outgoing scene's picture shrinks away over the incoming scene (or,
 * for the in-out kind, the incoming scene's picture grows over the
 * outgoing one). The plain kind builds no timer: its incoming scene shows
 * at once and it finishes.
 */
class TransitionProgress : public TransitionScene {
public:
    static TransitionProgress* create(float duration, Scene* scene);

    void onEnter() override;
    void onExit() override;

protected:
    TransitionProgress() = default;
    void orderScenes() override;

    /** The timer over the picture's sprite; null for the plain kind. */
    virtual ProgressTimer* buildProgressNode(RenderTexture* texture);
    /** Chooses the scene to capture and the percentages to run between. */
    virtual void prepareProgress();

    float _toPercent = 0.0f;
    float _fromPercent = 0.0f;
    Scene* _sceneToCapture = nullptr;  // one of the two scenes, held by them
};

#define BRIM_DECLARE_PROGRESS_TRANSITION(Kind)                              \
    class Kind : public TransitionProgress {                                \
    public:                                                                 \
        static Kind* create(float duration, Scene* scene);                  \
                                                                            \
    protected:                                                              \
        Kind() = default;                                                   \
        ProgressTimer* buildProgressNode(RenderTexture* texture) override;  \
    };

// Radial sweeps counter-clockwise and clockwise, a bar from the left and
// from the top, and a box shrinking to the centre.
BRIM_DECLARE_PROGRESS_TRANSITION(TransitionProgressRadialCCW)
BRIM_DECLARE_PROGRESS_TRANSITION(TransitionProgressRadialCW)
BRIM_DECLARE_PROGRESS_TRANSITION(TransitionProgressHorizontal)
BRIM_DECLARE_PROGRESS_TRANSITION(TransitionProgressVertical)
BRIM_DECLARE_PROGRESS_TRANSITION(TransitionProgressOutIn)

#undef BRIM_DECLARE_PROGRESS_TRANSITION

/** The incoming scene's picture grows from the centre over the outgoing scene. */
class TransitionProgressInOut : public TransitionProgress {
public:
    static TransitionProgressInOut* create(float duration, Scene* scene);

protected:
    TransitionProgressInOut() = default;
    ProgressTimer* buildProgressNode(RenderTexture* texture) override;
    void prepareProgress() override;
    void orderScenes() override;
};

}  // namespace brim
