/*
 * Maps a point on a disc to a saturation and a brightness, and back again. A touch inside the disc
 * moves the handle, the colour is read from a square box within the disc's image, and then
 * listeners are told. updateDraggerWithHSV runs the mapping the other way and finishes in the same
 * updateSliderPosition, so the stored values are recomputed from the handle's point, without an
 * event. The sprites belong to the target node and are not retained here.
 */
#include "extensions/ControlSaturationBrightnessPicker.h"

#include <algorithm>
#include <cmath>

#include "2d/Sprite.h"
#include "extensions/ControlSupport.h"
#include "foundation/Log.h"

namespace brim {
namespace extension {

namespace {

// Where the saturation/brightness box starts inside the disc's image.
constexpr int kBoxPosition = 35;

}  // namespace

ControlSaturationBrightnessPicker* ControlSaturationBrightnessPicker::create(Node* target, Vec2 pos) {
    return autoreleasedIfInitialised(new (std::nothrow) ControlSaturationBrightnessPicker(),
                                     [&](ControlSaturationBrightnessPicker* p) {
                                         return p->initWithTargetAndPos(target, pos);
                                     });
}

ControlSaturationBrightnessPicker::~ControlSaturationBrightnessPicker() {
    removeAllChildrenWithCleanup(true);
    _background = _overlay = _shadow = _slider = nullptr;
}

bool ControlSaturationBrightnessPicker::initWithTargetAndPos(Node* target, Vec2 pos) {
    if (!Control::init()) return false;
    if (!target) return false;
    _background = ControlUtils::addSpriteToTargetWithPosAndAnchor("colourPickerBackground.png", target, pos, Vec2::ZERO);
    _overlay = ControlUtils::addSpriteToTargetWithPosAndAnchor("colourPickerOverlay.png", target, pos, Vec2::ZERO);
    _shadow = ControlUtils::addSpriteToTargetWithPosAndAnchor("colourPickerShadow.png", target, pos, Vec2::ZERO);
    _slider = ControlUtils::addSpriteToTargetWithPosAndAnchor("colourPicker.png", target, pos, Vec2(0.5f, 0.5f));
    if (!_background || !_overlay || !_shadow || !_slider) {
        log("ControlSaturationBrightnessPicker: the sprite sheet lacks one of its disc frames");
        removeFromTarget({_background, _overlay, _shadow, _slider});
        // The fields hold no references of their own, so they must not outlive the sprites'
        // removal. Null fields also make the later methods return early.
        _background = _overlay = _shadow = _slider = nullptr;
        return false;
    }
    _startPos = pos;
    _boxPos = kBoxPosition;
    // Half the image's width, with any fraction dropped: a width of 175 gives 87.
    _boxSize = int(_background->getContentSize().width / 2);
    return true;
}

void ControlSaturationBrightnessPicker::updateWithHSV(const HSV& hsv) {
    if (!_background) return;
    const RGBA hue = ControlUtils::RGBfromHSV(HSV{hsv.h, 1.0, 1.0});
    // The casts cut off the fraction, so a channel of 0.5 becomes 127.
    _background->setColor(Color3B(uint8_t(hue.r * 255), uint8_t(hue.g * 255), uint8_t(hue.b * 255)));
}

void ControlSaturationBrightnessPicker::updateDraggerWithHSV(const HSV& hsv) {
    // Saturation runs from right to left: full saturation is the box's left edge. With a box of
    // 100, a saturation of 0.25 lands 75 from that edge, and updateSliderPosition reads 1 - 75/100
    // back from it.
    const Vec2 point(_startPos.x + float(_boxPos) + float(_boxSize) * float(1.0 - hsv.s),
                     _startPos.y + float(_boxPos) + float(_boxSize) * float(hsv.v));
    updateSliderPosition(point);
}

Vec2 ControlSaturationBrightnessPicker::discCentre() const {
    const Size size = _background->getBoundingBox().size;
    return Vec2(_startPos.x + size.width * 0.5f, _startPos.y + size.height * 0.5f);
}

float ControlSaturationBrightnessPicker::discRadius() const {
    return _background->getBoundingBox().size.width * 0.5f;
}

void ControlSaturationBrightnessPicker::updateSliderPosition(Vec2 location) {
    if (!_background || !_slider) return;
    const Vec2 centre = discCentre();
    const float radius = discRadius();
    const Vec2 offset = location - centre;
    const float distance = offset.length();
    // The handle never leaves the disc.
    if (distance > radius) location = centre + offset * (radius / distance);
    _slider->setPosition(location);

    // Avoids dividing by zero when the image is less than two units wide; the handle has moved by
    // now, but the stored colour stays as it was.
    if (_boxSize <= 0) return;
    // The box is one pixel narrower on the saturation side.
    const float left = _startPos.x + float(_boxPos);
    // Only the point used for reading is clamped to the box. The handle keeps its place on the
    // disc, so it can stand outside the box while the colour stays at the box's edge.
    const float bottom = _startPos.y + float(_boxPos);
    const float x = std::clamp(location.x, left, left + float(_boxSize) - 1.0f);
    const float y = std::clamp(location.y, bottom, bottom + float(_boxSize));
    // With a box of 100, x reaches at most 99 from the left edge, so the saturation runs from 1
    // down to 0.01 and never to 0, while the brightness covers 0 to 1 in full.
    _saturation = 1.0f - std::fabs((left - x) / float(_boxSize));
    _brightness = std::fabs((bottom - y) / float(_boxSize));
}

bool ControlSaturationBrightnessPicker::checkSliderPosition(Vec2 location) {
    if (!_background) return false;
    // A point exactly on the rim still counts as inside.
    if (location.distance(discCentre()) > discRadius()) return false;
    updateSliderPosition(location);
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
    return true;
}

void ControlSaturationBrightnessPicker::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_slider) _slider->setOpacity(enabled ? 255 : 128);
}

bool ControlSaturationBrightnessPicker::onTouchBegan(Touch* touch, Event*) {
    if (!isEnabled() || !isVisible()) return false;
    return checkSliderPosition(getTouchLocation(touch));
}

// A drag that leaves the disc is ignored rather than pulled to the rim; the handle follows again
// once the touch is back inside.
void ControlSaturationBrightnessPicker::onTouchMoved(Touch* touch, Event*) {
    checkSliderPosition(getTouchLocation(touch));
}

}  // namespace extension
}  // namespace brim
