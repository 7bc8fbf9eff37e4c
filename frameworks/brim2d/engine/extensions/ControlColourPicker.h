#pragma once

#include "extensions/Control.h"
#include "extensions/ControlUtils.h"

namespace brim {

class Sprite;

namespace extension {

class ControlHuePicker;
class ControlSaturationBrightnessPicker;

/**
 * A colour chosen on a hue ring and a saturation/brightness disc, drawn
 * from the sheet "extensions/CCControlColourPickerSpriteSheet.plist". The
 * colour is kept as HSV and shown as the node's colour; every change a
 * picker reports is passed on as this control's VALUE_CHANGED. The inner
 * pickers take the touches.
 */
class ControlColourPicker : public Control {
public:
    /** Null when the sheet or one of its frames cannot be loaded. */
    static ControlColourPicker* create();

    ~ControlColourPicker() override;
    bool init() override;

    /** Shows the colour and moves both handles to it; sends no event. */
    void setColor(const Color3B& colour) override;
    void setEnabled(bool enabled) override;
    bool onTouchBegan(Touch* touch, Event* event) override;

    virtual ControlSaturationBrightnessPicker* getcolourPicker() const { return _colourPicker; }
    virtual void setcolourPicker(ControlSaturationBrightnessPicker* picker);
    virtual ControlHuePicker* getHuePicker() const { return _huePicker; }
    virtual void setHuePicker(ControlHuePicker* picker);
    virtual Sprite* getBackground() const { return _background; }
    virtual void setBackground(Sprite* background);

    const HSV& getHSV() const { return _hsv; }

    /** Not initialised: init builds the pickers. */
    ControlColourPicker() = default;

    /** What a picker's VALUE_CHANGED does; scripts may call them as the pickers would. */
    void hueSliderValueChanged(Ref* sender, EventType event);
    void colourSliderValueChanged(Ref* sender, EventType event);

protected:
    void updateControlPicker();
    void updateHueAndControlPicker();
    /** The node colour of the HSV colour, without the HSV round trip of setColor. */
    void showColour();

    HSV _hsv;
    ControlSaturationBrightnessPicker* _colourPicker = nullptr;
    ControlHuePicker* _huePicker = nullptr;
    Sprite* _background = nullptr;
};

}  // namespace extension
}  // namespace brim
