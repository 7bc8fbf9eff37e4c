/*
 * Draws progress by giving one renderer node a share of the bar length; the node is either a
 * sprite with a cut texture rectangle or a resized nine-slice sprite. Loading a texture records
 * its full size, fitBar derives the length and scale from that and the content size, showPercent
 * applies the share, and placeForDirection pins the result to its starting edge. A size change
 * only marks the fit as pending, and adaptRenderers carries it out later. Switching nine-slice
 * drawing replaces the node, so the image, insets and percent have to be applied again.
 */
#include "ui/LoadingBar.h"

#include <cmath>

#include "2d/Sprite.h"
#include "2d/actions/ActionSupport.h"
#include "extensions/Scale9Sprite.h"
#include "foundation/Log.h"
#include "ui/RendererFit.h"

namespace brim {
namespace ui {

using extension::Scale9Sprite;

namespace {

const Vec2 kLeftEdgeAnchor(0.0f, 0.5f);
const Vec2 kRightEdgeAnchor(1.0f, 0.5f);

}  // namespace

LoadingBar::LoadingBar() = default;

LoadingBar::~LoadingBar() = default;

LoadingBar* LoadingBar::create() {
    auto* bar = new LoadingBar();
    return autoreleasedIfInitialised(bar, bar->init());
}

LoadingBar* LoadingBar::create(const std::string& textureName, float percentage) {
    LoadingBar* bar = create();
    if (!bar) return nullptr;
    bar->loadTexture(textureName);
    bar->setPercent(percentage);
    return bar;
}

Ref* LoadingBar::createInstance() { return create(); }

std::string LoadingBar::getDescription() const { return "LoadingBar"; }

Widget* LoadingBar::createCloneInstance() { return create(); }

void LoadingBar::initRenderer() {
    _barRenderer = Sprite::create();
    addProtectedChild(_barRenderer, kSingleRendererZ, kRendererTag);
    _barRenderer->setAnchorPoint(kLeftEdgeAnchor);
}

void LoadingBar::loadTexture(const std::string& fileName, TextureResType texType) {
    if (fileName.empty()) return;
    _textureType = texType;
    _textureFile = fileName;
    loadRendererImage(_barRenderer, _scale9Enabled, fileName, texType, _capInsets);
    // Read before fitBar cuts the texture rectangle, because the shares and scales are worked out
    // from the uncut image.
    _barTextureSize = _barRenderer->getContentSize();
    placeForDirection();
    fitBar();
    adaptContentSizeToRenderer(_barTextureSize);
    // The content size may change after the fit above, so the next adaptRenderers fits once more.
    _barFitPending = true;
}

void LoadingBar::setPercent(float percent) {
    // Out of 0..100 is ignored, as it always was; NaN slipped past that test
    // and was stored, and is no progress a script means.
    if (std::isnan(percent)) {
        log("LoadingBar: setPercent(nan) is no percentage; the bar stays at %g", double(_percent));
        return;
    }
    if (percent < 0.0f || percent > 100.0f) return;
    _percent = percent;
    showPercent();
}

void LoadingBar::showPercent() {
    // Before the first fit there is no length to take a share of: the fit shows it.
    if (_totalLength <= 0.0f) return;
    const float share = _percent / 100.0f;
    if (_scale9Enabled) {
        static_cast<Scale9Sprite*>(_barRenderer)->setPreferredSize(Size(share * _totalLength, _contentSize.height));
        return;
    }
    auto* sprite = static_cast<Sprite*>(_barRenderer);
    Rect rect = sprite->getTextureRect();
    // The cut starts from the full image width, not from the current rectangle, so percents do not
    // compound: a 200 wide image at 50 percent shows 100, and at 25 percent afterwards 50.
    rect.size.width = _barTextureSize.width * share;
    sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
}

void LoadingBar::setDirection(Direction direction) {
    if (_direction == direction) return;
    _direction = direction;
    placeForDirection();
}

void LoadingBar::placeForDirection() {
    const bool fromRight = _direction == Direction::RIGHT;
    _barRenderer->setAnchorPoint(fromRight ? kRightEdgeAnchor : kLeftEdgeAnchor);
    // The cut keeps the rectangle's origin, so mirroring puts the image's left end at the right
    // edge, where the bar now starts.
    if (!_scale9Enabled) static_cast<Sprite*>(_barRenderer)->setFlippedX(fromRight);
    // Where the fit puts the growing edge, so that the bar stays on its box.
    _barRenderer->setPosition(Vec2(fromRight ? _totalLength : 0.0f, _contentSize.height * 0.5f));
}

void LoadingBar::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    if (_scale9Enabled) static_cast<Scale9Sprite*>(_barRenderer)->setCapInsets(capInsets);
}

void LoadingBar::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled) return;
    _scale9Enabled = enabled;
    removeProtectedChild(_barRenderer, true);
    _barRenderer = enabled ? static_cast<Node*>(Scale9Sprite::create()) : Sprite::create();
    // Needs the new node and the new nine-slice flag in place, since both decide how the image is
    // loaded. Without a stored file name it returns early and fits nothing.
    loadTexture(_textureFile, _textureType);
    addProtectedChild(_barRenderer, kSingleRendererZ, kRendererTag);
    adaptSizingToNineSlice();
    setCapInsets(_capInsets);
    setPercent(_percent);
}

// --- fitting ---------------------------------------------------------------------------------

void LoadingBar::onSizeChanged() {
    Widget::onSizeChanged();
    _barFitPending = true;
}

void LoadingBar::adaptRenderers() {
    if (!_barFitPending) return;
    fitBar();
    _barFitPending = false;
}

void LoadingBar::fitBar() {
    if (_ignoreSize) {
        if (!_scale9Enabled) {
            _totalLength = _barTextureSize.width;
            _barRenderer->setScale(1.0f);
        }
    } else {
        _totalLength = _contentSize.width;
        if (!_scale9Enabled) {
            // Without an image size the divisions below would be by zero; the share and the place
            // then wait for a texture.
            if (_barTextureSize.width <= 0.0f || _barTextureSize.height <= 0.0f) {
                _barRenderer->setScale(1.0f);
                return;
            }
            // The scale covers the whole image and the cut comes on top: a 100 wide image in a 200
            // wide bar gets scale 2, so 25 percent cuts it to 25 and draws it 50 wide.
            _barRenderer->setScaleX(_contentSize.width / _barTextureSize.width);
            _barRenderer->setScaleY(_contentSize.height / _barTextureSize.height);
        }
    }
    showPercent();
    placeForDirection();
}

void LoadingBar::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<LoadingBar*>(widget);
    if (!model) return;
    _prevIgnoreSize = model->_prevIgnoreSize;
    // Settled first, because a switch replaces the renderer and the values below must reach the
    // node that stays.
    setScale9Enabled(model->_scale9Enabled);
    loadTexture(model->_textureFile, model->_textureType);
    setCapInsets(model->_capInsets);
    setPercent(model->_percent);
    setDirection(model->_direction);
}

}  // namespace ui
}  // namespace brim
