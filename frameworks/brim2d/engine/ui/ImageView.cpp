/*
 * Shows one image through a protected child renderer and keeps it matched to the widget. The
 * nine-slice flag and the renderer's class change together in setScale9Enabled, and the static
 * casts here rely on that. Loading stores the file name and type, so a new renderer can be filled
 * from them later. Loads and size changes only mark the fit as pending; adaptRenderers does the
 * work once, however many changes came before it.
 */
#include "ui/ImageView.h"

#include "2d/Sprite.h"
#include "2d/actions/ActionSupport.h"
#include "extensions/Scale9Sprite.h"
#include "ui/RendererFit.h"

namespace brim {
namespace ui {

using extension::Scale9Sprite;

ImageView::ImageView() : _imageTextureSize(_contentSize) {}

ImageView::~ImageView() = default;

ImageView* ImageView::create() {
    auto* view = new ImageView();
    return autoreleasedIfInitialised(view, view->init());
}

ImageView* ImageView::create(const std::string& imageFileName, TextureResType texType) {
    auto* view = new ImageView();
    return autoreleasedIfInitialised(view, view->init(imageFileName, texType));
}

Ref* ImageView::createInstance() { return create(); }

bool ImageView::init() {
    if (!Widget::init()) return false;
    _imageTexType = TextureResType::LOCAL;
    return true;
}

// An empty name still gives an initialised view, since loadTexture returns at once and its outcome
// is not reported.
bool ImageView::init(const std::string& imageFileName, TextureResType texType) {
    if (!Widget::init()) return false;
    loadTexture(imageFileName, texType);
    return true;
}

std::string ImageView::getDescription() const { return "ImageView"; }

Widget* ImageView::createCloneInstance() { return create(); }

void ImageView::initRenderer() {
    _imageRenderer = Sprite::create();
    addProtectedChild(_imageRenderer, kSingleRendererZ, kRendererTag);
}

void ImageView::loadTexture(const std::string& fileName, TextureResType texType) {
    if (fileName.empty()) return;
    _textureFile = fileName;
    _imageTexType = texType;
    // The flag passed here must already describe _imageRenderer's class, which is why
    // setScale9Enabled switches both before it calls this method.
    loadRendererImage(_imageRenderer, _scale9Enabled, fileName, texType, _capInsets);
    _imageTextureSize = _imageRenderer->getContentSize();
    updateFlippedX();
    updateFlippedY();
    adaptContentSizeToRenderer(_imageTextureSize);
    _imageFitPending = true;
}

void ImageView::setTextureRect(const Rect& rect) {
    if (!_scale9Enabled) static_cast<Sprite*>(_imageRenderer)->setTextureRect(rect);
}

void ImageView::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    if (_scale9Enabled) static_cast<Scale9Sprite*>(_imageRenderer)->setCapInsets(capInsets);
}

void ImageView::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled) return;
    _scale9Enabled = enabled;
    // The old renderer may be freed here, so nothing touches it before the pointer is replaced.
    removeProtectedChild(_imageRenderer, true);
    _imageRenderer = enabled ? static_cast<Node*>(Scale9Sprite::create()) : Sprite::create();
    // With no image stored yet this does nothing, and the new renderer stays empty until the next
    // load.
    loadTexture(_textureFile, _imageTexType);
    addProtectedChild(_imageRenderer, kSingleRendererZ, kRendererTag);
    adaptSizingToNineSlice();
    setCapInsets(_capInsets);
}

void ImageView::onSizeChanged() {
    Widget::onSizeChanged();
    _imageFitPending = true;
}

void ImageView::adaptRenderers() {
    if (!_imageFitPending) return;
    // The sprite's current size: a texture rectangle set since the load counts.
    fitRenderer(_imageRenderer, _imageRenderer->getContentSize(), *this, _scale9Enabled);
    _imageFitPending = false;
}

void ImageView::updateFlippedX() { flipRendererX(_imageRenderer, _scale9Enabled, _flippedX); }

void ImageView::updateFlippedY() { flipRendererY(_imageRenderer, _scale9Enabled, _flippedY); }

void ImageView::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<ImageView*>(widget);
    if (!model) return;
    _prevIgnoreSize = model->_prevIgnoreSize;
    // The renderer kind is settled before the load, so the model's image is loaded once, into the
    // right class.
    setScale9Enabled(model->_scale9Enabled);
    loadTexture(model->_textureFile, model->_imageTexType);
    setCapInsets(model->_capInsets);
}

}  // namespace ui
}  // namespace brim
