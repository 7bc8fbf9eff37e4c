/*
 * Draws the switch by placing its images, labels and thumb from one number, _sliderXPosition.
 * Dragging, direct setting and the tween all pass through setSliderXPosition, which clamps the
 * offset and calls needsLayout to reposition everything. needsLayout uses the three sprites, the
 * mask texture and the stencil without null checks, so initialisation stores them all before its
 * first call.
 */
#include "extensions/ControlSwitchSprite.h"

#include <algorithm>

#include "2d/ClippingNode.h"
#include "2d/labels/Label.h"
#include "extensions/ControlSupport.h"
#include "foundation/Macros.h"
#include "renderer/Texture2D.h"

namespace brim {
namespace extension {

namespace {

// The mask's nearly transparent edge does not show the strip.
constexpr float kMaskAlphaThreshold = 0.1f;

}  // namespace

ControlSwitchSprite* ControlSwitchSprite::create(Sprite* mask, Sprite* onSprite, Sprite* offSprite,
                                                 Sprite* thumbSprite, Label* onLabel, Label* offLabel) {
    return autoreleasedIfInitialised(new (std::nothrow) ControlSwitchSprite(), [&](ControlSwitchSprite* s) {
        return s->initWithMaskSprite(mask, onSprite, offSprite, thumbSprite, onLabel, offLabel);
    });
}

ControlSwitchSprite::~ControlSwitchSprite() {
    BRIM_SAFE_RELEASE(_onSprite);
    BRIM_SAFE_RELEASE(_offSprite);
    BRIM_SAFE_RELEASE(_thumbSprite);
    BRIM_SAFE_RELEASE(_onLabel);
    BRIM_SAFE_RELEASE(_offLabel);
    BRIM_SAFE_RELEASE(_maskTexture);
    BRIM_SAFE_RELEASE(_clipperStencil);
}

bool ControlSwitchSprite::initWithMaskSprite(Sprite* mask, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                                             Label* onLabel, Label* offLabel) {
    // Only the mask's texture is used from here on; the mask sprite itself is neither kept nor
    // added as a child.
    if (!mask || !mask->getTexture() || !onSprite || !offSprite || !thumbSprite) return false;
    if (!Sprite::initWithTexture(mask->getTexture())) return false;
    _onPosition = 0.0f;
    // Puts the thumb's left edge at x = 0 when off. With an on image 74 wide and a thumb 40 wide
    // this is 20 - 74 = -54, and the thumb's centre lands at 74 - 54 = 20.
    _offPosition = thumbSprite->getContentSize().width * 0.5f - onSprite->getContentSize().width;
    // Set directly, since setSliderXPosition would lay out parts that are not stored yet.
    _sliderXPosition = _onPosition;
    setOnSprite(onSprite);
    setOffSprite(offSprite);
    setThumbSprite(thumbSprite);
    setOnLabel(onLabel);
    setOffLabel(offLabel);

    Sprite* stencil = Sprite::createWithTexture(mask->getTexture());
    ClippingNode* clipper = ClippingNode::create(stencil);
    if (!stencil || !clipper) return false;
    // Kept apart from the clipper because needsLayout has to position it.
    assignRetained(_clipperStencil, stencil);
    clipper->setAlphaThreshold(kMaskAlphaThreshold);
    clipper->addChild(onSprite);
    clipper->addChild(offSprite);
    if (onLabel) clipper->addChild(onLabel);
    if (offLabel) clipper->addChild(offLabel);
    // Added last so that it is drawn over both images and their labels.
    clipper->addChild(thumbSprite);
    addChild(clipper);

    setMaskTexture(mask->getTexture());
    setContentSize(_maskTexture->getContentSize());
    needsLayout();
    return true;
}

void ControlSwitchSprite::setSliderXPosition(float position) {
    // With an off position of -54 and an on position of 0, -70 becomes -54 and 12 becomes 0.
    _sliderXPosition = std::min(std::max(position, _offPosition), _onPosition);
    needsLayout();
}

void ControlSwitchSprite::updateTweenAction(float value, const std::string&) {
    setSliderXPosition(value);
}

void ControlSwitchSprite::needsLayout() {
    const float x = _sliderXPosition;
    const Size on = _onSprite->getContentSize();
    const Size off = _offSprite->getContentSize();
    const Size mask = _maskTexture->getContentSize();
    const float thumbWidth = _thumbSprite->getContentSize().width;
    _onSprite->setPosition(Vec2(on.width * 0.5f + x, on.height * 0.5f));
    _offSprite->setPosition(Vec2(on.width + off.width * 0.5f + x, off.height * 0.5f));
    // The thumb is centred on the seam between the two images. With both images 74 wide and an
    // offset of -54, the on image is centred at -17, the off image at 57 and the thumb at 20.
    _thumbSprite->setPosition(Vec2(on.width + x, mask.height * 0.5f));
    _clipperStencil->setPosition(Vec2(mask.width * 0.5f, mask.height * 0.5f));
    if (_onLabel) {
        _onLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Shifted left, away from the thumb on the seam; the off label is shifted right by the
        // same amount. A thumb 60 wide gives 10.
        _onLabel->setPosition(Vec2(_onSprite->getPositionX() - thumbWidth / 6.0f, on.height * 0.5f));
    }
    if (_offLabel) {
        _offLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        _offLabel->setPosition(Vec2(_offSprite->getPositionX() + thumbWidth / 6.0f, off.height * 0.5f));
    }
    setFlippedY(true);
}

void ControlSwitchSprite::setMaskTexture(Texture2D* texture) {
    // The content size stays as it was; the next needsLayout takes the vertical centre of the
    // thumb and the stencil from the new texture.
    assignRetained(_maskTexture, texture);
}

void ControlSwitchSprite::setOnSprite(Sprite* sprite) {
    assignRetained(_onSprite, sprite);
}

void ControlSwitchSprite::setOffSprite(Sprite* sprite) {
    assignRetained(_offSprite, sprite);
}

void ControlSwitchSprite::setThumbSprite(Sprite* sprite) {
    assignRetained(_thumbSprite, sprite);
}

void ControlSwitchSprite::setOnLabel(Label* label) {
    // Null is accepted, and needsLayout then skips the label.
    assignRetained(_onLabel, label);
}

void ControlSwitchSprite::setOffLabel(Label* label) {
    assignRetained(_offLabel, label);
}

}  // namespace extension
}  // namespace brim
