/*
 * Builds a draggable percent slider from two bar renderers and one ball node, and keeps them in
 * line with one stored percent. A bar load or a size change marks the bars it affects as due;
 * adaptRenderers later fits them to the content size and has setPercent place the ball and cut the
 * progress image. A touch runs the other way: percentAt turns its position into a percent,
 * setPercent applies it, and the listener is told. _scale9Enabled decides the concrete type of
 * both bar renderers, and the casts to Sprite and Scale9Sprite rely on it. The renderers are null
 * until initRenderer has run.
 */
#include "ui/Slider.h"

#include <algorithm>

#include "2d/Sprite.h"
#include "2d/actions/ActionSupport.h"
#include "director/Touch.h"
#include "extensions/Scale9Sprite.h"
#include "ui/RendererFit.h"

namespace brim {
namespace ui {

using extension::Scale9Sprite;

namespace {

// The bars lie under the ball.
constexpr int kBarZ = -2;
constexpr int kBallZ = -1;
// Left middle, so the left end of the progress image stays in place and only its right end moves
// as the width changes.
const Vec2 kProgressAnchor(0.0f, 0.5f);
constexpr int kMaxPercent = 100;

}  // namespace

Slider::Slider() { setTouchEnabled(true); }

Slider::~Slider() = default;

Slider* Slider::create() {
    auto* slider = new Slider();
    return autoreleasedIfInitialised(slider, slider->init());
}

Ref* Slider::createInstance() { return create(); }

std::string Slider::getDescription() const { return "Slider"; }

Widget* Slider::createCloneInstance() { return create(); }

// setPercent moves only _ballNode, so the three ball images share one place and a press state is
// just a choice of which one is visible. The normal image is the one shown at first.
void Slider::initRenderer() {
    createBarRenderers();
    _ballNormal.renderer = Sprite::create();
    _ballPressed.renderer = Sprite::create();
    _ballDisabled.renderer = Sprite::create();
    _ballPressed.renderer->setVisible(false);
    _ballDisabled.renderer->setVisible(false);
    _ballNode = Node::create();
    for (BallImage* ball : {&_ballNormal, &_ballPressed, &_ballDisabled}) _ballNode->addChild(ball->renderer);
    addProtectedChild(_ballNode, kBallZ, kRendererTag);
}

// Reads _scale9Enabled to pick the renderer class, so the flag must be set before the call. The
// new renderers are blank and replace the stored pointers, so old ones have to be removed from the
// widget first.
void Slider::createBarRenderers() {
    for (BarImage* image : {&_bar, &_progress}) {
        image->renderer = _scale9Enabled ? static_cast<Node*>(Scale9Sprite::create()) : Sprite::create();
    }
    _progress.renderer->setAnchorPoint(kProgressAnchor);
    addProtectedChild(_bar.renderer, kBarZ, kRendererTag);
    addProtectedChild(_progress.renderer, kBarZ, kRendererTag);
}

// --- images -----------------------------------------------------------------------------------

bool Slider::loadBarImage(BarImage& image, const std::string& fileName, TextureResType texType) {
    if (fileName.empty()) return false;
    // The name and type are kept because setScale9Enabled loads them again into fresh renderers
    // and a clone loads them into its own.
    image.fileName = fileName;
    image.texType = texType;
    loadRendererImage(image.renderer, _scale9Enabled, fileName, texType, image.capInsets);
    return true;
}

void Slider::loadBarTexture(const std::string& fileName, TextureResType texType) {
    if (!loadBarImage(_bar, fileName, texType)) return;
    // The widget may take its size from the bar, so a new bar image makes both fits due, not just
    // its own.
    _bar.fitPending = true;
    _progress.fitPending = true;
    adaptContentSizeToRenderer(_bar.renderer->getContentSize());
}

void Slider::loadProgressBarTexture(const std::string& fileName, TextureResType texType) {
    if (!loadBarImage(_progress, fileName, texType)) return;
    _progress.renderer->setAnchorPoint(kProgressAnchor);
    // The full size has to be read here, before setPercent cuts the texture rectangle: after a cut
    // the renderer's content size is only that of the visible part.
    _progressBarTextureSize = _progress.renderer->getContentSize();
    _progress.fitPending = true;
}

// Ball images are never nine-slice and have no pending fit: the content size moves the ball but
// does not scale it.
void Slider::loadBallImage(BallImage& image, const std::string& fileName, TextureResType texType) {
    if (fileName.empty()) return;
    image.fileName = fileName;
    image.texType = texType;
    loadRendererImage(image.renderer, false, fileName, texType, Rect::ZERO);
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType texType) {
    // Each name is checked on its own, so an empty one keeps that ball image while the others
    // change.
    loadSlidBallTextureNormal(normal, texType);
    loadSlidBallTexturePressed(pressed, texType);
    loadSlidBallTextureDisabled(disabled, texType);
}

void Slider::loadSlidBallTextureNormal(const std::string& fileName, TextureResType texType) {
    loadBallImage(_ballNormal, fileName, texType);
}

void Slider::loadSlidBallTexturePressed(const std::string& fileName, TextureResType texType) {
    loadBallImage(_ballPressed, fileName, texType);
}

void Slider::loadSlidBallTextureDisabled(const std::string& fileName, TextureResType texType) {
    loadBallImage(_ballDisabled, fileName, texType);
}

void Slider::setCapInsets(const Rect& capInsets) {
    setCapInsetsBarRenderer(capInsets);
    setCapInsetProgressBarRebderer(capInsets);
}

void Slider::setBarCapInsets(BarImage& image, const Rect& capInsets) {
    image.capInsets = capInsets;
    // The flag guards the cast: while it is off the renderer is a plain Sprite. The stored insets
    // are handed over when setScale9Enabled turns the flag on.
    if (_scale9Enabled) static_cast<Scale9Sprite*>(image.renderer)->setCapInsets(capInsets);
}

void Slider::setCapInsetsBarRenderer(const Rect& capInsets) { setBarCapInsets(_bar, capInsets); }

void Slider::setCapInsetProgressBarRebderer(const Rect& capInsets) { setBarCapInsets(_progress, capInsets); }

void Slider::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled) return;
    // The flag changes first because createBarRenderers and both loads read it. The old renderers
    // go before their pointers are overwritten, and the images and insets remembered in _bar and
    // _progress then fill the new ones.
    _scale9Enabled = enabled;
    removeProtectedChild(_bar.renderer, true);
    removeProtectedChild(_progress.renderer, true);
    createBarRenderers();
    loadBarTexture(_bar.fileName, _bar.texType);
    loadProgressBarTexture(_progress.fileName, _progress.texType);
    adaptSizingToNineSlice();
    setCapInsetsBarRenderer(_bar.capInsets);
    setCapInsetProgressBarRebderer(_progress.capInsets);
}

Size Slider::getVirtualRendererSize() const { return _bar.renderer->getContentSize(); }

// --- value ---------------------------------------------------------------------------------------

void Slider::setPercent(int percent) {
    _percent = std::clamp(percent, 0, kMaxPercent);
    // With a bar 400 long and a percent of 25, share is 0.25 and the ball stands at x 100, a
    // quarter along.
    const float share = float(_percent) / float(kMaxPercent);
    const float reach = _barLength * share;
    _ballNode->setPosition(Vec2(reach, _contentSize.height * 0.5f));
    if (_scale9Enabled) {
        // A nine-slice image is resized rather than cut, so its end caps stay visible at the
        // value.
        static_cast<Scale9Sprite*>(_progress.renderer)->setPreferredSize(Size(reach, _progressBarTextureSize.height));
        return;
    }
    auto* sprite = static_cast<Sprite*>(_progress.renderer);
    Rect rect = sprite->getTextureRect();
    // The cut is in the image's own units and the renderer's scale does the rest. An image 200
    // wide on a widget 400 wide has scale 2: at 25 percent the cut is 50 wide and shows as 100,
    // just where the ball stands.
    rect.size.width = _progressBarTextureSize.width * share;
    sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
}

int Slider::percentAt(const Vec2& worldPoint) const {
    // Before the first fit the bar length is 0, and dividing by it would give no usable percent.
    if (_barLength <= 0.0f) return 0;
    // Clamped before the conversion: a point far off the bar is no valid int.
    const float percent = convertToNodeSpace(worldPoint).x / _barLength * float(kMaxPercent);
    // The fraction is dropped, not rounded: on a bar 200 long, x 51 is 25.5 and gives 25. A touch
    // beyond either end gives 0 or 100.
    return int(std::clamp(percent, 0.0f, float(kMaxPercent)));
}

void Slider::sendPercentChanged() { _listener.sendTargetFirst(this, EventType::ON_PERCENTAGE_CHANGED); }

// --- touch ---------------------------------------------------------------------------------------

bool Slider::hitTest(const Vec2& worldPoint) const {
    // The normal image is tested in each press state. Hiding it does not alter its place, and the
    // conversion to its own space takes in the ball's current position.
    const Sprite* ball = _ballNormal.renderer;
    const Vec2 local = ball->convertToNodeSpace(worldPoint);
    const Size& size = ball->getContentSize();
    return Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local);
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    // The base call comes first, since _hitted and _touchBeganPosition are read after it. The
    // value is set before the event goes out, so a listener that asks for the percent gets the new
    // one.
    const bool taken = Widget::onTouchBegan(touch, event);
    if (_hitted) {
        setPercent(percentAt(_touchBeganPosition));
        sendPercentChanged();
    }
    return taken;
}

void Slider::onTouchMoved(Touch* touch, Event* /*event*/) {
    _touchMovePosition = touch->getLocation();
    // No hit test here: once the drag has begun, the touch may leave the ball or the bar and still
    // set the value.
    setPercent(percentAt(_touchMovePosition));
    sendPercentChanged();
}

// --- press states ----------------------------------------------------------------------------------

void Slider::showBall(bool normal, bool pressed, bool disabled) {
    _ballNormal.renderer->setVisible(normal);
    _ballPressed.renderer->setVisible(pressed);
    _ballDisabled.renderer->setVisible(disabled);
}

void Slider::onPressStateChangedToNormal() { showBall(true, false, false); }

void Slider::onPressStateChangedToPressed() { showBall(false, true, false); }

void Slider::onPressStateChangedToDisabled() { showBall(false, false, true); }

// --- fitting -----------------------------------------------------------------------------------------

void Slider::onSizeChanged() {
    Widget::onSizeChanged();
    // Only marks the work, so several size changes before the next adaptRenderers cost one fit.
    _bar.fitPending = true;
    _progress.fitPending = true;
}

void Slider::adaptRenderers() {
    // The bar goes first because fitBar sets _barLength, which setPercent needs when
    // fitProgressBar calls it.
    if (_bar.fitPending) {
        fitBar();
        _bar.fitPending = false;
    }
    if (_progress.fitPending) {
        fitProgressBar();
        _progress.fitPending = false;
    }
}

void Slider::fitBar() {
    _barLength = _contentSize.width;
    Node* bar = _bar.renderer;
    if (_ignoreSize) {
        bar->setScale(1.0f);
    } else if (_scale9Enabled) {
        static_cast<Scale9Sprite*>(bar)->setPreferredSize(_contentSize);
    } else {
        const Size& size = bar->getContentSize();
        // A bar without an image has no extent to divide by. It keeps scale 1, and position and
        // percent are left for a later fit.
        if (size.width <= 0.0f || size.height <= 0.0f) {
            bar->setScale(1.0f);
            return;
        }
        bar->setScaleX(_contentSize.width / size.width);
        bar->setScaleY(_contentSize.height / size.height);
    }
    bar->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
    setPercent(_percent);
}

bool Slider::scaleProgressSprite() {
    // Uses the stored full size, not the renderer's content size, which shrinks with the percent.
    // At 25 percent an image 200 wide reports 50, and a widget 400 wide would then get scale 8 in
    // place of 2.
    if (_progressBarTextureSize.width <= 0.0f || _progressBarTextureSize.height <= 0.0f) {
        _progress.renderer->setScale(1.0f);
        return false;
    }
    _progress.renderer->setScaleX(_contentSize.width / _progressBarTextureSize.width);
    _progress.renderer->setScaleY(_contentSize.height / _progressBarTextureSize.height);
    return true;
}

void Slider::fitProgressBar() {
    if (_ignoreSize) {
        if (!_scale9Enabled) scaleProgressSprite();
    } else if (_scale9Enabled) {
        static_cast<Scale9Sprite*>(_progress.renderer)->setPreferredSize(_contentSize);
        // From here on the stored size is the fitted one, so setPercent changes the width of the
        // nine-slice image and keeps its height at the widget's.
        _progressBarTextureSize = _progress.renderer->getContentSize();
    } else if (!scaleProgressSprite()) {
        return;
    }
    // At x 0 with the left middle anchor, the image starts at the widget's left edge. setPercent
    // then cuts it again, as the fit has changed its scale or full width.
    _progress.renderer->setPosition(Vec2(0.0f, _contentSize.height * 0.5f));
    setPercent(_percent);
}

// --- cloning ---------------------------------------------------------------------------------------------

void Slider::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<Slider*>(widget);
    if (!model) return;
    _prevIgnoreSize = model->_prevIgnoreSize;
    // Comes before the loads, so the images go straight into renderers of the right kind.
    setScale9Enabled(model->_scale9Enabled);
    loadBarTexture(model->_bar.fileName, model->_bar.texType);
    loadProgressBarTexture(model->_progress.fileName, model->_progress.texType);
    loadSlidBallTextureNormal(model->_ballNormal.fileName, model->_ballNormal.texType);
    loadSlidBallTexturePressed(model->_ballPressed.fileName, model->_ballPressed.texType);
    loadSlidBallTextureDisabled(model->_ballDisabled.fileName, model->_ballDisabled.texType);
    // The clone may not be fitted yet and its bar length may still be 0. The percent is stored all
    // the same, and the next fit places the ball by it.
    setPercent(model->_percent);
    _listener = model->_listener;
}

}  // namespace ui
}  // namespace brim
