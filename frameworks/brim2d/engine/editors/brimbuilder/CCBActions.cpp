#include "editors/brimbuilder/CCBActions.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "audio/SimpleAudioEngine.h"

namespace brim {

namespace {

template <typename T>
T* autoreleasedOrNull(T* action, bool initialised)
{
    if (!initialised) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

// Binds an interval action to its node without the base's restart, as the
// skew rotations do: the clock and the first tick are reset here.
void bindWithoutBase(Action* action, Node* target, float* elapsed, bool* firstTick)
{
    action->setOriginalTarget(target);
    action->setTarget(target);
    *elapsed = 0.0f;
    *firstTick = true;
}

}  // namespace

CCBRotateTo* CCBRotateTo::create(float duration, float angle)
{
    auto* action = new CCBRotateTo();
    return autoreleasedOrNull(action, action->initWithDuration(duration, angle));
}

bool CCBRotateTo::initWithDuration(float duration, float angle)
{
    _dstAngle = angle;
    return ActionInterval::initWithDuration(duration);
}

CCBRotateTo* CCBRotateTo::clone() const { return create(_duration, _dstAngle); }

void CCBRotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startAngle = target->getRotation();
    _diffAngle = _dstAngle - _startAngle;
}

void CCBRotateTo::update(float time) { _target->setRotation(_startAngle + _diffAngle * time); }

CCBRotateXTo* CCBRotateXTo::create(float duration, float angle)
{
    auto* action = new CCBRotateXTo();
    return autoreleasedOrNull(action, action->initWithDuration(duration, angle));
}

bool CCBRotateXTo::initWithDuration(float duration, float angle)
{
    _dstAngle = angle;
    return ActionInterval::initWithDuration(duration);
}

CCBRotateXTo* CCBRotateXTo::clone() const { return create(_duration, _dstAngle); }

void CCBRotateXTo::startWithTarget(Node* target)
{
    bindWithoutBase(this, target, &_elapsed, &_firstTick);
    _startAngle = target->getRotationSkewX();
    _diffAngle = _dstAngle - _startAngle;
}

void CCBRotateXTo::update(float time) { _target->setRotationSkewX(_startAngle + _diffAngle * time); }

CCBRotateYTo* CCBRotateYTo::create(float duration, float angle)
{
    auto* action = new CCBRotateYTo();
    return autoreleasedOrNull(action, action->initWithDuration(duration, angle));
}

bool CCBRotateYTo::initWithDuration(float duration, float angle)
{
    _dstAngle = angle;
    return ActionInterval::initWithDuration(duration);
}

CCBRotateYTo* CCBRotateYTo::clone() const { return create(_duration, _dstAngle); }

void CCBRotateYTo::startWithTarget(Node* target)
{
    bindWithoutBase(this, target, &_elapsed, &_firstTick);
    _startAngle = target->getRotationSkewY();
    _diffAngle = _dstAngle - _startAngle;
}

void CCBRotateYTo::update(float time) { _target->setRotationSkewY(_startAngle + _diffAngle * time); }

CCBSetSpriteFrame* CCBSetSpriteFrame::create(SpriteFrame* spriteFrame)
{
    auto* action = new CCBSetSpriteFrame();
    assignRetained(action->_spriteFrame, spriteFrame);
    action->autorelease();
    return action;
}

CCBSetSpriteFrame::~CCBSetSpriteFrame() { assignRetained(_spriteFrame, static_cast<SpriteFrame*>(nullptr)); }

void CCBSetSpriteFrame::update(float)
{
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (sprite && _spriteFrame) sprite->setSpriteFrame(_spriteFrame);
}

CCBSoundEffect* CCBSoundEffect::create(const std::string& soundFile, float pitch, float pan, float gain)
{
    auto* action = new CCBSoundEffect();
    action->_soundFile = soundFile;
    action->_pitch = pitch;
    action->_pan = pan;
    action->_gain = gain;
    action->autorelease();
    return action;
}

void CCBSoundEffect::update(float)
{
    BrimAudio::SimpleAudioEngine::getInstance()->playEffect(_soundFile.c_str(), false, 1.0f, 0.0f, 1.0f);
}

CCBEaseInstant* CCBEaseInstant::create(ActionInterval* action)
{
    auto* ease = new CCBEaseInstant();
    return autoreleasedOrNull(ease, ease->initWithAction(action));
}

CCBEaseInstant* CCBEaseInstant::reverse() const { return create(_innerAction->reverse()); }

void CCBEaseInstant::update(float time) { _innerAction->update(time < 0.0f ? 0.0f : 1.0f); }

}  // namespace brim
