/*
 * Shows a stored string through a bitmap-font label that is held as a protected child. The string
 * is kept apart from the label: setString stores it at once but hands it on only when a font has
 * loaded, and setFntFile replays it after a successful load. Changing the label's text offers the
 * new size to the widget and marks a fit as pending, which adaptRenderers later carries out and
 * clears.
 */
#include "ui/TextBMFont.h"

#include "2d/labels/Label.h"
#include "2d/actions/ActionSupport.h"
#include "ui/RendererFit.h"

namespace brim {
namespace ui {

TextBMFont::TextBMFont() = default;

TextBMFont::~TextBMFont() = default;

TextBMFont* TextBMFont::create() {
    auto* text = new TextBMFont();
    return autoreleasedIfInitialised(text, text->init());
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* widget = create();
    if (!widget) return nullptr;
    widget->setFntFile(fntFile);
    widget->setString(text);
    return widget;
}

Ref* TextBMFont::createInstance() { return create(); }

std::string TextBMFont::getDescription() const { return "TextBMFont"; }

Widget* TextBMFont::createCloneInstance() { return create(); }

void TextBMFont::initRenderer() {
    _labelBMFontRenderer = Label::create();
    addProtectedChild(_labelBMFontRenderer, kSingleRendererZ, kRendererTag);
}

Node* TextBMFont::getVirtualRenderer() { return _labelBMFontRenderer; }

Size TextBMFont::getVirtualRendererSize() const { return _labelBMFontRenderer->getContentSize(); }

void TextBMFont::setFntFile(const std::string& fileName) {
    if (fileName.empty()) return;
    _fntFileName = fileName;
    // A font that cannot be read leaves the label empty (the reader has
    // logged why): the label would otherwise show the text in the system font.
    _fntFileHasInit = _labelBMFontRenderer->setBMFontFilePath(fileName, Vec2::ZERO);
    if (!_fntFileHasInit) {
        _labelBMFontRenderer->setString("");
        adaptContentSizeToRenderer(_labelBMFontRenderer->getContentSize());
        _labelBMFontFitPending = true;
        return;
    }
    // Hands the stored string to its own setter: the self-assignment there changes nothing, and
    // the label gets the text again in the new font.
    setString(_stringValue);
}

void TextBMFont::setString(const std::string& value) {
    _stringValue = value;
    if (!_fntFileHasInit) return;
    _labelBMFontRenderer->setString(value);
    adaptContentSizeToRenderer(_labelBMFontRenderer->getContentSize());
    _labelBMFontFitPending = true;
}

int TextBMFont::getStringLength() const { return _labelBMFontRenderer->getStringLength(); }

void TextBMFont::onSizeChanged() {
    Widget::onSizeChanged();
    _labelBMFontFitPending = true;
}

void TextBMFont::adaptRenderers() {
    if (!_labelBMFontFitPending) return;
    fitRenderer(_labelBMFontRenderer, _labelBMFontRenderer->getContentSize(), *this, false);
    _labelBMFontFitPending = false;
}

void TextBMFont::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<TextBMFont*>(widget);
    if (!model) return;
    // A model that was given no font has an empty name, which setFntFile ignores; the clone then
    // just stores the text.
    setFntFile(model->_fntFileName);
    setString(model->_stringValue);
}

}  // namespace ui
}  // namespace brim
