/*
 * Lets a thumb be dragged along a horizontal track to choose a value in a range. A touch is
 * converted to the slider's space, limited to the track's width and turned into a value by
 * valueForLocation; setValue then clamps it, lays out the sprites and sends VALUE_CHANGED. The
 * background's content width is the scale for both directions, from touch to value and from value
 * to thumb. Two thumbs share one position, and a touch swaps which of them is visible. The range
 * limits every value set, while the allowed bounds limit only values that come from a location.
 */
#include "extensions/ControlSlider.h"

#include <algorithm>

#include "2d/Sprite.h"
#include "extensions/ControlSupport.h"
#include "extensions/ControlUtils.h"
#include "foundation/Log.h"
#include "foundation/Macros.h"

namespace brim {
namespace extension {

ControlSlider::ControlSlider() = default;

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb) {
    return autoreleasedIfInitialised(new (std::nothrow) ControlSlider(), [&](ControlSlider* s) {
        return s->initWithSprites(background, progress, thumb, selectedThumb);
    });
}

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, Sprite* thumb) {
    return autoreleasedIfInitialised(new (std::nothrow) ControlSlider(), [&](ControlSlider* s) {
        return s->initWithSprites(background, progress, thumb);
    });
}

ControlSlider* ControlSlider::create(const std::string& background, const std::string& progress,
                                     const std::string& thumb, const std::string& selectedThumb) {
    Sprite* backgroundSprite = loadControlSprite(background, "ControlSlider");
    Sprite* progressSprite = loadControlSprite(progress, "ControlSlider");
    Sprite* thumbSprite = loadControlSprite(thumb, "ControlSlider");
    Sprite* selectedSprite = loadControlSprite(selectedThumb, "ControlSlider");
    // Tested after all four loads, so each image is tried even if an earlier one failed.
    if (!backgroundSprite || !progressSprite || !thumbSprite || !selectedSprite) return nullptr;
    return create(backgroundSprite, progressSprite, thumbSprite, selectedSprite);
}

ControlSlider* ControlSlider::create(const std::string& background, const std::string& progress,
                                     const std::string& thumb) {
    Sprite* backgroundSprite = loadControlSprite(background, "ControlSlider");
    Sprite* progressSprite = loadControlSprite(progress, "ControlSlider");
    Sprite* thumbSprite = loadControlSprite(thumb, "ControlSlider");
    if (!backgroundSprite || !progressSprite || !thumbSprite) return nullptr;
    return create(backgroundSprite, progressSprite, thumbSprite);
}

ControlSlider::~ControlSlider() {
    BRIM_SAFE_RELEASE(_thumbSprite);
    BRIM_SAFE_RELEASE(_selectedThumbSprite);
    BRIM_SAFE_RELEASE(_progressSprite);
    BRIM_SAFE_RELEASE(_backgroundSprite);
}

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb) {
    // Without a thumb there is no texture to copy, so the call is handed on just to be refused and
    // logged in one place.
    if (!thumb) return initWithSprites(background, progress, thumb, nullptr);
    // The pressed thumb is a second sprite showing the same part of the same texture, tinted grey.
    // If it cannot be made, null goes on to the four-sprite version, which refuses it.
    Sprite* selected = Sprite::createWithTexture(thumb->getTexture(), thumb->getTextureRect(), false);
    if (selected) selected->setColor(kPressedGrey);
    return initWithSprites(background, progress, thumb, selected);
}

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb) {
    if (!background || !progress || !thumb || !selectedThumb) {
        log("ControlSlider: a background, a progress, a thumb and a selected thumb sprite are needed");
        return false;
    }
    if (!Control::init()) return false;
    ignoreAnchorPointForPosition(false);
    setBackgroundSprite(background);
    setProgressSprite(progress);
    setThumbSprite(thumb);
    setSelectedThumbSprite(selectedThumb);

    // Measured before the sprites are moved, so the size depends on the positions they arrive
    // with. A background of 200 by 20 and a thumb of 30 by 40 centred on the same point give 200
    // by 40.
    const Rect bounds = ControlUtils::RectUnion(background->getBoundingBox(), thumb->getBoundingBox());
    setContentSize(bounds.size);
    const float middle = _contentSize.height * 0.5f;
    background->setAnchorPoint(Vec2(0.5f, 0.5f));
    background->setPosition(Vec2(_contentSize.width * 0.5f, middle));
    addChild(background);
    // Anchored at its left end, so that end stays put when needsLayout changes the width shown.
    progress->setAnchorPoint(Vec2(0.0f, 0.5f));
    progress->setPosition(Vec2(0.0f, middle));
    addChild(progress);
    thumb->setPosition(Vec2(0.0f, middle));
    addChild(thumb);
    selectedThumb->setPosition(Vec2(0.0f, middle));
    // Hidden until sliderBegan swaps it with the normal thumb.
    selectedThumb->setVisible(false);
    addChild(selectedThumb);

    // The allowed bounds start as the range: a new slider can be dragged
    // over all of it.
    _minimumValue = _minimumAllowedValue = 0.0f;
    _maximumValue = _maximumAllowedValue = 1.0f;
    // Comes last because it needs the range to clamp to and all four sprites for the layout. It
    // also sends VALUE_CHANGED during initialisation.
    setValue(_minimumValue);
    return true;
}

// --- value ---------------------------------------------------------------------------------

void ControlSlider::setValue(float value) {
    // Clamps to the range only; the allowed bounds are not looked at here. A value that is not a
    // number ends up as the minimum.
    _value = std::max(_minimumValue, std::min(value, _maximumValue));
    // Laid out before the event goes out, so a listener finds the thumb already at the new value.
    needsLayout();
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSlider::setMinimumValue(float value) {
    // The lower allowed bound is reset along with the minimum, so a tighter bound has to be set
    // again after this call.
    _minimumValue = _minimumAllowedValue = value;
    if (_minimumValue >= _maximumValue) _maximumValue = _minimumValue + 1.0f;
    setValue(_value);
}

void ControlSlider::setMaximumValue(float value) {
    // Resets the upper allowed bound in the same way.
    _maximumValue = _maximumAllowedValue = value;
    if (_maximumValue <= _minimumValue) _minimumValue = _maximumValue - 1.0f;
    setValue(_value);
}

float ControlSlider::valueForLocation(Vec2 location) const {
    const float width = _backgroundSprite ? _backgroundSprite->getContentSize().width : 0.0f;
    // On a track 200 wide with a range of 0 to 10, x = 50 is a share of 0.25 and gives 2.5. The
    // share is not limited here: touches arrive already limited by locationFromTouch, and the last
    // line bounds the result. A missing or zero-width background yields the minimum before those
    // bounds.
    const float share = width > 0.0f ? location.x / width : 0.0f;
    const float value = _minimumValue + share * (_maximumValue - _minimumValue);
    return std::max(std::min(value, _maximumAllowedValue), _minimumAllowedValue);
}

// --- sprites -------------------------------------------------------------------------------

void ControlSlider::setThumbSprite(Sprite* sprite) {
    assignRetained(_thumbSprite, sprite);
}

void ControlSlider::setSelectedThumbSprite(Sprite* sprite) {
    assignRetained(_selectedThumbSprite, sprite);
}

void ControlSlider::setProgressSprite(Sprite* sprite) {
    assignRetained(_progressSprite, sprite);
}

void ControlSlider::setBackgroundSprite(Sprite* sprite) {
    assignRetained(_backgroundSprite, sprite);
}

void ControlSlider::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_thumbSprite) _thumbSprite->setOpacity(enabled ? 255 : 128);
}

// Derives every position from the value, the range and the background's width, so it can be
// repeated without drift. It does nothing until all four sprites are set.
void ControlSlider::needsLayout() {
    if (!_thumbSprite || !_selectedThumbSprite || !_progressSprite || !_backgroundSprite) return;
    const float range = _maximumValue - _minimumValue;
    // A zero range (possible where v + 1 == v) shows the value at the start.
    const float share = range != 0.0f ? (_value - _minimumValue) / range : 0.0f;
    const float width = _backgroundSprite->getContentSize().width;
    // Only x follows the value; the height given at initialisation is kept, and both thumbs get
    // the same point so that swapping them shows no jump.
    const Vec2 thumbAt(share * width, _thumbSprite->getPositionY());
    _thumbSprite->setPosition(thumbAt);
    _selectedThumbSprite->setPosition(thumbAt);

    Rect shown = _progressSprite->getTextureRect();
    // The progress is cropped, not stretched: the rectangle keeps its origin and shows a strip as
    // wide as the thumb has travelled, for example 50 at a share of 0.25 on a track of 200.
    shown.size.width = share * width;
    _progressSprite->setTextureRect(shown, _progressSprite->isTextureRectRotated(), shown.size);
}

// --- touches -------------------------------------------------------------------------------

bool ControlSlider::isTouchInside(Touch* touch) {
    // The bounding box is in the parent's space, so the touch has to be converted to that space
    // and not to the slider's own.
    const Vec2 location = _parent ? _parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    Rect box = getBoundingBox();
    const float thumbWidth = _thumbSprite ? _thumbSprite->getContentSize().width : 0.0f;
    // The thumb is centred on the value's point and sticks out by half its width at either end. A
    // thumb 30 wide widens the box by 15 on each side, so it can still be grabbed at the minimum
    // and maximum.
    box.origin.x -= thumbWidth * 0.5f;
    box.size.width += thumbWidth;
    return box.containsPoint(location);
}

Vec2 ControlSlider::locationFromTouch(Touch* touch) {
    Vec2 location = getTouchLocation(touch);
    const float width = _backgroundSprite ? _backgroundSprite->getContentSize().width : 0.0f;
    // Touches beyond an end count as that end, including those in the margin that isTouchInside
    // adds.
    location.x = std::max(0.0f, std::min(location.x, width));
    return location;
}

bool ControlSlider::onTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible()) return false;
    sliderBegan(locationFromTouch(touch));
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch, Event*) {
    sliderMoved(locationFromTouch(touch));
}

void ControlSlider::onTouchEnded(Touch*, Event*) {
    // sliderEnded ignores its argument and uses the thumb's position, so any point will do.
    sliderEnded(Vec2::ZERO);
}

void ControlSlider::sliderBegan(Vec2 location) {
    setSelected(true);
    // A slider made without its init has no thumbs to swap.
    if (_thumbSprite && _selectedThumbSprite) {
        _thumbSprite->setVisible(false);
        _selectedThumbSprite->setVisible(true);
    }
    // The value jumps to the touched point at once, so a tap on the track is enough to set it.
    setValue(valueForLocation(location));
}

void ControlSlider::sliderMoved(Vec2 location) {
    setValue(valueForLocation(location));
}

void ControlSlider::sliderEnded(Vec2) {
    if (_thumbSprite && _selectedThumbSprite) {
        // Reads the value back from where the last layout left the thumb and so sends one more
        // VALUE_CHANGED as the drag ends. The selected state must still be set here, which is why
        // it is cleared last; ending a slider that is not being dragged sends nothing.
        if (isSelected()) setValue(valueForLocation(_thumbSprite->getPosition()));
        _thumbSprite->setVisible(true);
        _selectedThumbSprite->setVisible(false);
    }
    setSelected(false);
}

}  // namespace extension
}  // namespace brim
