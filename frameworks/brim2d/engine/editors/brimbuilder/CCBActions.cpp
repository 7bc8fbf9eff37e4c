/*
 * Implements the instant actions and the jump easing that keyframe animations are built from. Each
 * create hands back an autoreleased object, so a caller that wants to keep one must retain it or
 * give it to something that does.
 */
#include "editors/brimbuilder/CCBActions.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "audio/SimpleAudioEngine.h"

namespace brim {

namespace {

template <typename T>
T* autoreleasedOrNull(T* action, bool initialised)
{
    // Nobody else holds a reference yet, so a failed object can be deleted directly.
    if (!initialised) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

}  // namespace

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

// Progress counts as complete from time 0 on: 0.0 and 0.3 both give 1.0, and just a negative time
// gives the start value.
void CCBEaseInstant::update(float time) { _innerAction->update(time < 0.0f ? 0.0f : 1.0f); }

}  // namespace brim
