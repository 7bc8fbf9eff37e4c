/*
 * Joins a hue picker and a saturation and brightness picker on one panel and keeps their common
 * colour in _hsv. A change in either picker updates _hsv, then the node's colour, and is passed on
 * as this control's own VALUE_CHANGED. In the other direction, setColor converts the given colour
 * to HSV and pushes it into both pickers.
 */
#include "extensions/ControlColourPicker.h"

#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrameCache.h"
#include "extensions/ControlHuePicker.h"
#include "extensions/ControlSaturationBrightnessPicker.h"
#include "extensions/ControlSupport.h"
#include "foundation/Log.h"
#include "foundation/Macros.h"

namespace brim {
namespace extension {

namespace {

constexpr const char* kSheet = "extensions/CCControlColourPickerSpriteSheet.plist";
constexpr const char* kSheetImage = "extensions/CCControlColourPickerSpriteSheet.png";
constexpr ssize_t kSheetSprites = 29;
// Where the two pickers sit on the panel, from its lower-left corner.
const Vec2 kHuePickerOffset(8.0f, 8.0f);
const Vec2 kDiscPickerOffset(28.0f, 28.0f);

}  // namespace

ControlColourPicker* ControlColourPicker::create() {
    return autoreleasedIfInitialised(new (std::nothrow) ControlColourPicker(),
                                     [](ControlColourPicker* p) { return p->init(); });
}

ControlColourPicker::~ControlColourPicker() {
    // The pickers may outlive this picker; their actions must not reach it.
    if (_huePicker) _huePicker->removeActionForControlEvents(this, nullptr, EventType::VALUE_CHANGED);
    if (_colourPicker) _colourPicker->removeActionForControlEvents(this, nullptr, EventType::VALUE_CHANGED);
    // Released only after the actions are removed, since a release may destroy the picker. The
    // null checks above matter because init can fail before the pickers exist.
    BRIM_SAFE_RELEASE(_background);
    BRIM_SAFE_RELEASE(_huePicker);
    BRIM_SAFE_RELEASE(_colourPicker);
}

bool ControlColourPicker::init() {
    if (!Control::init()) return false;
    // The frames must be in the cache before the background is looked up by its frame name below.
    SpriteFrameCache::getInstance()->addSpriteFrames(kSheet);
    SpriteBatchNode* sheet = SpriteBatchNode::create(kSheetImage, kSheetSprites);
    if (!sheet) {
        log("ControlColourPicker: cannot load \"%s\"", kSheetImage);
        return false;
    }
    addChild(sheet);
    _hsv = HSV{0.0, 0.0, 0.0};

    setBackground(ControlUtils::addSpriteToTargetWithPosAndAnchor("menuColourPanelBackground.png", sheet, Vec2::ZERO,
                                                                  Vec2(0.5f, 0.5f)));
    if (!_background) {
        log("ControlColourPicker: \"%s\" has no frame \"menuColourPanelBackground.png\"", kSheet);
        return false;
    }
    const Size panel = _background->getContentSize();
    // The background is anchored at its centre, so half the panel leads to its lower-left corner:
    // a 200 by 160 panel at the origin gives (-100, -80), and the hue picker goes to (-92, -72).
    const Vec2 zero = _background->getPosition() - Vec2(panel.width * 0.5f, panel.height * 0.5f);
    setHuePicker(ControlHuePicker::create(sheet, zero + kHuePickerOffset));
    setcolourPicker(ControlSaturationBrightnessPicker::create(sheet, zero + kDiscPickerOffset));
    if (!_huePicker || !_colourPicker) return false;

    // The cast to a Ref member is valid only because the target registered with it is this picker.
    _huePicker->addActionForControlEvents(
        this, static_cast<Handler>(&ControlColourPicker::hueSliderValueChanged), EventType::VALUE_CHANGED);
    _colourPicker->addActionForControlEvents(
        this, static_cast<Handler>(&ControlColourPicker::colourSliderValueChanged), EventType::VALUE_CHANGED);
    updateHueAndControlPicker();
    addChild(_huePicker);
    addChild(_colourPicker);
    setContentSize(panel);
    return true;
}

void ControlColourPicker::setcolourPicker(ControlSaturationBrightnessPicker* picker) {
    assignRetained(_colourPicker, picker);
}

void ControlColourPicker::setHuePicker(ControlHuePicker* picker) {
    assignRetained(_huePicker, picker);
}

void ControlColourPicker::setBackground(Sprite* background) {
    assignRetained(_background, background);
}

void ControlColourPicker::setColor(const Color3B& colour) {
    Node::setColor(colour);
    // Dividing by 255.0 keeps the fractions that integer division would lose.
    _hsv = ControlUtils::HSVfromRGB(RGBA{colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, 1.0});
    updateHueAndControlPicker();
}

void ControlColourPicker::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_huePicker) _huePicker->setEnabled(enabled);
    if (_colourPicker) _colourPicker->setEnabled(enabled);
}

// Touches are left to the two pickers, which are controls with listeners of their own.
bool ControlColourPicker::onTouchBegan(Touch*, Event*) {
    return false;
}

void ControlColourPicker::showColour() {
    const RGBA rgb = ControlUtils::RGBfromHSV(_hsv);
    // Calls the Node version because the override would recompute _hsv from the rounded colour,
    // and black or grey has no hue to recover. The conversion truncates: 0.5 becomes 127.
    Node::setColor(Color3B(uint8_t(rgb.r * 255), uint8_t(rgb.g * 255), uint8_t(rgb.b * 255)));
}

void ControlColourPicker::hueSliderValueChanged(Ref*, EventType) {
    if (!_huePicker) return;
    _hsv.h = _huePicker->getHue();
    showColour();
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
    // Follows the event, so listeners run before the other picker has been given the new hue.
    updateControlPicker();
}

void ControlColourPicker::colourSliderValueChanged(Ref* sender, EventType) {
    auto* picker = dynamic_cast<ControlSaturationBrightnessPicker*>(sender);
    if (!picker) return;
    // Nothing is pushed back, as the picker that sent the event already holds these values.
    _hsv.s = picker->getSaturation();
    _hsv.v = picker->getBrightness();
    showColour();
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlColourPicker::updateControlPicker() {
    if (!_huePicker || !_colourPicker) return;
    _huePicker->setHue(float(_hsv.h));
    _colourPicker->updateWithHSV(_hsv);
}

void ControlColourPicker::updateHueAndControlPicker() {
    if (!_huePicker || !_colourPicker) return;
    _huePicker->setHue(float(_hsv.h));
    _colourPicker->updateWithHSV(_hsv);
    // The step updateControlPicker leaves out: a hue change keeps saturation and brightness, so
    // the dragger can stay, while a colour set from outside has to move it.
    _colourPicker->updateDraggerWithHSV(_hsv);
}

}  // namespace extension
}  // namespace brim
