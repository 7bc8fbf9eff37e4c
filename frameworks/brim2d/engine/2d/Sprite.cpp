/*
 * Keeps one textured quad up to date and gets it to the screen in one of two ways: on its own,
 * draw queues the quad with the node's transform; under a batch node, updateTransform bakes the
 * vertices into the batch's space and writes them into a slot of the shared texture atlas. Changes
 * of rect, frame or flip end in setTextureRect, which derives content size, texture coordinates
 * and trim offset together. Colour changes end in updateColor. The transform setters only mark the
 * sprite and its sprite descendants dirty, and a batched parent has to be updated before its
 * children, because they build on its matrix and hidden flag.
 */
#include "2d/Sprite.h"

#include <cstdio>

#include "2d/Animation.h"
#include "2d/AnimationCache.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "platform/Image.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

namespace brim {

namespace {

// A cache key, not a file to load: whiteTexture registers a generated image under it and finds it
// there the next time.
const char* const kWhiteTextureKey = "/cc_2x2_white_image";

// Shared ending of the create functions. On success the creation reference goes to the autorelease
// pool, so a caller who keeps the sprite must retain it or add it to a node. On failure the
// reference is dropped at once and the result is null.
template <typename Init>
Sprite* makeSprite(Init init)
{
    auto* sprite = new Sprite();
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    sprite->release();
    return nullptr;
}

void setQuadColor(V3F_C4B_T2F_Quad& quad, const Color4B& color)
{
    quad.tl.colors = color;
    quad.bl.colors = color;
    quad.tr.colors = color;
    quad.br.colors = color;
}

}  // namespace

// --- creation ----------------------------------------------------------------

Sprite* Sprite::create()
{
    return makeSprite([](Sprite* sprite) { return sprite->init(); });
}

Sprite* Sprite::create(const std::string& filename)
{
    return makeSprite([&](Sprite* sprite) { return sprite->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect)
{
    return makeSprite([&](Sprite* sprite) { return sprite->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return makeSprite([&](Sprite* sprite) { return sprite->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    return makeSprite([&](Sprite* sprite) { return sprite->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame)
{
    // Checked before anything is allocated. A failed lookup by name also ends here, so it is
    // logged once by the caller and not again by initWithSpriteFrame.
    if (!spriteFrame) {
        return nullptr;
    }
    return makeSprite([&](Sprite* sprite) { return sprite->initWithSpriteFrame(spriteFrame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& spriteFrameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrame(spriteFrameName);
    if (!frame) {
        log("Sprite: no sprite frame is named \"%s\"", spriteFrameName.c_str());
    }
    return createWithSpriteFrame(frame);
}

Sprite::Sprite() = default;

Sprite::~Sprite()
{
    // Gives back the reference setTexture took. The batch node and the atlas are not released
    // here.
    if (_texture) {
        _texture->release();
    }
}

std::string Sprite::getDescription() const
{
    // A batched sprite is drawn from the atlas, so that texture is reported rather than its own.
    // Without a texture the id reads 0.
    const Texture2D* texture = _batchNode ? (_textureAtlas ? _textureAtlas->getTexture() : nullptr) : _texture;
    char text[96];
    std::snprintf(text, sizeof text, "<Sprite | Tag = %d, TextureID = %d>", _tag,
                  texture ? int(texture->getName()) : 0);
    return text;
}

// --- initialisers -------------------------------------------------------------

bool Sprite::init()
{
    // The null texture becomes the shared white one in setTexture, while the empty rect leaves the
    // quad without area until a rect is set.
    return initWithTexture(nullptr, Rect::ZERO, false);
}

bool Sprite::initWithFile(const std::string& filename)
{
    // The image's own line names the file and why it did not load.
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) {
        return false;
    }
    // The size is in points, as setTextureRect expects; setTextureCoords converts to pixels later.
    const Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect)
{
    // The image's own line names the file and why it did not load.
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) {
        return false;
    }
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    Rect rect;
    if (texture) {
        const Size size = texture->getContentSize();
        rect.size = size;
    }
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect)
{
    return initWithTexture(texture, rect, false);
}

// The order matters. The batch node is cleared first because setTexture does nothing in batch
// mode. The white quad colour comes before setTexture, which may recolour the quad through
// updateBlendFunc. The texture precedes the rect, since texture coordinates are fractions of the
// texture's size.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    bool result = false;
    if (Node::init()) {
        _batchNode = nullptr;
        _recursiveDirty = false;
        setDirty(false);
        _opacityModifyRGB = true;
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        _flippedX = _flippedY = false;
        setAnchorPoint(Vec2(0.5f, 0.5f));
        _offsetPosition = Vec2::ZERO;
        _quad = V3F_C4B_T2F_Quad();
        setQuadColor(_quad, Color4B::WHITE);
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP"));
        setTexture(texture);
        setTextureRect(rect, rotated, rect.size);
        setBatchNode(nullptr);
        result = true;
    }
    // Set after setBatchNode(nullptr), which clears both flags. A sprite that later joins a batch
    // then has its vertices computed by the first updateTransform.
    _recursiveDirty = true;
    setDirty(true);
    return result;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame) {
        log("Sprite: no sprite frame to show");
        return false;
    }
    // This call sets up the common state with the plain rect, taken as upright and untrimmed.
    // setSpriteFrame must follow it to put in the frame's rotation, offset and original size,
    // which the call would otherwise overwrite or ignore.
    const bool result = initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect());
    setSpriteFrame(spriteFrame);
    return result;
}

bool Sprite::initWithSpriteFrameName(const std::string& spriteFrameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrame(spriteFrameName);
    if (!frame) {
        log("Sprite: no sprite frame is named \"%s\"", spriteFrameName.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

// --- texture -------------------------------------------------------------------

Texture2D* Sprite::whiteTexture()
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (Texture2D* texture = cache->getTextureForKey(kWhiteTextureKey)) {
        return texture;
    }
    // 2 x 2 pixels at four bytes each make 16 bytes; 0xFF in every byte is opaque white.
    unsigned char white[16];
    std::fill(std::begin(white), std::end(white), 0xFF);
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithRawData(white, sizeof white, 2, 2, 8, false)) {
        texture = cache->addImage(image, kWhiteTextureKey);
    }
    // Released whether or not the cache took it; only the texture is needed from here on. If the
    // image could not be built, the result is null.
    image->release();
    return texture;
}

void Sprite::setTexture(Texture2D* texture)
{
    if (!texture) {
        texture = whiteTexture();
    }
    // A batched quad is drawn with the atlas texture, so its own cannot be changed. Setting the
    // same texture again is skipped, which also keeps a blend function chosen since; a real change
    // replaces it in updateBlendFunc.
    if (_batchNode || texture == _texture) {
        return;
    }
    assignRetained(_texture, texture);
    updateBlendFunc();
}

void Sprite::setTexture(const std::string& filename)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) {
        log("Sprite: could not load \"%s\"; the texture stays", filename.c_str());
        return;
    }
    // Texture first: setTextureRect divides by the size of the current texture.
    setTexture(texture);
    const Size size = texture->getContentSize();
    setTextureRect(Rect(0, 0, size.width, size.height));
}

void Sprite::updateBlendFunc()
{
    // Blend function and colour scaling must agree. Premultiplied blending adds the source colour
    // as it is, so fading has to scale the RGB too. The other blend function multiplies by alpha
    // itself, and scaling the RGB as well would darken a fading sprite twice.
    if (_texture && _texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

// --- geometry --------------------------------------------------------------------

void Sprite::setTextureRect(const Rect& rect)
{
    // This form means upright and untrimmed: it drops an earlier rotation and makes the content
    // size equal to the rect.
    setTextureRect(rect, false, rect.size);
}

// The rect is in points, with width and height as the sprite appears upright, even when rotated is
// true. untrimmedSize becomes the content size, so anchor and layout work as if the transparent
// border had not been cut away.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    Vec2 relativeOffset = _unflippedOffsetPositionFromCenter;
    if (_flippedX) {
        relativeOffset.x = -relativeOffset.x;
    }
    if (_flippedY) {
        relativeOffset.y = -relativeOffset.y;
    }
    // Turns the offset between centres into the lower-left corner of the trimmed rect. With
    // content 100 x 80, rect 60 x 40 and offset (5, -3), the corner is (5 + 20, -3 + 20) = (25,
    // 17). Flipped in x it is -5 + 20 = 15, so the quad covers 15 to 75 instead of 25 to 85, its
    // mirror image within the 100.
    _offsetPosition.x = relativeOffset.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = relativeOffset.y + (_contentSize.height - _rect.size.height) / 2;

    if (_batchNode) {
        // updateTransform writes the positions in the batch node's space.
        setDirty(true);
    } else {
        setQuadPositionsFromRect();
    }
}

// Corners in the sprite's own space, measured from the lower-left of its content. No transform is
// applied here because draw passes it along with the quad.
void Sprite::setQuadPositionsFromRect()
{
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    _quad.bl.vertices = Vec3(x1, y1, 0);
    _quad.br.vertices = Vec3(x2, y1, 0);
    _quad.tl.vertices = Vec3(x1, y2, 0);
    _quad.tr.vertices = Vec3(x2, y2, 0);
}

void Sprite::setTextureCoords(const Rect& pointRect)
{
    // The texture is measured in pixels below, so the rect must be too.
    const Rect rect = RectPointsToPixels(pointRect);
    Texture2D* texture = _batchNode ? (_textureAtlas ? _textureAtlas->getTexture() : nullptr) : _texture;
    if (!texture) {
        return;
    }
    const float atlasWidth = float(texture->getPixelsWide());
    const float atlasHeight = float(texture->getPixelsHigh());
    // Avoids dividing by zero; the quad keeps its earlier texture coordinates.
    if (atlasWidth <= 0 || atlasHeight <= 0) {
        return;
    }

    // A rotated rect lies turned in the texture: its width runs down it.
    const float spanX = _rectRotated ? rect.size.height : rect.size.width;
    const float spanY = _rectRotated ? rect.size.width : rect.size.height;
    // For a rotated rect at (10, 20) of size 30 x 50 in a 100 x 200 texture, spanX is 50 and spanY
    // is 30: left 0.1, right 0.6, top 0.1, bottom 0.25.
    float left = rect.origin.x / atlasWidth;
    float right = (rect.origin.x + spanX) / atlasWidth;
    float top = rect.origin.y / atlasHeight;
    float bottom = (rect.origin.y + spanY) / atlasHeight;

    if (_rectRotated) {
        // The sprite's horizontal axis runs along the texture's vertical one here, so a flip in x
        // swaps top and bottom, and a flip in y swaps left and right.
        if (_flippedX) {
            std::swap(top, bottom);
        }
        if (_flippedY) {
            std::swap(left, right);
        }
        _quad.bl.texCoords = Tex2F(left, top);
        _quad.br.texCoords = Tex2F(left, bottom);
        _quad.tl.texCoords = Tex2F(right, top);
        _quad.tr.texCoords = Tex2F(right, bottom);
    } else {
        if (_flippedX) {
            std::swap(left, right);
        }
        if (_flippedY) {
            std::swap(top, bottom);
        }
        // The vertical coordinate grows downwards from the rect's top edge, so the lower corners
        // take the larger value.
        _quad.bl.texCoords = Tex2F(left, bottom);
        _quad.br.texCoords = Tex2F(right, bottom);
        _quad.tl.texCoords = Tex2F(left, top);
        _quad.tr.texCoords = Tex2F(right, top);
    }
}

void Sprite::setFlippedX(bool flippedX)
{
    if (_flippedX != flippedX) {
        _flippedX = flippedX;
        // Runs the whole computation again with unchanged values: a flip has to swap the texture
        // coordinates and also mirror the trim offset.
        setTextureRect(_rect, _rectRotated, _contentSize);
    }
}

void Sprite::setFlippedY(bool flippedY)
{
    if (_flippedY != flippedY) {
        _flippedY = flippedY;
        setTextureRect(_rect, _rectRotated, _contentSize);
    }
}

// --- frames ------------------------------------------------------------------------

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame) {
        log("Sprite: no sprite frame to show; the sprite stays as it is");
        return;
    }
    // Stored before setTextureRect, which reads it to place the trimmed rect. The texture also has
    // to be in place by then.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    if (texture != _texture) {
        setTexture(texture);
    }
    _rectRotated = frame->isRotated();
    setTextureRect(frame->getRect(), _rectRotated, frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& spriteFrameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrame(spriteFrameName);
    if (!frame) {
        log("Sprite: no sprite frame is named \"%s\"; the sprite stays as it is", spriteFrameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex)
{
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (!animation) {
        log("Sprite: no animation is named \"%s\"; the sprite stays as it is", animationName.c_str());
        return;
    }
    const Vector<AnimationFrame*>& frames = animation->getFrames();
    // Indexes start at 0. Negative ones are caught before the cast to an unsigned type, and an
    // animation without frames refuses every index.
    if (frameIndex < 0 || std::size_t(frameIndex) >= frames.size()) {
        log("Sprite: animation \"%s\" has no frame %zd; the sprite stays as it is", animationName.c_str(),
            frameIndex);
        return;
    }
    setSpriteFrame(frames.at(std::size_t(frameIndex))->getSpriteFrame());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    if (!frame) {
        return false;
    }
    const Texture2D* texture = frame->getTexture();
    // Compares by value, not by frame object: two frames with the same rect, texture name and
    // offset count as the same. Rotation and original size play no part, and a missing texture on
    // either side gives false.
    return frame->getRect().equals(_rect) && texture && _texture && texture->getName() == _texture->getName() &&
           frame->getOffset().equals(_unflippedOffsetPositionFromCenter);
}

SpriteFrame* Sprite::getSpriteFrame() const
{
    // The sprite keeps points while the frame is built from pixels: at a scale factor of 2, a
    // content size of 50 x 40 is passed as 100 x 80. Each call builds a new frame, so compare with
    // isFrameDisplayed and not by pointer.
    const float scale = Director::getInstance()->getContentScaleFactor();
    return SpriteFrame::createWithTexture(_texture, RectPointsToPixels(_rect), _rectRotated,
                                          _unflippedOffsetPositionFromCenter * scale, _contentSize * scale);
}

// --- colour ------------------------------------------------------------------------

void Sprite::updateColor()
{
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    // Scales RGB by opacity to match premultiplied blending; fractions are cut off. Colour (200,
    // 100, 50) at opacity 128 becomes (100, 50, 25), with alpha still 128.
    if (_opacityModifyRGB) {
        const float alpha = _displayedOpacity / 255.0f;
        color.r = uint8_t(color.r * alpha);
        color.g = uint8_t(color.g * alpha);
        color.b = uint8_t(color.b * alpha);
    }
    setQuadColor(_quad, color);

    if (_batchNode) {
        // Colours do not depend on the transform, so a sprite with a slot writes its quad to the
        // atlas at once. Without a slot it is marked dirty, and updateTransform does the writing.
        if (_atlasIndex != INDEX_NOT_INITIALIZED && _textureAtlas) {
            _textureAtlas->updateQuad(&_quad, _atlasIndex);
        } else {
            setDirty(true);
        }
    }
}

void Sprite::setOpacityModifyRGB(bool modify)
{
    if (_opacityModifyRGB != modify) {
        _opacityModifyRGB = modify;
        updateColor();
    }
}

// --- dirty marking -------------------------------------------------------------------

void Sprite::markTransformChanged()
{
    // Already marked together with its descendants, so several setters in a row cost one walk of
    // the tree. updateTransform clears the flag.
    if (_recursiveDirty) {
        return;
    }
    _recursiveDirty = true;
    setDirty(true);
    // The children's batch matrices are products with this sprite's, so their baked vertices are
    // out of date too.
    if (!_children.empty()) {
        setDirtyRecursively(true);
    }
}

void Sprite::setDirtyRecursively(bool value)
{
    _recursiveDirty = value;
    setDirty(value);
    // Sprite children are marked true whatever the value, since they depend on this sprite's
    // matrix. A child that is not a sprite ends the walk on its branch.
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) {
            sprite->setDirtyRecursively(true);
        }
    }
}

void Sprite::setScaleX(float scaleX)
{
    // Node stores the value, but a batched quad holds vertices that are already transformed.
    // Without the mark it would stay at its old place in the atlas; the same holds for the
    // transform setters below.
    Node::setScaleX(scaleX);
    markTransformChanged();
}

void Sprite::setScaleY(float scaleY)
{
    Node::setScaleY(scaleY);
    markTransformChanged();
}

void Sprite::setScale(float scaleX, float scaleY)
{
    Node::setScale(scaleX, scaleY);
    markTransformChanged();
}

void Sprite::setScale(float scale)
{
    Node::setScale(scale);
    markTransformChanged();
}

void Sprite::setPosition(float x, float y)
{
    // One path for both forms: the Vec2 one marks the quad as changed.
    setPosition(Vec2(x, y));
}

void Sprite::setPosition(const Vec2& position)
{
    Node::setPosition(position);
    markTransformChanged();
}

void Sprite::setPositionZ(float z)
{
    // updateTransform writes this z into the batched vertices, so a change needs the mark as well.
    Node::setPositionZ(z);
    markTransformChanged();
}

void Sprite::setSkewX(float skewX)
{
    Node::setSkewX(skewX);
    markTransformChanged();
}

void Sprite::setSkewY(float skewY)
{
    Node::setSkewY(skewY);
    markTransformChanged();
}

void Sprite::setAnchorPoint(const Vec2& anchorPoint)
{
    Node::setAnchorPoint(anchorPoint);
    markTransformChanged();
}

void Sprite::setVisible(bool visible)
{
    // A batched sprite has no draw command of its own to leave out. It is hidden and shown again
    // by rewriting its quad in updateTransform, hence the mark.
    Node::setVisible(visible);
    markTransformChanged();
}

void Sprite::setRotation(float rotation)
{
    Node::setRotation(rotation);
    markTransformChanged();
}

void Sprite::setRotationSkewX(float rotationX)
{
    Node::setRotationSkewX(rotationX);
    markTransformChanged();
}

void Sprite::setRotationSkewY(float rotationY)
{
    Node::setRotationSkewY(rotationY);
    markTransformChanged();
}

void Sprite::ignoreAnchorPointForPosition(bool ignore)
{
    Node::ignoreAnchorPointForPosition(ignore);
}

// --- batch mode ----------------------------------------------------------------------

void Sprite::setBatchNode(SpriteBatchNode* batchNode)
{
    _batchNode = batchNode;
    // On joining, the matrix is only a starting value until updateTransform computes the real one,
    // and the atlas is the batch node's own.
    if (batchNode) {
        _transformToBatch = Mat4::IDENTITY;
        setTextureAtlas(batchNode->getTextureAtlas());
        return;
    }
    // The old slot means nothing outside the atlas; keeping the index could make a later
    // updateColor overwrite another sprite's quad.
    _atlasIndex = INDEX_NOT_INITIALIZED;
    setTextureAtlas(nullptr);
    _recursiveDirty = false;
    setDirty(false);
    // The vertices may still be in the batch node's space. draw passes the transform separately,
    // so it would be applied twice if they were not rebuilt.
    setQuadPositionsFromRect();
}

void Sprite::updateTransform()
{
    if (isDirty()) {
        // Null directly under the batch node, where the sprite's own transform already leads into
        // the batch's space. Deeper down, the parent's results are read, so they must be current.
        auto* parentSprite = (_parent && _parent != _batchNode) ? dynamic_cast<Sprite*>(_parent) : nullptr;
        if (!_visible || (parentSprite && parentSprite->_shouldBeHidden)) {
            // All corners in one point cover no pixels, yet the quad keeps its slot and no other
            // sprite has to move. _shouldBeHidden passes the state on to sprite children, whose
            // own _visible may still be true.
            _quad.br.vertices = _quad.tl.vertices = _quad.tr.vertices = _quad.bl.vertices = Vec3(0, 0, 0);
            _shouldBeHidden = true;
        } else {
            _shouldBeHidden = false;
            _transformToBatch = parentSprite ? parentSprite->_transformToBatch * getNodeToParentTransform()
                                             : getNodeToParentTransform();

            // The matrix is stored by columns: m[0] and m[1] are the image of the x axis, m[4] and
            // m[5] that of the y axis, m[12] and m[13] the translation. sr2 is negated here and
            // subtracted in place, so the signs cancel. With a 90 degree counter-clockwise turn
            // and translation (100, 50), corner (10, 0) lands at (100, 60). z is the sprite's own
            // _positionZ and takes nothing from the matrix.
            const float* m = _transformToBatch.m;
            const float cr = m[0];
            const float sr = m[1];
            const float cr2 = m[5];
            const float sr2 = -m[4];
            const float x = m[12];
            const float y = m[13];
            const float z = _positionZ;
            auto place = [&](float px, float py) { return Vec3(px * cr - py * sr2 + x, px * sr + py * cr2 + y, z); };

            const float x1 = _offsetPosition.x;
            const float y1 = _offsetPosition.y;
            const float x2 = x1 + _rect.size.width;
            const float y2 = y1 + _rect.size.height;
            _quad.bl.vertices = place(x1, y1);
            _quad.br.vertices = place(x2, y1);
            _quad.tr.vertices = place(x2, y2);
            _quad.tl.vertices = place(x1, y2);
        }
        if (_textureAtlas) {
            _textureAtlas->updateQuad(&_quad, _atlasIndex);
        }
        _recursiveDirty = false;
        setDirty(false);
    }
    // Outside the dirty test, so it also runs for a clean sprite, and last, so that this sprite's
    // matrix and hidden flag are current by then.
    Node::updateTransform();
}

void Sprite::setReorderChildDirtyRecursively()
{
    if (_reorderChildDirty) {
        return;
    }
    _reorderChildDirty = true;
    // The ancestors are marked up to the batch node because sortAllChildren returns at an unmarked
    // sprite and would not get down to this one.
    for (Node* node = _parent; node && node != _batchNode; node = node->getParent()) {
        auto* sprite = dynamic_cast<Sprite*>(node);
        if (!sprite) {
            break;
        }
        sprite->setReorderChildDirtyRecursively();
    }
}

namespace {

// A batched sprite's children share its atlas, so they must be sprites of its texture.
Sprite* batchableChild(Node* child, const TextureAtlas* atlas)
{
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        log("Sprite: a sprite in a batch node takes only sprites as children");
        return nullptr;
    }
    // The sprites of a batch are drawn with one texture, so a child cut from another would show
    // the wrong pixels. Textures are compared by pointer, and without an atlas the check is
    // skipped.
    if (atlas && sprite->getTexture() != atlas->getTexture()) {
        log("Sprite: a child of a batched sprite must use the batch node's texture");
        return nullptr;
    }
    return sprite;
}

}  // namespace

// Call only with a batch node set. False means that the child was unsuitable or that the batch
// refused it; the caller must then leave it out of the node tree too.
bool Sprite::joinBatch(Node* child)
{
    Sprite* sprite = batchableChild(child, _textureAtlas);
    if (!sprite || !_batchNode->appendChild(sprite)) {
        return false;
    }
    if (!_reorderChildDirty) {
        setReorderChildDirtyRecursively();
    }
    return true;
}

void Sprite::addChild(Node* child, int localZOrder, int tag)
{
    if (!child) {
        return;
    }
    if (_batchNode) {
        // The batch decides before Node takes the child, so a refused child never ends up in the
        // tree without a place in the atlas.
        if (!joinBatch(child)) {
            return;
        }
    }
    Node::addChild(child, localZOrder, tag);
}

void Sprite::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (!child) {
        return;
    }
    if (_batchNode) {
        if (!joinBatch(child)) {
            return;
        }
    }
    Node::addChild(child, localZOrder, name);
}

void Sprite::removeChild(Node* child, bool cleanup)
{
    // Done before Node lets go of the child, which may drop its last reference. A null child fails
    // the cast and goes straight to Node.
    if (_batchNode) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) {
            _batchNode->removeSpriteFromAtlas(sprite);
        }
    }
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup)
{
    if (_batchNode) {
        // Has to run while _children is still filled; after Node's removal there would be no list
        // left to free the slots from.
        for (Node* child : _children) {
            if (auto* sprite = dynamic_cast<Sprite*>(child)) {
                _batchNode->removeSpriteFromAtlas(sprite);
            }
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::reorderChild(Node* child, int localZOrder)
{
    if (!child) {
        // Node's refusal logs it; the batch must not be marked for a reorder
        // that never happens.
        Node::reorderChild(child, localZOrder);
        return;
    }
    // Only the first reorder since the last sort marks the ancestors and notifies the batch; later
    // ones find the flag set.
    if (_batchNode && !_reorderChildDirty) {
        setReorderChildDirtyRecursively();
        _batchNode->reorderBatch(true);
    }
    Node::reorderChild(child, localZOrder);
}

void Sprite::sortAllChildren()
{
    if (!_reorderChildDirty) {
        return;
    }
    Node::sortAllChildren();
    // In a batch the whole subtree is sorted along with this sprite. Children that are not marked
    // return at once.
    if (_batchNode) {
        for (Node* child : _children) {
            child->sortAllChildren();
        }
    }
    // Cleared so that the next reorderChild marks the ancestors and notifies the batch again.
    _reorderChildDirty = false;
}

// --- drawing -------------------------------------------------------------------------

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_texture) {
        return;
    }
    // Visibility is tested again only when the transform changed; otherwise the last answer is
    // reused. The test uses the full content size, not the trimmed rect.
    if (flags & FLAGS_TRANSFORM_DIRTY) {
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    }
    if (_insideBounds) {
        // The vertices are in the sprite's own space, so the transform goes with them. The command
        // is queued by address and points at _quad, so the sprite must stay alive until the
        // renderer has worked through its queue.
        _quadCommand.init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, &_quad, 1, transform);
        renderer->addCommand(&_quadCommand);
    }
}

}  // namespace brim
