#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "2d/ParticleSystem.h"
#include "foundation/Types.h"
#include "foundation/math/Geometry.h"
#include "renderer/QuadCommand.h"

namespace brim {

class EventCustom;
class SpriteFrame;

/**
 * The drawable particle system: each living particle becomes one textured,
 * coloured, optionally rotated square. On its own it keeps a quad array
 * (and GL buffers mirroring it) and queues one quad command a frame; inside
 * a ParticleBatchNode it writes its quads into the batch node's atlas range
 * and draws nothing itself.
 *
 * The quad and index arrays and the buffers are sized to the allocated
 * pool, so a total lowered and raised again within the allocation never
 * writes past them. A system without a texture draws nothing.
 */
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* create(const ValueMap& dictionary);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);


    std::string getDescription() const override;

    bool initWithTotalParticles(int numberOfParticles) override;

    /** The whole texture. */
    void setTexture(Texture2D* texture) override;
    /** A rectangle in points; the coordinates are recomputed even for the current texture. */
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    /** Takes the frame's texture when it is another one; the frame's rectangle is not used. */
    void setDisplayFrame(SpriteFrame* spriteFrame);
    void initTexCoordsWithRect(const Rect& pointRect);
    void updateTexCoords();

    void updateQuadWithParticle(Particle* particle, const Vec2& newPosition) override;
    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    /**
     * At most the allocation keeps it (and resets the system); more
     * reallocates (and resets it). Growing is refused while batched: the
     * batch atlas holds only the range the system had when it joined.
     */
    void setTotalParticles(int totalParticles) override;
    void setBatchNode(ParticleBatchNode* batchNode) override;
    /** Called when the renderer's GL context was made anew. The quads live in
     *  client memory and are handed to the renderer each frame, so nothing
     *  of the system needs rebuilding. */
    void listenRendererRecreated(EventCustom* /*event*/) {}

    /** The quad array while the system draws itself, else null. */
    const V3F_C4B_T2F_Quad* getQuads() const { return _quads.get(); }

protected:
    ParticleSystemQuad() = default;

    struct FreeDeleter {
        void operator()(void* memory) const { std::free(memory); }
    };

    /** Quads for every allocated slot, zero-filled; false (freed) when memory runs out. The
     *  renderer draws straight from them, so the system keeps no GL buffers of its own. */
    bool allocMemory();
    /** The quads this system writes: its own, or its range of the batch atlas; null when there is none. */
    V3F_C4B_T2F_Quad* targetQuads(int* count);

    std::unique_ptr<V3F_C4B_T2F_Quad[], FreeDeleter> _quads;
    QuadCommand _quadCommand;

private:
    bool growPool(int totalParticles);
    /** Points the command queued by the last visit at the current quads. */
    void moveQueuedQuads();

    ParticleSystemQuad(const ParticleSystemQuad&) = delete;
    ParticleSystemQuad& operator=(const ParticleSystemQuad&) = delete;
};

}  // namespace brim
