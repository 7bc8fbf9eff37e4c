/*
 * Shows a string through a Label that draws its characters from a character-map image. setProperty
 * stores the parameters, loads the map and sets the text; setString changes the text alone. Both
 * end in labelChanged, which passes the label's size to the widget and marks the fit that
 * adaptRenderers carries out. _charMapLoaded links the two: while it is false the label stays
 * empty, though the wanted text is still kept in _stringValue.
 */
#include "ui/TextAtlas.h"

#include <cstdint>

#include "2d/labels/Label.h"
#include "2d/actions/ActionSupport.h"
#include "ui/RendererFit.h"

namespace brim {
namespace ui {

TextAtlas::TextAtlas() = default;

TextAtlas::~TextAtlas() = default;

TextAtlas* TextAtlas::create() {
    auto* atlas = new TextAtlas();
    return autoreleasedIfInitialised(atlas, atlas->init());
}

TextAtlas* TextAtlas::create(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap) {
    TextAtlas* atlas = create();
    // The renderer exists only after a successful init, so the properties are set on the finished
    // object; a failed create returns null.
    if (atlas) atlas->setProperty(stringValue, charMapFile, itemWidth, itemHeight, startCharMap);
    return atlas;
}

Ref* TextAtlas::createInstance() { return create(); }

std::string TextAtlas::getDescription() const { return "TextAtlas"; }

Widget* TextAtlas::createCloneInstance() { return create(); }

void TextAtlas::initRenderer() {
    _labelAtlasRenderer = Label::create();
    _labelAtlasRenderer->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addProtectedChild(_labelAtlasRenderer, kSingleRendererZ, kRendererTag);
}

Node* TextAtlas::getVirtualRenderer() { return _labelAtlasRenderer; }

Size TextAtlas::getVirtualRendererSize() const { return _labelAtlasRenderer->getContentSize(); }

void TextAtlas::labelChanged() {
    adaptContentSizeToRenderer(_labelAtlasRenderer->getContentSize());
    _atlasFitPending = true;
}

void TextAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharMap) {
    _stringValue = stringValue;
    _charMapFileName = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    // Kept whole for cloning, though only its first byte counts. A start of "0" gives code 48, so
    // the next cells stand for "1" and "2".
    _startCharMap = startCharMap;
    // An empty start names the character 0.
    const auto startCharacter = static_cast<int8_t>(startCharMap.empty() ? '\0' : startCharMap[0]);
    // A character map that cannot be read leaves the label empty (the reader
    // has logged why): the label would otherwise show the text in the system font.
    _charMapLoaded = _labelAtlasRenderer->setCharMap(charMapFile, itemWidth, itemHeight, startCharacter);
    // Must follow setCharMap, whose result decides whether the label may show the text.
    _labelAtlasRenderer->setString(_charMapLoaded ? stringValue : std::string());
    labelChanged();
}

void TextAtlas::setString(const std::string& value) {
    // Stored even when the label stays empty, so that a clone still receives the text. Before the
    // first setProperty no map is loaded, and the label shows nothing.
    _stringValue = value;
    _labelAtlasRenderer->setString(_charMapLoaded ? value : std::string());
    labelChanged();
}

// Reads the label, not _stringValue, so the result is empty while no character map is loaded.
const std::string& TextAtlas::getString() const { return _labelAtlasRenderer->getString(); }

int TextAtlas::getStringLength() const { return _labelAtlasRenderer->getStringLength(); }

void TextAtlas::onSizeChanged() {
    Widget::onSizeChanged();
    _atlasFitPending = true;
}

void TextAtlas::adaptRenderers() {
    if (!_atlasFitPending) return;
    // The returned scale is not needed, as no press state here changes it.
    fitRenderer(_labelAtlasRenderer, _labelAtlasRenderer->getContentSize(), *this, false);
    _atlasFitPending = false;
}

void TextAtlas::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<TextAtlas*>(widget);
    if (!model) return;
    // Passes _stringValue rather than getString, which would lose the text if the model's map had
    // failed to load. The clone loads the map itself.
    setProperty(model->_stringValue, model->_charMapFileName, model->_itemWidth, model->_itemHeight,
                model->_startCharMap);
}

}  // namespace ui
}  // namespace brim
