/*
 * Keeps the typed text apart from the text the label draws, so that a placeholder or bullets can
 * stand in for it. Input reaches insertText and deleteBackward, which ask the delegate first and
 * then change _inputText, mostly through setString. setString chooses what is drawn and in which
 * colour, and updates _charCount. Attaching and detaching go through the IMEDelegate base, and the
 * view's keyboard follows only when the base reports success. The text is UTF-8, so counting and
 * deleting go by lead and continuation bytes.
 */
#include "2d/labels/TextFieldTTF.h"

#include <algorithm>

#include "director/Director.h"
#include "foundation/NumberConversion.h"
#include "platform/GLView.h"

namespace brim {

namespace {

constexpr const char* kBullet = "\xe2\x80\xa2";  // U+2022

// Tests for the bit pattern 10xxxxxx. For "é", bytes C3 A9, C3 masks to C0 and starts a character
// while A9 masks to 80 and continues it, so countCharacters gives 1.
bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

int countCharacters(const std::string& text)
{
    return int(std::count_if(text.begin(), text.end(), [](char byte) { return !isContinuationByte(byte); }));
}

void setKeyboardState(bool open)
{
    // Without a view there is no keyboard to switch, and the call does nothing.
    if (GLView* view = Director::getInstance()->getOpenGLView()) {
        view->setIMEKeyboardState(open);
    }
}

// Picks the init overload by the forwarded arguments. The field starts with an empty placeholder,
// and setPlaceHolder then draws the real one because no input exists yet. The result is
// autoreleased: a caller that keeps it must retain it.
template <typename... Args>
TextFieldTTF* createField(const std::string& placeholder, Args&&... args)
{
    auto* field = new TextFieldTTF();
    if (!field->initWithPlaceHolder("", std::forward<Args>(args)...)) {
        field->release();
        return nullptr;
    }
    field->autorelease();
    if (!placeholder.empty()) {
        field->setPlaceHolder(placeholder);
    }
    return field;
}

}  // namespace

TextFieldTTF* TextFieldTTF::createWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                                  float fontSize)
{
    return createField(placeholder, fontName, fontSize);
}

TextFieldTTF* TextFieldTTF::createWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                  TextHAlignment alignment, const std::string& fontName,
                                                  float fontSize)
{
    return createField(placeholder, dimensions, alignment, fontName, fontSize);
}

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    _placeHolder = placeholder;
    setSystemFontName(fontName);
    setSystemFontSize(fontSize);
    showPlaceHolder();
    return true;
}

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                       TextHAlignment alignment, const std::string& fontName, float fontSize)
{
    _placeHolder = placeholder;
    setDimensions(truncateToUnsigned(dimensions.width), truncateToUnsigned(dimensions.height));
    setSystemFontName(fontName);
    setSystemFontSize(fontSize);
    setAlignment(alignment, TextVAlignment::CENTER);
    showPlaceHolder();
    return true;
}

// The calls name Label explicitly because this class's overrides would store the placeholder
// colour as the input's colour and the placeholder as typed text.
void TextFieldTTF::showPlaceHolder()
{
    Label::setTextColor(_colorSpaceHolder);
    Label::setString(_placeHolder);
}

void TextFieldTTF::setPlaceHolder(const std::string& text)
{
    _placeHolder = text;
    // With input present the new placeholder is only stored; it appears once the input becomes
    // empty.
    if (_inputText.empty()) {
        showPlaceHolder();
    }
}

void TextFieldTTF::setTextColor(const Color4B& color)
{
    _colorText = color;
    Label::setTextColor(color);
}

void TextFieldTTF::setSecureText(bool secure)
{
    if (secure == _secureTextEntry) {
        return;
    }
    // The flag must change before setString runs, since setString reads it to choose what to draw.
    // The input itself stays the same.
    _secureTextEntry = secure;
    setString(_inputText);
}

void TextFieldTTF::setString(const std::string& text)
{
    _inputText = text;
    if (_inputText.empty()) {
        showPlaceHolder();
    } else {
        std::string shown;
        if (_secureTextEntry) {
            for (std::size_t i = 0; i < _inputText.size(); ++i) {
                shown += kBullet;
            }
        } else {
            shown = _inputText;
        }
        // Sets the input's colour again, because the label may still carry the placeholder's.
        Label::setTextColor(_colorText);
        Label::setString(shown);
    }
    // Counted from the input and not from the drawn text, so a visible placeholder counts as 0.
    _charCount = countCharacters(_inputText);
}

bool TextFieldTTF::attachWithIME()
{
    const bool attached = IMEDelegate::attachWithIME();
    if (attached) {
        setKeyboardState(true);
    }
    return attached;
}

bool TextFieldTTF::detachWithIME()
{
    const bool detached = IMEDelegate::detachWithIME();
    if (detached) {
        setKeyboardState(false);
    }
    return detached;
}

// The delegate answers true to refuse, while this hook returns true to allow, hence the negation.
// Without a delegate attaching is allowed.
bool TextFieldTTF::canAttachWithIME()
{
    return !(_delegate && _delegate->onAttachWithIME(this));
}

bool TextFieldTTF::canDetachWithIME()
{
    return !(_delegate && _delegate->onDetachWithIME(this));
}

// Only the part before the first newline is inserted; the newline ends the input and the rest is
// dropped. For "ab\ncd" the delegate is asked about "ab", then about "\n", and "cd" is ignored. A
// veto of the text returns at once, so the newline is then not offered and the field stays
// attached.
void TextFieldTTF::insertText(const char* text, std::size_t length)
{
    std::string inserted(text, length);
    const std::size_t newline = inserted.find('\n');
    if (newline != std::string::npos) {
        inserted.resize(newline);
    }
    if (!inserted.empty()) {
        if (_delegate && _delegate->onInsertText(this, inserted.c_str(), inserted.size())) {
            return;
        }
        setString(_inputText + inserted);
    }
    if (newline == std::string::npos) {
        return;
    }
    if (_delegate && _delegate->onInsertText(this, "\n", 1)) {
        return;
    }
    detachWithIME();
}

void TextFieldTTF::deleteBackward()
{
    if (_inputText.empty()) {
        return;
    }
    // The last character: its lead byte and the continuation bytes after it.
    std::size_t count = 1;
    // Steps back over continuation bytes until a lead byte is included. For "aé", bytes 61 C3 A9,
    // count goes from 1 to 2 and stops at C3, leaving "a". The size check keeps the index inside
    // the string.
    while (count < _inputText.size() && isContinuationByte(_inputText[_inputText.size() - count])) {
        ++count;
    }
    if (_delegate && _delegate->onDeleteBackward(this, _inputText.c_str() + _inputText.size() - count, count)) {
        return;
    }
    if (count >= _inputText.size()) {
        _inputText.clear();
        _charCount = 0;
        showPlaceHolder();
        return;
    }
    setString(_inputText.substr(0, _inputText.size() - count));
}

void TextFieldTTF::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (_delegate && _delegate->onFieldVisit(this, renderer, parentTransform, parentFlags)) {
        return;
    }
    Label::visit(renderer, parentTransform, parentFlags);
}

}  // namespace brim
