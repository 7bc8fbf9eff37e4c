#pragma once

#include <cstdint>
#include <string>

#include "foundation/FontDefinition.h"
#include "ui/Widget.h"
#include "ui/WidgetEventListener.h"

namespace brim {
namespace ui {

class UICCTextField;

/**
 * A one-line text input widget over a UICCTextField renderer: a maximum
 * length in characters, a password mode with one mask per character, and
 * events for attaching to the IME, detaching, inserting and deleting. The
 * IME only raises flags; the events follow at the widget's next update, in
 * the order attach, detach, insert, delete, at most one of each per frame.
 * A touch that begins on the field attaches it (the keyboard opens); any
 * other touch that reaches it detaches it.
 */
class TextField : public Widget {
public:
    /** Not initialised: scripts' "new" runs init, the engine uses create. */
    TextField();

    enum class EventType : int32_t { ATTACH_WITH_IME = 0, DETACH_WITH_IME = 1, INSERT_TEXT = 2, DELETE_BACKWARD = 3 };
    using Callback = WidgetEventListener<EventType>::Callback;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, int fontSize);
    /** The object factory's entry. */
    static Ref* createInstance();

    ~TextField() override;

    /** Touch-enabled. */
    bool init() override;
    /** "TextField". */
    std::string getDescription() const override;

    /**
     * Replaces the input, cut to the maximum length on a character boundary.
     * In password mode the text goes in as typed input, so an insert event
     * follows at the next update; in plain mode no event is sent.
     */
    void setText(const std::string& text);
    /** The input, never the masks or the placeholder. */
    const std::string& getStringValue() const;
    /** The characters the field shows. */
    int getStringLength() const;
    void setPlaceHolder(const std::string& value);
    const std::string& getPlaceHolder() const;

    /** The name of an existing file is a TrueType font, any other a system font. */
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }

    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const;
    /** Cuts the current input to the new length. */
    void setMaxLength(int length);
    int getMaxLength() const;
    /** Only the flag: the text shown changes at the next input or setText. */
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const;
    /** The renderer takes only one printable character; this widget keeps whatever it was given. */
    void setPasswordStyleText(const std::string& styleText);
    const std::string& getPasswordStyleText() const { return _passwordStyleText; }

    /** A touch area centred on the anchor, in place of the widget's box while it is enabled. */
    void setTouchSize(const Size& size);
    Size getTouchSize() const { return Size(_touchWidth, _touchHeight); }
    void setTouchAreaEnabled(bool enabled) { _useTouchArea = enabled; }

    void attachWithIME();
    /** Detaches the field from the IME. */
    virtual void didNotSelectSelf();

    void setAttachWithIME(bool attach);
    bool getAttachWithIME() const;
    void setDetachWithIME(bool detach);
    bool getDetachWithIME() const;
    void setInsertText(bool insert);
    bool getInsertText() const;
    void setDeleteBackward(bool deleted);
    bool getDeleteBackward() const;

    /** The widget's size; the renderer follows at the next fit. */
    void setTextAreaSize(const Size& size) { setContentSize(size); }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);

    void addEventListener(const Callback& callback) { _listener.setCallback(callback); }
    /** The older listener form. */
    void addEventListenerTextField(Ref* target, SEL_WidgetEvent selector) { _listener.setTarget(target, selector); }

    /** Schedules the update that delivers the events. */
    void onEnter() override;
    /** Delivers the events the IME raised since the last update. */
    void update(float dt) override;
    bool hitTest(const Vec2& worldPoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    UICCTextField* getTextFieldRenderer() const { return _textFieldRenderer; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    /** After the renderer's text or font changed: refit and resize. */
    void rendererChanged();

    UICCTextField* _textFieldRenderer = nullptr;  // a protected child
    float _touchWidth = 0.0f;
    float _touchHeight = 0.0f;
    bool _useTouchArea = false;
    WidgetEventListener<EventType> _listener;
    std::string _passwordStyleText;
    bool _rendererFitPending = true;
    std::string _fontName;
    int _fontSize = 10;
    bool _fontIsTTF = false;  // else a system font
};

}  // namespace ui
}  // namespace brim
