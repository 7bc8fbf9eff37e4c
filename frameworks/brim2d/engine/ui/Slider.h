#pragma once

#include <cstdint>
#include <string>

#include "ui/NineSliceWidget.h"
#include "ui/WidgetEventListener.h"

namespace brim {

class Sprite;

namespace ui {

/**
 * A horizontal slider of a whole percent from 0 to 100: a bar, a progress
 * image over the bar from its left end up to the value, and a ball (normal,
 * pressed and disabled images) that the user drags. Only a touch that
 * starts on the ball is taken; it jumps the value to the touch, and every
 * move after it sets the value again. Each begin and move sends an event,
 * also when the value stays. Bar and progress may be nine-slice images.
 */
class Slider : public NineSliceWidget {
public:
    /** Not initialised: scripts' "new" runs init, the engine uses create. */
    Slider();

    enum class EventType : int32_t { ON_PERCENTAGE_CHANGED = 0 };
    using Callback = WidgetEventListener<EventType>::Callback;

    static Slider* create();
    /** The object factory's entry. */
    static Ref* createInstance();

    ~Slider() override;

    /** "Slider". */
    std::string getDescription() const override;

    /** An empty name changes nothing (each load). */
    void loadBarTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                              TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);

    /** Bar and progress. Stored, and applied while nine-slice drawing is on. */
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsBarRenderer(const Rect& capInsets);
    const Rect& getCapInsetsBarRenderer() const { return _bar.capInsets; }
    // The names scripts know, misspelt as they are.
    void setCapInsetProgressBarRebderer(const Rect& capInsets);
    const Rect& getCapInsetsProgressBarRebderer() const { return _progress.capInsets; }
    void setScale9Enabled(bool enabled);

    /** Clamped to 0 to 100; places the ball and cuts the progress image. Sends nothing. */
    void setPercent(int percent);
    int getPercent() const { return _percent; }

    void addEventListener(const Callback& callback) { _listener.setCallback(callback); }
    /** The older listener form. */
    void addEventListenerSlider(Ref* target, SEL_WidgetEvent selector) { _listener.setTarget(target, selector); }

    /** Only the ball takes touches: the world point on the normal ball image, edges included. */
    bool hitTest(const Vec2& worldPoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    /** Drags the value; the widget's own moved event is not sent. */
    void onTouchMoved(Touch* touch, Event* event) override;

    /** The bar. */
    Node* getVirtualRenderer() override { return _bar.renderer; }
    Size getVirtualRendererSize() const override;

    Node* getProgressBarRenderer() const { return _progress.renderer; }
    Node* getBallRenderer() const { return _ballNode; }
    Sprite* getBallNormalRenderer() const { return _ballNormal.renderer; }
    Sprite* getBallPressedRenderer() const { return _ballPressed.renderer; }
    Sprite* getBallDisabledRenderer() const { return _ballDisabled.renderer; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    /** The bar or the progress: a Sprite or a Scale9Sprite, what was loaded into it, its fit. */
    struct BarImage {
        Node* renderer = nullptr;  // a protected child
        std::string fileName;
        TextureResType texType = TextureResType::LOCAL;
        Rect capInsets;
        bool fitPending = true;
    };
    struct BallImage {
        Sprite* renderer = nullptr;  // a child of the ball node
        std::string fileName;
        TextureResType texType = TextureResType::LOCAL;
    };

    void createBarRenderers();
    /** False for an empty name, which changes nothing. */
    bool loadBarImage(BarImage& image, const std::string& fileName, TextureResType texType);
    void loadBallImage(BallImage& image, const std::string& fileName, TextureResType texType);
    void setBarCapInsets(BarImage& image, const Rect& capInsets);
    void fitBar();
    void fitProgressBar();
    /** Scales the plain progress image to the widget; false for an image without extent. */
    bool scaleProgressSprite();
    /** The percent at a world point along the bar. */
    int percentAt(const Vec2& worldPoint) const;
    void showBall(bool normal, bool pressed, bool disabled);
    void sendPercentChanged();

    BarImage _bar;
    BarImage _progress;
    Size _progressBarTextureSize;
    BallImage _ballNormal;
    BallImage _ballPressed;
    BallImage _ballDisabled;
    Node* _ballNode = nullptr;  // a protected child holding the three ball images
    float _barLength = 0.0f;
    int _percent = 0;
    WidgetEventListener<EventType> _listener;
};

}  // namespace ui
}  // namespace brim
