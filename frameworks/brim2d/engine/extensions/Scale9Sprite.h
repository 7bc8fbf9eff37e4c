#pragma once

#include <string>

#include "2d/Node.h"

namespace brim {

class Sprite;
class SpriteBatchNode;
class SpriteFrame;

namespace extension {

/**
 * One image rectangle stretched to any size without distorting its
 * borders. The cap insets cut the rectangle into a 3 x 3 grid: the corners
 * keep their size, the top and bottom edges stretch across, the left and
 * right edges stretch up and down, and the centre stretches both ways.
 *
 * The cap insets are relative to the rectangle's top-left corner: origin x
 * is the width of the left column, origin y the height of the top row, and
 * the size is the centre cell's. A zero rectangle asks for thirds.
 *
 * The nine parts are ordinary sprite children sharing one texture, held by
 * a batch node that is a child as well. Every change of image, rectangle
 * or insets rebuilds them (dropping any other child); a size change only
 * lays them out again at the next visit.
 */
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    /** Logs when there is no such frame. */
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);

    ~Scale9Sprite() override;

    /** Empty: no image, nothing drawn. */
    bool init() override;
    /** False, with a log line, when the image cannot be loaded. */
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const Rect& capInsets, const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    /** False for a null frame or a frame without a texture. */
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    /** False when the sprite-frame cache has no such frame. */
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets);
    /** A null batch node leaves the sprite empty. */
    virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                   const Rect& capInsets);
    /**
     * Rebuilds the parts from the batch node's texture; a zero rect takes
     * the whole texture. False, with the parts gone, without a batch node.
     */
    virtual bool updateWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                     const Rect& capInsets);
    /** Shows the frame with default insets; the inset values go back to 0. */
    virtual void setSpriteFrame(SpriteFrame* spriteFrame);

    /** A new nine-slice sprite of the same image with other insets. */
    Scale9Sprite* resizableSpriteWithCapInsets(const Rect& capInsets);

    /** The image rectangle's size at the last build. */
    virtual Size getOriginalSize() const { return _originalSize; }
    virtual Size getPreferredSize() const { return _preferredSize; }
    /** The content size; kept as the preferred size. */
    virtual void setPreferredSize(const Size& size);
    /** As last given (not the thirds a zero rectangle stands for). */
    virtual Rect getCapInsets() const { return _capInsets; }
    /** Rebuilds the parts and keeps the content size. */
    virtual void setCapInsets(const Rect& capInsets);
    virtual float getInsetLeft() const { return _insetLeft; }
    virtual void setInsetLeft(float inset);
    virtual float getInsetTop() const { return _insetTop; }
    virtual void setInsetTop(float inset);
    virtual float getInsetRight() const { return _insetRight; }
    virtual void setInsetRight(float inset);
    virtual float getInsetBottom() const { return _insetBottom; }
    virtual void setInsetBottom(float inset);

    /** Lays the parts out again at the next visit. */
    void setContentSize(const Size& size) override;
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // Colour and opacity reach the parts through the cascade; without an
    // image they are ignored.
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    // The parts, for callers that inspect the cut (null until built).
    Sprite* getTopLeft() const { return _topLeft; }
    Sprite* getTop() const { return _top; }
    Sprite* getTopRight() const { return _topRight; }
    Sprite* getLeft() const { return _left; }
    Sprite* getCentre() const { return _centre; }
    Sprite* getRight() const { return _right; }
    Sprite* getBottomLeft() const { return _bottomLeft; }
    Sprite* getBottom() const { return _bottom; }
    Sprite* getBottomRight() const { return _bottomRight; }
    SpriteBatchNode* getBatchNode() const { return _scale9Image; }

    /** Not initialised: without an init it has no parts and draws nothing. */
    Scale9Sprite() = default;

protected:

    /** Sizes and places the parts for the content size. */
    void layoutParts();
    void updateCapInsetsFromInsets();

private:
    /** Runs the initialiser on a new sprite: autoreleased, or null when it fails. */
    template <typename Init>
    static Scale9Sprite* createWith(Init init);
    void releaseParts();
    /** Makes the nine parts of the cut of `rect`, placed in the texture as `rotated` says. */
    void buildParts(const Rect& rect, bool rotated);

    bool _spritesGenerated = false;
    Rect _spriteRect;
    bool _spriteFrameRotated = false;
    Rect _capInsetsInternal;
    bool _positionsAreDirty = false;

    SpriteBatchNode* _scale9Image = nullptr;
    Sprite* _topLeft = nullptr;
    Sprite* _top = nullptr;
    Sprite* _topRight = nullptr;
    Sprite* _left = nullptr;
    Sprite* _centre = nullptr;
    Sprite* _right = nullptr;
    Sprite* _bottomLeft = nullptr;
    Sprite* _bottom = nullptr;
    Sprite* _bottomRight = nullptr;

    bool _opacityModifyRGB = false;
    Size _originalSize;
    Size _preferredSize;
    Rect _capInsets;
    float _insetLeft = 0.0f;
    float _insetTop = 0.0f;
    float _insetRight = 0.0f;
    float _insetBottom = 0.0f;
};

}  // namespace extension
}  // namespace brim
