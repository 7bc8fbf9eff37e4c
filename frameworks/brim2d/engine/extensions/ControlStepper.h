#pragma once

#include "extensions/Control.h"

namespace brim {

class Label;
class Sprite;

namespace extension {

/**
 * A minus and a plus button that step a value. A tap steps once, on
 * release; a held button repeats (after 0.45 s, every third tick of
 * 0.15 s at first, then every tick), sending VALUE_CHANGED for the
 * repeated steps only when the stepper is continuous.
 */
class ControlStepper : public Control {
public:
    enum class Part : int { MINUS = 0, PLUS = 1, NONE = 2 };

    static ControlStepper* create(Sprite* minusSprite, Sprite* plusSprite);

    ~ControlStepper() override;

    bool initWithMinusSpriteAndPlusSprite(Sprite* minusSprite, Sprite* plusSprite);

    /** Stepping past one end comes in at the other; both labels stay dark. */
    virtual void setWraps(bool wraps);
    virtual void setMinimumValue(double value);
    virtual void setMaximumValue(double value);
    virtual void setValue(double value);
    virtual double getValue() const { return _value; }
    virtual void setStepValue(double value) { _stepValue = value; }
    /** Out-of-range values wrap or are clamped; the label of an end reached turns grey. */
    virtual void setValueWithSendingEvent(double value, bool send);
    virtual bool isContinuous() const { return _continuous; }
    virtual Sprite* getMinusSprite() const { return _minusSprite; }
    virtual void setMinusSprite(Sprite* sprite);
    virtual Sprite* getPlusSprite() const { return _plusSprite; }
    virtual void setPlusSprite(Sprite* sprite);
    virtual Label* getMinusLabel() const { return _minusLabel; }
    virtual void setMinusLabel(Label* label);
    virtual Label* getPlusLabel() const { return _plusLabel; }
    virtual void setPlusLabel(Label* label);

    bool getWraps() const { return _wraps; }
    double getMinimumValue() const { return _minimumValue; }
    double getMaximumValue() const { return _maximumValue; }
    double getStepValue() const { return _stepValue; }
    void setContinuous(bool continuous) { _continuous = continuous; }
    bool isAutorepeat() const { return _autorepeat; }
    void setAutorepeat(bool autorepeat) { _autorepeat = autorepeat; }
    Part getTouchedPart() const { return _touchedPart; }

    /** One auto-repeat tick. */
    void update(float dt) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;

    /** Not initialised: without its sprites and labels it shows nothing and ignores touches. */
    ControlStepper();

    /** Greys the part under the point when it can still step. */
    void updateLayoutUsingTouchLocation(Vec2 location);
    void startAutorepeat();
    void stopAutorepeat();

protected:
    void whitenParts();

    double _value = 0.0;
    bool _continuous = false;
    bool _autorepeat = false;
    bool _wraps = false;
    double _minimumValue = 0.0;
    double _maximumValue = 0.0;
    double _stepValue = 0.0;
    bool _touchInsideFlag = false;
    Part _touchedPart = Part::NONE;
    int _autorepeatCount = 0;
    Sprite* _minusSprite = nullptr;
    Sprite* _plusSprite = nullptr;
    Label* _minusLabel = nullptr;
    Label* _plusLabel = nullptr;
};

}  // namespace extension
}  // namespace brim
