#pragma once

#include <string>

#include "2d/actions/Action.h"
#include "2d/actions/EaseActions.h"

namespace brim {

class SpriteFrame;

/** Turns the rotation to an angle the long way if need be: the editor's keyframes are never wrapped. */
class CCBRotateTo : public ActionInterval {
public:
    static CCBRotateTo* create(float duration, float angle);
    bool initWithDuration(float duration, float angle);

    CCBRotateTo* reverse() const override { return nullptr; }
    CCBRotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    float _startAngle = 0.0f;
    float _dstAngle = 0.0f;
    float _diffAngle = 0.0f;
};

/** As CCBRotateTo, on the rotation skew x. */
class CCBRotateXTo : public ActionInterval {
public:
    static CCBRotateXTo* create(float duration, float angle);
    bool initWithDuration(float duration, float angle);

    CCBRotateXTo* reverse() const override { return nullptr; }
    CCBRotateXTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    float _startAngle = 0.0f;
    float _dstAngle = 0.0f;
    float _diffAngle = 0.0f;
};

/** As CCBRotateTo, on the rotation skew y. */
class CCBRotateYTo : public ActionInterval {
public:
    static CCBRotateYTo* create(float duration, float angle);
    bool initWithDuration(float duration, float angle);

    CCBRotateYTo* reverse() const override { return nullptr; }
    CCBRotateYTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    float _startAngle = 0.0f;
    float _dstAngle = 0.0f;
    float _diffAngle = 0.0f;
};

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
