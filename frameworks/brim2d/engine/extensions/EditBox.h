#pragma once

#include <memory>
#include <string>

#include "director/IMEDelegate.h"
#include "extensions/ControlButton.h"

namespace brim {
namespace extension {

class EditBoxDelegate;
class EditBoxImpl;

/**
 * A text-entry control: a button with a nine-slice background whose text
 * is shown and edited by the platform's editor. A touch lifted inside the
 * box starts editing; each editing step reaches the native delegate and the
 * box's script handler as "began", "changed", "ended" and "return".
 */
class EditBox : public ControlButton, public IMEDelegate {
public:
    enum class KeyboardReturnType { DEFAULT = 0, DONE = 1, SEND = 2, SEARCH = 3, GO = 4 };
    enum class InputMode { ANY = 0, EMAIL_ADDRESS = 1, NUMERIC = 2, PHONE_NUMBER = 3, URL = 4, DECIMAL = 5,
                           SINGLE_LINE = 6 };
    enum class InputFlag { PASSWORD = 0, SENSITIVE = 1, INITIAL_CAPS_WORD = 2, INITIAL_CAPS_SENTENCE = 3,
                           INITIAL_CAPS_ALL_CHARACTERS = 4 };

    /** Any background after the normal one may be null. */
    static EditBox* create(const Size& size, Scale9Sprite* normalBackground,
                           Scale9Sprite* pressedBackground = nullptr, Scale9Sprite* disabledBackground = nullptr);

    ~EditBox() override;
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground);

    void setDelegate(EditBoxDelegate* delegate);
    EditBoxDelegate* getDelegate() const { return _delegate; }

    /** The Lua function behind the id hears the editing events; a previous one is released. */
    void registerScriptEditBoxHandler(int handler);
    void unregisterScriptEditBoxHandler();
    int getScriptEditBoxHandler() const { return _editBoxHandler; }

    /** Null is ignored. */
    void setText(const char* text);
    const char* getText() const;
    void setFont(const char* fontName, int fontSize);
    /** Reaches the editor once a font size is set. */
    void setFontName(const char* fontName);
    /** Reaches the editor once a font name is set. */
    void setFontSize(int fontSize);
    void setFontColor(const Color3B& color);
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setPlaceholderFontName(const char* fontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const Color3B& color);
    /** Null is ignored. */
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const { return _placeHolder.c_str(); }
    void setInputMode(InputMode mode);
    void setMaxLength(int maxLength);
    int getMaxLength() const { return _maxLength; }
    void setInputFlag(InputFlag flag);
    void setReturnType(KeyboardReturnType returnType);

    void setPosition(const Vec2& position) override;
    void setVisible(bool visible) override;
    void setContentSize(const Size& size) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onExit() override;
    /** Hands the argument to the editor's notification hook. */
    void notifyEditor(int argument);

    /** The action of a touch lifted inside the box: starts editing. */
    void openOnTouch(Ref* sender, Control::EventType event);

    EditBoxImpl* getEditor() const { return _editBoxImpl.get(); }

    // The soft keyboard's notifications: the box moves out of its way.
    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(IMEKeyboardNotificationInfo& /*info*/) override {}
    void keyboardWillHide(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(IMEKeyboardNotificationInfo& /*info*/) override {}

    /** Not initialised: without initWithSizeAndBackgroundSprite it has no editor and shows nothing. */
    EditBox();

private:
    std::unique_ptr<EditBoxImpl> _editBoxImpl;
    EditBoxDelegate* _delegate = nullptr;
    InputMode _editBoxInputMode = InputMode::SINGLE_LINE;
    InputFlag _editBoxInputFlag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType _keyboardReturnType = KeyboardReturnType::DEFAULT;
    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    std::string _placeholderFontName;
    int _fontSize = -1;
    int _placeholderFontSize = -1;
    Color3B _colText{255, 255, 255};
    Color3B _colPlaceHolder{166, 166, 166};
    int _maxLength = 0;
    float _adjustHeight = 0.0f;
    int _editBoxHandler = 0;
};

}  // namespace extension
}  // namespace brim
