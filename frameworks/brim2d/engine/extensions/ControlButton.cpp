/*
 * Draws a push button from a title and a background looked up per control state, and turns touches
 * on it into control events. Setters store text, colour, label or sprite in tables keyed by state;
 * needsLayout reads the entries for _state, falls back to NORMAL, makes them the current label and
 * background, sizes them and shows them. An entry stored for another state waits until that state
 * is shown. The touch handlers update _isPushed and the highlight first, which selects the state
 * and reruns layout and zoom, and send their event afterwards.
 */
#include "extensions/ControlButton.h"

#include "2d/actions/TransformActions.h"
#include "2d/labels/Label.h"
#include "extensions/ControlSupport.h"
#include "extensions/ControlUtils.h"
#include "foundation/Log.h"
#include "foundation/Macros.h"

namespace brim {
namespace extension {

namespace {

constexpr float kZoomDuration = 0.05f;

// The four per-state tables are keyed by the state's int value, so lookups and inserts must both
// go through this conversion.
int key(Control::State state) {
    return int(state);
}

// The font getters return a reference even when there is no label to ask; the static string
// outlives the call, where a temporary would leave the caller with a dangling reference.
const std::string& emptyString() {
    static const std::string empty;
    return empty;
}

Rect boundsOf(const Node* node) {
    return node ? node->getBoundingBox() : Rect::ZERO;
}

}  // namespace

// --- creation ------------------------------------------------------------------------

ControlButton::ControlButton() = default;

ControlButton* ControlButton::create() {
    return autoreleasedIfInitialised(new (std::nothrow) ControlButton(), [](ControlButton* b) { return b->init(); });
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize) {
    return autoreleasedIfInitialised(new (std::nothrow) ControlButton(), [&](ControlButton* b) {
        return b->initWithTitleAndFontNameAndFontSize(title, fontName, fontSize);
    });
}

ControlButton* ControlButton::create(Node* label, Scale9Sprite* backgroundSprite) {
    return autoreleasedIfInitialised(new (std::nothrow) ControlButton(), [&](ControlButton* b) {
        return b->initWithLabelAndBackgroundSprite(label, backgroundSprite);
    });
}

ControlButton* ControlButton::create(Scale9Sprite* backgroundSprite) {
    return autoreleasedIfInitialised(new (std::nothrow) ControlButton(), [&](ControlButton* b) {
        return b->initWithBackgroundSprite(backgroundSprite);
    });
}

// Only the two current pointers carry a hand-made reference, taken in setTitleLabel and
// setBackgroundSprite. The per-state tables are value members and go with the object.
ControlButton::~ControlButton() {
    BRIM_SAFE_RELEASE(_titleLabel);
    BRIM_SAFE_RELEASE(_backgroundSprite);
}

bool ControlButton::init() {
    // The empty text makes no entry in the title table, so the label stays blank until a title is
    // set for a state.
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont("", "Helvetica", 12), Scale9Sprite::create());
}

bool ControlButton::initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                        float fontSize) {
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont(title, fontName, fontSize),
                                            Scale9Sprite::create());
}

bool ControlButton::initWithBackgroundSprite(Scale9Sprite* backgroundSprite) {
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont("", "Arial", 30), backgroundSprite);
}

bool ControlButton::initWithLabelAndBackgroundSprite(Node* label, Scale9Sprite* backgroundSprite) {
    // The cast also covers a null label, since dynamic_cast of a null pointer gives null. The
    // check comes before any member is changed.
    auto* text = dynamic_cast<LabelProtocol*>(label);
    if (!text || !backgroundSprite) {
        log("ControlButton: a title label (a node with a string) and a background sprite are needed");
        return false;
    }
    if (!Control::init()) return false;
    // Opens needsLayout, which returns at once while this is false. A layout requested during
    // Control::init therefore does nothing, and the setters below can lay out freely even while
    // the tables are still empty.
    _parentInited = true;
    _isPushed = false;
    setAdjustBackgroundImage(true);
    setPreferredSize(Size::ZERO);
    _zoomOnTouchDown = true;
    _scaleRatio = 1.1f;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTitleLabel(label);
    setBackgroundSprite(backgroundSprite);
    // The tables are still empty here, so white and full opacity reach the button but not the
    // label. The label's own colour is thus still intact when it is read below as the NORMAL title
    // colour.
    setColor(kWhite);
    setOpacity(255);
    setOpacityModifyRGB(true);
    setTitleForState(text->getString(), State::NORMAL);
    setTitleColorForState(label->getColor(), State::NORMAL);
    setTitleLabelForState(label, State::NORMAL);
    setBackgroundSpriteForState(backgroundSprite, State::NORMAL);
    setLabelAnchorPoint(Vec2(0.5f, 0.5f));
    // Runs once more after the tables are filled, so the button has its final size when init
    // returns.
    needsLayout();
    return true;
}

// --- state -------------------------------------------------------------------------------

void ControlButton::setEnabled(bool enabled) {
    // The base call comes first because the layout picks its parts by _state, which has to be up
    // to date by then.
    Control::setEnabled(enabled);
    needsLayout();
}

void ControlButton::setSelected(bool selected) {
    Control::setSelected(selected);
    needsLayout();
}

void ControlButton::setHighlighted(bool highlighted) {
    // Set before the layout below reads it. This overwrites whatever state was there: a call with
    // false ends in NORMAL.
    _state = highlighted ? State::HIGHLIGHTED : State::NORMAL;
    Control::setHighlighted(highlighted);
    // Stopped before the early return, so a zoom already running ends even if zooming has been
    // switched off since it began.
    stopActionByTag(kZoomActionTag);
    needsLayout();
    if (!_zoomOnTouchDown) return;
    // Both results are target scales, not factors on the current one: with a ratio of 1.1 a press
    // heads for 1.1 and a release for 1.0, whatever scale the button had. A disabled or selected
    // button goes to 1.0 even when highlighted.
    const float scale = isHighlighted() && isEnabled() && !isSelected() ? _scaleRatio : 1.0f;
    Action* zoom = ScaleTo::create(kZoomDuration, scale);
    if (!zoom) return;
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

// --- per-state tables ----------------------------------------------------------------------

std::string ControlButton::getTitleForState(State state) {
    auto own = _titleDispatchTable.find(key(state));
    if (own != _titleDispatchTable.end()) return own->second;
    auto normal = _titleDispatchTable.find(key(State::NORMAL));
    return normal != _titleDispatchTable.end() ? normal->second : std::string();
}

void ControlButton::setTitleForState(const std::string& title, State state) {
    // Erasing first means an empty title leaves no entry at all, so getTitleForState falls through
    // to the NORMAL title instead of finding an empty one.
    _titleDispatchTable.erase(key(state));
    if (!title.empty()) _titleDispatchTable[key(state)] = title;
    if (state == _state) needsLayout();
}

Color3B ControlButton::getTitleColorForState(State state) const {
    auto own = _titleColorDispatchTable.find(key(state));
    if (own != _titleColorDispatchTable.end()) return own->second;
    auto normal = _titleColorDispatchTable.find(key(State::NORMAL));
    return normal != _titleColorDispatchTable.end() ? normal->second : kWhite;
}

void ControlButton::setTitleColorForState(const Color3B& color, State state) {
    _titleColorDispatchTable[key(state)] = color;
    if (state == _state) needsLayout();
}

Node* ControlButton::getTitleLabelForState(State state) {
    if (Node* own = _titleLabelDispatchTable.at(key(state))) return own;
    return _titleLabelDispatchTable.at(key(State::NORMAL));
}

// Replaces the state's label as a child and in the table; null only removes it. The new label
// stays hidden until a layout chooses it, so the labels of several states can be children at once
// without showing together.
void ControlButton::setTitleLabelForState(Node* label, State state) {
    // The label may be the one it replaces, held only by this button.
    KeepAlive keep(label);
    if (Node* previous = _titleLabelDispatchTable.at(key(state))) {
        removeChild(previous, true);
        _titleLabelDispatchTable.erase(key(state));
    }
    if (label) {
        _titleLabelDispatchTable.insert(key(state), label);
        label->setVisible(false);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Order 1 keeps the title above the backgrounds, which are added without an order of their
        // own.
        addChild(label, 1);
    }
    if (state == _state) needsLayout();
}

void ControlButton::setTitleTTFForState(const std::string& fontName, State state) {
    // Makes a fresh label of size 12 for this state, so a size set earlier on the old label is not
    // carried over; set the font first and the size after it. The text comes from the title table,
    // with its NORMAL fallback.
    setTitleLabelForState(Label::createWithSystemFont(getTitleForState(state), fontName, 12), state);
}

const std::string& ControlButton::getTitleTTFForState(State state) {
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontName() : emptyString();
}

void ControlButton::setTitleTTFSizeForState(float size, State state) {
    // The lookup falls back, so for a state without its own label this resizes the NORMAL label,
    // which other states may share. Labels that are not a Label are left alone.
    if (auto* label = dynamic_cast<Label*>(getTitleLabelForState(state))) label->setSystemFontSize(size);
}

float ControlButton::getTitleTTFSizeForState(State state) {
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontSize() : 0.0f;
}

void ControlButton::setTitleBMFontForState(const std::string& fntFile, State state) {
    Label* label = Label::createWithBMFont(fntFile, getTitleForState(state), TextHAlignment::LEFT, 0, Vec2::ZERO);
    // Leaves the state's present label in place when the font fails, rather than passing null on,
    // which would remove it.
    if (!label) {
        log("ControlButton: cannot make a title of the BMFont \"%s\"", fntFile.c_str());
        return;
    }
    setTitleLabelForState(label, state);
}

const std::string& ControlButton::getTitleBMFontForState(State state) {
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getBMFontFilePath() : emptyString();
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(State state) {
    if (Scale9Sprite* own = _backgroundSpriteDispatchTable.at(key(state))) return own;
    return _backgroundSpriteDispatchTable.at(key(State::NORMAL));
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, State state) {
    // Needed when the sprite passed in is the one already stored: removing it as a child and from
    // the table could otherwise drop its last reference before it is inserted again.
    KeepAlive keep(sprite);
    if (Scale9Sprite* previous = _backgroundSpriteDispatchTable.at(key(state))) {
        removeChild(previous, true);
        _backgroundSpriteDispatchTable.erase(key(state));
    }
    if (sprite) {
        _backgroundSpriteDispatchTable.insert(key(state), sprite);
        sprite->setVisible(false);
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(sprite);
        // setPreferredSize reaches only the sprites in the table at that moment, so a later
        // arrival has to be given the size here.
        if (!(_preferredSize == Size::ZERO)) sprite->setPreferredSize(_preferredSize);
    }
    if (state == _state) needsLayout();
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* spriteFrame, State state) {
    setBackgroundSpriteForState(Scale9Sprite::createWithSpriteFrame(spriteFrame), state);
}

// --- other settings ------------------------------------------------------------------------

void ControlButton::setTitleLabel(Node* label) {
    assignRetained(_titleLabel, label);
}

void ControlButton::setBackgroundSprite(Scale9Sprite* sprite) {
    assignRetained(_backgroundSprite, sprite);
}

void ControlButton::setPreferredSize(const Size& size) {
    // Zero and non-zero sizes select the two sizing branches of needsLayout. A later
    // setAdjustBackgroundImage call can override that choice without changing _preferredSize.
    if (size == Size::ZERO) {
        _doesAdjustBackgroundImage = true;
    } else {
        _doesAdjustBackgroundImage = false;
        for (auto& entry : _backgroundSpriteDispatchTable) entry.second->setPreferredSize(size);
    }
    _preferredSize = size;
    needsLayout();
}

void ControlButton::setAdjustBackgroundImage(bool adjust) {
    _doesAdjustBackgroundImage = adjust;
    needsLayout();
}

void ControlButton::setMargins(int marginH, int marginV) {
    _marginV = marginV;
    _marginH = marginH;
    needsLayout();
}

void ControlButton::setLabelAnchorPoint(const Vec2& point) {
    _labelAnchorPoint = point;
    if (_titleLabel) _titleLabel->setAnchorPoint(point);
}

// --- colour and opacity --------------------------------------------------------------------

void ControlButton::setColor(const Color3B& color) {
    Node::setColor(color);
    for (auto& entry : _backgroundSpriteDispatchTable) entry.second->setColor(color);
    // Holds for the label on show only until the next layout, which gives it the title colour of
    // its state again.
    for (auto& entry : _titleLabelDispatchTable) entry.second->setColor(color);
}

void ControlButton::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    for (auto& entry : _backgroundSpriteDispatchTable) entry.second->updateDisplayedColor(parentColor);
    for (auto& entry : _titleLabelDispatchTable) entry.second->updateDisplayedColor(parentColor);
}

void ControlButton::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    for (auto& entry : _backgroundSpriteDispatchTable) entry.second->setOpacity(opacity);
    for (auto& entry : _titleLabelDispatchTable) entry.second->setOpacity(opacity);
}

void ControlButton::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    for (auto& entry : _backgroundSpriteDispatchTable) entry.second->updateDisplayedOpacity(parentOpacity);
    for (auto& entry : _titleLabelDispatchTable) entry.second->updateDisplayedOpacity(parentOpacity);
}

// --- layout --------------------------------------------------------------------------------

void ControlButton::placeAtCentre(Node* node) const {
    if (node) node->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

// Order matters: the old parts are hidden before the pointers move to the new state's parts, the
// text is set before the title is measured, and the background is sized from that measurement
// before the button takes its own size.
void ControlButton::needsLayout() {
    if (!_parentInited) return;
    if (_titleLabel) _titleLabel->setVisible(false);
    if (_backgroundSprite) _backgroundSprite->setVisible(false);
    setLabelAnchorPoint(_labelAnchorPoint);

    _currentTitle = getTitleForState(_state);
    _currentTitleColor = getTitleColorForState(_state);
    setTitleLabel(getTitleLabelForState(_state));
    // An empty title never overwrites what the label shows.
    auto* text = dynamic_cast<LabelProtocol*>(_titleLabel);
    // A label shared through the NORMAL fallback is rewritten on each change of state: with titles
    // "Play" and, for HIGHLIGHTED, "Go", one label reads "Go" while pressed and "Play" again
    // afterwards.
    if (text && !_currentTitle.empty()) text->setString(_currentTitle);
    if (_titleLabel) _titleLabel->setColor(_currentTitleColor);
    placeAtCentre(_titleLabel);

    setBackgroundSprite(getBackgroundSpriteForState(_state));
    placeAtCentre(_backgroundSprite);

    const Size title = _titleLabel ? _titleLabel->getBoundingBox().size : Size::ZERO;
    if (_backgroundSprite) {
        if (_doesAdjustBackgroundImage) {
            // The margin counts on both sides: a 60 by 20 title with the default margins of 8 and
            // 2 gives a background of 76 by 24.
            _backgroundSprite->setContentSize(Size(title.width + 2.0f * float(_marginH),
                                                   title.height + 2.0f * float(_marginV)));
        } else {
            // Margins play no part here. A side that is not positive follows the title: 120 by 0
            // around a 60 by 20 title becomes 120 by 20.
            Size preferred = _backgroundSprite->getPreferredSize();
            if (preferred.width <= 0) preferred.width = title.width;
            if (preferred.height <= 0) preferred.height = title.height;
            _backgroundSprite->setContentSize(preferred);
        }
    }

    setContentSize(ControlUtils::RectUnion(boundsOf(_titleLabel), boundsOf(_backgroundSprite)).size);
    // Placed a second time because the first centre came from the old content size. Once the
    // button is 76 by 24, the parts belong at (38, 12); the earlier pass only gave them a common
    // centre for the union.
    for (Node* part : {static_cast<Node*>(_titleLabel), static_cast<Node*>(_backgroundSprite)}) {
        placeAtCentre(part);
        if (part) part->setVisible(true);
    }
}

// --- touches -------------------------------------------------------------------------------

bool ControlButton::onTouchBegan(Touch* touch, Event*) {
    // Returning false leaves the touch unclaimed, so a button that is disabled, or hidden itself
    // or through an ancestor, does not take it.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents()) return false;
    _isPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    return true;
}

// The highlight remembers whether the finger was inside at the last move. Press, slide within,
// leave, go on outside and return give TOUCH_DOWN, DRAG_INSIDE, DRAG_EXIT, DRAG_OUTSIDE and
// DRAG_ENTER. If the button is disabled or selected meanwhile, the highlight is dropped and no
// drag event is sent.
void ControlButton::onTouchMoved(Touch* touch, Event*) {
    if (!isEnabled() || !isPushed() || isSelected()) {
        if (isHighlighted()) setHighlighted(false);
        return;
    }
    const bool inside = isTouchInside(touch);
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(EventType::DRAG_ENTER);
    } else if (inside) {
        sendActionsForControlEvents(EventType::DRAG_INSIDE);
    } else if (isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(EventType::DRAG_EXIT);
    } else {
        sendActionsForControlEvents(EventType::DRAG_OUTSIDE);
    }
}

void ControlButton::onTouchEnded(Touch* touch, Event*) {
    _isPushed = false;
    setHighlighted(false);
    // Tested after the highlight is dropped, so the touch is compared with the button as laid out
    // for the NORMAL state.
    sendActionsForControlEvents(isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE : EventType::TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch*, Event*) {
    _isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

}  // namespace extension
}  // namespace brim
