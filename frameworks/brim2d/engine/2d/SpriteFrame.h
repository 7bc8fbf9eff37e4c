#pragma once

#include <string>

#include "foundation/Ref.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"

namespace brim {

class Texture2D;

/** Through the Director's content scale factor. */
Rect RectPointsToPixels(const Rect& points);
Rect RectPixelsToPoints(const Rect& pixels);

/**
 * One picture inside a texture: the rectangle holding it, whether it is
 * stored turned 90 degrees (its width then runs down the texture), and where
 * the possibly trimmed rectangle sits inside the picture's untrimmed size.
 * Every value is kept in pixels and in points (pixels / the Director's
 * content scale factor).
 *
 * A frame holds its texture, or only the texture's file name; the texture
 * is then asked of the texture cache on every getTexture.
 */
class SpriteFrame : public Ref, public Clonable {
public:
    /** From a file name and a rect in points. */
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    /** From a file name and pixel values. */
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    SpriteFrame() = default;
    ~SpriteFrame() override;
    SpriteFrame(const SpriteFrame&) = delete;
    SpriteFrame& operator=(const SpriteFrame&) = delete;

    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTextureFilename(const std::string& filename, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                         const Size& originalSizeInPixels);
    bool initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& originalSizeInPixels);

    /** The held texture, else the texture cache's for the file name (not stored), else null. */
    Texture2D* getTexture();
    void setTexture(Texture2D* texture);
    const std::string& getTextureFilename() const { return _textureFilename; }

    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect);
    const Rect& getRectInPixels() const { return _rectInPixels; }
    void setRectInPixels(const Rect& rectInPixels);
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset);
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    void setOffsetInPixels(const Vec2& offsetInPixels);
    /** Each of the two original sizes is set alone. */
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }
    void setOriginalSizeInPixels(const Size& size) { _originalSizeInPixels = size; }

    SpriteFrame* clone() const override;

private:
    void setPixelGeometry(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                          const Size& originalSizeInPixels);

    Vec2 _offset;
    Size _originalSize;
    Rect _rectInPixels;
    bool _rotated = false;
    Rect _rect;
    Vec2 _offsetInPixels;
    Size _originalSizeInPixels;
    Texture2D* _texture = nullptr;
    std::string _textureFilename;
};

}  // namespace brim
