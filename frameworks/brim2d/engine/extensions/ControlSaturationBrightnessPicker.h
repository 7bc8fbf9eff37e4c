#pragma once

#include "extensions/Control.h"
#include "extensions/ControlUtils.h"

namespace brim {

class Sprite;

namespace extension {

/**
 * A handle on a disc whose horizontal axis is the saturation and vertical
 * axis the brightness of the colour picker's hue. Its sprites belong to the
 * target node, so the picker only points at them.
 */
class ControlSaturationBrightnessPicker : public Control {
public:
    /** Null when the target lacks the sheet's frames. */
    static ControlSaturationBrightnessPicker* create(Node* target, Vec2 pos);

    ~ControlSaturationBrightnessPicker() override;

    virtual float getSaturation() const { return _saturation; }
    virtual float getBrightness() const { return _brightness; }
    virtual Sprite* getBackground() const { return _background; }
    virtual Sprite* getOverlay() const { return _overlay; }
    virtual Sprite* getShadow() const { return _shadow; }
    virtual Sprite* getSlider() const { return _slider; }
    virtual Vec2 getStartPos() const { return _startPos; }

    virtual bool initWithTargetAndPos(Node* target, Vec2 pos);
    /** Tints the disc with the fully saturated, full-value colour of the hue. */
    virtual void updateWithHSV(const HSV& hsv);
    /** Moves the handle to the saturation and value. */
    virtual void updateDraggerWithHSV(const HSV& hsv);

    void setEnabled(bool enabled) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;

    int getBoxPos() const { return _boxPos; }
    int getBoxSize() const { return _boxSize; }

    /** Not initialised: without initWithTargetAndPos it has no disc and ignores touches. */
    ControlSaturationBrightnessPicker() = default;

protected:

    /** Inside the disc: moves the handle there and sends VALUE_CHANGED. */
    bool checkSliderPosition(Vec2 location);
    /** Places the handle (kept on the disc) and reads the colour from the point in the box. */
    void updateSliderPosition(Vec2 location);
    Vec2 discCentre() const;
    float discRadius() const;

    float _saturation = 0.0f;
    float _brightness = 0.0f;
    Sprite* _background = nullptr;
    Sprite* _overlay = nullptr;
    Sprite* _shadow = nullptr;
    Sprite* _slider = nullptr;
    Vec2 _startPos;
    int _boxPos = 0;
    int _boxSize = 0;
};

}  // namespace extension
}  // namespace brim
