#include "ui/UICCTextField.h"

#include <algorithm>

#include "ui/Utf8Text.h"

namespace brim {
namespace ui {

namespace {

bool isNewline(const char* text, std::size_t length) { return length == 1 && text[0] == '\n'; }

}  // namespace

UICCTextField* UICCTextField::create(const std::string& placeHolder, const std::string& fontName, float fontSize) {
    auto* field = new UICCTextField();
    if (!field->initWithPlaceHolder("", fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    // Its own delegate from the start, so input reaches the flags also before the field runs.
    field->setDelegate(field);
    if (!placeHolder.empty()) field->setPlaceHolder(placeHolder);
    return field;
}

UICCTextField::UICCTextField() = default;

UICCTextField::~UICCTextField() = default;

void UICCTextField::onEnter() {
    // The node's own entering steps run too, so that the field's actions and
    // listeners resume like any node's.
    TextFieldTTF::onEnter();
    setDelegate(this);
}

void UICCTextField::setPasswordStyleText(const std::string& styleText) {
    if (styleText.size() != 1) return;
    const char character = styleText[0];
    if (character < 33 || character > 126) return;
    _passwordStyleText = styleText;
}

void UICCTextField::setPasswordText(const std::string& text) {
    std::size_t masks = utf8Length(text);
    if (_maxLengthEnabled) masks = std::min(masks, std::size_t(std::max(_maxLength, 0)));
    std::string shown;
    for (std::size_t i = 0; i < masks; ++i) shown += _passwordStyleText;
    Label::setString(shown);
}

void UICCTextField::insertText(const char* text, std::size_t length) {
    if (!isNewline(text, length) && _maxLengthEnabled) {
        const std::size_t count = utf8Length(getString());
        const std::size_t maximum = std::size_t(std::max(_maxLength, 0));
        if (count >= maximum) {
            if (_passwordEnabled) setPasswordText(getString());
            return;
        }
        // Only the characters that still fit, never a part of one.
        length = utf8PrefixBytes(std::string_view(text, length), maximum - count);
    }
    TextFieldTTF::insertText(text, length);
    if (_passwordEnabled && getCharCount() > 0) setPasswordText(getString());
}

void UICCTextField::deleteBackward() {
    TextFieldTTF::deleteBackward();
    if (getCharCount() > 0 && _passwordEnabled) setPasswordText(getString());
}

bool UICCTextField::onAttachWithIME(TextFieldTTF* /*sender*/) {
    _attachWithIME = true;
    return false;
}

bool UICCTextField::onDetachWithIME(TextFieldTTF* /*sender*/) {
    _detachWithIME = true;
    return false;
}

bool UICCTextField::onInsertText(TextFieldTTF* /*sender*/, const char* text, std::size_t length) {
    if (isNewline(text, length)) return false;
    _insertText = true;
    return _maxLengthEnabled && getCharCount() >= _maxLength;
}

bool UICCTextField::onDeleteBackward(TextFieldTTF* /*sender*/, const char* /*text*/, std::size_t /*length*/) {
    _deleteBackward = true;
    return false;
}

}  // namespace ui
}  // namespace brim
