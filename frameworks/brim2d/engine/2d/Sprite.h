#pragma once

#include <sys/types.h>

#include <string>

#include "2d/Node.h"
#include "2d/TextureProtocol.h"
#include "foundation/Types.h"
#include "renderer/QuadCommand.h"

namespace brim {

class SpriteBatchNode;
class SpriteFrame;
class TextureAtlas;

/**
 * A node showing one rectangle of a texture as one textured quad.
 *
 * On its own the sprite hands the renderer one quad command per frame, so
 * sprites sharing texture, program and blend are drawn together. Inside a
 * SpriteBatchNode it keeps no command: it writes its quad, transformed into
 * the batch node's space, into its slot of the batch node's atlas whenever
 * it is dirty, and the batch node draws every slot in one call.
 *
 * Texture rects, offsets and sizes are in points; texture coordinates are
 * taken from the rect in pixels (points times the content scale factor).
 * A sprite without a texture shows a 2x2 white one.
 */
class Sprite : public Node, public TextureProtocol {
public:
    static constexpr int INDEX_NOT_INITIALIZED = -1;

    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    Sprite();
    ~Sprite() override;

    std::string getDescription() const override;

    // Transform setters also mark the quad (and the subtree's) for rewriting.
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scaleX, float scaleY) override;
    void setScale(float scale) override;
    void setPosition(float x, float y) override;
    void setPosition(const Vec2& position) override;
    void setPositionZ(float z) override;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    void setRotationSkewX(float rotationX) override;
    void setRotationSkewY(float rotationY) override;
    void ignoreAnchorPointForPosition(bool ignore) override;

    using Node::addChild;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    void sortAllChildren() override;

    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void updateTransform() override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    bool init() override;

    // --- batch mode ---------------------------------------------------------
    virtual SpriteBatchNode* getBatchNode() const { return _batchNode; }
    virtual void setBatchNode(SpriteBatchNode* batchNode);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* atlas) { _textureAtlas = atlas; }
    int getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(int atlasIndex) { _atlasIndex = atlasIndex; }
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }
    virtual bool isDirty() const { return _dirty; }
    /** Stores the flag only. */
    virtual void setDirty(bool dirty) { _dirty = dirty; }
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool value);

    // --- texture and geometry ------------------------------------------------
    /** Null means the built-in 2x2 white texture. */
    void setTexture(Texture2D* texture) override;
    /** A file that does not load changes nothing. */
    virtual void setTexture(const std::string& filename);
    Texture2D* getTexture() const override { return _texture; }
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    /** Stores the rect only. */
    virtual void setVertexRect(const Rect& rect) { _rect = rect; }
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }
    void setFlippedX(bool flippedX);
    void setFlippedY(bool flippedY);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    BlendFunc getBlendFunc() const override { return _blendFunc; }

    // --- frames --------------------------------------------------------------
    /** Null or an unknown name is refused with a log line. */
    virtual void setSpriteFrame(SpriteFrame* frame);
    virtual void setSpriteFrame(const std::string& spriteFrameName);
    virtual void setSpriteFrameAlias(SpriteFrame* frame) { setSpriteFrame(frame); }
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    /** A new autoreleased frame describing what the sprite shows. */
    virtual SpriteFrame* getSpriteFrame() const;
    virtual SpriteFrame* getSpriteFrameAlias() const { return getSpriteFrame(); }
    virtual SpriteFrame* getSpriteFrameAlias2() const { return getSpriteFrame(); }
    /** An unknown animation or an index past its frames is refused with a log line. */
    virtual void setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex);

    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithFile(const std::string& filename);

protected:
    void updateColor() override;
    virtual void setTextureCoords(const Rect& rect);
    virtual void updateBlendFunc();
    /** After a transform setter: the quad and the subtree's quads need rewriting. */
    void markTransformChanged();
    /** Untransformed corners from the offset position and the texture rect. */
    void setQuadPositionsFromRect();
    /** In batch mode a child joins the batch node's atlas; false when refused. */
    bool joinBatch(Node* child);
    static Texture2D* whiteTexture();

    TextureAtlas* _textureAtlas = nullptr;
    int _atlasIndex = INDEX_NOT_INITIALIZED;
    SpriteBatchNode* _batchNode = nullptr;
    bool _dirty = false;
    bool _recursiveDirty = false;
    bool _shouldBeHidden = false;
    Mat4 _transformToBatch;
    BlendFunc _blendFunc;
    Texture2D* _texture = nullptr;
    QuadCommand _quadCommand;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    V3F_C4B_T2F_Quad _quad;
    bool _opacityModifyRGB = false;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _insideBounds = true;

private:
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;
};

}  // namespace brim
