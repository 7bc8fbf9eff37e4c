/*
 * Turns a touch on a ring into a hue in degrees and keeps a handle sprite at the matching angle. A
 * touch passes the ring test, becomes an angle about the background's centre, goes through setHue,
 * and only then are listeners told. A hue set from code takes the same route from setHue on, but
 * sends no event. The hue and its percentage are two forms of one value, and setHuePercentage
 * writes both.
 */
#include "extensions/ControlHuePicker.h"

#include <cmath>

#include "2d/Sprite.h"
#include "extensions/ControlSupport.h"
#include "extensions/ControlUtils.h"
#include "foundation/Log.h"
#include "foundation/Macros.h"

namespace brim {
namespace extension {

namespace {

// The ring of the sheet's image, in the picker's space: it does not follow
// the start position.
const Vec2 kRingCentre(-10.0f, 0.0f);
constexpr float kRingInner = 59.0f;
constexpr float kRingOuter = 80.0f;
// How far inside the background's edge the handle runs.
constexpr float kHandleInset = 15.0f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;

}  // namespace

ControlHuePicker* ControlHuePicker::create(Node* target, Vec2 pos) {
    return autoreleasedIfInitialised(new (std::nothrow) ControlHuePicker(),
                                     [&](ControlHuePicker* p) { return p->initWithTargetAndPos(target, pos); });
}

ControlHuePicker::~ControlHuePicker() {
    removeAllChildrenWithCleanup(true);
    BRIM_SAFE_RELEASE(_background);
    BRIM_SAFE_RELEASE(_slider);
}

// Both sprites join the target before the check, so a failure has to take back whichever of them
// was added. The references kept in the fields are then left to the destructor.
bool ControlHuePicker::initWithTargetAndPos(Node* target, Vec2 pos) {
    if (!Control::init()) return false;
    if (!target) return false;
    setBackground(ControlUtils::addSpriteToTargetWithPosAndAnchor("huePickerBackground.png", target, pos, Vec2::ZERO));
    setSlider(ControlUtils::addSpriteToTargetWithPosAndAnchor("colourPicker.png", target, pos, Vec2(0.5f, 0.5f)));
    if (!_background || !_slider) {
        log("ControlHuePicker: the sprite frames \"huePickerBackground.png\" and \"colourPicker.png\" are needed");
        removeFromTarget({_background, _slider});
        return false;
    }
    _slider->setPosition(Vec2(pos.x, pos.y + _background->getBoundingBox().size.height * 0.5f));
    _startPos = pos;
    _hue = 0.0f;
    _huePercentage = 0.0f;
    return true;
}

void ControlHuePicker::setBackground(Sprite* background) {
    assignRetained(_background, background);
}

void ControlHuePicker::setSlider(Sprite* slider) {
    assignRetained(_slider, slider);
}

void ControlHuePicker::setHue(float hue) {
    _hue = hue;
    setHuePercentage(hue / 360.0f);
}

Vec2 ControlHuePicker::ringCentre() const {
    const Size size = _background->getBoundingBox().size;
    return Vec2(_startPos.x + size.width * 0.5f, _startPos.y + size.height * 0.5f);
}

// Stores both forms even when there are no sprites to move. The handle's angle is the hue less 180
// degrees: 0.25 gives 90 degrees, so an angle of -90, and the handle sits straight below the
// centre in y.
void ControlHuePicker::setHuePercentage(float percentage) {
    _huePercentage = percentage;
    _hue = percentage * 360.0f;
    if (!_background || !_slider) return;
    const float limit = _background->getBoundingBox().size.width * 0.5f - kHandleInset;
    // A grey's hue is not a number: its handle rests where hue 0 would put it.
    const float degrees = std::isnan(percentage) ? 0.0f : percentage * 360.0f;
    const float angle = (degrees - 180.0f) * kRadiansPerDegree;
    const Vec2 centre = ringCentre();
    _slider->setPosition(Vec2(centre.x + limit * std::cos(angle), centre.y + limit * std::sin(angle)));
}

void ControlHuePicker::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_slider) _slider->setOpacity(enabled ? 255 : 128);
}

// The inverse of the angle in setHuePercentage. atan2 gives -180 to 180 degrees, and adding 180
// makes that 0 to 360: a touch level with the centre and to its right has angle 0 and so hue 180.
// The distance from the centre is dropped, so the handle stays on its own circle.
void ControlHuePicker::updateSliderPosition(Vec2 location) {
    const Vec2 centre = ringCentre();
    const float angle = std::atan2(location.y - centre.y, location.x - centre.x);
    setHue(angle * kDegreesPerRadian + 180.0f);
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

// Both radii are exclusive: a touch at distance 59 or 80 misses the ring.
bool ControlHuePicker::checkSliderPosition(Vec2 location) {
    const float distance = std::sqrt((location.x - kRingCentre.x) * (location.x - kRingCentre.x) +
                                     (location.y - kRingCentre.y) * (location.y - kRingCentre.y));
    if (distance > kRingInner && distance < kRingOuter) {
        updateSliderPosition(location);
        return true;
    }
    return false;
}

bool ControlHuePicker::onTouchBegan(Touch* touch, Event*) {
    if (!isEnabled() || !isVisible()) return false;
    return checkSliderPosition(getTouchLocation(touch));
}

// A move off the ring changes nothing and sends nothing; the handle waits at its last place until
// the touch is over the ring again.
void ControlHuePicker::onTouchMoved(Touch* touch, Event*) {
    checkSliderPosition(getTouchLocation(touch));
}

}  // namespace extension
}  // namespace brim
