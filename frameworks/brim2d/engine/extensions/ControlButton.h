#pragma once

#include <string>
#include <unordered_map>

#include "extensions/Control.h"
#include "extensions/Scale9Sprite.h"
#include "foundation/Map.h"

namespace brim {

class SpriteFrame;

namespace extension {

/**
 * A push button: a title label and a nine-slice background chosen per
 * control state (a state without its own entries shows the NORMAL ones),
 * grown around the title by fixed margins or given a preferred size. It
 * zooms slightly while pressed and reports its touches as control events.
 *
 * The title label is any node that also is a LabelProtocol.
 */
class ControlButton : public Control {
public:
    static ControlButton* create();
    static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize);
    static ControlButton* create(Node* label, Scale9Sprite* backgroundSprite);
    static ControlButton* create(Scale9Sprite* backgroundSprite);

    ~ControlButton() override;
    bool init() override;
    virtual bool initWithLabelAndBackgroundSprite(Node* label, Scale9Sprite* backgroundSprite);
    virtual bool initWithBackgroundSprite(Scale9Sprite* backgroundSprite);
    virtual bool initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                     float fontSize);

    // Colour and opacity reach the labels and backgrounds of every state.
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    /** Highlighted gives the HIGHLIGHTED state, otherwise NORMAL; zooms when asked to. */
    void setHighlighted(bool highlighted) override;
    void needsLayout() override;

    virtual std::string getTitleForState(State state);
    /** An empty title removes the state's own title. */
    virtual void setTitleForState(const std::string& title, State state);
    virtual Color3B getTitleColorForState(State state) const;
    virtual void setTitleColorForState(const Color3B& color, State state);
    virtual Node* getTitleLabelForState(State state);
    /** A null label removes the state's own label. */
    virtual void setTitleLabelForState(Node* label, State state);
    virtual void setTitleTTFForState(const std::string& fontName, State state);
    virtual const std::string& getTitleTTFForState(State state);
    virtual void setTitleTTFSizeForState(float size, State state);
    virtual float getTitleTTFSizeForState(State state);
    virtual void setTitleBMFontForState(const std::string& fntFile, State state);
    virtual const std::string& getTitleBMFontForState(State state);
    virtual Scale9Sprite* getBackgroundSpriteForState(State state);
    /** A null sprite removes the state's own background. */
    virtual void setBackgroundSpriteForState(Scale9Sprite* sprite, State state);
    virtual void setBackgroundSpriteFrameForState(SpriteFrame* spriteFrame, State state);

    virtual void setMargins(int marginH, int marginV);

    virtual const Color3B& getCurrentTitleColor() const { return _currentTitleColor; }
    const std::string& getCurrentTitle() const { return _currentTitle; }
    virtual Node* getTitleLabel() const { return _titleLabel; }
    virtual void setTitleLabel(Node* label);
    virtual Scale9Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    virtual void setBackgroundSprite(Scale9Sprite* sprite);
    virtual const Size& getPreferredSize() const { return _preferredSize; }
    /** Zero sizes the background around the title; any other size is given to every background. */
    virtual void setPreferredSize(const Size& size);
    virtual bool getZoomOnTouchDown() const { return _zoomOnTouchDown; }
    virtual void setZoomOnTouchDown(bool zoom) { _zoomOnTouchDown = zoom; }
    virtual float getScaleRatio() const { return _scaleRatio; }
    virtual void setScaleRatio(float ratio) { _scaleRatio = ratio; }
    virtual const Vec2& getLabelAnchorPoint() const { return _labelAnchorPoint; }
    virtual void setLabelAnchorPoint(const Vec2& point);
    virtual int getVerticalMargin() const { return _marginV; }
    virtual int getHorizontalOrigin() const { return _marginH; }

    bool doesAdjustBackgroundImage() const { return _doesAdjustBackgroundImage; }
    void setAdjustBackgroundImage(bool adjust);
    bool isPushed() const { return _isPushed; }

    /** The tag of the zoom action, so that a new press replaces a running one. */
    static constexpr int kZoomActionTag = int(0xCCCB0001);

protected:
    ControlButton();

    bool _isPushed = false;
    bool _parentInited = false;
    bool _doesAdjustBackgroundImage = false;
    std::string _currentTitle;
    Color3B _currentTitleColor{255, 255, 255};
    Node* _titleLabel = nullptr;
    Scale9Sprite* _backgroundSprite = nullptr;
    Size _preferredSize;
    bool _zoomOnTouchDown = false;
    float _scaleRatio = 0.0f;
    Vec2 _labelAnchorPoint;
    std::unordered_map<int, std::string> _titleDispatchTable;
    std::unordered_map<int, Color3B> _titleColorDispatchTable;
    Map<int, Node*> _titleLabelDispatchTable;
    Map<int, Scale9Sprite*> _backgroundSpriteDispatchTable;
    int _marginV = 2;
    int _marginH = 8;

private:
    void placeAtCentre(Node* node) const;
};

}  // namespace extension
}  // namespace brim
