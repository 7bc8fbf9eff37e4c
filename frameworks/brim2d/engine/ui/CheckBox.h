#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/Widget.h"
#include "ui/WidgetEventListener.h"

namespace brim {

class Sprite;

namespace ui {

/**
 * A two-state box drawn from five plain sprites: the box, the box pressed,
 * the cross (the check mark) and disabled forms of the box and the cross.
 * Each touch released on the box flips the state and sends an event after
 * the widget's own ended touch event; setting the state sends nothing. The
 * cross shows exactly while the box is selected; a disabled box shows the
 * disabled cross in its place.
 */
class CheckBox : public Widget {
public:
    /** Not initialised: scripts' "new" runs init, the engine uses create. */
    CheckBox();

    enum class EventType : int32_t { SELECTED = 0, UNSELECTED = 1 };
    using Callback = WidgetEventListener<EventType>::Callback;

    static CheckBox* create();
    static CheckBox* create(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);
    /** The object factory's entry. */
    static Ref* createInstance();

    ~CheckBox() override;

    /** Unselected. */
    bool init() override;
    virtual bool init(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                      const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                      TextureResType texType = TextureResType::LOCAL);
    /** "CheckBox". */
    std::string getDescription() const override;

    void loadTextures(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                      const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                      TextureResType texType = TextureResType::LOCAL);
    /** The only image that sizes a box that ignores its custom size. An empty name changes nothing. */
    void loadTextureBackGround(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);

    /** Sends no event. */
    void setSelectedState(bool selected);
    bool getSelectedState() const { return _selected; }

    void addEventListener(const Callback& callback) { _listener.setCallback(callback); }
    /** The older listener form. */
    void addEventListenerCheckBox(Ref* target, SEL_WidgetEvent selector) { _listener.setTarget(target, selector); }

    /** The box. */
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    Sprite* getBackGroundRenderer() const { return image(kBackGround).renderer; }
    Sprite* getBackGroundSelectedRenderer() const { return image(kBackGroundSelected).renderer; }
    Sprite* getFrontCrossRenderer() const { return image(kFrontCross).renderer; }
    Sprite* getBackGroundDisabledRenderer() const { return image(kBackGroundDisabled).renderer; }
    Sprite* getFrontCrossDisabledRenderer() const { return image(kFrontCrossDisabled).renderer; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void releaseUpEvent() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    // The five images, in their drawing order (later ones above).
    enum ImageIndex { kBackGround, kBackGroundSelected, kFrontCross, kBackGroundDisabled, kFrontCrossDisabled, kImageCount };

    struct BoxImage {
        Sprite* renderer = nullptr;  // a protected child
        std::string fileName;
        TextureResType texType = TextureResType::LOCAL;
        bool fitPending = true;
    };

    const BoxImage& image(ImageIndex index) const { return _images[index]; }
    /** Loads one image; false for an empty name, which changes nothing. */
    bool loadImage(ImageIndex index, const std::string& fileName, TextureResType texType);
    void showImages(bool backGround, bool backGroundSelected, bool backGroundDisabled, bool crossDisabled);

    std::array<BoxImage, kImageCount> _images;
    bool _selected = true;
    WidgetEventListener<EventType> _listener;
};

}  // namespace ui
}  // namespace brim
