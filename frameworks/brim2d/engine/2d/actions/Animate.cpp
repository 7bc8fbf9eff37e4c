/*
 * Steps a sprite through an Animation's frames as the action's progress runs from 0 to 1.
 * setAnimation turns the frames' delay units into split times, startWithTarget rewinds the frame
 * cursor and may keep the sprite's own frame, and update shows the frames whose split time has
 * been reached. The cursor and the loop count carry over from one update to the next, so a replay
 * has to go through startWithTarget again.
 */
#include "2d/actions/Animate.h"

#include <algorithm>

#include "2d/Animation.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/actions/ActionSupport.h"
#include "director/Director.h"
#include "director/EventCustom.h"
#include "director/EventDispatcher.h"
#include "foundation/Log.h"

namespace brim {

Animate* Animate::create(Animation* animation) {
    if (refuseNull(animation, "Animate", "animation")) return nullptr;
    auto* animate = new Animate();
    return autoreleasedIfInitialised(animate, animate->initWithAnimation(animation));
}

bool Animate::initWithAnimation(Animation* animation) {
    if (refuseNull(animation, "Animate", "animation")) return false;
    const float single = animation->getDuration();
    // The duration covers the loops together: 1.5 s per loop played twice gives 3 s. It is set
    // before setAnimation, so a refused duration takes hold of no new animation.
    if (!initWithDuration(single * static_cast<float>(animation->getLoops()))) return false;
    _nextFrameIndex = 0;
    setAnimation(animation);
    _originalFrame = nullptr;
    _loopsDone = 0;
    return true;
}

Animate::~Animate() {
    if (_animation) _animation->release();
    if (_originalFrame) _originalFrame->release();
    if (_displayedEvent) _displayedEvent->release();
}

void Animate::setAnimation(Animation* animation) {
    // Passing the animation already held returns before computeSplitTimes, so the existing split
    // times stay in use.
    if (animation == _animation) return;
    if (refuseNull(animation, "Animate::setAnimation", "animation")) return;
    assignRetained(_animation, animation);
    computeSplitTimes();
}

void Animate::computeSplitTimes() {
    const Vector<AnimationFrame*>& frames = _animation->getFrames();
    const float single = _animation->getDuration();
    const float totalUnits = _animation->getTotalDelayUnits();
    _splitTimes.clear();
    _splitTimes.reserve(frames.size());
    // Without time to spread over, every frame is due at once and the
    // animation ends on its last frame.
    if (!(single > 0.0f) || !(totalUnits > 0.0f)) {
        _splitTimes.assign(frames.size(), 0.0f);
        return;
    }
    const float unit = single / totalUnits;
    float accumulated = 0.0f;
    for (const AnimationFrame* frame : frames) {
        // A frame's split time is pushed before its own delay is added, so the first frame is due
        // at 0. With a 2 s loop and delay units 1, 2 and 1, unit is 0.5 s and the split times are
        // 0, 0.25 and 0.75.
        _splitTimes.push_back((accumulated * unit) / single);
        accumulated += frame->getDelayUnits();
    }
}

Sprite* Animate::sprite() const { return dynamic_cast<Sprite*>(_target); }

Animate* Animate::clone() const { return create(_animation->clone()); }

Animate* Animate::reverse() const {
    const Vector<AnimationFrame*>& frames = _animation->getFrames();
    Vector<AnimationFrame*> reversed;
    reversed.reserve(frames.size());
    // The reversed animation gets clones of the frames rather than the same objects. The walk ends
    // at the first null frame.
    for (auto it = frames.rbegin(); it != frames.rend() && *it; ++it) reversed.pushBack((*it)->clone());
    Animation* animation = Animation::create(reversed, _animation->getDelayPerUnit(), _animation->getLoops());
    animation->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(animation);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A frame kept by an earlier run is dropped before anything else is decided, so stop cannot
    // put it back on a different target.
    if (_originalFrame) {
        _originalFrame->release();
        _originalFrame = nullptr;
    }
    Sprite* shown = sprite();
    if (!shown) log("Animate: the target is not a sprite, nothing is shown");
    if (shown && _animation->getRestoreOriginalFrame()) {
        _originalFrame = shown->getSpriteFrame();
        if (_originalFrame) _originalFrame->retain();
    }
    _nextFrameIndex = 0;
    _loopsDone = 0;
}

void Animate::stop() {
    Sprite* shown = sprite();
    if (shown && _animation->getRestoreOriginalFrame() && _originalFrame) shown->setSpriteFrame(_originalFrame);
    ActionInterval::stop();
}

void Animate::update(float time) {
    Sprite* shown = sprite();
    if (!shown) return;
    // At the very end the loop arithmetic is skipped, so the last loop's
    // remaining frames are all shown instead of a new loop beginning.
    if (time < 1.0f) {
        // Scales overall progress to loops: with 2 loops, 0.6 becomes 1.2, which is loop 1 at
        // progress 0.2. The cursor then returns to frame 0, and the split times are compared with
        // 0.2.
        time *= static_cast<float>(_animation->getLoops());
        // An eased time can lie far below 0, where no loop has begun.
        const auto loopNumber = time > 0.0f ? static_cast<unsigned int>(time) : 0u;
        if (loopNumber > _loopsDone) {
            _nextFrameIndex = 0;
            ++_loopsDone;
        }
        time = remainderOf(time, 1.0f);
    }
    const Vector<AnimationFrame*>& frames = _animation->getFrames();
    // Split times are computed only in setAnimation, so the shorter of the two lists bounds the
    // index.
    const auto count = static_cast<int>(std::min(frames.size(), _splitTimes.size()));
    // One long step can pass several split times; the frames in between are still set and
    // announced in order.
    for (int i = _nextFrameIndex; i < count; ++i) {
        if (_splitTimes[i] > time) break;
        AnimationFrame* frame = frames.at(i);
        shown->setSpriteFrame(frame->getSpriteFrame());
        if (!frame->getUserInfo().empty()) announce(shown, frame->getUserInfo());
        _nextFrameIndex = i + 1;
    }
}

void Animate::announce(Sprite* target, const ValueMap& userInfo) {
    if (!_displayedEvent) _displayedEvent = new EventCustom(kFrameDisplayedEvent);
    _displayedInfo.target = target;
    // Points into the frame's own map without copying it, and the next announcement overwrites it,
    // so a listener must copy what it wants to keep.
    _displayedInfo.userInfo = &userInfo;
    _displayedEvent->setUserData(&_displayedInfo);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(_displayedEvent);
}

}  // namespace brim
