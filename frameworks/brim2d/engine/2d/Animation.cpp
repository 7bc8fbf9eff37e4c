/*
 * Builds animations out of reference-counted frames and keeps the sum of their delay units, from
 * which the duration is worked out. The create functions make an object, run the matching init and
 * hand it to the autorelease pool, so a caller that wants to keep it must retain it. Frames made
 * from files, textures or sprite frames all pass through addSpriteFrame, which adds to the list
 * and the sum together. Ready-made animation frames are stored as a list instead, and their units
 * are summed afterwards.
 */
#include "2d/Animation.h"

#include "2d/SpriteFrame.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace brim {

// AnimationFrame --------------------------------------------------------------

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    auto* frame = new AnimationFrame();
    frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo);
    frame->autorelease();
    return frame;
}

// Gives up the reference taken in setSpriteFrame; a frame that was never set is null and needs no
// release.
AnimationFrame::~AnimationFrame()
{
    if (_spriteFrame) {
        _spriteFrame->release();
    }
}

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    setSpriteFrame(spriteFrame);
    _delayUnits = delayUnits;
    _userInfo = userInfo;
    return true;
}

// Retains before releasing, so setting the frame already held works even when this object is its
// only owner: the count goes 1, 2, 1. The other order would destroy the frame before it was
// retained.
void AnimationFrame::setSpriteFrame(SpriteFrame* frame)
{
    if (frame) {
        frame->retain();
    }
    if (_spriteFrame) {
        _spriteFrame->release();
    }
    _spriteFrame = frame;
}

AnimationFrame* AnimationFrame::clone() const
{
    return create(_spriteFrame ? _spriteFrame->clone() : nullptr, _delayUnits, _userInfo);
}

// Animation -------------------------------------------------------------------

Animation* Animation::create()
{
    auto* animation = new Animation();
    animation->init();
    animation->autorelease();
    return animation;
}

Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops)
{
    auto* animation = new Animation();
    animation->initWithAnimationFrames(frames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay, unsigned int loops)
{
    auto* animation = new Animation();
    animation->initWithSpriteFrames(frames, delay, loops);
    animation->autorelease();
    return animation;
}

// Leaves an empty animation that plays once; the loop count would otherwise keep its field default
// of 0.
bool Animation::init()
{
    return initWithSpriteFrames(Vector<SpriteFrame*>(), 0.0f, 1);
}

// Each frame counts as one unit, so the delay is the time per frame: four frames at 0.25 s last 1
// s.
bool Animation::initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay, unsigned int loops)
{
    _delayPerUnit = delay;
    _loops = loops;
    for (SpriteFrame* frame : frames) {
        addSpriteFrame(frame);
    }
    return true;
}

bool Animation::initWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit,
                                        unsigned int loops)
{
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    setFrames(frames);
    // setFrames does not touch the sum, so it is built here. Frames of 1, 2 and 1 units at 0.1 s a
    // unit give 4 units and 0.4 s.
    for (const AnimationFrame* frame : _frames) {
        _totalDelayUnits += frame->getDelayUnits();
    }
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    _frames.pushBack(AnimationFrame::create(frame, 1.0f, ValueMap()));
    _totalDelayUnits += 1.0f;
}

bool Animation::addSpriteFrameWithFile(const std::string& filename)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) {
        log("Animation: could not load \"%s\"; no frame is added", filename.c_str());
        return false;
    }
    // The size is in points, as the frame's rectangle must be, so the rectangle covers the whole
    // image at any content scale.
    const Size size = texture->getContentSize();
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height)));
    return true;
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect)
{
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

// Goes through create, so the copy sums the units its frames have now. The restore flag is not a
// parameter of create and has to be carried over separately.
Animation* Animation::clone() const
{
    Animation* copy = create(_frames, _delayPerUnit, _loops);
    copy->setRestoreOriginalFrame(_restoreOriginalFrame);
    return copy;
}

}  // namespace brim
