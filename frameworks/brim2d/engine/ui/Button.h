#pragma once

#include <optional>
#include <string>

#include "ui/NineSliceWidget.h"

namespace brim {

class Label;

namespace ui {

/**
 * The push button: three state images (normal, pressed, disabled), each a
 * plain Sprite or, with nine-slice drawing on, a Scale9Sprite, under a
 * title label. The state shown follows the bright style Widget sets:
 * normal shows the normal image; highlight the pressed image, or without
 * one the normal image enlarged (plain) or greyed (nine-slice); not bright
 * the disabled image. The pressed action zooms the images in and out.
 *
 * A button is touch-enabled from construction; the normal image alone
 * decides the size of a button that ignores its custom size.
 */
class Button : public NineSliceWidget {
public:
    /** Not initialised: scripts' "new" runs init, the engine uses create. */
    Button();

    /** A new autoreleased button without images, or null when init fails. */
    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "", TextureResType texType = TextureResType::LOCAL);
    /** The object factory's entry. */
    static Ref* createInstance();

    ~Button() override;

    bool init() override;
    virtual bool init(const std::string& normalImage, const std::string& pressedImage,
                      const std::string& disabledImage, TextureResType texType = TextureResType::LOCAL);
    /** "Button". */
    std::string getDescription() const override;

    // --- images ---------------------------------------------------------------------------

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType texType = TextureResType::LOCAL);
    /** An empty name changes nothing, not even the stored name. */
    void loadTextureNormal(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);

    /** All three states. */
    void setCapInsets(const Rect& capInsets);
    /** Stored, and applied while nine-slice drawing is on. */
    void setCapInsetsNormalRenderer(const Rect& capInsets);
    void setCapInsetsPressedRenderer(const Rect& capInsets);
    void setCapInsetsDisabledRenderer(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return _normal.capInsets; }
    const Rect& getCapInsetsPressedRenderer() const { return _pressed.capInsets; }
    const Rect& getCapInsetsDisabledRenderer() const { return _disabled.capInsets; }

    /**
     * Rebuilds the three renderers as nine-slice or plain sprites and loads
     * the stored images again. On, the button takes its custom size; off,
     * it goes back to the ignore-size setting it had before.
     */
    virtual void setScale9Enabled(bool enabled);
    /** The zoom of the images on press and release. */
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }

    // --- title ----------------------------------------------------------------------------

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const;
    /** The name of an existing file is a TrueType font, any other a system font. */
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return _titleFontName; }
    /** Truncated to whole points. */
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return float(_titleFontSize); }
    Label* getTitleRenderer() const { return _titleRenderer; }

    // --- widget ----------------------------------------------------------------------------

    /** The image of the current state; null for a bright style of none. */
    Node* getVirtualRenderer() override;
    /** The normal image's size after its last load. */
    Size getVirtualRendererSize() const override { return _normal.textureSize; }

    // The state renderers, for callers that inspect the look.
    Node* getNormalRenderer() const { return _normal.renderer; }
    Node* getPressedRenderer() const { return _pressed.renderer; }
    Node* getDisabledRenderer() const { return _disabled.renderer; }
    /** The names and sources last loaded. */
    const std::string& getNormalFileName() const { return _normal.fileName; }
    const std::string& getPressedFileName() const { return _pressed.fileName; }
    const std::string& getDisabledFileName() const { return _disabled.fileName; }
    TextureResType getNormalTextureType() const { return _normal.texType; }
    TextureResType getPressedTextureType() const { return _pressed.texType; }
    TextureResType getDisabledTextureType() const { return _disabled.texType; }
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    /** One state's image: its renderer, what was loaded into it and whether it awaits a fit. */
    struct StateImage {
        Node* renderer = nullptr;  // a protected child
        std::string fileName;
        TextureResType texType = TextureResType::LOCAL;
        Rect capInsets;
        Size textureSize;
        bool fitPending = true;
    };

    /** Steps shared by the three loads; an empty name changes nothing (false). */
    bool loadStateImage(StateImage& image, const std::string& fileName, TextureResType texType);
    void setStateCapInsets(StateImage& image, const Rect& capInsets);
    /** Fits one image; returns the scale it got, when it got one. */
    std::optional<Vec2> fitStateImage(StateImage& image);
    void addStateRenderers();
    void showStates(bool normal, bool pressed, bool disabled);
    /** Stops the zoom on the normal and pressed images, then zooms `renderer` to `scale`. */
    void zoom(Node* renderer, const Vec2& scale);

    static constexpr float kZoomDuration = 0.05f;
    // How much a press enlarges an image, on each axis.
    static constexpr float kPressedZoom = 0.1f;

    StateImage _normal;
    StateImage _pressed;
    StateImage _disabled;
    Label* _titleRenderer = nullptr;  // a protected child
    bool _pressedActionEnabled = false;
    Vec2 _normalScale{1.0f, 1.0f};
    Vec2 _pressedScale{1.0f, 1.0f};
    bool _pressedTextureLoaded = false;
    std::string _titleFontName;  // the default widget font at first
    int _titleFontSize = 10;
    bool _titleFontIsTTF = false;  // else a system font
};

}  // namespace ui
}  // namespace brim
