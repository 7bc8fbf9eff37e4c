/*
 * Wraps an IME-driven text renderer as a widget that can be sized, touched, cloned and listened
 * to. The input, the length limit and the password mode live in the renderer; the widget keeps the
 * font name and size, the mask string it was given and the touch area. Setters that alter the text
 * or font end in rendererChanged, which offers the new size and leaves the placing to
 * adaptRenderers. Events take a detour: the renderer raises flags, and update, scheduled by
 * onEnter, reports and clears them.
 */
#include "ui/TextField.h"

#include <algorithm>

#include "2d/actions/ActionSupport.h"
#include "ui/RendererFit.h"
#include "ui/UICCTextField.h"
#include "ui/Utf8Text.h"

namespace brim {
namespace ui {

namespace {

constexpr const char* kRendererPlaceHolder = "input words here";
constexpr float kRendererFontSize = 20.0f;

}  // namespace

// The same name that initRenderer gives the renderer, so widget and renderer agree before any
// setFontName.
TextField::TextField() : _fontName(kDefaultWidgetFontName) {}

TextField::~TextField() = default;

TextField* TextField::create() {
    auto* field = new TextField();
    return autoreleasedIfInitialised(field, field->init());
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, int fontSize) {
    TextField* field = create();
    if (!field) return nullptr;
    field->setPlaceHolder(placeholder);
    // The name goes in with the size held so far; the setFontSize that follows then applies the
    // wanted size to whichever kind of font the name turned out to be.
    field->setFontName(fontName);
    field->setFontSize(fontSize);
    return field;
}

Ref* TextField::createInstance() { return create(); }

bool TextField::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

std::string TextField::getDescription() const { return "TextField"; }

Widget* TextField::createCloneInstance() { return create(); }

void TextField::initRenderer() {
    _textFieldRenderer = UICCTextField::create(kRendererPlaceHolder, kDefaultWidgetFontName, kRendererFontSize);
    addProtectedChild(_textFieldRenderer, kSingleRendererZ, kRendererTag);
}

Node* TextField::getVirtualRenderer() { return _textFieldRenderer; }

Size TextField::getVirtualRendererSize() const { return _textFieldRenderer->getContentSize(); }

void TextField::rendererChanged() {
    // Set here as well as in onSizeChanged, so that a text change which leaves the widget's size
    // alone still gets the renderer placed again.
    _rendererFitPending = true;
    adaptContentSizeToRenderer(_textFieldRenderer->getContentSize());
}

// --- text ----------------------------------------------------------------------------------

void TextField::setText(const std::string& text) {
    // A copy is needed: setMaxLength and setPasswordStyleText pass in the renderer's own string by
    // reference, and the password branch below empties that string before inserting the text
    // again.
    std::string shown = text;
    if (_textFieldRenderer->isMaxLengthEnabled()) {
        // A negative limit counts as 0 and so empties the field. The limit is in characters, not
        // bytes: with a limit of 3, "añob" keeps "año", which is four bytes long.
        const int maximum = std::max(_textFieldRenderer->getMaxLength(), 0);
        shown = std::string(utf8Prefix(text, std::size_t(maximum)));
    }
    if (_textFieldRenderer->isPasswordEnabled()) {
        // As typed input, so that the masks show and an insert event follows.
        _textFieldRenderer->setPasswordText(shown);
        _textFieldRenderer->setString("");
        _textFieldRenderer->insertText(shown.data(), shown.size());
    } else {
        _textFieldRenderer->setString(shown);
    }
    rendererChanged();
}

const std::string& TextField::getStringValue() const { return _textFieldRenderer->getString(); }

int TextField::getStringLength() const { return _textFieldRenderer->getStringLength(); }

void TextField::setPlaceHolder(const std::string& value) {
    _textFieldRenderer->setPlaceHolder(value);
    rendererChanged();
}

const std::string& TextField::getPlaceHolder() const { return _textFieldRenderer->getPlaceHolder(); }

void TextField::setFontName(const std::string& name) {
    // The helper's answer is kept because setFontSize needs to know which kind of font it is
    // resizing.
    _fontIsTTF = setLabelFontName(_textFieldRenderer, name, _fontSize);
    _fontName = name;
    rendererChanged();
}

void TextField::setFontSize(int size) {
    setLabelFontSize(_textFieldRenderer, _fontIsTTF, float(size));
    _fontSize = size;
    rendererChanged();
}

void TextField::setMaxLengthEnabled(bool enabled) { _textFieldRenderer->setMaxLengthEnabled(enabled); }

bool TextField::isMaxLengthEnabled() const { return _textFieldRenderer->isMaxLengthEnabled(); }

void TextField::setMaxLength(int length) {
    _textFieldRenderer->setMaxLength(length);
    // Puts the current input through setText again, which does the cutting. In password mode this
    // counts as typed input, so an insert event can follow a mere change of the limit.
    setText(getStringValue());
}

int TextField::getMaxLength() const { return _textFieldRenderer->getMaxLength(); }

void TextField::setPasswordEnabled(bool enabled) { _textFieldRenderer->setPasswordEnabled(enabled); }

bool TextField::isPasswordEnabled() const { return _textFieldRenderer->isPasswordEnabled(); }

void TextField::setPasswordStyleText(const std::string& styleText) {
    _textFieldRenderer->setPasswordStyleText(styleText);
    _passwordStyleText = styleText;
    // Entering the input again redraws the masks with the new character while password mode is on.
    setText(getStringValue());
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment) {
    _textFieldRenderer->setAlignment(alignment, _textFieldRenderer->getVerticalAlignment());
}

void TextField::setTextVerticalAlignment(TextVAlignment alignment) {
    _textFieldRenderer->setAlignment(_textFieldRenderer->getHorizontalAlignment(), alignment);
}

// --- IME and events --------------------------------------------------------------------------

void TextField::attachWithIME() { _textFieldRenderer->attachWithIME(); }

void TextField::didNotSelectSelf() { _textFieldRenderer->detachWithIME(); }

void TextField::setAttachWithIME(bool attach) { _textFieldRenderer->setAttachWithIME(attach); }
bool TextField::getAttachWithIME() const { return _textFieldRenderer->getAttachWithIME(); }
void TextField::setDetachWithIME(bool detach) { _textFieldRenderer->setDetachWithIME(detach); }
bool TextField::getDetachWithIME() const { return _textFieldRenderer->getDetachWithIME(); }
void TextField::setInsertText(bool insert) { _textFieldRenderer->setInsertText(insert); }
bool TextField::getInsertText() const { return _textFieldRenderer->getInsertText(); }
void TextField::setDeleteBackward(bool deleted) { _textFieldRenderer->setDeleteBackward(deleted); }
bool TextField::getDeleteBackward() const { return _textFieldRenderer->getDeleteBackward(); }

void TextField::onEnter() {
    Widget::onEnter();
    scheduleUpdate();
}

void TextField::update(float /*dt*/) {
    // The flag is cleared after the listener returns, here and in the three blocks below. A
    // listener that calls setText in password mode raises the insert flag again from inside its
    // own insert event; clearing it afterwards keeps that from repeating every frame.
    if (getAttachWithIME()) {
        _listener.sendTargetFirst(this, EventType::ATTACH_WITH_IME);
        setAttachWithIME(false);
    }
    if (getDetachWithIME()) {
        _listener.sendTargetFirst(this, EventType::DETACH_WITH_IME);
        setDetachWithIME(false);
    }
    if (getInsertText()) {
        _listener.sendTargetFirst(this, EventType::INSERT_TEXT);
        setInsertText(false);
        // Typing changes the renderer without passing through this widget's setters, so the size
        // and the fit are caught up here.
        rendererChanged();
    }
    if (getDeleteBackward()) {
        _listener.sendTargetFirst(this, EventType::DELETE_BACKWARD);
        setDeleteBackward(false);
        rendererChanged();
    }
}

// --- touch -------------------------------------------------------------------------------------

void TextField::setTouchSize(const Size& size) {
    _touchWidth = size.width;
    _touchHeight = size.height;
}

bool TextField::hitTest(const Vec2& worldPoint) const {
    if (!_useTouchArea) return Widget::hitTest(worldPoint);
    // The area is centred on the field's own box, whatever the anchor: a
    // larger area gives the same margin on every side.
    const Vec2 local = convertToNodeSpace(worldPoint);
    // For a field 100 wide and a touch width of 140, the left edge is (100 - 140) * 0.5 = -20 and
    // the area runs from -20 to 120. A touch size smaller than the field gives a positive start
    // and so shrinks the target.
    const Rect area((_contentSize.width - _touchWidth) * 0.5f, (_contentSize.height - _touchHeight) * 0.5f,
                    _touchWidth, _touchHeight);
    return area.containsPoint(local);
}

bool TextField::onTouchBegan(Touch* touch, Event* event) {
    // Has to come first, as it settles _hitted for this touch. A touch that missed still gets this
    // far and closes the keyboard through didNotSelectSelf, which subclasses may override.
    const bool taken = Widget::onTouchBegan(touch, event);
    if (_hitted) {
        _textFieldRenderer->attachWithIME();
    } else {
        didNotSelectSelf();
    }
    return taken;
}

// --- fitting -------------------------------------------------------------------------------------

void TextField::onSizeChanged() {
    Widget::onSizeChanged();
    _rendererFitPending = true;
}

void TextField::adaptRenderers() {
    if (!_rendererFitPending) return;
    // With _ignoreSize on, the widget takes its size from the text, so the renderer is given no
    // box of its own to lay the text out in.
    if (!_ignoreSize) {
        _textFieldRenderer->setDimensions(toLabelDimension(_contentSize.width), toLabelDimension(_contentSize.height));
    }
    _textFieldRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
    _rendererFitPending = false;
}

// --- cloning -----------------------------------------------------------------------------------------

void TextField::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<TextField*>(widget);
    if (!model) return;
    UICCTextField* from = model->_textFieldRenderer;
    // Copied while the clone has neither limit nor password mode; the later setMaxLength and
    // setPasswordStyleText calls put the text through setText again under the model's settings.
    setText(model->getStringValue());
    setPlaceHolder(model->getPlaceHolder());
    // Size before name: setFontName reads _fontSize, so the last font call applies the model's
    // name and size together.
    setFontSize(model->_fontSize);
    setFontName(model->_fontName);
    _textFieldRenderer->setMaxLengthEnabled(from->isMaxLengthEnabled());
    setMaxLength(from->getMaxLength());
    _textFieldRenderer->setPasswordEnabled(from->isPasswordEnabled());
    setPasswordStyleText(model->_passwordStyleText);
    // The four flags come after the text calls, because entering text in password mode can raise
    // the clone's insert flag; here it is overwritten with the model's state.
    setAttachWithIME(from->getAttachWithIME());
    setDetachWithIME(from->getDetachWithIME());
    setInsertText(from->getInsertText());
    setDeleteBackward(from->getDeleteBackward());
    _listener = model->_listener;
}

}  // namespace ui
}  // namespace brim
