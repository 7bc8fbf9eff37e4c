/*
 * Fills sprite frames and keeps their rects and offsets in points and pixels in step through the
 * content scale factor. The factories hand a new frame to one of the init methods; the short inits
 * take points, convert them and pass on to the long ones, which take pixels and end in
 * setPixelGeometry. The scale is read at each conversion, so stored values keep the scale that was
 * current when they were set.
 */
#include "2d/SpriteFrame.h"

#include "director/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/ContentScale.h"

namespace brim {

namespace {

// The frame is autoreleased, so a caller that keeps it beyond the current pool must retain it. The
// init's result is not looked at.
template <typename Init>
SpriteFrame* makeFrame(Init init)
{
    auto* frame = new SpriteFrame();
    init(frame);
    frame->autorelease();
    return frame;
}

}  // namespace

Rect RectPointsToPixels(const Rect& points)
{
    const float scale = contentScaleFactor();
    return Rect(points.origin * scale, points.size * scale);
}

Rect RectPixelsToPoints(const Rect& pixels)
{
    const float scale = contentScaleFactor();
    return Rect(pixels.origin / scale, pixels.size / scale);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect)
{
    return makeFrame([&](SpriteFrame* frame) { frame->initWithTextureFilename(filename, rect); });
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize)
{
    return makeFrame([&](SpriteFrame* frame) {
        frame->initWithTextureFilename(filename, rect, rotated, offset, originalSize);
    });
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    return makeFrame([&](SpriteFrame* frame) { frame->initWithTexture(texture, rect); });
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize)
{
    return makeFrame([&](SpriteFrame* frame) { frame->initWithTexture(texture, rect, rotated, offset, originalSize); });
}

SpriteFrame::~SpriteFrame()
{
    if (_texture) {
        _texture->release();
    }
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect)
{
    const Rect pixels = RectPointsToPixels(rect);
    // A frame made from a bare rect counts as untrimmed: zero offset, and an original size equal
    // to the rect's own.
    return initWithTexture(texture, pixels, false, Vec2::ZERO, pixels.size);
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect)
{
    const Rect pixels = RectPointsToPixels(rect);
    return initWithTextureFilename(filename, pixels, false, Vec2::ZERO, pixels.size);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                  const Vec2& offsetInPixels, const Size& originalSizeInPixels)
{
    setTexture(texture);
    setPixelGeometry(rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& originalSizeInPixels)
{
    // A held texture wins over the file name in getTexture, so it has to go for the new name to
    // take effect.
    setTexture(nullptr);
    _textureFilename = filename;
    setPixelGeometry(rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    return true;
}

// Pixels are the source here and points follow: at scale 2, an original size of 64 x 32 pixels is
// stored as 32 x 16 points.
void SpriteFrame::setPixelGeometry(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                                   const Size& originalSizeInPixels)
{
    const float scale = contentScaleFactor();
    setRectInPixels(rectInPixels);
    setOffsetInPixels(offsetInPixels);
    _originalSizeInPixels = originalSizeInPixels;
    _originalSize = originalSizeInPixels / scale;
    _rotated = rotated;
}

Texture2D* SpriteFrame::getTexture()
{
    if (_texture) {
        return _texture;
    }
    if (!_textureFilename.empty()) {
        return Director::getInstance()->getTextureCache()->addImage(_textureFilename);
    }
    return nullptr;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    // The frame's own reference to the texture is the one its destructor gives back.
    assignRetained(_texture, texture);
}

void SpriteFrame::setRect(const Rect& rect)
{
    _rect = rect;
    _rectInPixels = RectPointsToPixels(rect);
}

void SpriteFrame::setRectInPixels(const Rect& rectInPixels)
{
    _rectInPixels = rectInPixels;
    _rect = RectPixelsToPoints(rectInPixels);
}

void SpriteFrame::setOffset(const Vec2& offset)
{
    _offset = offset;
    _offsetInPixels = offset * contentScaleFactor();
}

void SpriteFrame::setOffsetInPixels(const Vec2& offsetInPixels)
{
    _offsetInPixels = offsetInPixels;
    _offset = offsetInPixels / contentScaleFactor();
}

SpriteFrame* SpriteFrame::clone() const
{
    // Goes through the pixel overload, so the copy's point values are worked out again at the
    // current scale. The held texture is set afterwards because the file name init clears it; when
    // there is none, the copy keeps only the name. The copy is autoreleased.
    SpriteFrame* copy =
        create(_textureFilename, _rectInPixels, _rotated, _offsetInPixels, _originalSizeInPixels);
    copy->setTexture(_texture);
    return copy;
}

}  // namespace brim
