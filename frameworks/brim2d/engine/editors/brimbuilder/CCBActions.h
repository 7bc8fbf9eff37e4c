#pragma once

#include <string>

#include "2d/Node.h"
#include "2d/actions/Action.h"
#include "2d/actions/EaseActions.h"

namespace brim {

class SpriteFrame;

/**
 * Turns one rotation of the target to an angle, the long way if need be:
 * the editor's keyframes are never wrapped to the shorter turn. The skew
 * rotations bind to the node without the interval's own start.
 */
template <typename Self, float (Node::*Get)() const, void (Node::*Set)(float), bool kIntervalStart>
class CCBRotation : public ActionInterval {
public:
    static Self* create(float duration, float angle)
    {
        auto* action = new Self();
        action->_dstAngle = angle;
        if (!action->initWithDuration(duration)) {
            delete action;
            return nullptr;
        }
        action->autorelease();
        return action;
    }

    ActionInterval* reverse() const override { return nullptr; }
    ActionInterval* clone() const override { return create(_duration, _dstAngle); }
    void startWithTarget(Node* target) override
    {
        if (kIntervalStart) {
            ActionInterval::startWithTarget(target);
        } else {
            _originalTarget = target;
            _target = target;
            _elapsed = 0.0f;
            _firstTick = true;
        }
        _startAngle = (target->*Get)();
        _diffAngle = _dstAngle - _startAngle;
    }
    void update(float time) override { (_target->*Set)(_startAngle + _diffAngle * time); }

protected:
    float _startAngle = 0.0f;
    float _dstAngle = 0.0f;
    float _diffAngle = 0.0f;
};

class CCBRotateTo : public CCBRotation<CCBRotateTo, &Node::getRotation, &Node::setRotation, true> {};
class CCBRotateXTo : public CCBRotation<CCBRotateXTo, &Node::getRotationSkewX, &Node::setRotationSkewX, false> {};
class CCBRotateYTo : public CCBRotation<CCBRotateYTo, &Node::getRotationSkewY, &Node::setRotationSkewY, false> {};

/** Shows a frame on the target sprite; a target that is no sprite is left alone. */
class CCBSetSpriteFrame : public ActionInstant {
public:
    static CCBSetSpriteFrame* create(SpriteFrame* spriteFrame);
    ~CCBSetSpriteFrame() override;

    CCBSetSpriteFrame* reverse() const override { return clone(); }
    CCBSetSpriteFrame* clone() const override { return create(_spriteFrame); }
    void update(float time) override;

protected:
    SpriteFrame* _spriteFrame = nullptr;  // retained
};

/**
 * Plays a sound effect once. The file's pitch, pan and gain are kept but the
 * effect plays at pitch 1, pan 0 and gain 1, as the editor previews it.
 */
class CCBSoundEffect : public ActionInstant {
public:
    static CCBSoundEffect* create(const std::string& soundFile, float pitch, float pan, float gain);

    CCBSoundEffect* reverse() const override { return clone(); }
    CCBSoundEffect* clone() const override { return create(_soundFile, _pitch, _pan, _gain); }
    void update(float time) override;

    const std::string& getSoundFile() const { return _soundFile; }

protected:
    std::string _soundFile;
    float _pitch = 1.0f;
    float _pan = 0.0f;
    float _gain = 1.0f;
};

/** A segment that jumps to its end value at its first update. */
class CCBEaseInstant : public ActionEase {
public:
    static CCBEaseInstant* create(ActionInterval* action);

    CCBEaseInstant* reverse() const override;
    // The inner action is shared, not copied.
    CCBEaseInstant* clone() const override { return create(_innerAction); }
    void update(float time) override;
};

}  // namespace brim
