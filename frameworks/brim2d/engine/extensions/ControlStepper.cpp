/*
 * Turns touches on two side-by-side sprites into steps of a bounded value. A touch picks the
 * pressed part from its x position and starts a timer whose ticks step that part; the release
 * stops the timer and steps once more. Each of these steps ends in setValueWithSendingEvent, which
 * brings the value into range and recolours the labels. The part is chosen before the timer
 * starts, because the ticks read _touchedPart.
 */
#include "extensions/ControlStepper.h"

#include "2d/Sprite.h"
#include "2d/labels/Label.h"
#include "director/Scheduler.h"
#include "extensions/ControlSupport.h"
#include "extensions/ControlUtils.h"
#include "foundation/Log.h"
#include "foundation/Macros.h"

namespace brim {
namespace extension {

namespace {

// A label's colour at an end it cannot step past, and elsewhere.
const Color3B kLabelDisabled(147, 147, 147);
const Color3B kLabelEnabled(55, 55, 55);
constexpr const char* kLabelFont = "CourierNewPSMT";
constexpr float kLabelFontSize = 40.0f;

// Both in seconds: the wait before the first tick, then the gap between ticks.
constexpr float kAutorepeatDelay = 0.45f;
constexpr float kAutorepeatInterval = 0.15f;
// Until this tick only every third one steps.
constexpr int kAutorepeatIncreaseTick = 12;

// The sprite becomes the label's parent, so the label moves with it; the stepper takes its own
// reference through the label setters. Null when the label cannot be created.
Label* signLabel(const char* sign, const Color3B& colour, Sprite* on) {
    Label* label = Label::createWithSystemFont(sign, kLabelFont, kLabelFontSize);
    if (!label) return nullptr;
    label->setColor(colour);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(Vec2(on->getContentSize().width * 0.5f, on->getContentSize().height * 0.5f));
    on->addChild(label);
    return label;
}

}  // namespace

ControlStepper::ControlStepper() = default;

ControlStepper* ControlStepper::create(Sprite* minusSprite, Sprite* plusSprite) {
    return autoreleasedIfInitialised(new (std::nothrow) ControlStepper(), [&](ControlStepper* s) {
        return s->initWithMinusSpriteAndPlusSprite(minusSprite, plusSprite);
    });
}

ControlStepper::~ControlStepper() {
    // Ends a repeat still running, so no tick reaches a stepper that is being destroyed.
    unscheduleAllSelectors();
    BRIM_SAFE_RELEASE(_minusSprite);
    BRIM_SAFE_RELEASE(_plusSprite);
    BRIM_SAFE_RELEASE(_minusLabel);
    BRIM_SAFE_RELEASE(_plusLabel);
}

bool ControlStepper::initWithMinusSpriteAndPlusSprite(Sprite* minusSprite, Sprite* plusSprite) {
    if (!minusSprite || !plusSprite) {
        log("ControlStepper: a minus and a plus sprite are needed");
        return false;
    }
    if (!Control::init()) return false;
    // Written straight to the fields, because the range setters would send VALUE_CHANGED before
    // the parts exist.
    _autorepeat = true;
    _continuous = true;
    _minimumValue = 0.0;
    _maximumValue = 100.0;
    _value = 0.0;
    _stepValue = 1.0;
    _wraps = false;
    ignoreAnchorPointForPosition(false);

    const Size minus = minusSprite->getContentSize();
    const Size plus = plusSprite->getContentSize();
    setMinusSprite(minusSprite);
    minusSprite->setPosition(Vec2(minus.width * 0.5f, minus.height * 0.5f));
    addChild(minusSprite);
    setMinusLabel(signLabel("-", kLabelDisabled, minusSprite));

    setPlusSprite(plusSprite);
    // The plus part starts where the minus part ends and shares its vertical centre: with parts 40
    // by 40 and 60 by 50, its centre is at (70, 20). The touch code relies on this seam at the
    // minus width.
    plusSprite->setPosition(Vec2(minus.width + plus.width * 0.5f, minus.height * 0.5f));
    addChild(plusSprite);
    setPlusLabel(signLabel("+", kLabelEnabled, plusSprite));
    if (!_minusLabel || !_plusLabel) return false;

    const Rect both = ControlUtils::RectUnion(minusSprite->getBoundingBox(), plusSprite->getBoundingBox());
    setContentSize(Size(minus.width + plus.width, both.size.height));
    return true;
}

// --- value ---------------------------------------------------------------------------------

void ControlStepper::setWraps(bool wraps) {
    _wraps = wraps;
    // setValueWithSendingEvent leaves the colours alone while wrapping, so a sign greyed earlier
    // is darkened here. Once wrapping is off, the setValue below greys the sign of a reached end
    // again.
    if (_wraps && _minusLabel && _plusLabel) {
        _minusLabel->setColor(kLabelEnabled);
        _plusLabel->setColor(kLabelEnabled);
    }
    setValue(_value);
}

void ControlStepper::setMinimumValue(double value) {
    _minimumValue = value;
    // Pulls the current value into the new range and sends VALUE_CHANGED even if it did not move.
    // With a value of 5, a new minimum of 10 gives 10, or the maximum when wrapping.
    setValue(_value);
}

void ControlStepper::setMaximumValue(double value) {
    _maximumValue = value;
    setValue(_value);
}

void ControlStepper::setValue(double value) {
    setValueWithSendingEvent(value, true);
}

void ControlStepper::setValueWithSendingEvent(double value, bool send) {
    // Wrapping drops the overshoot: in a range of 0 to 100, 103 becomes 0 and -2 becomes 100.
    // Without wrapping they become 100 and 0.
    if (value < _minimumValue) {
        value = _wraps ? _maximumValue : _minimumValue;
    } else if (value > _maximumValue) {
        value = _wraps ? _minimumValue : _maximumValue;
    }
    _value = value;
    // A stepper made without its init (or stripped of a label) still keeps its value.
    if (!_wraps && _minusLabel && _plusLabel) {
        // Exact comparison works because clamping assigns the bound itself. Fractional steps that
        // add up to just short of a bound leave its sign dark until the next step is clamped.
        _minusLabel->setColor(value == _minimumValue ? kLabelDisabled : kLabelEnabled);
        _plusLabel->setColor(value == _maximumValue ? kLabelDisabled : kLabelEnabled);
    }
    if (send) sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

// --- parts ---------------------------------------------------------------------------------

void ControlStepper::setMinusSprite(Sprite* sprite) {
    assignRetained(_minusSprite, sprite);
}

void ControlStepper::setPlusSprite(Sprite* sprite) {
    assignRetained(_plusSprite, sprite);
}

void ControlStepper::setMinusLabel(Label* label) {
    assignRetained(_minusLabel, label);
}

void ControlStepper::setPlusLabel(Label* label) {
    assignRetained(_plusLabel, label);
}

void ControlStepper::whitenParts() {
    if (!_minusSprite || !_plusSprite) return;
    _minusSprite->setColor(kWhite);
    _plusSprite->setColor(kWhite);
}

void ControlStepper::updateLayoutUsingTouchLocation(Vec2 location) {
    if (!_minusSprite || !_plusSprite) return;
    const float minusWidth = _minusSprite->getContentSize().width;
    whitenParts();
    // With a minus width of 40, x = 39 picks minus and x = 40 picks plus. A part whose end is
    // reached is not picked, so the ticks then do nothing.
    if (location.x < minusWidth && _value > _minimumValue) {
        _touchedPart = Part::MINUS;
        _minusSprite->setColor(kPressedGrey);
    } else if (location.x >= minusWidth && _value < _maximumValue) {
        _touchedPart = Part::PLUS;
        _plusSprite->setColor(kPressedGrey);
    } else {
        _touchedPart = Part::NONE;
    }
}

// --- auto-repeat ---------------------------------------------------------------------------

void ControlStepper::startAutorepeat() {
    _autorepeatCount = -1;
    schedule(static_cast<SEL_SCHEDULE>(&ControlStepper::update), kAutorepeatInterval, REPEAT_FOREVER,
             kAutorepeatDelay);
}

void ControlStepper::stopAutorepeat() {
    unschedule(static_cast<SEL_SCHEDULE>(&ControlStepper::update));
}

void ControlStepper::update(float) {
    ++_autorepeatCount;
    // The count starts at -1, so the first tick is number 0 and steps. Ticks 3, 6 and 9 follow,
    // then each one from 12 on: about 0.45, 0.9, 1.35 and 1.8 s after the press, then every 0.15 s
    // from 2.25 s.
    if (_autorepeatCount < kAutorepeatIncreaseTick && _autorepeatCount % 3 != 0) return;
    if (_touchedPart == Part::MINUS) {
        setValueWithSendingEvent(_value - _stepValue, _continuous);
    } else if (_touchedPart == Part::PLUS) {
        setValueWithSendingEvent(_value + _stepValue, _continuous);
    }
}

// --- touches -------------------------------------------------------------------------------

bool ControlStepper::onTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible()) return false;
    updateLayoutUsingTouchLocation(getTouchLocation(touch));
    _touchInsideFlag = true;
    if (_autorepeat) startAutorepeat();
    return true;
}

void ControlStepper::onTouchMoved(Touch* touch, Event*) {
    if (isTouchInside(touch)) {
        updateLayoutUsingTouchLocation(getTouchLocation(touch));
        // Restarts the repeat, with its full delay, only when the finger comes back in. Sliding
        // between the parts keeps the running count and so the pace.
        if (!_touchInsideFlag) {
            _touchInsideFlag = true;
            if (_autorepeat) startAutorepeat();
        }
        return;
    }
    _touchInsideFlag = false;
    _touchedPart = Part::NONE;
    whitenParts();
    if (_autorepeat) stopAutorepeat();
}

void ControlStepper::onTouchEnded(Touch* touch, Event*) {
    whitenParts();
    if (_autorepeat) stopAutorepeat();
    if (!isTouchInside(touch) || !_minusSprite) return;
    // The release point decides the direction, not _touchedPart, and the step is taken even after
    // repeats. setValue sends the event whatever _continuous says, so a non-continuous stepper
    // reports its held steps here.
    const bool onMinus = getTouchLocation(touch).x < _minusSprite->getContentSize().width;
    setValue(_value + (onMinus ? -_stepValue : _stepValue));
}

}  // namespace extension
}  // namespace brim
