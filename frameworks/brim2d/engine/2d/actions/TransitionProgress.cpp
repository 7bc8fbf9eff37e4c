/*
 * Wipes between scenes by capturing one into a picture and running a progress timer over it.
 * onEnter asks prepareProgress() which scene to capture and between which percentages to run, then
 * has the virtual buildProgressNode() shape the timer, so most kinds supply only that shape. The
 * timer lives as a tagged child until onExit removes it. Without a picture or a timer the
 * transition finishes at once.
 */
#include "2d/actions/TransitionProgress.h"

#include "2d/ProgressTimer.h"
#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "2d/actions/CompositeActions.h"
#include "2d/actions/ProgressActions.h"
#include "2d/actions/TransitionSupport.h"

namespace brim {

namespace {

// Above zero, so the timer is drawn after the transition's own draw, which visits the scenes.
constexpr int kProgressNodeZOrder = 2;

// What differs between timers before the bar or radial settings are applied.
struct TimerShape {
    ProgressTimer::Type type;
    float percentage;
};

// A timer over the picture, centred in the window. The picture's image is
// upside down, so its sprite is flipped.
ProgressTimer* timerOver(RenderTexture* texture, const TimerShape& shape)
{
    Sprite* picture = texture->getSprite();
    picture->setFlippedY(true);
    ProgressTimer* timer = ProgressTimer::create(picture);
    timer->setType(shape.type);
    const Size window = transitionWindowSize();
    timer->setPosition(window.width / 2, window.height / 2);
    timer->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Should equal the _fromPercent of the kind, so that the picture does not jump when the action
    // starts.
    timer->setPercentage(shape.percentage);
    return timer;
}

// The midpoint is the point the bar shrinks to or grows from; a change rate of 0 on an axis keeps
// the full extent there.
ProgressTimer* barOver(RenderTexture* texture, const Vec2& midpoint, const Vec2& changeRate, float percentage)
{
    ProgressTimer* timer = timerOver(texture, {ProgressTimer::Type::BAR, percentage});
    timer->setMidpoint(midpoint);
    timer->setBarChangeRate(changeRate);
    return timer;
}

// Starts full, which suits the inherited run from 100 to 0.
ProgressTimer* radialOver(RenderTexture* texture, bool reverse)
{
    ProgressTimer* timer = timerOver(texture, {ProgressTimer::Type::RADIAL, 100});
    timer->setReverseDirection(reverse);
    return timer;
}

}  // namespace

BRIM_DEFINE_TRANSITION_CREATE(TransitionProgress)

void TransitionProgress::orderScenes() { _incomingOnTop = false; }

void TransitionProgress::prepareProgress()
{
    _sceneToCapture = _outgoingScene;
    _fromPercent = 100;
    _toPercent = 0;
}

// Null sends onEnter down its finish-at-once path.
ProgressTimer* TransitionProgress::buildProgressNode(RenderTexture* /*texture*/) { return nullptr; }

void TransitionProgress::onEnter()
{
    TransitionScene::onEnter();
    prepareProgress();
    // Captured before hideOutShowIn() below, since a hidden scene would leave the picture empty.
    RenderTexture* texture = pictureOf(_sceneToCapture, true);
    ProgressTimer* progress = texture ? buildProgressNode(texture) : nullptr;
    if (!progress) {
        finishAtOnce("TransitionProgress: no progress node to run");
        return;
    }
    // The outgoing picture now covers the incoming scene. When the incoming scene was captured
    // instead, the outgoing one must stay visible beneath the growing picture.
    if (_sceneToCapture == _outgoingScene) hideOutShowIn();
    progress->runAction(
        Sequence::create(ProgressFromTo::create(_duration, _fromPercent, _toPercent), finishAction(), nullptr));
    addChild(progress, kProgressNodeZOrder, kProgressNodeTag);
}

void TransitionProgress::onExit()
{
    // Removal with cleanup also stops the timer's action if the transition is cut short.
    removeChildByTag(kProgressNodeTag, true);
    TransitionScene::onExit();
}

BRIM_DEFINE_TRANSITION_CREATE(TransitionProgressRadialCCW)

ProgressTimer* TransitionProgressRadialCCW::buildProgressNode(RenderTexture* texture)
{
    return radialOver(texture, false);
}

BRIM_DEFINE_TRANSITION_CREATE(TransitionProgressRadialCW)

ProgressTimer* TransitionProgressRadialCW::buildProgressNode(RenderTexture* texture)
{
    return radialOver(texture, true);
}

BRIM_DEFINE_TRANSITION_CREATE(TransitionProgressHorizontal)

ProgressTimer* TransitionProgressHorizontal::buildProgressNode(RenderTexture* texture)
{
    // Only the width changes, towards the right edge: at 50 percent the right half of the outgoing
    // picture is left.
    return barOver(texture, Vec2(1, 0), Vec2(1, 0), 100);
}

BRIM_DEFINE_TRANSITION_CREATE(TransitionProgressVertical)

ProgressTimer* TransitionProgressVertical::buildProgressNode(RenderTexture* texture)
{
    // Only the height changes.
    return barOver(texture, Vec2(0, 0), Vec2(0, 1), 100);
}

BRIM_DEFINE_TRANSITION_CREATE(TransitionProgressOutIn)

ProgressTimer* TransitionProgressOutIn::buildProgressNode(RenderTexture* texture)
{
    // Both axes change around the centre, so the picture shrinks as a box.
    return barOver(texture, Vec2(0.5f, 0.5f), Vec2(1, 1), 100);
}

BRIM_DEFINE_TRANSITION_CREATE(TransitionProgressInOut)

void TransitionProgressInOut::orderScenes() { _incomingOnTop = false; }

void TransitionProgressInOut::prepareProgress()
{
    // Swaps both the scene and the direction; the outgoing scene is drawn on top and hides the
    // real incoming one until its picture has grown.
    _sceneToCapture = _incomingScene;
    _fromPercent = 0;
    _toPercent = 100;
}

ProgressTimer* TransitionProgressInOut::buildProgressNode(RenderTexture* texture)
{
    // Starts at 0 to match _fromPercent.
    return barOver(texture, Vec2(0.5f, 0.5f), Vec2(1, 1), 0);
}

}  // namespace brim
