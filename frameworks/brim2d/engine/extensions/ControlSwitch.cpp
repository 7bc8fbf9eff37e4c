/*
 * Keeps an on/off state and moves a ControlSwitchSprite to match it. A touch records where the
 * strip was grabbed, moves shift the strip by the same distance, and the release or cancel goes
 * through finishTouch to setOn. setOn stores the state first, then moves the strip and sends the
 * event, so the state can be ahead of the picture while the strip slides.
 */
#include "extensions/ControlSwitch.h"

#include "2d/actions/ActionTween.h"
#include "extensions/ControlSupport.h"
#include "extensions/ControlSwitchSprite.h"
#include "foundation/Log.h"
#include "foundation/Macros.h"

namespace brim {
namespace extension {

namespace {

constexpr float kSnapDuration = 0.2f;

}  // namespace

ControlSwitch::ControlSwitch() = default;

ControlSwitch* ControlSwitch::create(Sprite* mask, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite) {
    return create(mask, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

ControlSwitch* ControlSwitch::create(Sprite* mask, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                                     Label* onLabel, Label* offLabel) {
    return autoreleasedIfInitialised(new (std::nothrow) ControlSwitch(), [&](ControlSwitch* s) {
        return s->initWithMaskSprite(mask, onSprite, offSprite, thumbSprite, onLabel, offLabel);
    });
}

ControlSwitch::~ControlSwitch() {
    BRIM_SAFE_RELEASE(_switchSprite);
}

bool ControlSwitch::initWithMaskSprite(Sprite* mask, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite) {
    return initWithMaskSprite(mask, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

bool ControlSwitch::initWithMaskSprite(Sprite* mask, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                                       Label* onLabel, Label* offLabel) {
    if (!Control::init()) return false;
    // Matches the new sprite, whose strip starts at the on position; set directly, so no event is
    // sent.
    _on = true;
    ControlSwitchSprite* sprite =
        ControlSwitchSprite::create(mask, onSprite, offSprite, thumbSprite, onLabel, offLabel);
    if (!sprite) {
        log("ControlSwitch: a mask with a texture, an on, an off and a thumb sprite are needed");
        return false;
    }
    assignRetained(_switchSprite, sprite);
    const Size size = sprite->getContentSize();
    // The sprite fills the switch's content area from its origin, so touch positions in the
    // switch's node space can be compared with the sprite's own width and offset.
    sprite->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
    addChild(sprite);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    return true;
}

void ControlSwitch::setOn(bool on) {
    setOn(on, false);
}

void ControlSwitch::setOn(bool on, bool animated) {
    _on = on;
    // A switch made without its init keeps the state; it has no slider to move.
    if (!_switchSprite) {
        sendActionsForControlEvents(EventType::VALUE_CHANGED);
        return;
    }
    const float target = on ? _switchSprite->getOnPosition() : _switchSprite->getOffPosition();
    if (animated) {
        // Starts from the strip's present offset, so after a drag only the remaining distance is
        // covered. The event below goes out as the slide starts, not when it ends.
        _switchSprite->runAction(
            ActionTween::create(kSnapDuration, "sliderXPosition", _switchSprite->getSliderXPosition(), target));
    } else {
        _switchSprite->setSliderXPosition(target);
    }
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSwitch::setEnabled(bool enabled) {
    _enabled = enabled;
    if (_switchSprite) _switchSprite->setOpacity(enabled ? 255 : 128);
}

Vec2 ControlSwitch::locationFromTouch(Touch* touch) {
    return convertToNodeSpace(touch->getLocation());
}

bool ControlSwitch::onTouchBegan(Touch* touch, Event*) {
    if (!_switchSprite || !isTouchInside(touch) || !isEnabled() || !isVisible()) return false;
    _moved = false;
    // The distance from the strip's offset to the finger, which keeps the strip from jumping under
    // it. Grabbed at x = 70 with the offset at 0, this is 70; moving to x = 50 then gives an
    // offset of -20.
    _initialTouchXPosition = locationFromTouch(touch).x - _switchSprite->getSliderXPosition();
    _switchSprite->getThumbSprite()->setColor(kPressedGrey);
    _switchSprite->needsLayout();
    return true;
}

void ControlSwitch::onTouchMoved(Touch* touch, Event*) {
    if (!_switchSprite) return;
    const Vec2 location = locationFromTouch(touch);
    // One move event is enough, however short: the release then goes by position instead of
    // toggling.
    _moved = true;
    _switchSprite->setSliderXPosition(location.x - _initialTouchXPosition);
}

void ControlSwitch::finishTouch(Touch* touch) {
    if (!_switchSprite) return;
    _switchSprite->getThumbSprite()->setColor(kWhite);
    if (_moved) {
        // The finger decides, not the strip: on a switch 94 wide, x = 47 gives on and x = 46 gives
        // off, even if the state was the same before.
        setOn(locationFromTouch(touch).x >= _switchSprite->getContentSize().width * 0.5f, true);
    } else {
        setOn(!_on, true);
    }
}

void ControlSwitch::onTouchEnded(Touch* touch, Event*) {
    finishTouch(touch);
}

void ControlSwitch::onTouchCancelled(Touch* touch, Event*) {
    // A cancelled touch is settled like a release, so without a move it still toggles; the strip
    // is not left halfway.
    finishTouch(touch);
}

}  // namespace extension
}  // namespace brim
