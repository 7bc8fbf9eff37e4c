#pragma once

#include <cstddef>
#include <string>

#include "2d/labels/Label.h"
#include "director/IMEDelegate.h"

namespace brim {

class Renderer;
class TextFieldTTF;

/** The owner of a text field, asked before each change; every answer of true vetoes it. */
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    virtual bool onAttachWithIME(TextFieldTTF* /*sender*/) { return false; }
    virtual bool onDetachWithIME(TextFieldTTF* /*sender*/) { return false; }
    /** Also asked with "\n" and length 1 when the input ends. */
    virtual bool onInsertText(TextFieldTTF* /*sender*/, const char* /*text*/, std::size_t /*length*/) { return false; }
    /** `text` points at the last `length` bytes of the input. */
    virtual bool onDeleteBackward(TextFieldTTF* /*sender*/, const char* /*text*/, std::size_t /*length*/)
    {
        return false;
    }
    /** True skips the field's own visit. */
    virtual bool onFieldVisit(TextFieldTTF* /*sender*/, Renderer* /*renderer*/, const Mat4& /*transform*/,
                              uint32_t /*flags*/)
    {
        return false;
    }
};

/**
 * A single-line text entry drawn as a system-font label and fed by the IME
 * dispatcher. While empty it shows a placeholder in the placeholder colour;
 * it can show bullets instead of the text; its delegate may veto attaching,
 * detaching, inserting, deleting and drawing.
 */
class TextFieldTTF : public Label, public IMEDelegate {
public:
    static TextFieldTTF* createWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                               float fontSize);
    static TextFieldTTF* createWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                               TextHAlignment alignment, const std::string& fontName, float fontSize);

    TextFieldTTF() = default;

    bool initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool initWithPlaceHolder(const std::string& placeholder, const Size& dimensions, TextHAlignment alignment,
                             const std::string& fontName, float fontSize);

    virtual const Color4B& getPlaceHolderColor() const { return _colorSpaceHolder; }
    virtual void setPlaceHolderColor(const Color4B& color) { _colorSpaceHolder = color; }
    virtual void setPlaceHolderColor(const Color3B& color) { _colorSpaceHolder = Color4B(color.r, color.g, color.b, 255); }
    virtual void setPlaceHolder(const std::string& text);
    virtual const std::string& getPlaceHolder() const { return _placeHolder; }
    virtual void setSecureText(bool secure);
    virtual bool isSecureText() const { return _secureTextEntry; }

    void setDelegate(TextFieldDelegate* delegate) { _delegate = delegate; }
    TextFieldDelegate* getDelegate() const { return _delegate; }
    /** Characters typed: UTF-8 lead bytes. */
    int getCharCount() const { return _charCount; }

    /** The input's colour, shown at once, also over the placeholder until the next text. */
    void setTextColor(const Color4B& color) override;
    /** The input text: never the bullets or the placeholder. */
    void setString(const std::string& text) override;
    const std::string& getString() const override { return _inputText; }
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Label::visit;

    /** On success the view's IME keyboard opens. */
    bool attachWithIME() override;
    /** On success the view's IME keyboard closes. */
    bool detachWithIME() override;

protected:
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const char* text, std::size_t length) override;
    void deleteBackward() override;
    const std::string& getContentText() override { return _inputText; }

    void showPlaceHolder();

    TextFieldDelegate* _delegate = nullptr;  // not retained: the owner outlives its field
    int _charCount = 0;
    std::string _inputText;
    std::string _placeHolder;
    Color4B _colorSpaceHolder = Color4B(127, 127, 127, 255);
    Color4B _colorText = Color4B(255, 255, 255, 255);
    bool _secureTextEntry = false;
};

}  // namespace brim
