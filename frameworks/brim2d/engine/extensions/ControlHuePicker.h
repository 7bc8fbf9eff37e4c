#pragma once

#include "extensions/Control.h"

namespace brim {

class Sprite;

namespace extension {

/**
 * A handle that runs round a hue ring. The ring and the handle are sprites
 * of the target node (the colour picker's batch node), not of the picker;
 * a touch on the ring moves the handle and sends VALUE_CHANGED.
 */
class ControlHuePicker : public Control {
public:
    /** Null when the target lacks the sheet's frames. */
    static ControlHuePicker* create(Node* target, Vec2 pos);

    ~ControlHuePicker() override;

    virtual bool initWithTargetAndPos(Node* target, Vec2 pos);

    virtual float getHue() const { return _hue; }
    /** Degrees; moves the handle without sending an event. */
    virtual void setHue(float hue);
    virtual float getHuePercentage() const { return _huePercentage; }
    virtual void setHuePercentage(float percentage);
    virtual Sprite* getBackground() const { return _background; }
    virtual void setBackground(Sprite* background);
    virtual Sprite* getSlider() const { return _slider; }
    virtual void setSlider(Sprite* slider);
    virtual Vec2 getStartPos() const { return _startPos; }

    void setEnabled(bool enabled) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;

    /** Not initialised: without initWithTargetAndPos it has no ring and ignores touches. */
    ControlHuePicker() = default;

protected:

    /** On the ring: moves the handle there and sends VALUE_CHANGED. */
    bool checkSliderPosition(Vec2 location);
    void updateSliderPosition(Vec2 location);
    Vec2 ringCentre() const;

    float _hue = 0.0f;
    float _huePercentage = 0.0f;
    Sprite* _background = nullptr;
    Sprite* _slider = nullptr;
    Vec2 _startPos;
};

}  // namespace extension
}  // namespace brim
