#pragma once

#include <cstdint>
#include <string>

#include "foundation/FontDefinition.h"
#include "foundation/Types.h"
#include "ui/Widget.h"

namespace brim {

class Label;

namespace ui {

/**
 * A text widget: one label in a system font or a TrueType font file, with
 * alignment, a text area and label effects. A Text of fixed size (one that
 * does not ignore its custom size) wraps its text at the widget's width and
 * is scaled to fill its box. With touch scale change on, the text grows
 * while pressed.
 */
class Text : public Widget {
public:
    /** Not initialised: scripts' "new" runs init, the engine uses create. */
    Text();

    /** What kind of font the text uses (getType). */
    enum class Type : int32_t { SYSTEM = 0, TTF = 1 };

    static Text* create();
    /** A font name that names an existing file is a TrueType font file, any other a system font. */
    static Text* create(const std::string& textContent, const std::string& fontName, int fontSize);
    /** The object factory's entry. */
    static Ref* createInstance();

    ~Text() override;

    bool init() override;
    virtual bool init(const std::string& textContent, const std::string& fontName, int fontSize);
    /** "Label". */
    std::string getDescription() const override;

    void setString(const std::string& text);
    const std::string& getString() const;
    /** In characters, not bytes. */
    int getStringLength() const;

    /** The name of an existing file is a TrueType font, any other a system font. */
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }
    Type getType() const { return _type; }

    /** The label's dimensions: whole points, a negative extent counts as 0. */
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;

    /** Enlarges the text while a touch holds it. */
    void setTouchScaleChangeEnabled(bool enabled) { _touchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return _touchScaleChangeEnabled; }

    void enableShadow(const Color4B& shadowColor = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    /** Only a TrueType font glows: with a system font nothing changes. */
    void enableGlow(const Color4B& glowColor);
    void disableEffect();

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override {}
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    /** After any change of the text or its font: the size follows, the fit is due. */
    void labelChanged();
    void fitLabel();

    // How much a press enlarges the text, on each axis.
    static constexpr float kPressedScaleOffset = 0.5f;

    bool _touchScaleChangeEnabled = false;
    Vec2 _normalScale{1.0f, 1.0f};
    std::string _fontName;  // the default widget font at first
    int _fontSize = 10;
    Label* _labelRenderer = nullptr;  // a protected child
    bool _labelFitPending = true;
    Type _type = Type::SYSTEM;
};

}  // namespace ui
}  // namespace brim
