/*
 * Gives menu items a label as their face, with a zoom while pressed and a separate colour while
 * disabled. The label is a child whose size the item copies, since a menu tests touches against
 * the item's content size; whatever changes the text or font must therefore refit the item. The
 * zoom runs as a tagged action around _originalScale, which selected() records and activate() and
 * unselected() return to. The atlas and font items only build their label and hand it to
 * initWithLabel; font items copy shared defaults at that moment.
 */
#include "2d/MenuItemLabel.h"

#include <new>

#include "2d/actions/TransformActions.h"
#include "2d/labels/Label.h"
#include "2d/labels/LabelAtlas.h"

namespace brim {

namespace {

constexpr float kZoomDuration = 0.1f;
constexpr float kZoomFactor = 1.2f;

// The defaults new font items copy.
std::string& defaultFontName()
{
    // A static inside the function is built on first use, so items created during static
    // initialisation find it ready.
    static std::string name = "Marker Felt";
    return name;
}

int& defaultFontSize()
{
    static int size = 32;
    return size;
}

}  // namespace

// MenuItemLabel ----------------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label) { return create(label, MenuCallback()); }

MenuItemLabel* MenuItemLabel::create(Node* label, const MenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemLabel();
    return autoreleasedIfInitialised(item, item && item->initWithLabel(label, callback));
}

MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, SEL_MenuHandler member)
{
    auto* item = new (std::nothrow) MenuItemLabel();
    // bindTarget runs first, as an argument: it retains the target and returns the closure that
    // initWithLabel then stores.
    return autoreleasedIfInitialised(item, item && item->initWithLabel(label, item->bindTarget(target, member)));
}

bool MenuItemLabel::initWithLabel(Node* label, const MenuCallback& callback)
{
    MenuItem::initWithCallback(callback);
    _originalScale = 1.0f;
    _colorBackup = Color3B(255, 255, 255);
    _disabledColor = Color3B(126, 126, 126);
    setLabel(label);
    // Cascading lets the colour that setEnabled puts on the item, and the item's opacity, reach
    // the label.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemLabel::setLabel(Node* label)
{
    // Adding the current label again and then removing "the old one" would
    // drop the label the item still points to.
    if (label == _label) {
        return;
    }
    if (label) {
        // With its anchor at the corner and the item taking its size, the label fills exactly the
        // area that touches are tested against.
        label->setAnchorPoint(Vec2(0, 0));
        setContentSize(label->getContentSize());
        addChild(label);
    }
    // A null label just removes the old one, and the item keeps its last content size.
    if (_label) {
        removeChild(_label, true);
    }
    _label = label;
}

void MenuItemLabel::fitToLabel()
{
    if (_label) {
        setContentSize(_label->getContentSize());
    }
}

void MenuItemLabel::setString(const std::string& text)
{
    // Text can be set only on a label that implements LabelProtocol; with another node, or none,
    // the call does nothing.
    auto* textual = dynamic_cast<LabelProtocol*>(_label);
    if (!textual) {
        return;
    }
    textual->setString(text);
    fitToLabel();
}

void MenuItemLabel::activate()
{
    if (!_enabled) {
        return;
    }
    // This stops every action on the item, not only the zoom, and puts the scale back at once so
    // that the callback meets the item at rest.
    stopAllActions();
    setScale(_originalScale);
    MenuItem::activate();
}

void MenuItemLabel::selected()
{
    if (!_enabled) {
        return;
    }
    MenuItem::selected();
    if (Action* zoom = getActionByTag(kZoomActionTag)) {
        // Pressed again while zooming back: the scale now is half-way, not at rest.
        stopAction(zoom);
    } else {
        // Recorded only when no zoom is running. If a press at 1.1 on the way back to 1.0 were
        // recorded, the item would grow to 1.32 and then settle at 1.1.
        _originalScale = getScale();
    }
    Action* zoomIn = ScaleTo::create(kZoomDuration, _originalScale * kZoomFactor);
    zoomIn->setTag(kZoomActionTag);
    runAction(zoomIn);
}

void MenuItemLabel::unselected()
{
    if (!_enabled) {
        return;
    }
    MenuItem::unselected();
    // A quick tap can end before the zoom in does, and two actions would then pull the scale in
    // opposite directions. The way back carries the same tag, so that selected() can recognise it.
    stopActionByTag(kZoomActionTag);
    Action* zoomOut = ScaleTo::create(kZoomDuration, _originalScale);
    zoomOut->setTag(kZoomActionTag);
    runAction(zoomOut);
}

void MenuItemLabel::setEnabled(bool enabled)
{
    // Only a real change touches the colours. Disabling twice would otherwise save the disabled
    // colour as the backup and lose the item's own.
    if (enabled != _enabled) {
        if (enabled) {
            setColor(_colorBackup);
        } else {
            _colorBackup = getColor();
            setColor(_disabledColor);
        }
    }
    // The base call comes last because the comparison above needs the old value of _enabled.
    MenuItem::setEnabled(enabled);
}

// MenuItemAtlasFont --------------------------------------------------------------

MenuItemAtlasFont* MenuItemAtlasFont::create(const std::string& text, const std::string& charMapFile,
                                             int itemWidth, int itemHeight, char startCharMap)
{
    return create(text, charMapFile, itemWidth, itemHeight, startCharMap, MenuCallback());
}

MenuItemAtlasFont* MenuItemAtlasFont::create(const std::string& text, const std::string& charMapFile,
                                             int itemWidth, int itemHeight, char startCharMap,
                                             const MenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemAtlasFont();
    return autoreleasedIfInitialised(
        item, item && item->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap, callback));
}

MenuItemAtlasFont* MenuItemAtlasFont::create(const std::string& text, const std::string& charMapFile,
                                             int itemWidth, int itemHeight, char startCharMap, Ref* target,
                                             SEL_MenuHandler member)
{
    auto* item = new (std::nothrow) MenuItemAtlasFont();
    return autoreleasedIfInitialised(item, item && item->initWithString(text, charMapFile, itemWidth, itemHeight,
                                                                        startCharMap, item->bindTarget(target, member)));
}

bool MenuItemAtlasFont::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                       int itemHeight, char startCharMap, const MenuCallback& callback)
{
    // A char map that does not load leaves an empty label (the atlas logs
    // the file): the item still works, it just shows nothing.
    LabelAtlas* label = LabelAtlas::create();
    label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return initWithLabel(label, callback);
}

// MenuItemFont -------------------------------------------------------------------

MenuItemFont* MenuItemFont::create(const std::string& text) { return create(text, MenuCallback()); }

MenuItemFont* MenuItemFont::create(const std::string& text, const MenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemFont();
    return autoreleasedIfInitialised(item, item && item->initWithString(text, callback));
}

MenuItemFont* MenuItemFont::create(const std::string& text, Ref* target, SEL_MenuHandler member)
{
    auto* item = new (std::nothrow) MenuItemFont();
    return autoreleasedIfInitialised(item, item && item->initWithString(text, item->bindTarget(target, member)));
}

// Changes the default for items created afterwards; existing ones keep their copy and are changed
// through setFontSizeObj.
void MenuItemFont::setFontSize(int size) { defaultFontSize() = size; }

int MenuItemFont::getFontSize() { return defaultFontSize(); }

void MenuItemFont::setFontName(const std::string& name) { defaultFontName() = name; }

// The reference is to the shared default itself, so one that is held on to shows later setFontName
// calls.
const std::string& MenuItemFont::getFontName() { return defaultFontName(); }

bool MenuItemFont::initWithString(const std::string& text, const MenuCallback& callback)
{
    _fontName = defaultFontName();
    _fontSize = defaultFontSize();
    Label* label = Label::createWithSystemFont(text, _fontName, float(_fontSize), Size::ZERO, TextHAlignment::LEFT,
                                               TextVAlignment::TOP);
    return initWithLabel(label, callback);
}

// A script may have swapped the label for a node of another kind.
Label* MenuItemFont::systemFontLabel() const { return dynamic_cast<Label*>(_label); }

void MenuItemFont::setFontSizeObj(int size)
{
    // The size is remembered even when the label is of another kind and cannot take it.
    _fontSize = size;
    if (Label* label = systemFontLabel()) {
        label->setSystemFontSize(float(size));
        fitToLabel();
    }
}

void MenuItemFont::setFontNameObj(const std::string& name)
{
    _fontName = name;
    if (Label* label = systemFontLabel()) {
        label->setSystemFontName(name);
        // A new font changes the label's extent, and without the refit touches would be tested
        // against the old size.
        fitToLabel();
    }
}

}  // namespace brim
