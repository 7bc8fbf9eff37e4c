/*
 * Wraps one Label as a widget and keeps the widget's size and the label's scale in step. The label
 * itself holds the string, dimensions and alignment, while the font name, size and kind are kept
 * here. Setters that can alter the layout write to the label and then call labelChanged, which
 * passes the new size to the widget and marks a fit as due. adaptRenderers does that fit later and
 * records the resulting scale, from which the press states start. The label exists only after
 * initRenderer, so no setter may run before init.
 */
#include "ui/Text.h"

#include "2d/labels/Label.h"
#include "2d/actions/ActionSupport.h"
#include "ui/RendererFit.h"

namespace brim {
namespace ui {

Text::Text() : _fontName(kDefaultWidgetFontName) {}

Text::~Text() = default;

Text* Text::create() {
    auto* text = new Text();
    return autoreleasedIfInitialised(text, text->init());
}

Text* Text::create(const std::string& textContent, const std::string& fontName, int fontSize) {
    auto* text = new Text();
    return autoreleasedIfInitialised(text, text->init(textContent, fontName, fontSize));
}

Ref* Text::createInstance() { return create(); }

bool Text::init() { return Widget::init(); }

bool Text::init(const std::string& textContent, const std::string& fontName, int fontSize) {
    // The setters below write to the label, so the base init has to succeed first. The name
    // precedes the size: setFontName applies the font at the size held so far, 10 in a new Text,
    // and settles _type, which setFontSize then reads.
    if (!Widget::init()) return false;
    setString(textContent);
    setFontName(fontName);
    setFontSize(fontSize);
    return true;
}

std::string Text::getDescription() const { return "Label"; }

Widget* Text::createCloneInstance() { return create(); }

void Text::initRenderer() {
    _labelRenderer = Label::create();
    addProtectedChild(_labelRenderer, kSingleRendererZ, kRendererTag);
}

Node* Text::getVirtualRenderer() { return _labelRenderer; }

Size Text::getVirtualRendererSize() const { return _labelRenderer->getContentSize(); }

// Needed after each change that can alter the label's extent; without it the widget would keep its
// old size and the label its old scale.
void Text::labelChanged() {
    adaptContentSizeToRenderer(_labelRenderer->getContentSize());
    _labelFitPending = true;
}

// --- text and font ------------------------------------------------------------------------

void Text::setString(const std::string& text) {
    _labelRenderer->setString(text);
    labelChanged();
}

const std::string& Text::getString() const { return _labelRenderer->getString(); }

int Text::getStringLength() const { return _labelRenderer->getStringLength(); }

void Text::setFontName(const std::string& name) {
    // The result tells whether the name was taken as a font file. _type must follow it, since
    // setFontSize and enableGlow go by _type.
    _type = setLabelFontName(_labelRenderer, name, _fontSize) ? Type::TTF : Type::SYSTEM;
    _fontName = name;
    labelChanged();
}

void Text::setFontSize(int size) {
    setLabelFontSize(_labelRenderer, _type == Type::TTF, float(size));
    _fontSize = size;
    labelChanged();
}

void Text::setTextAreaSize(const Size& size) {
    // A size of (-5, 40) gives a width of 0. In a Text of fixed size these dimensions last only
    // until the next fit, when fitLabel replaces them with the widget's box.
    _labelRenderer->setDimensions(toLabelDimension(size.width), toLabelDimension(size.height));
    labelChanged();
}

const Size& Text::getTextAreaSize() const { return _labelRenderer->getDimensions(); }

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    // The label takes both alignments in one call, so the other axis is read back and passed on
    // unchanged.
    _labelRenderer->setAlignment(alignment, _labelRenderer->getVerticalAlignment());
    labelChanged();
}

TextHAlignment Text::getTextHorizontalAlignment() const { return _labelRenderer->getHorizontalAlignment(); }

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    _labelRenderer->setAlignment(_labelRenderer->getHorizontalAlignment(), alignment);
    labelChanged();
}

TextVAlignment Text::getTextVerticalAlignment() const { return _labelRenderer->getVerticalAlignment(); }

// --- effects --------------------------------------------------------------------------------

void Text::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius) {
    _labelRenderer->enableShadow(shadowColor, offset, blurRadius);
}

void Text::enableOutline(const Color4B& outlineColor, int outlineSize) {
    _labelRenderer->enableOutline(outlineColor, outlineSize);
}

void Text::enableGlow(const Color4B& glowColor) {
    if (_type == Type::TTF) _labelRenderer->enableGlow(glowColor);
}

void Text::disableEffect() { _labelRenderer->disableEffect(); }

// --- fitting and states ------------------------------------------------------------------------

void Text::onSizeChanged() {
    Widget::onSizeChanged();
    // Does not go through labelChanged: here the box has changed and the label must follow it, not
    // the reverse.
    _labelFitPending = true;
}

void Text::adaptRenderers() {
    if (!_labelFitPending) return;
    fitLabel();
    _labelFitPending = false;
}

// A text of fixed size lays its text out in the widget's box, so that it
// wraps at the widget's width, before it is scaled to fill the box.
void Text::fitLabel() {
    if (!_ignoreSize) {
        _labelRenderer->setDimensions(toLabelDimension(_contentSize.width), toLabelDimension(_contentSize.height));
    }
    // The content size is read after the dimensions are set, because the new layout decides it. If
    // no scale comes back, _normalScale keeps its last value.
    if (auto scale = fitRenderer(_labelRenderer, _labelRenderer->getContentSize(), *this, false)) {
        _normalScale = *scale;
    }
}

void Text::onPressStateChangedToNormal() {
    if (!_touchScaleChangeEnabled) return;
    // Goes back to the recorded scale rather than subtracting the offset, so repeated presses
    // cannot add up.
    _labelRenderer->setScaleX(_normalScale.x);
    _labelRenderer->setScaleY(_normalScale.y);
}

void Text::onPressStateChangedToPressed() {
    if (!_touchScaleChangeEnabled) return;
    // The offset is added, not multiplied: a scale of 1 becomes 1.5 and a scale of 2 becomes 2.5,
    // so text at a small scale grows more in proportion.
    _labelRenderer->setScaleX(_normalScale.x + kPressedScaleOffset);
    _labelRenderer->setScaleY(_normalScale.y + kPressedScaleOffset);
}

void Text::updateFlippedX() { _labelRenderer->setScaleX(_flippedX ? -1.0f : 1.0f); }

void Text::updateFlippedY() { _labelRenderer->setScaleY(_flippedY ? -1.0f : 1.0f); }

// --- cloning ----------------------------------------------------------------------------------------

void Text::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<Text*>(widget);
    if (!model) return;
    // Same order as in init, name before size. Each setter also updates the clone's own size and
    // marks its fit as due.
    setFontName(model->_fontName);
    setFontSize(model->_fontSize);
    setString(model->getString());
    _touchScaleChangeEnabled = model->_touchScaleChangeEnabled;
    setTextHorizontalAlignment(model->getTextHorizontalAlignment());
    setTextVerticalAlignment(model->getTextVerticalAlignment());
    setTextAreaSize(model->getTextAreaSize());
}

}  // namespace ui
}  // namespace brim
