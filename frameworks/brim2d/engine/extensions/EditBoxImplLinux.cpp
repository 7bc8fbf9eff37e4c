/*
 * Shows a box's text on labels and edits it through a modal dialog. initWithSize must come before
 * the other setters, since it creates the two labels that they change without a check. setText and
 * setPlaceHolder decide together which label shows. openKeyboard does a whole editing session in
 * one call: it announces the start, waits for the dialog, stores an accepted answer and then
 * reports to the native delegate and the script handler.
 */
#include "extensions/EditBoxImplLinux.h"

#include "2d/labels/Label.h"
#include "director/Director.h"
#include "extensions/ControlSupport.h"
#include "extensions/EditBox.h"
#include "extensions/EditBoxDelegate.h"
#include "foundation/ScriptSupport.h"
#include "foundation/UnicodeText.h"
#include "platform/GLView.h"
#include "platform/linux/dialogs/InputDialog.h"
#include "platform/linux/dialogs/OwnerWindow.h"

namespace brim {
namespace extension {

namespace {

constexpr const char* kDialogTitle = "Input";
constexpr const char* kDefaultPrompt = "Enter value";
// The labels sit this far in from the box's left edge, and this much
// smaller than the box is high.
constexpr float kLabelInset = 5.0f;
constexpr float kLabelMargin = 12.0f;

unsigned long gameWindow() {
    GLView* view = Director::getInstance()->getOpenGLView();
    return view ? platform::x11WindowOf(view->getWindow()) : 0;
}

}  // namespace

EditBoxImpl* createPlatformEditBoxImpl(EditBox* editBox) {
    return new EditBoxImplLinux(editBox);
}

bool EditBoxImplLinux::initWithSize(const Size& size) {
    // A box 40 high gives a font size of 28, with both labels centred at height 20.
    const float fontSize = size.height - kLabelMargin;
    auto makeLabel = [&](const Color3B& color) {
        Label* label = Label::createWithSystemFont("", "", fontSize);
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(Vec2(kLabelInset, size.height / 2.0f));
        label->setColor(color);
        _editBox->addChild(label);
        return label;
    };
    _label = makeLabel(_colText);
    _labelPlaceHolder = makeLabel(_colPlaceHolder);
    _labelPlaceHolder->setVisible(false);
    _editSize = size;
    return true;
}

void EditBoxImplLinux::setFont(const std::string& fontName, int fontSize) {
    // The placeholder takes the text's font too, so a font of its own must be set after this call.
    for (Label* label : {_label, _labelPlaceHolder}) {
        label->setSystemFontName(fontName);
        label->setSystemFontSize(float(fontSize));
    }
}

void EditBoxImplLinux::setPlaceholderFont(const std::string& fontName, int fontSize) {
    _labelPlaceHolder->setSystemFontName(fontName);
    _labelPlaceHolder->setSystemFontSize(float(fontSize));
}

void EditBoxImplLinux::setFontColor(const Color3B& color) {
    _colText = color;
    _label->setColor(color);
}

void EditBoxImplLinux::setPlaceholderFontColor(const Color3B& color) {
    _colPlaceHolder = color;
    _labelPlaceHolder->setColor(color);
}

bool EditBoxImplLinux::isPassword() const {
    return _inputFlag == int(EditBox::InputFlag::PASSWORD);
}

void EditBoxImplLinux::setText(const char* text) {
    if (!text) return;
    _text = text;
    if (_text.empty()) {
        _labelPlaceHolder->setVisible(true);
        _label->setString("");
        return;
    }
    _labelPlaceHolder->setVisible(false);
    // One star for each character, not each byte: "né" takes three bytes in UTF-8 but shows two
    // stars. The flag is read here, so set it before the text.
    _label->setString(isPassword() ? std::string(getCharacterCountInUTF8CString(text), '*') : _text);
}

void EditBoxImplLinux::setPlaceHolder(const char* text) {
    if (!text) return;
    _placeHolder = text;
    // An existing text keeps the placeholder hidden, though its string is still updated for later
    // and for the dialog's prompt.
    if (!_placeHolder.empty() && _text.empty()) _labelPlaceHolder->setVisible(true);
    _labelPlaceHolder->setString(_placeHolder);
}

void EditBoxImplLinux::sendScriptEvent(const char* eventName) {
    const int handler = _editBox->getScriptEditBoxHandler();
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstalledScriptEngine();
    if (!handler || !engine) return;
    CommonScriptEventData data(handler, eventName, _editBox);
    ScriptEvent event(kCommonEvent, &data);
    engine->sendEvent(&event);
}

void EditBoxImplLinux::openKeyboard() {
    // A handler may drop the last other reference to the box while it edits.
    KeepAlive keepBox(_editBox);
    if (_delegate) _delegate->onEditingBegan(_editBox);
    sendScriptEvent("began");

    // Read after the calls above, so a handler of the start may still change the placeholder or
    // the text that the dialog offers.
    const std::string& placeholder = _labelPlaceHolder->getString();
    const std::string prompt = placeholder.empty() ? kDefaultPrompt : placeholder;
    const platform::InputDialogResult answer = platform::InputDialog::run(
        kDialogTitle, prompt, _text, kDialogBufferSize, false, isPassword(), gameWindow());
    // Stored before the callbacks, so that they find the new text in the box; a cancelled dialog
    // leaves the old one.
    if (answer.accepted) setText(answer.text.c_str());

    if (_delegate) {
        // An accepted answer counts as a change even when it equals the old text.
        if (answer.accepted) _delegate->onTextChanged(_editBox, _text);
        _delegate->onEditingEnded(_editBox);
        _delegate->onReturn(_editBox);
    }
    if (answer.accepted) sendScriptEvent("changed");
    sendScriptEvent("ended");
    sendScriptEvent("return");
}

}  // namespace extension
}  // namespace brim
