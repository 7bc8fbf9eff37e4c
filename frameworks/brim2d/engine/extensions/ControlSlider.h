#pragma once

#include <string>

#include "extensions/Control.h"

namespace brim {

class Sprite;

namespace extension {

/**
 * A horizontal track with a progress bar up to a thumb. Dragging moves the
 * value within the allowed bounds; setValue only keeps it within the
 * minimum and maximum. Every change, and every setValue, sends
 * VALUE_CHANGED.
 */
class ControlSlider : public Control {
public:
    static ControlSlider* create(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb);
    /** The selected thumb is a grey copy of the thumb. */
    static ControlSlider* create(Sprite* background, Sprite* progress, Sprite* thumb);
    /** Null, with a log line, when an image cannot be loaded. */
    static ControlSlider* create(const std::string& background, const std::string& progress,
                                 const std::string& thumb, const std::string& selectedThumb);
    static ControlSlider* create(const std::string& background, const std::string& progress,
                                 const std::string& thumb);

    ~ControlSlider() override;

    virtual bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb);
    virtual bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb);

    /** Also the maximum allowed value; a maximum at or below the minimum moves the minimum below it. */
    virtual void setMaximumValue(float value);
    /** Clamped to the minimum and maximum. */
    virtual void setValue(float value);
    /** Also the minimum allowed value; a minimum at or above the maximum moves the maximum above it. */
    virtual void setMinimumValue(float value);
    virtual float getValue() const { return _value; }
    virtual float getMinimumValue() const { return _minimumValue; }
    virtual float getMaximumValue() const { return _maximumValue; }
    virtual float getMinimumAllowedValue() const { return _minimumAllowedValue; }
    virtual void setMinimumAllowedValue(float value) { _minimumAllowedValue = value; }
    virtual float getMaximumAllowedValue() const { return _maximumAllowedValue; }
    virtual void setMaximumAllowedValue(float value) { _maximumAllowedValue = value; }
    virtual Sprite* getThumbSprite() const { return _thumbSprite; }
    virtual void setThumbSprite(Sprite* sprite);
    virtual Sprite* getSelectedThumbSprite() const { return _selectedThumbSprite; }
    virtual void setSelectedThumbSprite(Sprite* sprite);
    virtual Sprite* getProgressSprite() const { return _progressSprite; }
    virtual void setProgressSprite(Sprite* sprite);
    virtual Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    virtual void setBackgroundSprite(Sprite* sprite);

    void setEnabled(bool enabled) override;
    void needsLayout() override;
    /** The bounding box widened by half the thumb on each side. */
    bool isTouchInside(Touch* touch) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;

    /** The touch in node space, kept on the track. */
    Vec2 locationFromTouch(Touch* touch);

    /** Not initialised: without its sprites it keeps its value and ignores touches. */
    ControlSlider();

protected:

    /** The value under the point, within the allowed bounds. */
    float valueForLocation(Vec2 location) const;
    void sliderBegan(Vec2 location);
    void sliderMoved(Vec2 location);
    void sliderEnded(Vec2 location);

    float _value = 0.0f;
    float _minimumValue = 0.0f;
    float _maximumValue = 0.0f;
    float _minimumAllowedValue = 0.0f;
    float _maximumAllowedValue = 0.0f;
    Sprite* _thumbSprite = nullptr;
    Sprite* _selectedThumbSprite = nullptr;
    Sprite* _progressSprite = nullptr;
    Sprite* _backgroundSprite = nullptr;
};

}  // namespace extension
}  // namespace brim
