#pragma once

#include <vector>

#include "2d/actions/Action.h"
#include "foundation/Value.h"

namespace brim {

class Animation;
class EventCustom;
class Sprite;
class SpriteFrame;

/**
 * Plays the frames of an Animation on a Sprite, each for its delay units,
 * the animation's number of loops, optionally putting the sprite's own
 * frame back on stop. Every shown frame that carries user information is
 * announced with the custom event "CCAnimationFrameDisplayedNotification",
 * whose user data points to a FrameDisplayedInfo valid during the dispatch.
 * On a node that is not a Sprite it does nothing.
 */
class Animate : public ActionInterval {
public:
    static constexpr const char* kFrameDisplayedEvent = "CCAnimationFrameDisplayedNotification";

    struct FrameDisplayedInfo {
        Node* target = nullptr;
        const ValueMap* userInfo = nullptr;
    };

    /** Null, with a log line, for a null animation. */
    static Animate* create(Animation* animation);
    bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return _animation; }
    /**
     * Plays another animation from the next frame on. The duration stays as
     * it was; the frames' split times follow the new animation.
     */
    void setAnimation(Animation* animation);

    Animate* clone() const override;
    /** The frames in reverse order, with the same delay, loops and restore flag. */
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    ~Animate() override;

protected:
    Animate() = default;

    /** Per frame, the progress within one loop at which it shows. */
    void computeSplitTimes();
    Sprite* sprite() const;
    void announce(Sprite* target, const ValueMap& userInfo);

    std::vector<float> _splitTimes;
    int _nextFrameIndex = 0;
    SpriteFrame* _originalFrame = nullptr;  // retained while held
    unsigned int _loopsDone = 0;
    Animation* _animation = nullptr;        // retained
    EventCustom* _displayedEvent = nullptr;  // owned, made on first use
    FrameDisplayedInfo _displayedInfo;
};

}  // namespace brim
