/*
 * Turns a circling touch into a value within a range and shows it as a radial progress and a
 * rotated thumb. Each move measures the angle swept since the previous touch point, scales it to
 * the range and adds it to the value. All changes of the value end in setValue, which clamps,
 * updates both sprites and sends the event. The previous location is what links one move to the
 * next, so a turn has to start with onTouchBegan, which records it.
 */
#include "extensions/ControlPotentiometer.h"

#include <algorithm>
#include <cmath>

#include "2d/ProgressTimer.h"
#include "2d/Sprite.h"
#include "extensions/ControlSupport.h"
#include "extensions/ControlUtils.h"
#include "foundation/Log.h"
#include "foundation/Macros.h"

namespace brim {
namespace extension {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

ControlPotentiometer::ControlPotentiometer() = default;

ControlPotentiometer* ControlPotentiometer::create(const std::string& trackFile, const std::string& progressFile,
                                                   const std::string& thumbFile) {
    Sprite* track = loadControlSprite(trackFile, "ControlPotentiometer");
    Sprite* progress = loadControlSprite(progressFile, "ControlPotentiometer");
    Sprite* thumb = loadControlSprite(thumbFile, "ControlPotentiometer");
    // Checked only after all three loads, so one call tries every image even when the first is
    // missing.
    if (!track || !progress || !thumb) return nullptr;
    ProgressTimer* timer = ProgressTimer::create(progress);
    return autoreleasedIfInitialised(new (std::nothrow) ControlPotentiometer(), [&](ControlPotentiometer* p) {
        return p->initWithTrackSprite_ProgressTimer_ThumbSprite(track, timer, thumb);
    });
}

ControlPotentiometer::~ControlPotentiometer() {
    BRIM_SAFE_RELEASE(_thumbSprite);
    BRIM_SAFE_RELEASE(_progressTimer);
}

bool ControlPotentiometer::initWithTrackSprite_ProgressTimer_ThumbSprite(Sprite* track, ProgressTimer* progressTimer,
                                                                         Sprite* thumb) {
    if (!track || !progressTimer || !thumb) {
        log("ControlPotentiometer: a track, a progress timer and a thumb are needed");
        return false;
    }
    if (!Control::init()) return false;
    setProgressTimer(progressTimer);
    setThumbSprite(thumb);
    // The progress timer's position is the centre of the knob: the thumb is placed on it here, and
    // the hit test and the turning angle are measured from it later.
    thumb->setPosition(progressTimer->getPosition());
    addChild(thumb, 2);
    addChild(progressTimer, 1);
    addChild(track);
    setContentSize(track->getContentSize());
    _minimumValue = 0.0f;
    _maximumValue = 1.0f;
    // Needs the range and both sprites in place, because it clamps to the one and updates the
    // other. It also sends VALUE_CHANGED while the control is still being set up.
    setValue(_minimumValue);
    return true;
}

// --- value ---------------------------------------------------------------------------------

void ControlPotentiometer::setValue(float value) {
    // The minimum is applied last, and a value that is not a number comes out as the minimum. With
    // a range of 0 to 10, a value of 2.5 is a share of 0.25: 25 percent of progress and a thumb
    // turned by 90 degrees.
    _value = std::max(_minimumValue, std::min(value, _maximumValue));
    const float range = _maximumValue - _minimumValue;
    // A zero range (possible where v + 1 == v) shows the knob at its start.
    const float share = range != 0.0f ? (_value - _minimumValue) / range : 0.0f;
    if (_progressTimer) _progressTimer->setPercentage(share * 100.0f);
    if (_thumbSprite) _thumbSprite->setRotation(share * 360.0f);
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlPotentiometer::setMinimumValue(float value) {
    _minimumValue = value;
    // Keeps the range from being empty or reversed by pushing the other end: a minimum of 5 with a
    // maximum of 1 makes the maximum 6. The setValue that follows sends an event even if the value
    // stays the same.
    if (_minimumValue >= _maximumValue) _maximumValue = _minimumValue + 1.0f;
    setValue(_value);
}

void ControlPotentiometer::setMaximumValue(float value) {
    _maximumValue = value;
    if (_maximumValue <= _minimumValue) _minimumValue = _maximumValue - 1.0f;
    setValue(_value);
}

// --- parts ---------------------------------------------------------------------------------

void ControlPotentiometer::setThumbSprite(Sprite* sprite) {
    assignRetained(_thumbSprite, sprite);
}

void ControlPotentiometer::setProgressTimer(ProgressTimer* timer) {
    assignRetained(_progressTimer, timer);
}

void ControlPotentiometer::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_thumbSprite) _thumbSprite->setOpacity(enabled ? 255 : 128);
}

// --- geometry ------------------------------------------------------------------------------

float ControlPotentiometer::distanceBetweenPointAndPoint(Vec2 point1, Vec2 point2) {
    return point1.distance(point2);
}

float ControlPotentiometer::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
    Vec2 beginLineA, Vec2 endLineA, Vec2 beginLineB, Vec2 endLineB) {
    // x first: angles run from the y axis, clockwise.
    const double a = std::atan2(double(endLineA.x - beginLineA.x), double(endLineA.y - beginLineA.y));
    // Each angle lies within -180 to 180, so the difference can reach a full turn either way;
    // potentiometerMoved folds it back. With the first line pointing right (90) and the second up
    // (0), the result is 90.
    const double b = std::atan2(double(endLineB.x - beginLineB.x), double(endLineB.y - beginLineB.y));
    return float((a - b) * 180.0 / kPi);
}

bool ControlPotentiometer::isTouchInside(Touch* touch) {
    const Vec2 location = getTouchLocation(touch);
    // The circle fits the shorter side: a content size of 100 by 80 gives a radius of 40, and a
    // touch at exactly that distance is outside.
    const float radius = std::min(_contentSize.width, _contentSize.height) * 0.5f;
    return _progressTimer && distanceBetweenPointAndPoint(_progressTimer->getPosition(), location) < radius;
}

// --- touches -------------------------------------------------------------------------------

bool ControlPotentiometer::onTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible()) return false;
    _previousLocation = getTouchLocation(touch);
    potentiometerBegan(_previousLocation);
    return true;
}

void ControlPotentiometer::onTouchMoved(Touch* touch, Event*) {
    potentiometerMoved(getTouchLocation(touch));
}

void ControlPotentiometer::onTouchEnded(Touch* touch, Event*) {
    potentiometerEnded(getTouchLocation(touch));
}

void ControlPotentiometer::potentiometerBegan(Vec2) {
    setSelected(true);
    if (_thumbSprite) _thumbSprite->setColor(kPressedGrey);
}

void ControlPotentiometer::potentiometerMoved(Vec2 location) {
    // Made without its init there is no knob to turn.
    if (!_progressTimer) return;
    const Vec2 centre = _progressTimer->getPosition();
    float angle = angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(centre, location, centre,
                                                                                     _previousLocation);
    // The angles jump by a full turn where the touch crosses straight down.
    if (angle > 180.0f) angle -= 360.0f;
    // Going from 179 to -179 degrees gives -358, which becomes a sweep of 2. This takes the
    // shorter way round, so a single move can turn the knob by at most half a turn.
    if (angle < -180.0f) angle += 360.0f;
    // In a range of 0 to 8 a sweep of 90 degrees adds 2. Because setValue clamps, turning on past
    // an end stores nothing extra, and turning back acts at once.
    setValue(_value + angle / 360.0f * (_maximumValue - _minimumValue));
    _previousLocation = location;
}

void ControlPotentiometer::potentiometerEnded(Vec2) {
    if (_thumbSprite) _thumbSprite->setColor(kWhite);
    setSelected(false);
}

}  // namespace extension
}  // namespace brim
