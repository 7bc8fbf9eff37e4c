/*
 * Keeps a text-entry button and the platform editor behind it in step. The box remembers the
 * settings that callers make and passes them on, while the editor holds the live text and does the
 * editing. No editor exists until initWithSizeAndBackgroundSprite has got past the base class, so
 * the methods test the pointer before they forward. A touch lifted inside the box comes back as a
 * control event to openOnTouch, which opens the editor. Soft keyboard notifications ask the editor
 * to move out of the keyboard's way and back again.
 */
#include "extensions/EditBox.h"

#include "extensions/ControlSupport.h"
#include "extensions/EditBoxImpl.h"
#include "foundation/ScriptSupport.h"
#include "foundation/math/AffineTransform.h"

namespace brim {
namespace extension {

namespace {

// The box's world rectangle is taken this much lower, so that a box just
// above the keyboard still moves clear of it.
constexpr float kKeyboardMargin = 4.0f;

}  // namespace

EditBox::EditBox() = default;

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalBackground, Scale9Sprite* pressedBackground,
                         Scale9Sprite* disabledBackground) {
    return autoreleasedIfInitialised(new (std::nothrow) EditBox(), [&](EditBox* box) {
        if (!box->initWithSizeAndBackgroundSprite(size, normalBackground)) return false;
        if (pressedBackground) box->setBackgroundSpriteForState(pressedBackground, State::HIGHLIGHTED);
        if (disabledBackground) box->setBackgroundSpriteForState(disabledBackground, State::DISABLED);
        return true;
    });
}

EditBox::~EditBox() {
    // The editor points back at the box, so it goes first, while the box is still a complete
    // EditBox.
    _editBoxImpl.reset();
    unregisterScriptEditBoxHandler();
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground) {
    if (!ControlButton::initWithBackgroundSprite(normalBackground)) return false;
    // Created only after the base accepted the background, and before the position below, whose
    // override passes its value on to it. On an early failure the pointer stays null.
    _editBoxImpl.reset(createPlatformEditBoxImpl(this));
    _editBoxImpl->initWithSize(size);
    _editBoxImpl->setInputMode(int(InputMode::ANY));
    setZoomOnTouchDown(false);
    setPreferredSize(size);
    setPosition(Vec2(0, 0));
    // The box is its own target: a touch lifted inside it runs openOnTouch and so the editor.
    addActionForControlEvent(this, static_cast<Handler>(&EditBox::openOnTouch), EventType::TOUCH_UP_INSIDE);
    return true;
}

void EditBox::openOnTouch(Ref*, Control::EventType) {
    if (_editBoxImpl) _editBoxImpl->openKeyboard();
}

// --- delegate and script handler --------------------------------------------------------

void EditBox::setDelegate(EditBoxDelegate* delegate) {
    // Neither the box nor the editor retains the delegate, so its owner must call this with null
    // before destroying it.
    _delegate = delegate;
    if (_editBoxImpl) _editBoxImpl->setDelegate(delegate);
}

void EditBox::registerScriptEditBoxHandler(int handler) {
    unregisterScriptEditBoxHandler();
    _editBoxHandler = handler;
}

void EditBox::unregisterScriptEditBoxHandler() {
    // Zero stands for no handler, so the destructor may call this after an explicit unregister
    // without releasing the id twice.
    if (_editBoxHandler == 0) return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstalledScriptEngine()) {
        engine->removeScriptHandler(_editBoxHandler);
    }
    _editBoxHandler = 0;
}

// --- text and fonts -------------------------------------------------------------------------

void EditBox::setText(const char* text) {
    if (!text) return;
    _text = text;
    if (_editBoxImpl) _editBoxImpl->setText(text);
}

const char* EditBox::getText() const {
    // Asks the editor and not _text, which keeps what setText last gave: after setText("a") and a
    // user's entry of "b" this returns "b". The pointer belongs to the editor, so copy the text
    // before changing it.
    return _editBoxImpl ? _editBoxImpl->getText() : "";
}

void EditBox::setFont(const char* fontName, int fontSize) {
    _fontName = fontName ? fontName : "";
    _fontSize = fontSize;
    if (_editBoxImpl) _editBoxImpl->setFont(_fontName, fontSize);
}

void EditBox::setFontName(const char* fontName) {
    _fontName = fontName ? fontName : "";
    // A size of -1 means none was chosen yet, so the name only waits in the box:
    // setFontName("Arial") sends nothing, and setFontSize(20) then sends both.
    if (_editBoxImpl && _fontSize != -1) _editBoxImpl->setFont(_fontName, _fontSize);
}

void EditBox::setFontSize(int fontSize) {
    _fontSize = fontSize;
    // With no name yet the size is only stored; setFontName passes the pair on later.
    if (_editBoxImpl && !_fontName.empty()) _editBoxImpl->setFont(_fontName, fontSize);
}

void EditBox::setFontColor(const Color3B& color) {
    _colText = color;
    if (_editBoxImpl) _editBoxImpl->setFontColor(color);
}

void EditBox::setPlaceholderFont(const char* fontName, int fontSize) {
    _placeholderFontName = fontName ? fontName : "";
    _placeholderFontSize = fontSize;
    if (_editBoxImpl) _editBoxImpl->setPlaceholderFont(_placeholderFontName, fontSize);
}

void EditBox::setPlaceholderFontName(const char* fontName) {
    _placeholderFontName = fontName ? fontName : "";
    // Follows the same rule as setFontName, with the placeholder's own name and size.
    if (_editBoxImpl && _placeholderFontSize != -1) {
        _editBoxImpl->setPlaceholderFont(_placeholderFontName, _placeholderFontSize);
    }
}

void EditBox::setPlaceholderFontSize(int fontSize) {
    _placeholderFontSize = fontSize;
    if (_editBoxImpl && !_placeholderFontName.empty()) {
        _editBoxImpl->setPlaceholderFont(_placeholderFontName, fontSize);
    }
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    _colPlaceHolder = color;
    if (_editBoxImpl) _editBoxImpl->setPlaceholderFontColor(color);
}

void EditBox::setPlaceHolder(const char* text) {
    if (!text) return;
    _placeHolder = text;
    if (_editBoxImpl) _editBoxImpl->setPlaceHolder(text);
}

void EditBox::setInputMode(InputMode mode) {
    _editBoxInputMode = mode;
    if (_editBoxImpl) _editBoxImpl->setInputMode(int(mode));
}

void EditBox::setMaxLength(int maxLength) {
    _maxLength = maxLength;
    if (_editBoxImpl) _editBoxImpl->setMaxLength(maxLength);
}

void EditBox::setInputFlag(InputFlag flag) {
    _editBoxInputFlag = flag;
    if (_editBoxImpl) _editBoxImpl->setInputFlag(int(flag));
}

void EditBox::setReturnType(KeyboardReturnType returnType) {
    if (_editBoxImpl) _editBoxImpl->setReturnType(int(returnType));
}

// --- node overrides: the control first, then the editor -----------------------------------

void EditBox::setPosition(const Vec2& position) {
    ControlButton::setPosition(position);
    if (_editBoxImpl) _editBoxImpl->setPosition(position);
}

void EditBox::setVisible(bool visible) {
    ControlButton::setVisible(visible);
    if (_editBoxImpl) _editBoxImpl->setVisible(visible);
}

void EditBox::setContentSize(const Size& size) {
    ControlButton::setContentSize(size);
    if (_editBoxImpl) _editBoxImpl->setContentSize(size);
}

void EditBox::setAnchorPoint(const Vec2& anchorPoint) {
    ControlButton::setAnchorPoint(anchorPoint);
    if (_editBoxImpl) _editBoxImpl->setAnchorPoint(anchorPoint);
}

void EditBox::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    ControlButton::visit(renderer, parentTransform, parentFlags);
    if (_editBoxImpl) _editBoxImpl->visit();
}

void EditBox::onEnter() {
    ControlButton::onEnter();
    if (_editBoxImpl) _editBoxImpl->onEnter();
}

void EditBox::onExit() {
    ControlButton::onExit();
    if (_editBoxImpl) _editBoxImpl->closeKeyboard();
}

void EditBox::notifyEditor(int argument) {
    if (_editBoxImpl) _editBoxImpl->notify(argument);
}

// --- soft keyboard ----------------------------------------------------------------------------

void EditBox::keyboardWillShow(IMEKeyboardNotificationInfo& info) {
    Rect box = RectApplyTransform(Rect(0, 0, getContentSize().width, getContentSize().height),
                                  getNodeToWorldTransform());
    box.origin.y -= kKeyboardMargin;
    if (!box.intersectsRect(info.end)) return;
    // Distance from the lowered bottom of the box to the top of the keyboard. With the box's
    // bottom at 100 and the keyboard's top at 250 it is 250 - 96 = 154, which the editor is asked
    // to move.
    _adjustHeight = info.end.getMaxY() - box.getMinY();
    if (_editBoxImpl) _editBoxImpl->doAnimationWhenKeyboardMove(info.duration, _adjustHeight);
}

void EditBox::keyboardWillHide(IMEKeyboardNotificationInfo& info) {
    // The opposite sign undoes the shift that keyboardWillShow stored.
    if (_editBoxImpl) _editBoxImpl->doAnimationWhenKeyboardMove(info.duration, -_adjustHeight);
}

}  // namespace extension
}  // namespace brim
