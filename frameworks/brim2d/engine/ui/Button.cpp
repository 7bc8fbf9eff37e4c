/*
 * Keeps three state images and a title as protected children and decides which image shows, at
 * what scale and in what colour. Loading an image records its name, source and size and marks it
 * for fitting; adaptRenderers later fits the marked images and records the scales given to the
 * normal and pressed ones. The press-state callbacks work from those recorded scales, so a zoom is
 * relative to the fitted look. Switching nine-slice drawing replaces all three renderers and loads
 * the stored images again, so the flag and the kind of renderer change together.
 */
#include "ui/Button.h"

#include "2d/Sprite.h"
#include "2d/actions/TransformActions.h"
#include "extensions/Scale9Sprite.h"
#include "2d/labels/Label.h"
#include "2d/actions/ActionSupport.h"
#include "ui/RendererFit.h"

namespace brim {
namespace ui {

using extension::Scale9Sprite;

namespace {

// The state images lie under the title.
constexpr int kImageZ = -2;
constexpr int kTitleZ = -1;
// A nine-slice button without a pressed image darkens its normal image.
const Color3B kPressedGrey(166, 166, 166);

// Returned as a plain Node, so code that needs nine-slice methods has to go by _scale9Enabled
// before it casts.
Node* newImageRenderer(bool nineSlice) {
    if (nineSlice) return Scale9Sprite::create();
    return Sprite::create();
}

void setScalePair(Node* node, const Vec2& scale) {
    node->setScaleX(scale.x);
    node->setScaleY(scale.y);
}

}  // namespace

// --- creation ---------------------------------------------------------------------------

Button::Button() : _titleFontName(kDefaultWidgetFontName) { setTouchEnabled(true); }

Button::~Button() = default;

Button* Button::create() {
    auto* button = new Button();
    return autoreleasedIfInitialised(button, button->init());
}

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage, TextureResType texType) {
    auto* button = new Button();
    return autoreleasedIfInitialised(button, button->init(normalImage, pressedImage, disabledImage, texType));
}

Ref* Button::createInstance() { return create(); }

bool Button::init() { return Widget::init(); }

bool Button::init(const std::string& normalImage, const std::string& pressedImage,
                  const std::string& disabledImage, TextureResType texType) {
    // The loads write into the renderers, so base initialisation has to succeed first.
    if (!Widget::init()) return false;
    loadTextures(normalImage, pressedImage, disabledImage, texType);
    return true;
}

std::string Button::getDescription() const { return "Button"; }

Widget* Button::createCloneInstance() { return create(); }

void Button::initRenderer() {
    _normal.renderer = Sprite::create();
    _pressed.renderer = Sprite::create();
    _disabled.renderer = Sprite::create();
    _titleRenderer = Label::create();
    // With the anchor in the middle, onSizeChanged can centre the title by placing it at half the
    // button's size.
    _titleRenderer->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addStateRenderers();
    addProtectedChild(_titleRenderer, kTitleZ, kRendererTag);
}

void Button::addStateRenderers() {
    for (StateImage* image : {&_normal, &_pressed, &_disabled}) {
        addProtectedChild(image->renderer, kImageZ, kRendererTag);
    }
}

// --- images ----------------------------------------------------------------------------------

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType texType) {
    loadTextureNormal(normal, texType);
    loadTexturePressed(pressed, texType);
    loadTextureDisabled(disabled, texType);
}

bool Button::loadStateImage(StateImage& image, const std::string& fileName, TextureResType texType) {
    // The previous image, its name and its source stay. The false result makes the callers skip
    // their own steps too, so nothing is resized or marked.
    if (fileName.empty()) return false;
    image.fileName = fileName;
    image.texType = texType;
    loadRendererImage(image.renderer, _scale9Enabled, fileName, texType, image.capInsets);
    // Measured right after the load and kept, because fitStateImage and getVirtualRendererSize
    // rely on it later.
    image.textureSize = image.renderer->getContentSize();
    // Flipping is applied again after each load. These calls touch all three renderers and the
    // title, not just the image loaded, so none of those pointers may be null or stale here.
    updateFlippedX();
    updateFlippedY();
    return true;
}

void Button::loadTextureNormal(const std::string& fileName, TextureResType texType) {
    if (!loadStateImage(_normal, fileName, texType)) return;
    adaptContentSizeToRenderer(_normal.textureSize);
    // Marked here as well as in onSizeChanged, so that a new image is fitted even when it leaves
    // the button's size as it was.
    _normal.fitPending = true;
}

void Button::loadTexturePressed(const std::string& fileName, TextureResType texType) {
    if (!loadStateImage(_pressed, fileName, texType)) return;
    _pressed.fitPending = true;
    // From now on a press swaps images instead of altering the normal one. No method clears the
    // flag again.
    _pressedTextureLoaded = true;
}

void Button::loadTextureDisabled(const std::string& fileName, TextureResType texType) {
    if (!loadStateImage(_disabled, fileName, texType)) return;
    _disabled.fitPending = true;
}

void Button::setCapInsets(const Rect& capInsets) {
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setStateCapInsets(StateImage& image, const Rect& capInsets) {
    image.capInsets = capInsets;
    // The cast holds because setScale9Enabled changes the flag and the renderers together. With
    // plain sprites the insets are only stored, and are applied when nine-slice drawing is turned
    // on.
    if (_scale9Enabled) static_cast<Scale9Sprite*>(image.renderer)->setCapInsets(capInsets);
}

void Button::setCapInsetsNormalRenderer(const Rect& capInsets) { setStateCapInsets(_normal, capInsets); }
void Button::setCapInsetsPressedRenderer(const Rect& capInsets) { setStateCapInsets(_pressed, capInsets); }
void Button::setCapInsetsDisabledRenderer(const Rect& capInsets) { setStateCapInsets(_disabled, capInsets); }

void Button::setScale9Enabled(bool enabled) {
    // Without this check, setting the same value again would throw away and rebuild all three
    // renderers.
    if (_scale9Enabled == enabled) return;
    _scale9Enabled = enabled;
    _brightStyle = BrightStyle::NONE;
    // All three are replaced before the first load below, since each load flips every renderer
    // according to the new flag and must not meet one of the old kind.
    for (StateImage* image : {&_normal, &_pressed, &_disabled}) {
        removeProtectedChild(image->renderer, true);
        image->renderer = newImageRenderer(enabled);
    }
    // The stored names load again into the new kind of renderer.
    loadTextureNormal(_normal.fileName, _normal.texType);
    loadTexturePressed(_pressed.fileName, _pressed.texType);
    loadTextureDisabled(_disabled.fileName, _disabled.texType);
    addStateRenderers();
    adaptSizingToNineSlice();
    // A state without a file name skipped its load and the insets that go with it, so they are set
    // here for all three.
    setCapInsetsNormalRenderer(_normal.capInsets);
    setCapInsetsPressedRenderer(_pressed.capInsets);
    setCapInsetsDisabledRenderer(_disabled.capInsets);
    // Shows the images of the current state again.
    setBright(_bright);
}

Node* Button::getVirtualRenderer() {
    // Tested before the style: a button that is not bright shows the disabled image whatever its
    // style says.
    if (!_bright) return _disabled.renderer;
    switch (_brightStyle) {
    case BrightStyle::NORMAL:
        return _normal.renderer;
    case BrightStyle::HIGHLIGHT:
        return _pressed.renderer;
    default:
        return nullptr;
    }
}

// --- fitting ------------------------------------------------------------------------------------

void Button::onSizeChanged() {
    Widget::onSizeChanged();
    // The centre of the button: a size of 200 by 80 puts the title at (100, 40).
    _titleRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
    // Only marks the images; the fitting itself waits for adaptRenderers, so several size changes
    // in a row can share one fit.
    _normal.fitPending = true;
    _pressed.fitPending = true;
    _disabled.fitPending = true;
}

std::optional<Vec2> Button::fitStateImage(StateImage& image) {
    // Cleared whether or not a scale comes back. Without one, adaptRenderers keeps the scale
    // recorded earlier.
    image.fitPending = false;
    return fitRenderer(image.renderer, image.textureSize, *this, _scale9Enabled);
}

void Button::adaptRenderers() {
    // The scales of the normal and pressed images are remembered as the resting point that press
    // and release start from or return to.
    if (_normal.fitPending) {
        if (auto scale = fitStateImage(_normal)) _normalScale = *scale;
    }
    if (_pressed.fitPending) {
        if (auto scale = fitStateImage(_pressed)) _pressedScale = *scale;
    }
    // The disabled image never zooms, so its scale need not be remembered.
    if (_disabled.fitPending) fitStateImage(_disabled);
}

// --- press states ----------------------------------------------------------------------------------

void Button::showStates(bool normal, bool pressed, bool disabled) {
    _normal.renderer->setVisible(normal);
    _pressed.renderer->setVisible(pressed);
    _disabled.renderer->setVisible(disabled);
}

// Stops both images, not only the one about to zoom, because press and release zoom different
// ones. An unfinished zoom on the other image would keep overwriting the scale the callers set on
// it right afterwards.
void Button::zoom(Node* renderer, const Vec2& scale) {
    _normal.renderer->stopAllActions();
    _pressed.renderer->stopAllActions();
    // Off the running scene the action would wait, holding the renderer
    // (which holds the action manager) until the button is shown: a button
    // that never is would keep both alive. Nothing is seen zooming there.
    if (!renderer->isRunning()) {
        setScalePair(renderer, scale);
        return;
    }
    renderer->runAction(ScaleTo::create(kZoomDuration, scale.x, scale.y));
}

void Button::onPressStateChangedToNormal() {
    showStates(true, false, false);
    if (_pressedTextureLoaded) {
        if (_pressedActionEnabled) {
            // The press left this image at the enlarged scale, so it is seen shrinking back to its
            // fitted scale.
            zoom(_normal.renderer, _normalScale);
            // Hidden now, so it can jump back at once and be ready to grow at the next press.
            setScalePair(_pressed.renderer, _pressedScale);
        }
        return;
    }
    // Undoes the grey of a press by giving the images the button's own colour and opacity again.
    if (_scale9Enabled) {
        for (StateImage* image : {&_normal, &_pressed, &_disabled}) {
            image->renderer->setColor(getColor());
            image->renderer->setOpacity(getOpacity());
        }
    } else {
        // Without a pressed image there is no zoom on release: the image returns to its fitted
        // scale at once.
        _normal.renderer->stopAllActions();
        setScalePair(_normal.renderer, _normalScale);
    }
}

void Button::onPressStateChangedToPressed() {
    if (_pressedTextureLoaded) {
        showStates(false, true, false);
        if (_pressedActionEnabled) {
            // The zoom is added to the scale, not multiplied: a fitted scale of 0.5 becomes 0.6,
            // one of 1 becomes 1.1.
            const Vec2 enlarged(_pressedScale.x + kPressedZoom, _pressedScale.y + kPressedZoom);
            zoom(_pressed.renderer, enlarged);
            // Set while the image is hidden, so that the release can start its zoom from the size
            // the pressed image has reached.
            setScalePair(_normal.renderer, enlarged);
        }
        return;
    }
    // The normal image stays visible, since the pressed renderer has no image of its own to show.
    showStates(true, true, false);
    if (_scale9Enabled) {
        // Stays until onPressStateChangedToNormal puts the button's colour back.
        _normal.renderer->setColor(kPressedGrey);
    } else {
        _normal.renderer->stopAllActions();
        setScalePair(_normal.renderer, Vec2(_normalScale.x + kPressedZoom, _normalScale.y + kPressedZoom));
    }
}

void Button::onPressStateChangedToDisabled() {
    showStates(false, false, true);
    setScalePair(_normal.renderer, _normalScale);
    setScalePair(_pressed.renderer, _pressedScale);
}

// --- flipping --------------------------------------------------------------------------------------

void Button::updateFlippedX() {
    // The title is mirrored through the sign of its scale, which is set to exactly 1 or -1.
    // Successful image loads come through here too.
    _titleRenderer->setScaleX(_flippedX ? -1.0f : 1.0f);
    for (StateImage* image : {&_normal, &_pressed, &_disabled}) {
        flipRendererX(image->renderer, _scale9Enabled, _flippedX);
    }
}

void Button::updateFlippedY() {
    _titleRenderer->setScaleY(_flippedY ? -1.0f : 1.0f);
    for (StateImage* image : {&_normal, &_pressed, &_disabled}) {
        flipRendererY(image->renderer, _scale9Enabled, _flippedY);
    }
}

// --- title -------------------------------------------------------------------------------------------

void Button::setTitleText(const std::string& text) { _titleRenderer->setString(text); }

const std::string& Button::getTitleText() const { return _titleRenderer->getString(); }

void Button::setTitleColor(const Color3B& color) { _titleRenderer->setColor(color); }

const Color3B& Button::getTitleColor() const { return _titleRenderer->getColor(); }

void Button::setTitleFontName(const std::string& fontName) {
    // The returned kind of font is kept because setTitleFontSize has to pass it on.
    _titleFontIsTTF = setLabelFontName(_titleRenderer, fontName, _titleFontSize);
    _titleFontName = fontName;
}

void Button::setTitleFontSize(float size) {
    setLabelFontSize(_titleRenderer, _titleFontIsTTF, size);
    // A size of 12.7 is stored as 12, which is what a later setTitleFontName uses.
    _titleFontSize = int(size);
}

// --- cloning ---------------------------------------------------------------------------------------------

void Button::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<Button*>(widget);
    if (!model) return;
    _prevIgnoreSize = model->_prevIgnoreSize;
    // Comes before the images, so that they load once into the final kind of renderer. The other
    // way round, the switch would load them all again.
    setScale9Enabled(model->_scale9Enabled);
    loadTextureNormal(model->_normal.fileName, model->_normal.texType);
    loadTexturePressed(model->_pressed.fileName, model->_pressed.texType);
    loadTextureDisabled(model->_disabled.fileName, model->_disabled.texType);
    setCapInsetsNormalRenderer(model->_normal.capInsets);
    setCapInsetsPressedRenderer(model->_pressed.capInsets);
    setCapInsetsDisabledRenderer(model->_disabled.capInsets);
    setTitleText(model->getTitleText());
    // Name before size, because the size call depends on the font kind that the name call finds
    // out.
    setTitleFontName(model->_titleFontName);
    setTitleFontSize(float(model->_titleFontSize));
    setTitleColor(model->getTitleColor());
    // The fitted scales are not copied: the clone gets its own from its loads and its next fit.
    _pressedActionEnabled = model->_pressedActionEnabled;
}

}  // namespace ui
}  // namespace brim
