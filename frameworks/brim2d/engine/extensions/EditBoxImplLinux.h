#pragma once

#include "extensions/EditBoxImpl.h"

namespace brim {

class Label;

namespace extension {

/**
 * The desktop editor: two labels on the box show the text (or stars for a
 * password) and the placeholder; touching the box asks for a new text in a
 * modal input dialog.
 */
class EditBoxImplLinux : public EditBoxImpl {
public:
    /** The answer's limit, the terminating byte of the dialog's buffer included. */
    static constexpr int kDialogBufferSize = 100;

    explicit EditBoxImplLinux(EditBox* editBox) : EditBoxImpl(editBox) {}

    bool initWithSize(const Size& size) override;
    void setFont(const std::string& fontName, int fontSize) override;
    void setFontColor(const Color3B& color) override;
    void setPlaceholderFont(const std::string& fontName, int fontSize) override;
    void setPlaceholderFontColor(const Color3B& color) override;
    void setInputMode(int inputMode) override { _inputMode = inputMode; }
    void setInputFlag(int inputFlag) override { _inputFlag = inputFlag; }
    void setMaxLength(int maxLength) override { _maxLength = maxLength; }
    int getMaxLength() override { return _maxLength; }
    void setReturnType(int returnType) override { _returnType = returnType; }
    bool isEditing() override { return false; }
    void setText(const char* text) override;
    const char* getText() override { return _text.c_str(); }
    void setPlaceHolder(const char* text) override;
    void doAnimationWhenKeyboardMove(float, float) override {}
    void openKeyboard() override;
    void closeKeyboard() override {}
    void setPosition(const Vec2&) override {}
    void setVisible(bool) override {}
    void setContentSize(const Size&) override {}
    void setAnchorPoint(const Vec2&) override {}
    void visit() override {}
    void onEnter() override {}

    Label* getTextLabel() const { return _label; }
    Label* getPlaceholderLabel() const { return _labelPlaceHolder; }

private:
    bool isPassword() const;
    void sendScriptEvent(const char* eventName);

    // Children of the box, which keeps them alive.
    Label* _label = nullptr;
    Label* _labelPlaceHolder = nullptr;
    int _inputMode = 6;
    int _inputFlag = 4;
    int _returnType = 0;
    std::string _text;
    std::string _placeHolder;
    Color3B _colText{255, 255, 255};
    Color3B _colPlaceHolder{166, 166, 166};
    int _maxLength = -1;
    Size _editSize;
};

}  // namespace extension
}  // namespace brim
