/*
 * Draws sprites that share one texture as a single batch by keeping a quad for each of them in one
 * atlas. Adding a sprite appends it and its sprite descendants to the flat list _descendants and
 * to the atlas, so that a sprite's atlas index names its place in both. The append ignores z
 * order; it only marks the order dirty, and the sort in visit later renumbers the sprites and
 * swaps their quads into drawing order. Drawing then lets the children rewrite their quads and
 * queues one command for the whole atlas. Code that changes the list, the quads or the indices has
 * to keep all three in step.
 */
#include "2d/SpriteBatchNode.h"

#include <algorithm>
#include <utility>

#include "2d/Sprite.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

namespace brim {

namespace {

// Counts the node itself and all nodes below it, sprites or not, which makes it an upper bound on
// the quads appendChild will insert. A sprite with two children, one of which has a child of its
// own, gives 1 + 1 + 2 = 4.
ssize_t subtreeSize(const Node* node)
{
    ssize_t size = 1;
    for (const Node* child : node->getChildren()) {
        size += subtreeSize(child);
    }
    return size;
}

// The atlas operations are public: a native caller may pass null where a
// script cannot, and each of them refuses it instead of dereferencing it.
bool refusesNullSprite(const Node* sprite, const char* operation)
{
    if (sprite) {
        return false;
    }
    log("SpriteBatchNode: %s needs a sprite; nothing changes", operation);
    return true;
}

}  // namespace

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileImage, ssize_t capacity)
{
    auto* batchNode = new SpriteBatchNode();
    // The result is ignored: a file that does not load still yields a batch node, whose atlas has
    // no texture.
    batchNode->initWithFile(fileImage, capacity);
    batchNode->autorelease();
    return batchNode;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, ssize_t capacity)
{
    auto* batchNode = new SpriteBatchNode();
    batchNode->initWithTexture(texture, capacity);
    batchNode->autorelease();
    return batchNode;
}

SpriteBatchNode::~SpriteBatchNode()
{
    if (_textureAtlas) {
        _textureAtlas->release();
    }
}

std::string SpriteBatchNode::getDescription() const
{
    return "<SpriteBatchNode | tag = " + std::to_string(_tag) + ">";
}

bool SpriteBatchNode::init()
{
    auto* texture = new Texture2D();
    texture->autorelease();
    // A capacity of 0 is replaced by DEFAULT_CAPACITY in initWithTexture.
    return initWithTexture(texture, 0);
}

bool SpriteBatchNode::initWithFile(const std::string& fileImage, ssize_t capacity)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(fileImage);
    if (!texture) {
        log("SpriteBatchNode: could not load \"%s\"; the batch node has no texture", fileImage.c_str());
    }
    // Runs for a null texture too, so that the node has an atlas either way; only the return value
    // tells the caller that loading failed.
    initWithTexture(texture, capacity);
    return texture != nullptr;
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, ssize_t capacity)
{
    _blendFunc = texture && texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                             : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // The default is filled in before the limit is checked, so it is subject to the same cut as a
    // capacity from the caller.
    if (capacity <= 0) {
        capacity = DEFAULT_CAPACITY;
    }
    if (capacity > maxQuads()) {
        log("SpriteBatchNode: a capacity of %zd is cut to the atlas limit of %d", capacity, maxQuads());
        capacity = maxQuads();
    }
    auto* atlas = new TextureAtlas();
    atlas->initWithTexture(texture, capacity);
    // A repeated init replaces the atlas. The reference that came with new passes to the node, so
    // no retain is needed; the destructor releases it.
    if (_textureAtlas) {
        _textureAtlas->release();
    }
    _textureAtlas = atlas;
    // Needs _textureAtlas to be assigned already, because it looks up the texture through the
    // atlas.
    updateBlendFunc();

    _children.reserve(std::size_t(capacity));
    _descendants.reserve(std::size_t(capacity));
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor"));
    return true;
}

// --- texture -------------------------------------------------------------------

void SpriteBatchNode::setTextureAtlas(TextureAtlas* textureAtlas)
{
    // Drawing and every quad operation use the atlas: a node never goes without one.
    if (!textureAtlas) {
        log("SpriteBatchNode: setTextureAtlas without an atlas; the current one stays");
        return;
    }
    assignRetained(_textureAtlas, textureAtlas);
}

Texture2D* SpriteBatchNode::getTexture() const
{
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void SpriteBatchNode::setTexture(Texture2D* texture)
{
    // The atlas draws and measures with its texture: a node never goes without one.
    if (!texture) {
        log("SpriteBatchNode: setTexture without a texture; the current one stays");
        return;
    }
    if (_textureAtlas) {
        _textureAtlas->setTexture(texture);
    }
    // Comes after the atlas has its new texture, since updateBlendFunc reads the texture back from
    // there.
    updateBlendFunc();
}

void SpriteBatchNode::updateBlendFunc()
{
    // A premultiplied texture keeps whatever blend function was set.
    const Texture2D* texture = getTexture();
    // Any other texture, or none, overwrites the current blend function, so a custom one has to be
    // set after the texture.
    if (!texture || !texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

// --- children --------------------------------------------------------------------

namespace {

// Every node of a batch node's subtree is drawn from its atlas.
Sprite* batchableSprite(Node* child, const Texture2D* texture)
{
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        log("SpriteBatchNode: only sprites can be added");
        return nullptr;
    }
    // Compares texture objects, not their contents: two separate textures made from the same image
    // do not match.
    if (sprite->getTexture() != texture) {
        log("SpriteBatchNode: a sprite must use the batch node's texture to be added");
        return nullptr;
    }
    return sprite;
}

}  // namespace

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag)
{
    // Every check runs before Node::addChild, so a refused child leaves both the node tree and the
    // atlas untouched.
    Sprite* sprite = acceptChild(child);
    if (!sprite) {
        return;
    }
    Node::addChild(child, localZOrder, tag);
    appendChild(sprite);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name)
{
    Sprite* sprite = acceptChild(child);
    if (!sprite) {
        return;
    }
    Node::addChild(child, localZOrder, name);
    appendChild(sprite);
}

bool SpriteBatchNode::refusesWithoutAtlas(const char* operation) const
{
    if (_textureAtlas) {
        return false;
    }
    log("SpriteBatchNode: %s needs the node's atlas, and this one has none yet; nothing changes", operation);
    return true;
}

bool SpriteBatchNode::hasRoomFor(Sprite* sprite) const
{
    if (refusesWithoutAtlas("adding a sprite")) {
        return false;
    }
    // Measures the whole subtree against the hard limit, not the current capacity, so that a
    // sprite is not accepted when its descendants would not fit. With 10 quads in use and a
    // subtree of 4, the sprite is refused if maxQuads() is below 14.
    if (_textureAtlas->getTotalQuads() + subtreeSize(sprite) > maxQuads()) {
        reportFullAtlas("the sprite is not added");
        return false;
    }
    // Lets the next refusal be logged again; makeRoomFor does the same when it succeeds.
    _fullReported = false;
    return true;
}

void SpriteBatchNode::reportFullAtlas(const char* consequence) const
{
    if (!_fullReported) {
        log("SpriteBatchNode: the atlas is at its limit of %d quads; %s (said once until one fits)",
            maxQuads(), consequence);
    }
    _fullReported = true;
}

Sprite* SpriteBatchNode::acceptChild(Node* child) const
{
    Sprite* sprite = child ? batchableSprite(child, getTexture()) : nullptr;
    // A child that already has a parent is refused without a log line. The room check comes last
    // because it may log and also changes _fullReported.
    return sprite && !sprite->getParent() && hasRoomFor(sprite) ? sprite : nullptr;
}

// Gives the sprite the slot after the last descendant, then does the same for its sprite children,
// parent before child. Each recursive call checks the room again for its own, smaller subtree.
// Children that are not sprites are skipped together with everything below them.
bool SpriteBatchNode::appendChild(Sprite* sprite)
{
    if (refusesNullSprite(sprite, "appendChild") || !hasRoomFor(sprite)) {
        return false;
    }
    _reorderChildDirty = true;
    sprite->setBatchNode(this);
    // The quad inserted below is not yet in the batch node's space; being dirty makes the sprite
    // rewrite it when draw updates the transforms.
    sprite->setDirty(true);

    // Growth is tried before the list or the atlas is touched, so on failure those two still agree
    // and only the batch node pointer is taken back.
    if (_textureAtlas->getTotalQuads() == _textureAtlas->getCapacity() && !increaseAtlasCapacity()) {
        sprite->setBatchNode(nullptr);
        return false;
    }
    _descendants.push_back(sprite);
    // The slot equals the position in _descendants: with three sprites present, the fourth gets
    // index 3.
    const ssize_t index = ssize_t(_descendants.size()) - 1;
    sprite->setAtlasIndex(int(index));
    const V3F_C4B_T2F_Quad quad = sprite->getQuad();
    _textureAtlas->insertQuad(&quad, index);

    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) {
            appendChild(childSprite);
        }
    }
    return true;
}

SpriteBatchNode* SpriteBatchNode::addSpriteWithoutQuad(Sprite* child, int z, int tag)
{
    if (!child) {
        return this;
    }
    child->setAtlasIndex(z);
    // Here z serves as the atlas index as well as the z order. Inserting before the first sprite
    // with an index of at least z keeps an ascending list ascending: among indices 0, 2 and 5, a z
    // of 3 goes before the 5.
    auto position = std::find_if(_descendants.begin(), _descendants.end(),
                                 [z](const Sprite* sprite) { return sprite->getAtlasIndex() >= z; });
    _descendants.insert(position, child);
    // The qualified call bypasses this class's addChild, which would append a quad.
    Node::addChild(child, z, tag);
    reorderBatch(false);
    return this;
}

// Grows the atlas until the index lies inside the capacity and at least one slot is free. One step
// may not be enough: for index 40, a capacity of 29 grows to 40, which is still too small, and
// then to 54. The loop ends with false once growth is refused.
bool SpriteBatchNode::makeRoomFor(ssize_t index)
{
    while (index >= _textureAtlas->getCapacity() || _textureAtlas->getCapacity() == _textureAtlas->getTotalQuads()) {
        if (!increaseAtlasCapacity()) {
            return false;
        }
    }
    _fullReported = false;
    return true;
}

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, ssize_t index)
{
    if (!sprite || refusesWithoutAtlas("insertQuadFromSprite") || !makeRoomFor(index)) {
        return;
    }
    // The batch node and index must be set before updateTransform, which writes the sprite's quad
    // to that slot. The sprite is not entered in _descendants here.
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(int(index));
    const V3F_C4B_T2F_Quad quad = sprite->getQuad();
    _textureAtlas->insertQuad(&quad, index);
    sprite->setDirty(true);
    sprite->updateTransform();
}

bool SpriteBatchNode::appendQuad(const V3F_C4B_T2F_Quad& quad)
{
    if (refusesWithoutAtlas("appendQuad")) {
        return false;
    }
    const ssize_t index = _textureAtlas->getTotalQuads();
    if (!makeRoomFor(index)) {
        return false;
    }
    _textureAtlas->insertQuad(&quad, index);
    return true;
}

// Reserves a run of slots and returns the first for the caller to fill; they count as used at
// once. With 10 quads in use and a count of 5, the capacity must cover index 14 and the result
// points at slot 10. A null result means a count below 1, no atlas, or no room.
V3F_C4B_T2F_Quad* SpriteBatchNode::appendQuads(ssize_t count)
{
    if (count <= 0 || !_textureAtlas || _textureAtlas->getTotalQuads() + count > maxQuads()) {
        return nullptr;
    }
    const ssize_t first = _textureAtlas->getTotalQuads();
    if (!makeRoomFor(first + count - 1)) {
        return nullptr;
    }
    _textureAtlas->increaseTotalQuadsWith(count);
    // The array is fetched only after growing, because a resize may move it.
    return _textureAtlas->getQuads() + first;
}

// Overwrites the slot through updateTransform instead of inserting a quad, so the quads behind it
// keep their places.
void SpriteBatchNode::updateQuadFromSprite(Sprite* sprite, ssize_t index)
{
    if (!sprite || refusesWithoutAtlas("updateQuadFromSprite") || !makeRoomFor(index)) {
        return;
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(int(index));
    sprite->setDirty(true);
    sprite->updateTransform();
}

bool SpriteBatchNode::increaseAtlasCapacity()
{
    if (refusesWithoutAtlas("increaseAtlasCapacity")) {
        return false;
    }
    const ssize_t capacity = _textureAtlas->getCapacity();
    if (capacity >= maxQuads()) {
        reportFullAtlas("it cannot grow");
        return false;
    }
    // Grows by about a third, up to the limit: 29 becomes 30 * 4 / 3 = 40. Without the + 1,
    // integer division would leave capacities of 0 and 1 unchanged forever.
    const ssize_t grown = std::min<ssize_t>((capacity + 1) * 4 / 3, maxQuads());
    return _textureAtlas->resizeCapacity(grown);
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite)
{
    if (refusesNullSprite(sprite, "removeSpriteFromAtlas")) {
        return;
    }
    const ssize_t atlasIndex = sprite->getAtlasIndex();
    if (_textureAtlas && atlasIndex >= 0 && atlasIndex < _textureAtlas->getTotalQuads()) {
        _textureAtlas->removeQuadAtIndex(atlasIndex);
    }
    sprite->setBatchNode(nullptr);

    auto it = std::find(_descendants.begin(), _descendants.end(), sprite);
    if (it != _descendants.end()) {
        // The sprites behind the removed one move down a slot: when index 2 of 0 to 4 goes, 3 and
        // 4 become 2 and 3.
        for (auto later = it + 1; later != _descendants.end(); ++later) {
            (*later)->setAtlasIndex((*later)->getAtlasIndex() - 1);
        }
        _descendants.erase(it);
    }
    // The children go last, when their indices already reflect the shift above; each recursive
    // call reads its current index afresh.
    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) {
            removeSpriteFromAtlas(childSprite);
        }
    }
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup)
{
    if (refusesNullSprite(child, "removeChild") || child->getParent() != this) {
        return;
    }
    if (auto* sprite = dynamic_cast<Sprite*>(child)) {
        // Has to precede Node::removeChild, which may drop the last reference to the sprite while
        // _descendants still points to it.
        removeSpriteFromAtlas(sprite);
    }
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeChildAtIndex(ssize_t index, bool doCleanup)
{
    if (index < 0 || std::size_t(index) >= _children.size()) {
        return;
    }
    removeChild(_children.at(std::size_t(index)), doCleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    // Detaches the sprites while they are still certain to exist; removing the children may
    // destroy them.
    for (Sprite* sprite : _descendants) {
        sprite->setBatchNode(nullptr);
    }
    Node::removeAllChildrenWithCleanup(cleanup);
    _descendants.clear();
    // A label in system-font mode is a batch node without an atlas.
    if (_textureAtlas) {
        _textureAtlas->removeAllQuads();
    }
}

void SpriteBatchNode::reorderChild(Node* child, int localZOrder)
{
    if (refusesNullSprite(child, "reorderChild") || localZOrder == child->getLocalZOrder()) {
        return;
    }
    Node::reorderChild(child, localZOrder);
}

// --- ordering ----------------------------------------------------------------------

void SpriteBatchNode::sortAllChildren()
{
    if (!_reorderChildDirty) {
        return;
    }
    Node::sortAllChildren();
    if (!_children.empty()) {
        for (Node* child : _children) {
            // Each subtree must be sorted before slots are handed out, because updateAtlasIndex
            // expects children with negative z at the front.
            child->sortAllChildren();
        }
        // One counter runs through all the children, so each subtree continues where the previous
        // one stopped.
        ssize_t index = 0;
        for (Node* child : _children) {
            if (auto* sprite = dynamic_cast<Sprite*>(child)) {
                updateAtlasIndex(sprite, &index);
            }
        }
    }
    _reorderChildDirty = false;
}

// Hands out slots in drawing order: children with negative z, the sprite itself, then the other
// children, each with its own subtree. Starting at 4, a sprite with children at z -1 and z 2 gives
// the first child 4, itself 5 and the second child 6.
void SpriteBatchNode::updateAtlasIndex(Sprite* sprite, ssize_t* currentIndex)
{
    auto place = [this, sprite, currentIndex] {
        // The old slot is read before it is overwritten, since swap needs it to move the quad and
        // to rehouse the sprite now in the target slot.
        const ssize_t oldIndex = sprite->getAtlasIndex();
        sprite->setAtlasIndex(int(*currentIndex));
        sprite->setOrderOfArrival(0);
        if (oldIndex != *currentIndex) {
            swap(oldIndex, *currentIndex);
        }
        ++*currentIndex;
    };

    const Vector<Node*>& children = sprite->getChildren();
    if (children.empty()) {
        place();
        return;
    }
    bool placed = false;
    if (children.front()->getLocalZOrder() >= 0) {
        place();
        placed = true;
    }
    for (Node* child : children) {
        if (!placed && child->getLocalZOrder() >= 0) {
            place();
            placed = true;
        }
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) {
            updateAtlasIndex(childSprite, currentIndex);
        }
    }
    // All the children have negative z, so the sprite is drawn after them.
    if (!placed) {
        place();
    }
}

void SpriteBatchNode::swap(ssize_t oldIndex, ssize_t newIndex)
{
    const auto count = ssize_t(_descendants.size());
    if (oldIndex < 0 || newIndex < 0 || oldIndex >= count || newIndex >= count) {
        log("SpriteBatchNode: atlas slots %zd and %zd cannot be swapped among %zd sprites", oldIndex, newIndex,
            count);
        return;
    }
    if (refusesWithoutAtlas("swap")) {
        return;
    }
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    std::swap(quads[oldIndex], quads[newIndex]);
    // Only the displaced sprite gets its index here; updateAtlasIndex has already set that of the
    // moving one. This must happen before the list entries are exchanged, while newIndex still
    // finds the displaced sprite.
    _descendants[std::size_t(newIndex)]->setAtlasIndex(int(oldIndex));
    std::swap(_descendants[std::size_t(oldIndex)], _descendants[std::size_t(newIndex)]);
}

// Numbers the subtree from index in drawing order and returns the next unused index. Two passes
// over the children mean negative ones need not come first in the list. Only indices change; no
// quad is moved.
ssize_t SpriteBatchNode::rebuildIndexInOrder(Sprite* parent, ssize_t index)
{
    if (refusesNullSprite(parent, "rebuildIndexInOrder")) {
        return index;
    }
    for (Node* child : parent->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite && sprite->getLocalZOrder() < 0) {
            index = rebuildIndexInOrder(sprite, index);
        }
    }
    parent->setAtlasIndex(int(index));
    ++index;
    for (Node* child : parent->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite && sprite->getLocalZOrder() >= 0) {
            index = rebuildIndexInOrder(sprite, index);
        }
    }
    return index;
}

ssize_t SpriteBatchNode::highestAtlasIndexInChild(Sprite* sprite)
{
    if (refusesNullSprite(sprite, "highestAtlasIndexInChild")) {
        return Sprite::INDEX_NOT_INITIALIZED;
    }
    const Vector<Node*>& children = sprite->getChildren();
    auto* last = children.empty() ? nullptr : dynamic_cast<Sprite*>(children.back());
    // Follows the last child down level by level and returns the index of the sprite where that
    // chain ends, be it for lack of children or because the last one is not a sprite.
    return last ? highestAtlasIndexInChild(last) : sprite->getAtlasIndex();
}

ssize_t SpriteBatchNode::lowestAtlasIndexInChild(Sprite* sprite)
{
    if (refusesNullSprite(sprite, "lowestAtlasIndexInChild")) {
        return Sprite::INDEX_NOT_INITIALIZED;
    }
    const Vector<Node*>& children = sprite->getChildren();
    auto* first = children.empty() ? nullptr : dynamic_cast<Sprite*>(children.front());
    return first ? lowestAtlasIndexInChild(first) : sprite->getAtlasIndex();
}

ssize_t SpriteBatchNode::atlasIndexForChild(Sprite* sprite, int z)
{
    if (refusesNullSprite(sprite, "atlasIndexForChild")) {
        return 0;
    }
    Node* parent = sprite->getParent();
    if (!parent) {
        return 0;
    }
    const Vector<Node*>& siblings = parent->getChildren();
    const ssize_t childIndex = siblings.getIndex(sprite);
    // The sprite must already be among its parent's children, as its slot is derived from the
    // sibling before it. A sibling that is not a sprite counts as none.
    auto* previous = childIndex > 0 ? dynamic_cast<Sprite*>(siblings.at(std::size_t(childIndex - 1))) : nullptr;

    if (parent == this) {
        return previous ? highestAtlasIndexInChild(previous) + 1 : 0;
    }
    auto* parentSprite = dynamic_cast<Sprite*>(parent);
    const ssize_t parentIndex = parentSprite ? parentSprite->getAtlasIndex() : 0;
    if (!previous) {
        // A first child behind its parent takes the parent's own slot, one in front the slot after
        // it: with the parent at 5, that is 5 for z -1 and 6 for z 0.
        return z < 0 ? parentIndex : parentIndex + 1;
    }
    // Siblings on the same side of the parent follow one another. If the previous one is behind
    // the parent and this one in front, the parent lies between them, so the slot after the parent
    // is used.
    const bool sameSide = (previous->getLocalZOrder() < 0) == (z < 0);
    return sameSide ? highestAtlasIndexInChild(previous) + 1 : parentIndex + 1;
}

// --- drawing -------------------------------------------------------------------------

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) {
        return;
    }
    // Sorting comes first because the atlas is drawn in slot order. A hidden node returns earlier
    // and stays marked for sorting until it is visible again.
    sortAllChildren();
    visitWithoutChildren(renderer, parentTransform, parentFlags);
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/)
{
    if (!_textureAtlas || _textureAtlas->getTotalQuads() == 0) {
        return;
    }
    // Dirty sprites write their transformed quads into the atlas here, before the command that
    // draws it is queued.
    for (Node* child : _children) {
        child->updateTransform();
    }
    _batchCommand.init(_globalZOrder, getGLProgram(), _blendFunc, _textureAtlas, transform);
    // The renderer receives the address of a member, so the command outlives this call and must
    // not be replaced by a local.
    renderer->addCommand(&_batchCommand);
}

}  // namespace brim
