#pragma once

#include <cstddef>
#include <string>

#include "2d/labels/TextFieldTTF.h"

namespace brim {
namespace ui {

/**
 * The renderer of the TextField widget: an IME-driven text field that
 * limits its input to a number of UTF-8 characters and can show one mask
 * string per character instead of the input. It is its own delegate: the
 * IME's attach, detach, insert and delete only raise flags, which the
 * widget turns into events at its next update.
 */
class UICCTextField : public TextFieldTTF, public TextFieldDelegate {
public:
    /** An autoreleased field, or null. */
    static UICCTextField* create(const std::string& placeHolder, const std::string& fontName, float fontSize);

    UICCTextField();
    ~UICCTextField() override;

    /** Makes the field its own delegate. */
    void onEnter() override;

    void openIME() { attachWithIME(); }
    void closeIME() { detachWithIME(); }

    void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    /** In characters. */
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    /** Only the flag: what is shown changes with the next input. */
    void setPasswordEnabled(bool enabled) { _passwordEnabled = enabled; }
    bool isPasswordEnabled() const { return _passwordEnabled; }
    /** Taken only when it is one printable ASCII character other than the space. */
    void setPasswordStyleText(const std::string& styleText);
    const std::string& getPasswordStyleText() const { return _passwordStyleText; }
    /** Shows one mask per character of `text` (no more than the maximum length); the input stays. */
    void setPasswordText(const std::string& text);

    void setAttachWithIME(bool attach) { _attachWithIME = attach; }
    bool getAttachWithIME() const { return _attachWithIME; }
    void setDetachWithIME(bool detach) { _detachWithIME = detach; }
    bool getDetachWithIME() const { return _detachWithIME; }
    void setInsertText(bool insert) { _insertText = insert; }
    bool getInsertText() const { return _insertText; }
    void setDeleteBackward(bool deleted) { _deleteBackward = deleted; }
    bool getDeleteBackward() const { return _deleteBackward; }

    /**
     * Typed input, as the IME dispatcher hands it over. With the maximum
     * length on, only the characters that still fit are inserted, cut on a
     * character boundary.
     */
    void insertText(const char* text, std::size_t length) override;
    void deleteBackward() override;

    bool onAttachWithIME(TextFieldTTF* sender) override;
    bool onDetachWithIME(TextFieldTTF* sender) override;
    /** Refuses text once the field is full. */
    bool onInsertText(TextFieldTTF* sender, const char* text, std::size_t length) override;
    bool onDeleteBackward(TextFieldTTF* sender, const char* text, std::size_t length) override;

private:
    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _passwordEnabled = false;
    std::string _passwordStyleText = "*";
    bool _attachWithIME = false;
    bool _detachWithIME = false;
    bool _insertText = false;
    bool _deleteBackward = false;
};

}  // namespace ui
}  // namespace brim
