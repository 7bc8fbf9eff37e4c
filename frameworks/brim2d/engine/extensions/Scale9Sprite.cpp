/*
 * Shows one rectangle of a texture as nine sprites and stretches the middle ones to fill any
 * content size. The factories run an initialiser that ends in initWithBatchNode, which hands a
 * non-null batch node on to updateWithBatchNode; that drops the old parts, settles the rectangle
 * and insets, and has buildParts cut the new ones. A later change of frame or insets takes the
 * same rebuilding path. A size change only marks the layout dirty, and the next visit places and
 * scales the parts before drawing. Without a batch node that has a texture there are no parts, and
 * layout does nothing.
 */
#include "extensions/Scale9Sprite.h"

#include <new>

#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "foundation/Log.h"
#include "foundation/Macros.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace brim {
namespace extension {

namespace {

// Room for the nine parts.
constexpr ssize_t kPartCapacity = 9;

// A part whose neighbours leave it no room is not stretched (a zero-sized
// centre cell would otherwise divide by zero).
float stretch(float available, float natural) { return natural != 0.0f ? available / natural : 0.0f; }

// Covers both ways an image can be absent, no batch node and a batch node without a texture, so
// callers need a single null test.
Texture2D* textureOf(SpriteBatchNode* batchNode) { return batchNode ? batchNode->getTexture() : nullptr; }

}  // namespace

// --- creation ------------------------------------------------------------------------

template <typename Init>
Scale9Sprite* Scale9Sprite::createWith(Init init) {
    // The non-throwing new gives null when memory runs out, so the sprite is tested before the
    // initialiser sees it. A failed initialiser ends at the delete below, which also accepts null.
    auto* sprite = new (std::nothrow) Scale9Sprite();
    if (sprite && init(sprite)) {
        // The caller gets an autoreleased sprite and must retain it or add it to a parent to keep
        // it.
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Scale9Sprite* Scale9Sprite::create() {
    return createWith([](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return createWith([&](Scale9Sprite* s) { return s->initWithFile(file); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect) {
    return createWith([&](Scale9Sprite* s) { return s->initWithFile(file, rect); });
}

// Only the argument order tells this overload from the one above: insets before the file cut the
// whole texture, while a rectangle after the file picks a part of it.
Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return createWith([&](Scale9Sprite* s) { return s->initWithFile(capInsets, file); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return createWith([&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
    return createWith([&](Scale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    return createWith([&](Scale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    Scale9Sprite* sprite = createWith([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name); });
    // Logged for any failed initialiser, an unknown frame name among them. The overload with
    // insets adds no line of its own.
    if (!sprite) log("Could not allocate Scale9Sprite()");
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createWith([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
}

Scale9Sprite* Scale9Sprite::resizableSpriteWithCapInsets(const Rect& capInsets) {
    return createWith([&](Scale9Sprite* s) {
        return s->initWithBatchNode(_scale9Image, _spriteRect, _spriteFrameRotated, capInsets);
    });
}

Scale9Sprite::~Scale9Sprite() {
    // The slots hold references of their own besides the child list's, so the parts have to be
    // released here as well.
    releaseParts();
    BRIM_SAFE_RELEASE(_scale9Image);
}

// --- initialisers ------------------------------------------------------------------------

bool Scale9Sprite::init() { return initWithBatchNode(nullptr, Rect::ZERO, Rect::ZERO); }

bool Scale9Sprite::initWithFile(const std::string& file) { return initWithFile(file, Rect::ZERO, Rect::ZERO); }

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file) {
    // The zero rectangle stands for the whole texture; updateWithBatchNode replaces it with the
    // texture's size.
    return initWithFile(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect) {
    return initWithFile(file, rect, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    SpriteBatchNode* batchNode = SpriteBatchNode::create(file, kPartCapacity);
    // The batch node has said which file failed; no parts are cut from nothing.
    if (!textureOf(batchNode)) return false;
    return initWithBatchNode(batchNode, rect, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    // Zero insets ask for a cut into thirds, made in updateWithBatchNode.
    return initWithSpriteFrame(spriteFrame, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    Texture2D* texture = spriteFrame ? spriteFrame->getTexture() : nullptr;
    if (!texture) {
        log("Scale9Sprite: %s", spriteFrame ? "the sprite frame has no texture" : "no sprite frame given");
        return false;
    }
    SpriteBatchNode* batchNode = SpriteBatchNode::createWithTexture(texture, kPartCapacity);
    // The rectangle and the rotation flag must come from the same frame: buildParts needs both to
    // find a cell in the texture.
    return initWithBatchNode(batchNode, spriteFrame->getRect(), spriteFrame->isRotated(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrameName(name, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return false;
    return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets) {
    return initWithBatchNode(batchNode, rect, false, capInsets);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                     const Rect& capInsets) {
    // The result is not passed on, so a null batch node still gives a valid, empty sprite.
    // Initialisers that need an image check for it before they come here.
    if (batchNode) updateWithBatchNode(batchNode, rect, rotated, capInsets);
    // Colour and opacity set on this node reach the nine parts only through the cascade, as the
    // setters below never address a part.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _positionsAreDirty = true;
    return true;
}

// --- rebuilding -----------------------------------------------------------------------------

void Scale9Sprite::releaseParts() {
    // Nulling the slots as well as releasing them is what lets layoutParts see that there is
    // nothing to place.
    BRIM_SAFE_RELEASE_NULL(_topLeft);
    BRIM_SAFE_RELEASE_NULL(_top);
    BRIM_SAFE_RELEASE_NULL(_topRight);
    BRIM_SAFE_RELEASE_NULL(_left);
    BRIM_SAFE_RELEASE_NULL(_centre);
    BRIM_SAFE_RELEASE_NULL(_right);
    BRIM_SAFE_RELEASE_NULL(_bottomLeft);
    BRIM_SAFE_RELEASE_NULL(_bottom);
    BRIM_SAFE_RELEASE_NULL(_bottomRight);
}

bool Scale9Sprite::updateWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                       const Rect& capInsets) {
    // Read before anything is torn down, so that the new parts can be given the look of the old
    // ones at the end.
    const uint8_t opacity = getOpacity();
    const Color3B colour = getColor();

    // Script children go too: the node shows its parts and nothing else.
    removeAllChildrenWithCleanup(true);
    // Removing the children ended only the child list's hold on the parts; this ends the hold of
    // the slots.
    releaseParts();
    // setCapInsets passes the node already held. It was a child until the line above removed it,
    // and the reference in _scale9Image keeps it alive for reuse.
    if (batchNode != _scale9Image) assignRetained(_scale9Image, batchNode);
    Texture2D* texture = textureOf(_scale9Image);
    if (!texture) return false;

    // The batch node only carries the texture here: the parts become children of this sprite, not
    // of the batch node.
    _scale9Image->removeAllChildrenWithCleanup(true);
    _capInsets = capInsets;
    _spriteFrameRotated = rotated;

    // A copy, because setCapInsets passes _spriteRect itself as the rectangle and that member is
    // overwritten below.
    Rect whole = rect;
    // For a 64 x 32 texture the zero rectangle becomes (0, 0, 64, 32).
    if (whole.equals(Rect::ZERO)) {
        const Size size = texture->getContentSize();
        whole = Rect(0.0f, 0.0f, size.width, size.height);
    }
    _spriteRect = whole;
    _originalSize = whole.size;
    _preferredSize = _originalSize;
    _capInsetsInternal = capInsets;
    if (_capInsetsInternal.equals(Rect::ZERO)) {
        const float w = whole.size.width;
        const float h = whole.size.height;
        // A 30 x 60 rectangle gives (10, 20, 10, 20): a left column 10 wide, a top row 20 high and
        // a 10 x 20 centre.
        _capInsetsInternal = Rect(w / 3, h / 3, w / 3, h / 3);
    }
    buildParts(whole, rotated);

    // Every rebuild takes the size of the image rectangle, so a caller that wants the old size
    // must put it back, as setCapInsets does. The call also marks the layout dirty.
    setContentSize(whole.size);
    addChild(_scale9Image);
    // The first build has nothing to restore, since the setters ignore colour and opacity until
    // there is an image. Later builds set both again, which sends them down to the new children.
    if (_spritesGenerated) {
        setOpacity(opacity);
        setColor(colour);
    }
    _spritesGenerated = true;
    return true;
}

void Scale9Sprite::buildParts(const Rect& whole, bool rotated) {
    // The right column and bottom row are what the insets leave over, so the columns add up to the
    // rectangle's width and the rows to its height. With a width of 30, a left of 8 and a centre
    // of 12, the right column is 10.
    const float left = _capInsetsInternal.origin.x;
    const float centreW = _capInsetsInternal.size.width;
    const float right = whole.size.width - (left + centreW);
    const float top = _capInsetsInternal.origin.y;
    const float centreH = _capInsetsInternal.size.height;
    const float bottom = whole.size.height - (top + centreH);

    // A cell of the cut, from the rectangle's top-left corner, as a texture
    // rectangle. Stored rotated, the image's x runs down the texture and its
    // y runs right to left from the rectangle's right edge; the part keeps
    // its own width and height and is drawn turned back.
    auto cell = [&](float x, float y, float w, float h) {
        // Example: a 30 x 60 image at (100, 50), with a 10 x 20 cell at its top left. Upright, the
        // cell starts at (100, 50). Rotated, the image fills 60 x 30 of the texture, and the cell
        // starts at x = 100 + 60 - 0 - 20 = 140 and y = 50.
        if (!rotated) return Rect(whole.origin.x + x, whole.origin.y + y, w, h);
        return Rect(whole.origin.x + whole.size.height - y - h, whole.origin.y + x, w, h);
    };
    Texture2D* texture = _scale9Image->getTexture();
    auto part = [&](Sprite*& slot, const Rect& texel, int z) {
        slot = Sprite::createWithTexture(texture, texel, rotated);
        // The slot's own reference keeps the pointer valid even if a script removes the part from
        // the children; releaseParts gives it back.
        slot->retain();
        addChild(slot, z);
    };
    // Corners over edges over the centre, where rounding lets them touch.
    part(_centre, cell(left, top, centreW, centreH), 0);
    part(_top, cell(left, 0, centreW, top), 1);
    part(_bottom, cell(left, top + centreH, centreW, bottom), 1);
    part(_left, cell(0, top, left, centreH), 1);
    part(_right, cell(left + centreW, top, right, centreH), 1);
    part(_topLeft, cell(0, 0, left, top), 2);
    part(_topRight, cell(left + centreW, 0, right, top), 2);
    part(_bottomLeft, cell(0, top + centreH, left, bottom), 2);
    part(_bottomRight, cell(left + centreW, top + centreH, right, bottom), 2);
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame) {
    // Checked before anything is touched: updateWithBatchNode removes the old parts before it
    // looks at the new texture, so a bad frame would otherwise leave the sprite empty.
    Texture2D* texture = spriteFrame ? spriteFrame->getTexture() : nullptr;
    if (!texture) {
        log("Scale9Sprite: setSpriteFrame needs a frame with a texture; nothing changes");
        return;
    }
    SpriteBatchNode* batchNode = SpriteBatchNode::createWithTexture(texture, kPartCapacity);
    updateWithBatchNode(batchNode, spriteFrame->getRect(), spriteFrame->isRotated(), Rect::ZERO);
    // Assigned directly, because each inset setter would rebuild the parts again. Unlike
    // setCapInsets, this method leaves the content size at the new frame's size.
    _insetLeft = _insetTop = _insetRight = _insetBottom = 0.0f;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    // A copy is needed: the rebuild overwrites _contentSize with the size of the image rectangle.
    const Size kept = _contentSize;
    updateWithBatchNode(_scale9Image, _spriteRect, _spriteFrameRotated, capInsets);
    setContentSize(kept);
}

void Scale9Sprite::updateCapInsetsFromInsets() {
    // Four zero insets mean the default thirds. Computed literally, they would make the centre the
    // whole rectangle and leave the borders empty.
    if (_insetLeft == 0.0f && _insetTop == 0.0f && _insetRight == 0.0f && _insetBottom == 0.0f) {
        setCapInsets(Rect::ZERO);
        return;
    }
    // Turns four border widths into a centre cell. For a 30 x 40 rectangle with left 5, top 6,
    // right 7 and bottom 8 this is (5, 6, 18, 26).
    setCapInsets(Rect(_insetLeft, _insetTop, _spriteRect.size.width - _insetLeft - _insetRight,
                      _spriteRect.size.height - _insetTop - _insetBottom));
}

void Scale9Sprite::setInsetLeft(float inset) {
    // Each of the four setters rebuilds all parts at once, using the current values of the other
    // three insets. With only the left set to 5 on a 30 x 40 rectangle, the cut is (5, 0, 25, 40),
    // so the right column has no width yet.
    _insetLeft = inset;
    updateCapInsetsFromInsets();
}

void Scale9Sprite::setInsetTop(float inset) {
    _insetTop = inset;
    updateCapInsetsFromInsets();
}

void Scale9Sprite::setInsetRight(float inset) {
    _insetRight = inset;
    updateCapInsetsFromInsets();
}

void Scale9Sprite::setInsetBottom(float inset) {
    _insetBottom = inset;
    updateCapInsetsFromInsets();
}

// --- size and layout ------------------------------------------------------------------------

void Scale9Sprite::setPreferredSize(const Size& size) {
    setContentSize(size);
    _preferredSize = size;
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // Only marked here, so several size changes between two visits cost one layout.
    _positionsAreDirty = true;
}

void Scale9Sprite::layoutParts() {
    // buildParts fills all nine slots and releaseParts clears all nine, so these five stand for
    // the rest, which are used below without a test.
    if (!_topLeft || !_topRight || !_bottomRight || !_bottomLeft || !_centre) return;
    const Size& centre = _centre->getContentSize();
    // The corners keep their natural size and the centre takes what is left. For a 30 x 30 image
    // cut in thirds and a content size of 100 x 50, 80 x 30 remains, so the 10 x 10 centre is
    // scaled by 8 and 3.
    const float sizableWidth =
        _contentSize.width - _topLeft->getContentSize().width - _topRight->getContentSize().width;
    const float sizableHeight =
        _contentSize.height - _topLeft->getContentSize().height - _bottomRight->getContentSize().height;
    const float horizontalScale = stretch(sizableWidth, centre.width);
    const float verticalScale = stretch(sizableHeight, centre.height);
    _centre->setScaleX(horizontalScale);
    _centre->setScaleY(verticalScale);

    // In the same example the right column starts at 10 + 80 = 90 and the top row at 10 + 30 = 40.
    // With a zero-width centre the scale is 0, and the right column starts straight after the left
    // one.
    const float rescaledWidth = centre.width * horizontalScale;
    const float rescaledHeight = centre.height * verticalScale;
    const float leftWidth = _bottomLeft->getContentSize().width;
    const float bottomHeight = _bottomLeft->getContentSize().height;
    const float rightX = leftWidth + rescaledWidth;
    const float topY = bottomHeight + rescaledHeight;

    for (Sprite* part : {_topLeft, _top, _topRight, _left, _centre, _right, _bottomLeft, _bottom, _bottomRight}) {
        // With the anchor at the lower-left corner, the positions below are corners, and a scaled
        // part grows right and up from its place without shifting.
        part->setAnchorPoint(Vec2::ZERO);
    }
    _bottomLeft->setPosition(Vec2(0.0f, 0.0f));
    _bottomRight->setPosition(Vec2(rightX, 0.0f));
    _topLeft->setPosition(Vec2(0.0f, topY));
    _topRight->setPosition(Vec2(rightX, topY));
    _left->setPosition(Vec2(0.0f, bottomHeight));
    _left->setScaleY(verticalScale);
    _right->setPosition(Vec2(rightX, bottomHeight));
    _right->setScaleY(verticalScale);
    _bottom->setPosition(Vec2(leftWidth, 0.0f));
    _bottom->setScaleX(horizontalScale);
    _top->setPosition(Vec2(leftWidth, topY));
    _top->setScaleX(horizontalScale);
    _centre->setPosition(Vec2(leftWidth, bottomHeight));
}

void Scale9Sprite::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (_positionsAreDirty) {
        // Must run before the base visit, which goes on to the children: laid out afterwards, the
        // parts would be drawn once with their old places and scales.
        layoutParts();
        _positionsAreDirty = false;
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

// --- colour ------------------------------------------------------------------------------------

void Scale9Sprite::setOpacity(uint8_t opacity) {
    // A value set while there is no image is dropped, not kept for later: the first build does not
    // apply it.
    if (!_scale9Image) return;
    Node::setOpacity(opacity);
}

void Scale9Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    if (!_scale9Image) return;
    Node::updateDisplayedOpacity(parentOpacity);
}

void Scale9Sprite::setColor(const Color3B& color) {
    if (!_scale9Image) return;
    Node::setColor(color);
}

void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor) {
    if (!_scale9Image) return;
    Node::updateDisplayedColor(parentColor);
}

void Scale9Sprite::setOpacityModifyRGB(bool modify) {
    if (!_scale9Image) return;
    _opacityModifyRGB = modify;
}

}  // namespace extension
}  // namespace brim
