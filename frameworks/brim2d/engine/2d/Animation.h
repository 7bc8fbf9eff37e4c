#pragma once

#include <string>

#include "2d/SpriteFrame.h"
#include "foundation/Ref.h"
#include "foundation/Value.h"
#include "foundation/Vector.h"
#include "foundation/math/Geometry.h"

namespace brim {

class Texture2D;

/**
 * One step of an animation: a sprite frame shown for a number of delay
 * units, with an optional user-info dictionary that the animate action
 * sends out when the frame is shown.
 */
class AnimationFrame : public Ref, public Clonable {
public:
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    AnimationFrame() = default;
    ~AnimationFrame() override;
    AnimationFrame(const AnimationFrame&) = delete;
    AnimationFrame& operator=(const AnimationFrame&) = delete;

    bool initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    /** Retains the new frame, releases the old one. */
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float delayUnits) { _delayUnits = delayUnits; }
    const ValueMap& getUserInfo() const { return _userInfo; }
    ValueMap& getUserInfo() { return _userInfo; }
    void setUserInfo(const ValueMap& userInfo) { _userInfo = userInfo; }

    /** With a clone of the sprite frame, so the copy is independent. */
    AnimationFrame* clone() const override;

private:
    SpriteFrame* _spriteFrame = nullptr;
    float _delayUnits = 0.0f;
    ValueMap _userInfo;
};

/**
 * A sequence of animation frames with a delay per unit (seconds), a loop
 * count and whether the sprite's original frame comes back at the end.
 * Data only: the animate action plays it.
 */
class Animation : public Ref, public Clonable {
public:
    static Animation* create();
    /** Shares the frames (retained, not copied). */
    static Animation* create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops = 1);
    /** One delay unit a frame. */
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay = 0.0f,
                                             unsigned int loops = 1);

    Animation() = default;
    ~Animation() override = default;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    bool init();
    bool initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay, unsigned int loops);
    bool initWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops);

    /** Appended with one delay unit. */
    void addSpriteFrame(SpriteFrame* frame);
    /** The whole image; false, with nothing added, when the file does not load. */
    bool addSpriteFrameWithFile(const std::string& filename);
    /** The rect is in points. */
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    float getTotalDelayUnits() const { return _totalDelayUnits; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delayPerUnit) { _delayPerUnit = delayPerUnit; }
    /** Total delay units times the delay per unit. */
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    /** The total delay units keep their value. */
    void setFrames(const Vector<AnimationFrame*>& frames) { _frames = frames; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops; }

    /** Shares the animation frames with this one. */
    Animation* clone() const override;

private:
    float _totalDelayUnits = 0.0f;
    float _delayPerUnit = 0.0f;
    Vector<AnimationFrame*> _frames;
    bool _restoreOriginalFrame = false;
    unsigned int _loops = 0;
};

}  // namespace brim
