#pragma once

#include <string>

#include "extensions/Control.h"

namespace brim {

class ProgressTimer;
class Sprite;

namespace extension {

/**
 * A round knob: a radial progress timer shows the value and a thumb turns
 * with it. Circling the touch round the centre turns the value by the
 * angle swept, a full turn being the whole range.
 */
class ControlPotentiometer : public Control {
public:
    /** Null, with a log line, when an image cannot be loaded. */
    static ControlPotentiometer* create(const std::string& trackFile, const std::string& progressFile,
                                        const std::string& thumbFile);

    ~ControlPotentiometer() override;

    bool initWithTrackSprite_ProgressTimer_ThumbSprite(Sprite* track, ProgressTimer* progressTimer, Sprite* thumb);

    /** Clamped to the range; sends VALUE_CHANGED. */
    void setValue(float value);
    float getValue() const { return _value; }
    /** Keeps the value, clamped into the new range. */
    void setMinimumValue(float value);
    float getMinimumValue() const { return _minimumValue; }
    void setMaximumValue(float value);
    float getMaximumValue() const { return _maximumValue; }

    virtual Sprite* getThumbSprite() const { return _thumbSprite; }
    virtual void setThumbSprite(Sprite* sprite);
    virtual ProgressTimer* getProgressTimer() const { return _progressTimer; }
    virtual void setProgressTimer(ProgressTimer* timer);
    virtual const Vec2& getPreviousLocation() const { return _previousLocation; }
    virtual void setPreviousLocation(const Vec2& location) { _previousLocation = location; }

    void setEnabled(bool enabled) override;
    /** Within the knob's circle round the progress timer. */
    bool isTouchInside(Touch* touch) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;

    static float distanceBetweenPointAndPoint(Vec2 point1, Vec2 point2);
    /** Degrees from the second line to the first, each measured from the y axis (clockwise positive). */
    static float angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(Vec2 beginLineA, Vec2 endLineA,
                                                                                     Vec2 beginLineB, Vec2 endLineB);

    /** Not initialised: without its sprites it shows nothing and ignores touches. */
    ControlPotentiometer();

    // The steps of a turn, as the touches drive them.
    void potentiometerBegan(Vec2 location);
    void potentiometerMoved(Vec2 location);
    void potentiometerEnded(Vec2 location);

protected:

    float _value = 0.0f;
    float _minimumValue = 0.0f;
    float _maximumValue = 0.0f;
    Sprite* _thumbSprite = nullptr;
    ProgressTimer* _progressTimer = nullptr;
    Vec2 _previousLocation;
};

}  // namespace extension
}  // namespace brim
