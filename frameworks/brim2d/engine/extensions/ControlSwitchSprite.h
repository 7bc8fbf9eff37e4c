#pragma once

#include "2d/Sprite.h"
#include "2d/actions/ActionTween.h"

namespace brim {

class Label;
class Texture2D;

namespace extension {

/**
 * The picture of a switch: the on image, the off image, their labels and
 * the thumb side by side on a strip that slides inside the mask's shape
 * (a clipping node with the mask as stencil). The strip's offset runs from
 * the off position (negative) up to the on position (0); an ActionTween on
 * "sliderXPosition" animates it.
 */
class ControlSwitchSprite : public Sprite, public ActionTweenDelegate {
public:
    /** The labels may be null. */
    static ControlSwitchSprite* create(Sprite* mask, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                                       Label* onLabel, Label* offLabel);

    ~ControlSwitchSprite() override;

    bool initWithMaskSprite(Sprite* mask, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite, Label* onLabel,
                            Label* offLabel);

    /** Kept between the off and the on position. */
    void setSliderXPosition(float position);
    float getSliderXPosition() const { return _sliderXPosition; }
    void needsLayout();
    /** Any key moves the strip. */
    void updateTweenAction(float value, const std::string& key) override;

    virtual float getOnPosition() const { return _onPosition; }
    virtual void setOnPosition(float position) { _onPosition = position; }
    virtual float getOffPosition() const { return _offPosition; }
    virtual void setOffPosition(float position) { _offPosition = position; }
    virtual Texture2D* getMaskTexture() const { return _maskTexture; }
    virtual void setMaskTexture(Texture2D* texture);
    virtual unsigned int getTextureLocation() const { return _textureLocation; }
    virtual void setTextureLocation(unsigned int location) { _textureLocation = location; }
    virtual unsigned int getMaskLocation() const { return _maskLocation; }
    virtual void setMaskLocation(unsigned int location) { _maskLocation = location; }
    virtual Sprite* getOnSprite() const { return _onSprite; }
    virtual void setOnSprite(Sprite* sprite);
    virtual Sprite* getOffSprite() const { return _offSprite; }
    virtual void setOffSprite(Sprite* sprite);
    virtual Sprite* getThumbSprite() const { return _thumbSprite; }
    virtual void setThumbSprite(Sprite* sprite);
    virtual Label* getOnLabel() const { return _onLabel; }
    virtual void setOnLabel(Label* label);
    virtual Label* getOffLabel() const { return _offLabel; }
    virtual void setOffLabel(Label* label);

    Sprite* getClipperStencil() const { return _clipperStencil; }

protected:
    ControlSwitchSprite() = default;

    float _sliderXPosition = 0.0f;
    float _onPosition = 0.0f;
    float _offPosition = 0.0f;
    Texture2D* _maskTexture = nullptr;
    unsigned int _textureLocation = 0;
    unsigned int _maskLocation = 0;
    Sprite* _onSprite = nullptr;
    Sprite* _offSprite = nullptr;
    Sprite* _thumbSprite = nullptr;
    Label* _onLabel = nullptr;
    Label* _offLabel = nullptr;
    Sprite* _clipperStencil = nullptr;
};

}  // namespace extension
}  // namespace brim
