#pragma once

#include "extensions/Control.h"

namespace brim {

class Label;
class Sprite;

namespace extension {

class ControlSwitchSprite;

/**
 * An on/off switch drawn as a strip sliding inside a mask. A tap toggles
 * it; a drag moves the strip with the finger and the release snaps it to
 * the half it was let go on. Every setOn sends VALUE_CHANGED, also when
 * the state stays the same.
 */
class ControlSwitch : public Control {
public:
    static ControlSwitch* create(Sprite* mask, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite);
    static ControlSwitch* create(Sprite* mask, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                                 Label* onLabel, Label* offLabel);

    ~ControlSwitch() override;

    bool initWithMaskSprite(Sprite* mask, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite);
    bool initWithMaskSprite(Sprite* mask, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite, Label* onLabel,
                            Label* offLabel);

    void setOn(bool on);
    /** Animated, the strip slides there in 0.2 s. */
    void setOn(bool on, bool animated);
    bool isOn() const { return _on; }
    bool hasMoved() const { return _moved; }
    ControlSwitchSprite* getSwitchSprite() const { return _switchSprite; }

    /** Only the flag and the opacity: the state is left alone. */
    void setEnabled(bool enabled) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    /** The touch in node space. */
    Vec2 locationFromTouch(Touch* touch);

    /** Not initialised: without its sprites it keeps its value and ignores touches. */
    ControlSwitch();

protected:

    void finishTouch(Touch* touch);

    ControlSwitchSprite* _switchSprite = nullptr;
    float _initialTouchXPosition = 0.0f;
    bool _moved = false;
    bool _on = false;
};

}  // namespace extension
}  // namespace brim
