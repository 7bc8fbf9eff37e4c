#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "2d/Node.h"
#include "2d/TextureProtocol.h"
#include "foundation/Types.h"
#include "renderer/BatchCommand.h"
#include "renderer/TextureAtlas.h"

namespace brim {

class Sprite;
class TextureAtlas;

/**
 * Draws a subtree of sprites that share one texture with a single draw
 * call. Every sprite of the subtree owns one quad slot of the node's
 * TextureAtlas; the node keeps them in a flat list in atlas order, and
 * after sortAllChildren the atlas order is the drawing order (children
 * with negative z before their parent, the rest after it).
 *
 * The children are not visited: each frame the dirty sprites rewrite their
 * quads and the whole atlas goes to the renderer as one batch command.
 * The atlas grows by a third when full, up to TextureAtlas::kMaxQuads;
 * sprites beyond that are refused with a log line.
 */
class SpriteBatchNode : public Node, public TextureProtocol {
public:
    static constexpr int DEFAULT_CAPACITY = 29;

    static SpriteBatchNode* create(const std::string& fileImage, ssize_t capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, ssize_t capacity = DEFAULT_CAPACITY);

    SpriteBatchNode() = default;
    ~SpriteBatchNode() override;

    std::string getDescription() const override;
    bool init() override;
    /** Capacity 0 means the default. Always true. */
    bool initWithTexture(Texture2D* texture, ssize_t capacity);
    /** False when the image does not load. */
    bool initWithFile(const std::string& fileImage, ssize_t capacity);

    using Node::addChild;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    void sortAllChildren() override;
    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas);
    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    BlendFunc getBlendFunc() const override { return _blendFunc; }

    /** The subtree's sprites in atlas order. */
    const std::vector<Sprite*>& getDescendants() const { return _descendants; }

    /** Adds the sprite and its subtree at the end of the atlas; false when the atlas cannot grow. */
    bool appendChild(Sprite* sprite);
    /** For callers that fill the atlas themselves: the sprite takes atlas index z. */
    SpriteBatchNode* addSpriteWithoutQuad(Sprite* child, int z, int tag);
    /** Writes the sprite's quad at the index without making it a child. */
    void insertQuadFromSprite(Sprite* sprite, ssize_t index);
    /** Adds a quad its owner wrote itself after the last one, growing the atlas; false when it is full. */
    bool appendQuad(const V3F_C4B_T2F_Quad& quad);
    /**
     * Room for `count` quads its owner writes itself after the last one,
     * growing the atlas; null when they do not all fit (appendQuad then adds
     * as many as do).
     */
    V3F_C4B_T2F_Quad* appendQuads(ssize_t count);
    void updateQuadFromSprite(Sprite* sprite, ssize_t index);
    /** The sprite and its subtree leave the atlas and go back to drawing themselves. */
    void removeSpriteFromAtlas(Sprite* sprite);
    void removeChildAtIndex(ssize_t index, bool doCleanup);
    /** (capacity + 1) * 4 / 3; false when the atlas refuses. */
    bool increaseAtlasCapacity();
    ssize_t rebuildIndexInOrder(Sprite* parent, ssize_t index);
    ssize_t highestAtlasIndexInChild(Sprite* sprite);
    ssize_t lowestAtlasIndexInChild(Sprite* sprite);
    ssize_t atlasIndexForChild(Sprite* sprite, int z);
    void reorderBatch(bool reorder) { _reorderChildDirty = reorder; }

protected:
    /** The most quads the batch holds: what one draw call reaches, unless the kind draws in several. */
    virtual int maxQuads() const { return TextureAtlas::kMaxQuads; }
    void updateBlendFunc();
    void updateAtlasIndex(Sprite* sprite, ssize_t* currentIndex);
    void swap(ssize_t oldIndex, ssize_t newIndex);
    /** Grows the atlas until the index fits and a quad can be added. */
    bool makeRoomFor(ssize_t index);
    /** Whether the sprite's whole subtree still fits the atlas's index limit; logs when not. */
    bool hasRoomFor(Sprite* sprite) const;
    /** Whether the node lacks an atlas (a label without a font has none), logged for the operation. */
    bool refusesWithoutAtlas(const char* operation) const;
    /** The child as a sprite this node can batch, or null (logged). */
    Sprite* acceptChild(Node* child) const;

    TextureAtlas* _textureAtlas = nullptr;
    BlendFunc _blendFunc;
    BatchCommand _batchCommand;
    std::vector<Sprite*> _descendants;

private:
    /** Logs that the atlas is full once, until a quad fits again. */
    void reportFullAtlas(const char* consequence) const;

    // Set once the full atlas was logged: a label or a loop adding past the
    // limit would otherwise log once per quad.
    mutable bool _fullReported = false;

    SpriteBatchNode(const SpriteBatchNode&) = delete;
    SpriteBatchNode& operator=(const SpriteBatchNode&) = delete;
};

}  // namespace brim
