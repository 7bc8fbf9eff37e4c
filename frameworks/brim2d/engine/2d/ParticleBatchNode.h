#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "2d/Node.h"
#include "2d/TextureProtocol.h"
#include "foundation/Types.h"
#include "renderer/BatchCommand.h"

namespace brim {

class ParticleSystem;
class ParticleSystemQuad;
class TextureAtlas;

/**
 * Draws any number of ParticleSystemQuad children that share one texture
 * and blend function with a single batch command over one TextureAtlas.
 *
 * The children stay sorted by local z-order (equal orders in the order
 * they came); each owns a contiguous range of the atlas, its atlas index
 * being the sum of the totals of the children before it, and writes its
 * particles there during its own update. The children are never visited.
 *
 * A child that is not a ParticleSystemQuad, or whose range the atlas
 * cannot grow to hold (memory, or TextureAtlas::kMaxQuads), is refused
 * with a log line.
 */
class ParticleBatchNode : public Node, public TextureProtocol {
public:
    static constexpr int kDefaultCapacity = 500;

    /** Null when the image does not load. */
    static ParticleBatchNode* create(const std::string& imageFile, int capacity = kDefaultCapacity);
    static ParticleBatchNode* createWithTexture(Texture2D* texture, int capacity = kDefaultCapacity);

    ~ParticleBatchNode() override;

    std::string getDescription() const override;

    /** False for a negative capacity or one beyond the atlas limit. */
    bool initWithTexture(Texture2D* texture, int capacity);

    using Node::addChild;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    /** Reserves the system's quads at the atlas index; false (logged) when the atlas cannot hold them. */
    bool insertChild(ParticleSystem* system, int index);
    void removeChild(Node* child, bool cleanup) override;
    void removeChildAtIndex(int index, bool cleanup);
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    /** Collapses the quad to a point, so it covers no pixels. */
    void disableParticle(int particleIndex);

    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    BlendFunc getBlendFunc() const override { return _blendFunc; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    /** Retains the new atlas and releases the old one; null is refused. */
    void setTextureAtlas(TextureAtlas* atlas);

protected:
    ParticleBatchNode() = default;

    /** The child as a system this node can batch, or null (logged). */
    ParticleSystemQuad* acceptChild(Node* child) const;
    /** Shared by both addChild forms; the setter gives the child its tag or name. */
    void addSystem(ParticleSystemQuad* system, int localZOrder, const std::function<void(Node*)>& identify);
    /** Grows the atlas so that count more quads fit; false (logged) when it cannot. */
    bool makeRoomFor(int count);
    void updateAllAtlasIndexes();
    ssize_t insertionIndexFor(int localZOrder) const;

    TextureAtlas* _textureAtlas = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    BatchCommand _batchCommand;

private:
    ParticleBatchNode(const ParticleBatchNode&) = delete;
    ParticleBatchNode& operator=(const ParticleBatchNode&) = delete;
};

}  // namespace brim
